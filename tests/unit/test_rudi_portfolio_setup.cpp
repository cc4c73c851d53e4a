// Loading the portfolio problem in the later program: the project table, the
// console echo, the limits with the per-council maxima, PROJ_CON and the
// opening of "constraint_record.txt".
#include <limits>

#include "portfolio/RUDI_Portfolio_Problem.h"
#include "tests/unit/test_rudi_portfolio_support.h"

namespace P = RUDI_PORTFOLIO_PROBLEM;
using test_support::capture_begin;
using test_support::capture_end;
using test_support::ConsoleCapture;
using test_support::read_file;
using test_support::write_file;

namespace {

class RudiPortfolioSetup : public portfolio_test::ScratchDir {};

// Suits only inputs the set-up accepts: a failed read ends the whole process, so the failure tests
// run the set-up inside EXPECT_EXIT instead. The capture covers just this one call, which lets
// callers compare the complete echo.
std::string initialise_and_capture() {
    ConsoleCapture c;
    capture_begin(c);
    P::INITIALISE_RUDI_PORTFOLIO_PROBLEM();
    return capture_end(c);
}

TEST_F(RudiPortfolioSetup, ReadsTableLimitsAndCouncilMaxima) {
    ANT_GRAPH::N_OBJ = 2;
    // With N_OBJ = 2 a project takes four integers and two costs, so the trailing 999 and "extra"
    // of the first line must be ignored. The second line mixes blanks and a tab as separators and
    // gives a cost in exponent form, 1e3.
    write_file("RUDI_Portfolio_data.csv",
               "council,project,bmp,score,cost1,cost2\n"
               "1,101,7,3,1.5,-2.25,999,extra\n"
               "2 102\t8 4 0 1e3\n"
               "5,103,9,5,-0.5,12345.67\n");
    // Anything after the first value of a constraints line is ignored, and a
    // blank line is passed over.
    write_file("RUDI_Portfolio_constraints.csv", "11,ignored\n12\n\n3\n4\n5\n6\n7\n8\n21\n22\n23\n24\n25\n26\n");
    // An older file is put in place first, so that the checks at the end can tell whether opening
    // it already discards its contents.
    write_file("constraint_record.txt", "old line\n");
    std::string console = initialise_and_capture();

    ASSERT_EQ(P::N_PROJECTS(), 3);
    EXPECT_EQ(P::COUNCILID(1), 1);
    EXPECT_EQ(P::COUNCILID(2), 2);
    EXPECT_EQ(P::COUNCILID(3), 5);
    EXPECT_EQ(P::PROJECTID(2), 102);
    EXPECT_EQ(P::BMP_TYPEID(3), 9);
    EXPECT_EQ(P::EXPERT_SCORE(1), 3);
    // Costs are indexed (objective, project), the transpose of the file's layout. The expected
    // values are float literals because 12345.67 has no exact binary form: the same text converted
    // in double precision would compare unequal.
    EXPECT_EQ(P::PROJECT_COSTS(1, 1), 1.5f);
    EXPECT_EQ(P::PROJECT_COSTS(2, 1), -2.25f);
    EXPECT_EQ(P::PROJECT_COSTS(2, 2), 1000.0f);
    EXPECT_EQ(P::PROJECT_COSTS(2, 3), 12345.67f);
    EXPECT_EQ(P::UNSELECTED_HEURISTIC, 11);
    EXPECT_EQ(P::PORTFOLIO_RESERVED_2, 12);
    EXPECT_EQ(P::MIN_PROJECTS, 3);
    EXPECT_EQ(P::MAX_PROJECTS, 4);
    EXPECT_EQ(P::PORTFOLIO_RESERVED_5, 5);
    EXPECT_EQ(P::PORTFOLIO_RESERVED_8, 8);
    // Councils 1, 2 and 5: five maxima, councils 3 and 4 included.
    ASSERT_EQ(P::N_COUNCILS, 5);
    // The size follows the highest council number, 5, not the three distinct councils present. The
    // maxima start at the ninth value, so council c takes value 8 + c: 21 for council 1 up to 25
    // for council 5. The 26 that follows is left over.
    ASSERT_EQ(P::COUNCIL_PROJ_MAX.n, 5);
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(P::COUNCIL_PROJ_MAX(c), 20 + c);
    EXPECT_EQ(P::PROJ_CON.n1, 3);
    EXPECT_EQ(P::PROJ_CON.n2, 2);

    EXPECT_EQ(console,
              " check project costs were read in correctly:\n"
              "    1.500000      -2.250000    \n"
              "    0.000000       1000.000    \n"
              "  -0.5000000       12345.67    \n");

    // "constraint_record.txt" is left open for writing; its old contents stay
    // until the first line written replaces them.
    EXPECT_TRUE(RUN_FILES::CONSTRAINT_RECORD.is_open);
    EXPECT_EQ(RUN_FILES::CONSTRAINT_RECORD.unit, 707);
    EXPECT_EQ(read_file("constraint_record.txt"), "old line\n");
    rt::write_line(RUN_FILES::CONSTRAINT_RECORD, "new");
    rt::close_file(RUN_FILES::CONSTRAINT_RECORD);
    // The old text is longer than the new line, so this also proves truncation: overwriting in
    // place would have left "new\nline\n".
    EXPECT_EQ(read_file("constraint_record.txt"), "new\n");
}

// The echo puts at most five costs on a line, so the sixth objective of the single project wraps
// to a second line.
TEST_F(RudiPortfolioSetup, SixObjectivesEchoOnTwoLines) {
    ANT_GRAPH::N_OBJ = 6;
    write_file("RUDI_Portfolio_data.csv", "h\n0,1,1,1,1,2,3,4,5,6\n");
    write_file("RUDI_Portfolio_constraints.csv", "1\n2\n3\n4\n5\n6\n7\n8\n");
    std::string console = initialise_and_capture();
    EXPECT_EQ(console,
              " check project costs were read in correctly:\n"
              "    1.000000       2.000000       3.000000       4.000000       5.000000    \n"
              "    6.000000    \n");
    // No council numbered 1 or more: no maxima, eight values suffice.
    EXPECT_EQ(P::N_COUNCILS, 0);
    EXPECT_EQ(P::COUNCIL_PROJ_MAX.n, 0);
}

TEST_F(RudiPortfolioSetup, HeaderOnlyGivesNoProjects) {
    ANT_GRAPH::N_OBJ = 3;
    write_file("RUDI_Portfolio_data.csv", "only a header\n");
    write_file("RUDI_Portfolio_constraints.csv", "1\n2\n3\n4\n5\n6\n7\n8\n");
    std::string console = initialise_and_capture();
    EXPECT_EQ(console, " check project costs were read in correctly:\n");
    EXPECT_EQ(P::N_PROJECTS(), 0);
    EXPECT_EQ(P::PROJECT_COSTS.n2, 0);
    EXPECT_EQ(P::PROJ_CON.n1, 0);
    // The highest council number over an empty table is the smallest int32_t, unlike the 0 found
    // when a project has council 0. Both are below 1, so loops from 1 to N_COUNCILS do nothing and
    // no maxima are read.
    EXPECT_EQ(P::N_COUNCILS, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(P::COUNCIL_PROJ_MAX.n, 0);
}

// Unchecked failures of the set-up: the run ends with the error number.
struct SetupFailureCase {
    // Also becomes the test's name through the generator at the end of the instantiation, so it
    // must be unique and hold only letters, digits and underscores.
    const char* what;
    const char* data;
    const char* constraints;  // nullptr: the file is missing
    int status;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in its output rather
// than the raw bytes of the struct.
void PrintTo(const SetupFailureCase& c, std::ostream* os) { *os << c.what; }

class RudiPortfolioSetupFailure : public portfolio_test::ScratchDir,
                                  public ::testing::WithParamInterface<SetupFailureCase> {};

TEST_P(RudiPortfolioSetupFailure, EndsTheRun) {
    const SetupFailureCase& c = GetParam();
    ANT_GRAPH::N_OBJ = 2;
    if (c.data != nullptr) write_file("RUDI_Portfolio_data.csv", c.data);
    if (c.constraints != nullptr) write_file("RUDI_Portfolio_constraints.csv", c.constraints);
    // The statement runs in a child process, so ending the run and redirecting descriptor 1 leave
    // the test program untouched. If the set-up wrongly succeeds, finish(0) gives status 0 and the
    // expectation fails. The empty pattern accepts whatever is written to stderr.
    EXPECT_EXIT(
        {
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            P::INITIALISE_RUDI_PORTFOLIO_PROBLEM();
            rt::finish(0);
        },
        ::testing::ExitedWithCode(c.status), "");
}

// Exactly enough limits when no council is numbered 1 or more; a single council 1 already needs a
// ninth value.
const char* const EIGHT = "1\n2\n3\n4\n5\n6\n7\n8\n";

// Status 24 stands for a missing file or input that runs out, 59 for text that is not a number,
// and 64 for a real where an integer is due, even a whole one such as 3.0. Apart from the named
// fault the input is valid, so the status can be traced to it. A blank line in the data counts as
// a project, which leaves the reads short of values.
INSTANTIATE_TEST_SUITE_P(
    Cases, RudiPortfolioSetupFailure,
    ::testing::Values(
        SetupFailureCase{"missing_data_file", nullptr, EIGHT, 24},
        SetupFailureCase{"empty_data_file", "", EIGHT, 24},
        SetupFailureCase{"blank_line_after_last_project", "h\n0,1,1,1,1,2\n\n", EIGHT, 24},
        SetupFailureCase{"blank_line_between_projects", "h\n0,1,1,1,1,2\n\n0,2,1,1,3,4\n", EIGHT, 24},
        SetupFailureCase{"short_project_line", "h\n0,1,1,1,1\n0,2,1,1,3,4\n", EIGHT, 24},
        SetupFailureCase{"cost_not_a_number", "h\n0,1,1,1,abc,2\n", EIGHT, 59},
        SetupFailureCase{"real_in_integer_column", "h\n0,1.5,1,1,1,2\n", EIGHT, 64},
        SetupFailureCase{"missing_constraints_file", "h\n0,1,1,1,1,2\n", nullptr, 24},
        SetupFailureCase{"seven_limits", "h\n0,1,1,1,1,2\n", "1\n2\n3\n4\n5\n6\n7\n", 24},
        SetupFailureCase{"limit_not_a_number", "h\n0,1,1,1,1,2\n", "1\n2\nthree\n4\n5\n6\n7\n8\n", 59},
        SetupFailureCase{"limit_not_an_integer", "h\n0,1,1,1,1,2\n", "1\n2\n3.0\n4\n5\n6\n7\n8\n", 64},
        // Council 2 needs values 9 and 10; only 9 is there.
        SetupFailureCase{"council_maximum_missing", "h\n2,1,1,1,1,2\n1,2,1,1,1,2\n", "1\n2\n3\n4\n5\n6\n7\n8\n9\n",
                         24},
        SetupFailureCase{"eight_limits_with_a_council", "h\n1,1,1,1,1,2\n", EIGHT, 24}),
    [](const ::testing::TestParamInfo<SetupFailureCase>& info) { return std::string(info.param.what); });

// The blank last line counts as a third project, and reading it fails after two good ones. Each
// project is therefore echoed before the next is read, and that output must survive the error
// exit.
TEST_F(RudiPortfolioSetup, FailedProjectReadComesAfterTheEchoOfEarlierProjects) {
    ANT_GRAPH::N_OBJ = 1;
    write_file("RUDI_Portfolio_data.csv", "h\n0,1,1,1,7\n0,2,1,1,8\n\n");
    write_file("RUDI_Portfolio_constraints.csv", EIGHT);
    // Descriptor 1 goes to a file here because the echo is produced in the child process, out of
    // reach of the console capture. The pattern also requires the error text on stderr to name the
    // data file.
    EXPECT_EXIT(
        {
            int out = open("echo.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            P::INITIALISE_RUDI_PORTFOLIO_PROBLEM();
            rt::finish(0);
        },
        ::testing::ExitedWithCode(24), "RUDI_Portfolio_data.csv");
    // EXPECT_EXIT has waited for the child to end, so the file is complete by now.
    EXPECT_EQ(read_file("echo.txt"),
              " check project costs were read in correctly:\n"
              "    7.000000    \n"
              "    8.000000    \n");
}

}  // namespace
