// The domain-knowledge switches, the visiting-order generator and shuffle,
// "dynamic_decision_variable.txt" and the dynamic-visibility reader.
#include <cstdio>
#include <string>
#include <vector>

#include "core/heuristic_search.h"
#include "core/modules.h"
#include "core/runtime/failure.h"
#include "core/runtime/files.h"
#include "tests/unit/test_support.h"

using test_support::capture_begin;
using test_support::capture_end;
using test_support::ConsoleCapture;
using test_support::count_of;
using test_support::read_file;
using test_support::repeat;
using test_support::write_file;

namespace {

namespace D = DOMAIN_KNOWLEDGE_OPERATORS;
namespace S = DOMAIN_KNOWLEDGE_SUBS;

// Nine significant digits tell any two real32 values apart, so comparing these texts is as strict
// as comparing the numbers.
std::string nine_digits(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The generator is not reset here: the result depends on how many numbers were drawn before, so
// callers reset it when they need a known order.
std::vector<int32_t> shuffled_identity(int32_t n) {
    rt::Array1<int32_t> a;
    rt::allocate(a, "PATH_ORDER", n);
    for (int32_t i = 1; i <= n; ++i) a(i) = i;
    S::SHUFFLE(a);
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= n; ++i) out.push_back(a(i));
    return out;
}

TEST(UniformRandom, FirstNumbersOfEveryRun) {
    S::reset_uniform_random();
    // 842 / 2^31 is about 3.92e-07, the same number that the last check expects again after a
    // reset.
    EXPECT_EQ(S::UNIFORM_RANDOM(), 842.0f * 0x1p-31f);
    EXPECT_EQ(nine_digits(S::UNIFORM_RANDOM()), "0.0254804417");
    EXPECT_EQ(nine_digits(S::UNIFORM_RANDOM()), "0.352516145");
    EXPECT_EQ(nine_digits(S::UNIFORM_RANDOM()), "0.666914463");
    EXPECT_EQ(nine_digits(S::UNIFORM_RANDOM()), "0.963055491");
    S::reset_uniform_random();
    EXPECT_EQ(nine_digits(S::UNIFORM_RANDOM()), "3.92086804e-07");
}

TEST(Shuffle, VisitingOrdersRepeatFromRunToRun) {
    S::reset_uniform_random();
    EXPECT_EQ(shuffled_identity(10), (std::vector<int32_t>{9, 4, 8, 2, 7, 6, 5, 3, 10, 1}));
    // The second shuffle goes on from where the first left the generator, hence a different order
    // from the same input.
    EXPECT_EQ(shuffled_identity(10), (std::vector<int32_t>{2, 5, 8, 3, 10, 6, 1, 7, 4, 9}));
    S::reset_uniform_random();
    EXPECT_EQ(shuffled_identity(2), (std::vector<int32_t>{2, 1}));
}

// A shuffle of n entries draws exactly n - 1 numbers; 0 or 1 entries draw none.
TEST(Shuffle, DrawsOneNumberPerEntryButTheFirst) {
    S::reset_uniform_random();
    // Nine numbers are skipped because a shuffle of 10 entries draws nine; the tenth is what must
    // come next once the shuffles below are done.
    for (int i = 0; i < 9; ++i) S::UNIFORM_RANDOM();
    const float tenth = S::UNIFORM_RANDOM();

    S::reset_uniform_random();
    EXPECT_EQ(shuffled_identity(0), std::vector<int32_t>{});
    EXPECT_EQ(shuffled_identity(1), std::vector<int32_t>{1});
    shuffled_identity(10);
    EXPECT_EQ(S::UNIFORM_RANDOM(), tenth);
}

class HeuristicSearch : public test_support::ScratchDir {
protected:
    // Closes the file even when a failed ASSERT left the test before its own close, and does so
    // ahead of the base fixture's tear-down. Tests that never opened it pass through here as well.
    void TearDown() override {
        rt::close_file(RUN_FILES::DYNAMIC_DECISION_VARIABLE);
        test_support::ScratchDir::TearDown();
    }
};

void set_switches(int32_t v) {
    D::DVU_SWITCH = v;
    D::CONSTRAINT_SWITCH = v;
    D::SVF_SWITCH = v;
    D::SHUFFLE_SWITCH = v;
}

// Listed in the order in which the file gives them, so a reader that mixed up two switches would
// fail the comparison.
std::vector<int32_t> switches() { return {D::DVU_SWITCH, D::CONSTRAINT_SWITCH, D::SVF_SWITCH, D::SHUFFLE_SWITCH}; }

TEST_F(HeuristicSearch, ReadsTheFourSwitches) {
    struct Case {
        const char* text;
        std::vector<int32_t> expected;
    };
    // The first line sets no switch; each of the next four non-blank lines sets one. The third
    // case reads 1, 0, 1, 0 past blank lines, ignores the words after the numbers and never uses
    // the two surplus lines.
    const std::vector<Case> cases = {
        {"4\n1\n1\n1\n1\n", {1, 1, 1, 1}},
        {"4\n0\n2\n-1\n1\n", {0, 2, -1, 1}},
        {"4 heuristics\n\n1 dvu\n0 constraint\n\n1 svf\n0 shuffle\n1\n1\n", {1, 0, 1, 0}},
        // A line that gives its read no value leaves the switch at 0.
        {"4\n,1\n/ 1\n1\n, ,\n", {0, 0, 1, 0}},
    };
    ANT_GRAPH::N_PATHS = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write_file("heuristic_search.txt", c.text);
        // 9 occurs in no expected list, so a switch the reader failed to set would show. It also
        // proves that a line without a value gives 0 and does not keep the earlier setting.
        set_switches(9);
        S::INIT_HEURISTICSEARCH_OPERATORS();
        EXPECT_EQ(switches(), c.expected);
        EXPECT_EQ(D::PATH_ORDER.n, 7);
    }
    // Reads the last case's file again; a negative number of decision points gives an empty
    // visiting order, not a failure.
    ANT_GRAPH::N_PATHS = -2;
    S::INIT_HEURISTICSEARCH_OPERATORS();
    EXPECT_EQ(D::PATH_ORDER.n, 0);
}

TEST_F(HeuristicSearch, MalformedSwitchFilesEndTheRun) {
    ANT_GRAPH::N_PATHS = 3;
    // The first line is consumed whole, so the ones behind the 4 are not taken as switches and the
    // next read meets the end of the file.
    write_file("heuristic_search.txt", "4 1 1 1 1\n");
    EXPECT_EXIT(S::INIT_HEURISTICSEARCH_OPERATORS(), ::testing::ExitedWithCode(24),
                "stream 999, file \"heuristic_search.txt\": end of file");
    // A real number where an integer is read ends the run with a different code from a file that
    // is too short.
    write_file("heuristic_search.txt", "4\n1\n1.5\n1\n1\n");
    EXPECT_EXIT(S::INIT_HEURISTICSEARCH_OPERATORS(), ::testing::ExitedWithCode(64), "heuristic_search.txt");
}

TEST_F(HeuristicSearch, MissingSwitchFileShowsMessagePausesThenEnds) {
    ANT_GRAPH::N_PATHS = 3;
    EXPECT_EXIT_WITH_CONSOLE(S::INIT_HEURISTICSEARCH_OPERATORS(), 29,
                             "stream 999, file \"heuristic_search.txt\": file not found");
    // The run ends in a child process, so its console output is picked up from a file.
    std::string console = read_file("child_console.out");
    EXPECT_EQ(console, " ERROR: Cannot open 'heuristic_search.txt\n Press Enter to continue.\n");
}

TEST_F(HeuristicSearch, DynamicDecisionVariableFileStaysOpenAtItsFirstLine) {
    // The empty text shows that opening needs no content: the file still counts as open, and only
    // the first read finds nothing.
    for (const char* text : {"first\nsecond\nthird", ""}) {
        SCOPED_TRACE(text);
        write_file("dynamic_decision_variable.txt", text);
        heuristic_search::DYNAMIC_DECISION_VARIABLE_INITIALIZE();
        rt::SeqFile& f = RUN_FILES::DYNAMIC_DECISION_VARIABLE;
        ASSERT_TRUE(f.is_open);
        EXPECT_EQ(f.unit, 347);
        std::string_view line;
        if (*text) {
            // Getting "first" here proves that the initialisation consumed no line.
            ASSERT_TRUE(rt::next_line(f, line));
            EXPECT_EQ(line, "first");
        } else {
            EXPECT_FALSE(rt::next_line(f, line));
        }
        rt::close_file(f);
    }
    // The last round left the file empty, and opening, reading and closing it has written nothing
    // into it.
    EXPECT_EQ(read_file("dynamic_decision_variable.txt"), "");
}

TEST_F(HeuristicSearch, MissingDynamicDecisionVariableFileEndsTheRun) {
    // Unlike a missing switch file, this one ends the run with no message and no pause, so the
    // console stays empty.
    EXPECT_EXIT_WITH_CONSOLE(heuristic_search::DYNAMIC_DECISION_VARIABLE_INITIALIZE(), 29,
                             "stream 347, file \"dynamic_decision_variable.txt\": file not found");
    EXPECT_EQ(read_file("child_console.out"), "");
}

// Dynamic-visibility input.
class DvuInput : public test_support::ScratchDir {
protected:
    void SetUp() override {
        test_support::ScratchDir::SetUp();
        clear_tables();
    }
    void TearDown() override {
        clear_tables();
        test_support::ScratchDir::TearDown();
    }
    // The tables are global and grow as values are stored, so rows left by one test would break
    // another's check that nothing was reserved. clear() alone keeps the memory; shrink_to_fit()
    // asks for it to be given back. Run before and after each test.
    static void clear_tables() {
        D::CATCOMB.rows.clear();
        D::CATCOMB.rows.shrink_to_fit();
        D::CATCOMB_PARAMS.rows.clear();
        D::CATCOMB_PARAMS.rows.shrink_to_fit();
        D::NUM_CATCOMB_ITEMS = 0;
    }
};

// The file of the smallest complete layout: counts of 1 in each list, three
// blocks without combination records, three decision points.
const char* const SMALL_DVU_FILE =
    "treatment-size decision variables\n"
    "1\n"
    "3\n"
    "BMP-size decision variables\n"
    "1\n"
    "2\n"
    "BMP-type decision variables\n"
    "1\n"
    "1 2\n"
    "blocks\n"
    "7 0 5 5\n"
    "8 0 5 5\n"
    "9 0 5 5\n"
    "BMP sizes\n"
    "10 20\n"
    "30 40\n"
    "options\n"
    "header two\n"
    "2 0.5 1.5\n"
    "3 1 2 3 ignored text\n"
    "lines after the last read are never looked at\n";

TEST_F(DvuInput, ReadsACompleteSmallFile) {
    // Three decision points call for two pair lines and two option lines, one fewer than the
    // points in both lists. The number of blocks is the sum of the three list counts, here 1 + 1 +
    // 1.
    ANT_GRAPH::N_PATHS_READ = 3;
    write_file("dynamic_visibility_update.txt", SMALL_DVU_FILE);
    S::DVU_BMPTREATMENT_INITIALISE();
    ASSERT_EQ(D::TREATSIZE_DVS.n, 1);
    EXPECT_EQ(D::TREATSIZE_DVS(1), 3);
    EXPECT_EQ(D::NUM_BMPSIZE_DVS, 1);
    ASSERT_EQ(D::BMPSIZE_DVS.n, 1);
    EXPECT_EQ(D::BMPSIZE_DVS(1), 2);
    EXPECT_EQ(D::NUM_BMPTYPE_DVS, 1);
    EXPECT_EQ(D::BMPTYPE_DVS(1, 1), 1);
    EXPECT_EQ(D::BMPTYPE_DVS(1, 2), 2);
    ASSERT_EQ(D::BMPSIZES.n1, 2);
    EXPECT_EQ(D::BMPSIZES(1, 1), 10);
    EXPECT_EQ(D::BMPSIZES(1, 2), 20);
    EXPECT_EQ(D::BMPSIZES(2, 1), 30);
    EXPECT_EQ(D::BMPSIZES(2, 2), 40);
    ASSERT_EQ(D::DV_OPTIONS.n1, 2);
    // The second extent is the fixed capacity of 100, however few options the lines give; the
    // first number of an option line says how many values to read.
    ASSERT_EQ(D::DV_OPTIONS.n2, 100);
    EXPECT_EQ(D::DV_OPTIONS(1, 1), 0.5f);
    EXPECT_EQ(D::DV_OPTIONS(1, 2), 1.5f);
    EXPECT_EQ(D::DV_OPTIONS(2, 3), 3.0f);
    // Blocks without combination records reserve nothing.
    EXPECT_TRUE(D::CATCOMB_PARAMS.rows.empty());
    EXPECT_TRUE(D::CATCOMB.rows.empty());
    // The far corner of the capacities can be asked for although no row exists; the look-up gives
    // 0 for values never stored.
    EXPECT_EQ(S::catcomb_params_value(100, 1000, 100, 10), 0.0f);
}

TEST_F(DvuInput, CombinationRecordsFillTheParameterTable) {
    // One decision point means no pair lines and no option lines, so the file ends with the three
    // skipped lines alone.
    ANT_GRAPH::N_PATHS_READ = 1;
    write_file("dynamic_visibility_update.txt",
               "h\n"
               "0\n"
               "list line not parsed: x y z\n"
               "h\n"
               "-1\n"
               "also not parsed\n"
               "h\n"
               "3\n"
               "1 2\n3 4\n5 6\n"
               "h\n"
               // The counts 0, -1 and 3 give two blocks.
               "0 2 3 2\n"
               // Two BMPs of three parameters, read across two lines; extra values dropped.
               "1.5 2.5 3.5\n4.5 5.5 6.5 99 99\n"
               "-1 -2 -3 -4 -5 -6\n"
               "0 3 0 4\n"
               "record of no values, not parsed\n"
               "also not parsed\n"
               ", , ,\n"
               "h\n"
               "h\n"
               "h\n");
    S::DVU_BMPTREATMENT_INITIALISE();
    // With a count of 0 or less the list line is still passed over but not parsed, so its text
    // does no harm.
    EXPECT_EQ(D::TREATSIZE_DVS.n, 0);
    // The count keeps the -1 as read, while the array it sizes is simply empty.
    EXPECT_EQ(D::NUM_BMPSIZE_DVS, -1);
    EXPECT_EQ(D::BMPSIZE_DVS.n, 0);
    ASSERT_EQ(D::BMPTYPE_DVS.n1, 3);
    EXPECT_EQ(D::BMPTYPE_DVS(3, 2), 6);
    // The arguments are block, combination, parameter and BMP. A record runs through all
    // parameters of one BMP before the next: of 1.5 to 6.5, the first three belong to BMP 1 and
    // the fourth, 4.5, is parameter 1 of BMP 2.
    EXPECT_EQ(S::catcomb_params_value(1, 1, 1, 1), 1.5f);
    EXPECT_EQ(S::catcomb_params_value(1, 1, 3, 1), 3.5f);
    EXPECT_EQ(S::catcomb_params_value(1, 1, 1, 2), 4.5f);
    EXPECT_EQ(S::catcomb_params_value(1, 1, 3, 2), 6.5f);
    // Combination 2 starts on a new line, so the surplus 99s of the first record do not shift it.
    // Parameter 2 of BMP 2 is its fifth value, -5.
    EXPECT_EQ(S::catcomb_params_value(1, 2, 2, 2), -5.0f);
    // Parameter 4 lies beyond the three given, and block 2 has records but zero parameters; both
    // read as 0.
    EXPECT_EQ(S::catcomb_params_value(1, 1, 4, 1), 0.0f);
    EXPECT_EQ(S::catcomb_params_value(2, 1, 1, 1), 0.0f);
    EXPECT_EQ(S::catcomb_value(1, 1, 1), 0);
    EXPECT_TRUE(D::CATCOMB.rows.empty());
    EXPECT_EQ(D::BMPSIZES.n1, 0);
    EXPECT_EQ(D::DV_OPTIONS.n1, 0);
}

// The file header up to the blocks, with the given block count spread over
// the treatment-size list.
std::string lists_with_blocks(int blocks) {
    // The other two lists get a count of 0, so the first count alone decides the number of blocks.
    std::string s = "h\n" + std::to_string(blocks) + "\n";
    for (int i = 1; i <= blocks; ++i) s += std::to_string(i) + " ";
    // The first newline ends the list line. The second list has an empty line that is passed over;
    // the third reads one line per entry and so has none. The last "h" is the heading of the
    // blocks.
    return s + "\nh\n0\n\nh\n0\nh\n";
}

TEST_F(DvuInput, CapacitiesEndTheRunBeforeTheValueIsRead) {
    struct Case {
        const char* what;
        std::string text;
        const char* diagnostic;
    };
    const std::string tail_for_one_point = "h\nh\nh\n";
    // In a block line the second number counts combinations, the third parameters and the fourth
    // BMPs. Each text stops just before the value that would go beyond a capacity: "0 1 1 11" is
    // followed by ten values, not eleven. Were the value read before the index is tested, the run
    // would end with the end-of-file code 24 and not with the bounds diagnostic.
    const std::vector<Case> cases = {
        {"BMP 11", lists_with_blocks(1) + "0 1 1 11\n" + repeat("1 ", 10), "index 11 is outside the bounds 1:10 of CATCOMB_PARAMS"},
        {"parameter 101", lists_with_blocks(1) + "0 1 101 1\n" + repeat("1 ", 100),
         "index 101 is outside the bounds 1:100 of CATCOMB_PARAMS"},
        {"combination 1001", lists_with_blocks(1) + "0 1001 1 1\n" + repeat("1\n", 1000),
         "index 1001 is outside the bounds 1:1000 of CATCOMB_PARAMS"},
        {"block 101", lists_with_blocks(101) + repeat("0 0 0 0\n", 100) + "0 1 1 1\n",
         "index 101 is outside the bounds 1:100 of CATCOMB_PARAMS"},
        {"option 101", lists_with_blocks(0) + "h\n1 2\nh\nh\n101 " + repeat("1 ", 100),
         "index 101 is outside the bounds 1:100 of DV_OPTIONS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two decision points give one pair line and one option line, which the option case needs
        // to reach its 101st value.
        ANT_GRAPH::N_PATHS_READ = 2;
        write_file("dynamic_visibility_update.txt", c.text);
        EXPECT_EXIT(S::DVU_BMPTREATMENT_INITIALISE(), ::testing::ExitedWithCode(408 & 0xFF), c.diagnostic);
    }
}

// Only values that are stored are tested against the capacities.
TEST_F(DvuInput, BlocksAndCombinationsWithoutValuesPassTheCapacities) {
    ANT_GRAPH::N_PATHS_READ = 0;
    // Block 100 has 1001 records and block 101 has 2, both beyond a capacity, but with zero
    // parameters there is nothing to store. The record lines must still be present, since each one
    // is passed over.
    write_file("dynamic_visibility_update.txt", lists_with_blocks(101) + repeat("0 0 0 0\n", 99) + "0 1001 0 0\n" +
                                                    repeat("x\n", 1001) + "0 2 0 3\nx\ny\n" + "h\nh\nh\n");
    S::DVU_BMPTREATMENT_INITIALISE();
    EXPECT_EQ(D::TREATSIZE_DVS.n, 101);
    EXPECT_TRUE(D::CATCOMB_PARAMS.rows.empty());
}

TEST_F(DvuInput, ShortOrMalformedFilesEndTheRun) {
    struct Case {
        const char* what;
        int paths;
        std::string text;
        int code;
    };
    // The codes tell the failures apart: 24 for a file that ends too early, 64 for a real in place
    // of an integer, 59 for text in place of a number. The first case has two of the three lines
    // needed after the blocks; the second has one of the two pair lines that three decision points
    // require.
    const std::vector<Case> cases = {
        {"skipped lines missing after the blocks", 1, lists_with_blocks(0) + "h\nh\n", 24},
        {"pair line missing", 3, lists_with_blocks(0) + "h\n1 2\n", 24},
        {"real where an integer count is read", 3, "h\n1.5\n", 64},
        {"text where a value is read", 3, "h\nnone\n", 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ANT_GRAPH::N_PATHS_READ = c.paths;
        write_file("dynamic_visibility_update.txt", c.text);
        EXPECT_EXIT(S::DVU_BMPTREATMENT_INITIALISE(), ::testing::ExitedWithCode(c.code),
                    "stream 998, file \"dynamic_visibility_update.txt\"");
    }
}

TEST_F(DvuInput, MissingFileShowsMessagePausesThenEnds) {
    ANT_GRAPH::N_PATHS_READ = 3;
    EXPECT_EXIT_WITH_CONSOLE(S::DVU_BMPTREATMENT_INITIALISE(), 29,
                             "stream 998, file \"dynamic_visibility_update.txt\": file not found");
    std::string console = read_file("child_console.out");
    EXPECT_EQ(console, " ERROR: Cannot open 'dynamic_visibility_update.txt\n Press Enter to continue.\n");
    EXPECT_EQ(count_of(console, " Press Enter to continue."), 1);
}

TEST(DynamicVisibilityHook, HasNoEffect) {
    // Switched on, so that the lack of any effect cannot be put down to the switch being off.
    D::DVU_SWITCH = 1;
    S::DYNAMIC_VISIBILITY_UPDATE();
    heuristic_search::STATIC_VISIBILITY_FACTOR_INITIALISE();
    EXPECT_EQ(D::DVU_SWITCH, 1);
    // The switch is shared by all tests in the process, so it goes back to off.
    D::DVU_SWITCH = 0;
}

}  // namespace
