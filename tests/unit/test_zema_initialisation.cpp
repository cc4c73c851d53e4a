// Set-up of the run parameters, the decision graph and the colony from
// "ACO_input.txt", "seed_input.txt" and "decision_variable_input.txt".
#include <cstring>
#include <string>
#include <vector>

#include "core/ZEMA_initialisation.h"
#include "core/modules.h"
#include "core/runtime/failure.h"
#include "tests/unit/test_support.h"

using test_support::capture_begin;
using test_support::capture_end;
using test_support::ConsoleCapture;
using test_support::read_file;
using test_support::repeat;
using test_support::write_file;

namespace {

namespace C = ACO_PROGRAM_CONTROL;
namespace G = ANT_GRAPH;

// Checks INITIALISE_ZEMA_PARAMETERS by writing its input files into a fresh current directory,
// calling it, and comparing the global run parameters, graph and colony with the text. The files
// have to be in place before the call. Set-ups that succeed run inside the test process through
// initialise_and_capture, so their globals can be inspected. Set-ups that end the run go into a
// death-test child, where the exit code, standard error and the files left behind are what can be
// checked.
class ZemaInitialisation : public test_support::ScratchDir {};

// One value per line, in the order the routine reads them: N_ANTS, N_ITER, ALPHA, BETA,
// DECAY_RATE, TAU0, RESERVED_REAL, DEPOSIT_BEST, DEPOSIT_SECOND, ARCHIVE_INTERVAL. Words after a
// number are ignored, so "20 ants per iteration" gives 20.
const char* const ACO_INPUT =
    "20 ants per iteration\n"
    "5   iterations\n"
    "1\n"
    "2.5\n"
    "0.1 decay\n"
    "0.5\n"
    "7\n"
    "4\n"
    "-2\n"
    "3\n";

// Gives the console text of one set-up run with standard input empty. Use it only for input that
// succeeds: a failing read ends the process before capture_end can restore the console.
std::string initialise_and_capture() {
    ConsoleCapture c;
    capture_begin(c);
    ZEMA_initialisation::INITIALISE_ZEMA_PARAMETERS();
    return capture_end(c);
}

TEST_F(ZemaInitialisation, ReadsParametersSeedsGraphAndColony) {
    write_file("ACO_input.txt", ACO_INPUT);
    // The five seeds are gathered across lines: 11 and 22, a blank line skipped, 33 and 44 split
    // by a comma, then 55. What follows the fifth number is left alone.
    write_file("seed_input.txt", "11 22\n\n33,44\n55 and the rest\nnot read\n");
    // Two objectives, three decision points; the fourth count line is never read.
    write_file("decision_variable_input.txt",
               "2 objectives\n4\n-1.5\n10\n\n0\n1e3\n3 decision points\n2\n2\n3\n9\n");
    // Five bytes cover the four letters and the terminating null. The marker makes sure that the
    // "W_PF" found below was set by this call.
    std::memcpy(C::PROBLEM_TYPE, "XXXX", 5);
    std::string console = initialise_and_capture();

    // The only console output is the open status of the parameter file, right-aligned in 13
    // columns.
    EXPECT_EQ(console, "            0\n");
    EXPECT_STREQ(C::PROBLEM_TYPE, "W_PF");
    EXPECT_EQ(C::N_ANTS, 20);
    EXPECT_EQ(C::N_ITER, 5);
    EXPECT_EQ(PARA::ALPHA, 1.0);
    EXPECT_EQ(PARA::BETA, 2.5);
    EXPECT_EQ(PARA::DECAY_RATE, 0.1);
    EXPECT_EQ(PARA::TAU0, 0.5);
    EXPECT_EQ(PARA::RESERVED_REAL, 7.0);
    EXPECT_EQ(PARA::DEPOSIT_BEST, 4);
    EXPECT_EQ(PARA::DEPOSIT_SECOND, -2);
    EXPECT_EQ(C::ARCHIVE_INTERVAL, 3);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(C::SEEDS(i), 11 * i);

    EXPECT_EQ(G::N_OBJ, 2);
    EXPECT_EQ(G::NUM_CONSTRAINTS, 4);
    ASSERT_EQ(G::MIN_OBJFN.n, 2);
    ASSERT_EQ(G::MAX_OBJFN.n, 2);
    EXPECT_EQ(G::MIN_OBJFN(1), -1.5);
    EXPECT_EQ(G::MAX_OBJFN(1), 10.0);
    EXPECT_EQ(G::MIN_OBJFN(2), 0.0);
    EXPECT_EQ(G::MAX_OBJFN(2), 1000.0);
    EXPECT_EQ(G::N_PATHS_READ, 3);
    EXPECT_EQ(G::N_PATHS, 3);
    EXPECT_EQ(G::NUM_EDGES(3), 3);
    // The 9 in the file would land here if the reader went past the stated three decision points.
    EXPECT_EQ(G::NUM_EDGES(4), 0);

    ASSERT_EQ(G::PATH.n, 3);
    // Indexed from 0, while PATH and its EDGE arrays count from 1, hence j - 1 below.
    const int expected_edges[] = {2, 2, 3};
    for (int j = 1; j <= 3; ++j) {
        const PATH_RECORD& path = G::PATH(j);
        EXPECT_EQ(path.EDGE_COUNT, expected_edges[j - 1]);
        ASSERT_EQ(path.EDGE.n, expected_edges[j - 1]);
        for (int e = 1; e <= path.EDGE_COUNT; ++e) {
            const EDGE_RECORD& edge = path.EDGE(e);
            // Sizes are asserted before indexing. TAU and HEU have one entry per objective, and
            // TAU starts at TAU0, which is 0.5 here.
            ASSERT_EQ(edge.TAU.n, 2);
            ASSERT_EQ(edge.HEU.n, 2);
            for (int i = 1; i <= 2; ++i) {
                EXPECT_EQ(edge.TAU(i), 0.5);
                EXPECT_EQ(edge.HEU(i), 0.0);
            }
            EXPECT_EQ(edge.PROB, 0.0);
            for (int k = 1; k <= MAX_OBJECTIVES; ++k) EXPECT_EQ(edge.GB(k), 0.0);
        }
    }

    // DECISION and RANDOM are sized by the three decision points, the cost arrays by the two
    // objectives.
    ASSERT_EQ(ANT_COLONY::ANT.n, 20);
    for (int a = 1; a <= 20; ++a) {
        const ANT_RECORD& ant = ANT_COLONY::ANT(a);
        EXPECT_EQ(ant.DECISION.n, 3);
        EXPECT_EQ(ant.RANDOM.n, 3);
        EXPECT_EQ(ant.COST.n, 2);
        EXPECT_EQ(ant.PC.n, 2);
        EXPECT_EQ(ant.PK.n, 2);
        EXPECT_EQ(ant.PK2.n, 2);
        for (int o = 1; o <= MAX_OPTIONS; ++o) EXPECT_EQ(ant.CON(o), 0.0);
    }
    // The input files are only read.
    EXPECT_EQ(read_file("seed_input.txt"), "11 22\n\n33,44\n55 and the rest\nnot read\n");
}

TEST_F(ZemaInitialisation, SeedLayoutsGiveTheSameSeeds) {
    write_file("decision_variable_input.txt", "1\n0\n0\n1\n1\n2\n");
    write_file("ACO_input.txt", ACO_INPUT);
    // Blanks, line ends, commas and a comma followed by a tab all separate seeds, in any mixture
    // shown here.
    for (const char* seeds : {"1 2 3 4 5\n", "1\n2\n3\n4\n5\n", "1 2\n3 4\n5\n", "1,2,3,\t4,5 x\n"}) {
        SCOPED_TRACE(seeds);
        write_file("seed_input.txt", seeds);
        initialise_and_capture();
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(C::SEEDS(i), i);
    }
}

// Counts of 0 or below give empty arrays; an option count below 1 is kept.
TEST_F(ZemaInitialisation, ZeroAndNegativeCountsGiveEmptyArrays) {
    write_file("ACO_input.txt", ACO_INPUT);
    write_file("seed_input.txt", "1 2 3 4 5\n");
    // With 0 objectives there are no minimum and maximum lines, so after the two zeros the 3 is
    // already the number of decision points, followed by their option counts 0, -4 and 2.
    write_file("decision_variable_input.txt", "0\n0\n3\n0\n-4\n2\n");
    initialise_and_capture();
    EXPECT_EQ(G::N_OBJ, 0);
    EXPECT_EQ(G::MIN_OBJFN.n, 0);
    EXPECT_EQ(G::MAX_OBJFN.n, 0);
    ASSERT_EQ(G::PATH.n, 3);
    EXPECT_EQ(G::PATH(1).EDGE_COUNT, 0);
    EXPECT_EQ(G::PATH(1).EDGE.n, 0);
    EXPECT_EQ(G::PATH(2).EDGE_COUNT, -4);
    EXPECT_EQ(G::PATH(2).EDGE.n, 0);
    ASSERT_EQ(G::PATH(3).EDGE.n, 2);
    EXPECT_EQ(G::PATH(3).EDGE(1).TAU.n, 0);
    EXPECT_EQ(G::PATH(3).EDGE(2).HEU.n, 0);
    EXPECT_EQ(ANT_COLONY::ANT(1).COST.n, 0);
    EXPECT_EQ(ANT_COLONY::ANT(1).PK2.n, 0);

    // One objective with bounds 0 and 1, then 0 decision points; together with -3 ants this
    // empties both PATH and ANT.
    write_file("decision_variable_input.txt", "1\n0\n0\n1\n0\n");
    write_file("ACO_input.txt", "-3\n5\n1\n2.5\n0.1\n0.5\n7\n4\n-2\n3\n");
    initialise_and_capture();
    EXPECT_EQ(G::N_PATHS, 0);
    EXPECT_EQ(G::PATH.n, 0);
    EXPECT_EQ(ANT_COLONY::ANT.n, 0);

    // The decision file still has 0 points, so this shows that 20 ants are built even when their
    // decision arrays are empty.
    write_file("ACO_input.txt", ACO_INPUT);
    initialise_and_capture();
    ASSERT_EQ(ANT_COLONY::ANT.n, 20);
    EXPECT_EQ(ANT_COLONY::ANT(1).DECISION.n, 0);
    EXPECT_EQ(ANT_COLONY::ANT(1).RANDOM.n, 0);
}

TEST_F(ZemaInitialisation, TenParametersOnOneLineReadOnePerLine) {
    // Each parameter read uses up a whole line. The first line therefore yields just 20, and the
    // other nine values come from the lines below it: N_ITER is 6, not 5.
    write_file("ACO_input.txt", "20 5 1 2.5 0.1 0.5 7 4 2 3\n6\n2\n3\n0.2\n1\n9\n5\n1\n8\n");
    write_file("seed_input.txt", "1 2 3 4 5\n");
    write_file("decision_variable_input.txt", "1\n0\n0\n1\n1\n2\n");
    initialise_and_capture();
    EXPECT_EQ(C::N_ANTS, 20);
    EXPECT_EQ(C::N_ITER, 6);
    EXPECT_EQ(PARA::ALPHA, 2.0);
    EXPECT_EQ(PARA::TAU0, 1.0);
    EXPECT_EQ(PARA::DEPOSIT_SECOND, 1);
    EXPECT_EQ(C::ARCHIVE_INTERVAL, 8);
}

// The full 1000 entries of NUM_EDGES can be read.
TEST_F(ZemaInitialisation, ThousandDecisionPointsFitTheCapacity) {
    write_file("ACO_input.txt", ACO_INPUT);
    write_file("seed_input.txt", "1 2 3 4 5\n");
    write_file("decision_variable_input.txt", "1\n0\n0\n1\n1000\n" + repeat("2\n", 1000));
    initialise_and_capture();
    EXPECT_EQ(G::N_PATHS, 1000);
    EXPECT_EQ(G::PATH(1000).EDGE_COUNT, 2);
}

// One failing set-up: the contents of the three input files, the exit code expected and a pattern
// for the message on standard error.
struct FailureCase {
    const char* what;
    const char* aco;
    const char* seeds;  // nullptr: no file
    std::string dv;
    int code;
    const char* diagnostic;
};

TEST_F(ZemaInitialisation, ReadFailuresEndTheRun) {
    const std::string dv = "1\n0\n0\n1\n1\n2\n";
    // An exit status keeps only the low eight bits, so 408 arrives as 152. The last row supplies
    // 1000 counts for 1001 points, which shows that the bounds check fires before the end of the
    // file is met.
    const std::vector<FailureCase> cases = {
        {"words before the first number", "ants 20\n", "1 2 3 4 5\n", dv, 59, "syntax error"},
        {"fraction where an int32 is due", "20.5\n", "1 2 3 4 5\n", dv, 64, "conversion"},
        {"ten parameters on one line, nothing after", "20 5 1 2.5 0.1 0.5 7 4 2 3\n", "1 2 3 4 5\n", dv, 24,
         "ACO_input.txt"},
        {"missing seed file", ACO_INPUT, nullptr, dv, 24, "seed_input.txt"},
        {"four seeds", ACO_INPUT, "1 2 3 4\n", dv, 24, "end of file"},
        {"short decision-variable file", ACO_INPUT, "1 2 3 4 5\n", "1\n0\n0\n1\n3\n2\n2\n", 24, "end of file"},
        {"1001 decision points", ACO_INPUT, "1 2 3 4 5\n", "1\n0\n0\n1\n1001\n" + repeat("2\n", 1000), 408 & 0xFF,
         "index 1001 is outside the bounds 1:1000 of NUM_EDGES"},
    };
    for (const FailureCase& fc : cases) {
        SCOPED_TRACE(fc.what);
        write_file("ACO_input.txt", fc.aco);
        // An earlier case leaves its seed file behind, which would otherwise hide the missing-file
        // case.
        std::remove("seed_input.txt");
        if (fc.seeds) write_file("seed_input.txt", fc.seeds);
        write_file("decision_variable_input.txt", fc.dv);
        // If the set-up returned normally, the macro would finish the child with code 0, which
        // matches no case.
        EXPECT_EXIT_WITH_CONSOLE(ZEMA_initialisation::INITIALISE_ZEMA_PARAMETERS(), fc.code, fc.diagnostic);
    }
    // A missing seed file is created empty.
    EXPECT_TRUE(std::filesystem::exists("seed_input.txt"));
}

TEST_F(ZemaInitialisation, MissingParameterFileShowsStatusZeroAndIsCreated) {
    // The scratch directory starts empty. Opening creates the file and reports status 0, so the
    // failure comes from the first read, which meets the end of the file.
    EXPECT_EXIT_WITH_CONSOLE(ZEMA_initialisation::INITIALISE_ZEMA_PARAMETERS(), 24,
                             "101.*ACO_input.txt.*end of file");
    EXPECT_EQ(read_file("child_console.out"), "            0\n");
    EXPECT_TRUE(std::filesystem::exists("ACO_input.txt"));
    EXPECT_EQ(read_file("ACO_input.txt"), "");
}

// An open that fails for another reason shows the platform's error number and
// the first read then ends the run.
TEST_F(ZemaInitialisation, UnopenableParameterFileShowsItsStatus) {
    // A directory of that name exists but cannot be opened as a data file, giving exit code 30
    // instead of the 24 of an empty file.
    std::filesystem::create_directory("ACO_input.txt");
    EXPECT_EXIT_WITH_CONSOLE(ZEMA_initialisation::INITIALISE_ZEMA_PARAMETERS(), 30, "ACO_input.txt");
    std::string console = read_file("child_console.out");
    // 13 columns and the line end; the leading blank checked below shows that the number is padded
    // on the left.
    ASSERT_EQ(console.size(), 14u);
    EXPECT_NE(console, "            0\n");
    EXPECT_EQ(console.substr(0, 1), " ");
}

}  // namespace
