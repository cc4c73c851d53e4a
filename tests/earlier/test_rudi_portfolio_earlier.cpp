// The earlier program's portfolio set-up and permission check: no per-council
// maxima and no per-council rule.
#include "portfolio/RUDI_Portfolio_Problem.h"
#include "tests/unit/test_rudi_portfolio_support.h"

namespace P = RUDI_PORTFOLIO_PROBLEM;
using test_support::capture_begin;
using test_support::capture_end;
using test_support::ConsoleCapture;
using test_support::count_of;
using portfolio_test::set_up_check;
using test_support::write_file;

namespace {

// Checks the set-up by writing small data and constraints files and reading back the problem's
// arrays, and checks the permission rules by calling the check on a prepared ant and reading the
// two options of its current decision point. In PROJ_CON a 1 leaves an option open and a 0 closes
// it. The problem's state is global, so later steps of a test build on the limits set earlier.
class RudiPortfolioEarlier : public portfolio_test::ScratchDir {};

void initialise_quietly() {
    ConsoleCapture c;
    capture_begin(c);
    P::INITIALISE_RUDI_PORTFOLIO_PROBLEM();
    capture_end(c);
}

TEST_F(RudiPortfolioEarlier, CouncilLinesOfALaterConstraintsFileAreIgnored) {
    ANT_GRAPH::N_OBJ = 1;
    write_file("RUDI_Portfolio_data.csv", "h\n1,10,1,1,2.5\n3,11,1,1,4\n");
    // The eighth value is the last one taken; the ninth line is no number, so an attempt to read
    // it as a council maximum could not yield one.
    write_file("RUDI_Portfolio_constraints.csv", "1\n2\n3\n4\n5\n6\n7\n8\nnot read\n");
    // Zeroed here so that the check below shows the set-up does not derive a count from councils 1
    // and 3.
    P::N_COUNCILS = 0;
    initialise_quietly();
    EXPECT_EQ(P::N_PROJECTS(), 2);
    EXPECT_EQ(P::COUNCILID(2), 3);
    EXPECT_EQ(P::PROJECT_COSTS(1, 1), 2.5f);
    EXPECT_EQ(P::MIN_PROJECTS, 3);
    EXPECT_EQ(P::MAX_PROJECTS, 4);
    EXPECT_EQ(P::PORTFOLIO_RESERVED_8, 8);
    EXPECT_EQ(P::N_COUNCILS, 0);
    EXPECT_EQ(P::COUNCIL_PROJ_MAX.n, 0);
    EXPECT_EQ(P::PROJ_CON.n1, 2);
    EXPECT_TRUE(RUN_FILES::CONSTRAINT_RECORD.is_open);
}

TEST_F(RudiPortfolioEarlier, EightValuesSufficeWithCouncils) {
    ANT_GRAPH::N_OBJ = 1;
    write_file("RUDI_Portfolio_data.csv", "h\n1,10,1,1,2.5\n");
    // No line end follows the 8, so the last value must be accepted at the end of the file.
    write_file("RUDI_Portfolio_constraints.csv", "1\n2\n3\n4\n5\n6\n7\n8");
    initialise_quietly();
    EXPECT_EQ(P::PORTFOLIO_RESERVED_8, 8);
}

TEST_F(RudiPortfolioEarlier, SevenValuesEndTheRun) {
    ANT_GRAPH::N_OBJ = 1;
    write_file("RUDI_Portfolio_data.csv", "h\n0,10,1,1,2.5\n");
    write_file("RUDI_Portfolio_constraints.csv", "1\n2\n3\n4\n5\n6\n7\n");
    EXPECT_EXIT(
        {
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            P::INITIALISE_RUDI_PORTFOLIO_PROBLEM();
            rt::finish(0);
        },
        ::testing::ExitedWithCode(24), "RUDI_Portfolio_constraints.csv");
}

struct Outcome {
    int32_t option1, option2, toggles;
    std::string console;
};

// Calls the check twice on the same state, so the result also shows that a repeat changes no
// option. The toggle counter is cumulative, hence the difference: a rule that counts once per call
// gives 2.
Outcome check_twice() {
    ConsoleCapture c;
    capture_begin(c, 4);
    int32_t before = P::MIN_CONSTRAINT_TOGGLE;
    int32_t K = 1;
    P::CHECK_RUDI_PORTFOLIO_CONS(K);
    P::CHECK_RUDI_PORTFOLIO_CONS(K);
    int32_t j = DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER(ANT_COLONY::CURRENT_STEP);
    Outcome o{P::PROJ_CON(j, 1), P::PROJ_CON(j, 2), P::MIN_CONSTRAINT_TOGGLE - before, ""};
    o.console = capture_end(c);
    return o;
}

// A council at its later maximum does not hold the ant back; the project
// count rules still do, in their order.
TEST_F(RudiPortfolioEarlier, ProjectCountRulesWithoutCouncilRule) {
    set_up_check(4, 4, {1, 1, 1, 1}, {1}, -1, -1);
    // Decision 2 takes the project, so the ant holds one when step 2 is checked.
    ANT_COLONY::ANT(1).DECISION(1) = 2;
    ANT_COLONY::CURRENT_STEP = 2;
    Outcome o = check_twice();
    EXPECT_EQ(o.option1, 1);
    EXPECT_EQ(o.option2, 1);

    // One of 3 is taken, and two of the four steps follow step 2.
    P::MIN_PROJECTS = 3;  // 2 still needed, 2 left: forced
    o = check_twice();
    EXPECT_EQ(o.option1, 0);
    EXPECT_EQ(o.option2, 1);
    EXPECT_EQ(o.toggles, 2);

    // The one project taken already fills the maximum, so option 2 closes. Toggles still reach 2
    // because the minimum rule counts before it is overridden.
    P::MAX_PROJECTS = 1;  // overrides the forcing
    o = check_twice();
    EXPECT_EQ(o.option1, 1);
    EXPECT_EQ(o.option2, 0);
    EXPECT_EQ(o.toggles, 2);

    // Now 3 are needed with 2 left, which brings the error message once per call and leaves both
    // options open. A maximum of -1 switches that rule off; taken as a limit, it would close
    // option 2.
    P::MIN_PROJECTS = 4;
    P::MAX_PROJECTS = -1;
    o = check_twice();
    EXPECT_EQ(o.option1, 1);
    EXPECT_EQ(o.option2, 1);
    EXPECT_EQ(count_of(o.console,
                       " ERROR: there are fewer paths left than able to meet minimum project constraint\n"
                       " Press Enter to continue.\n"),
              2);
}

// Without the per-council rule a decision point beyond the project table does
// not end the run in the check.
TEST_F(RudiPortfolioEarlier, DecisionPointBeyondTheTable) {
    // Three decision points face a table of two projects, so point 3 has no council entry to look
    // up.
    set_up_check(3, 2, {1, 1}, {5}, -1, -1);
    Outcome o = check_twice();
    EXPECT_EQ(o.option1, 1);
    EXPECT_EQ(o.option2, 1);
}

}  // namespace
