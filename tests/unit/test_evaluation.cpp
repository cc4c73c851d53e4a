// Evaluation of an ant's portfolio: the real64 sums of the taken projects'
// real32 costs and the ant's line in "solution_storage.txt".
#include <cstring>

#include "portfolio/ZEMA_evaluation.h"
#include "tests/unit/test_rudi_portfolio_support.h"

namespace P = RUDI_PORTFOLIO_PROBLEM;
using test_support::read_file;
using test_support::write_file;

namespace {

class Evaluation : public portfolio_test::ScratchDir {
protected:
    // costs[p][o] of project p + 1; decisions of decision points 1 .. n.
    void set_up(const std::vector<std::vector<float>>& costs, const std::vector<int32_t>& decisions, int32_t n_obj,
                int32_t n_ants = 1, int32_t K = 1) {
        // The number of decision points comes from the decisions and not from the cost table, so a
        // test can have more decision points than projects.
        int32_t n = static_cast<int32_t>(decisions.size());
        ANT_GRAPH::N_PATHS = n;
        ANT_GRAPH::N_PATHS_READ = n;
        ANT_GRAPH::N_OBJ = n_obj;
        rt::allocate(P::PROJECT_COSTS, "PROJECT_COSTS", n_obj, static_cast<int64_t>(costs.size()));
        // The table is indexed objective first, project second, the reverse of the argument:
        // costs[0][1] lands in PROJECT_COSTS(2, 1).
        for (std::size_t p = 0; p < costs.size(); ++p)
            for (int32_t o = 1; o <= n_obj; ++o) P::PROJECT_COSTS(o, static_cast<int64_t>(p) + 1) = costs[p][o - 1];
        rt::allocate(ANT_COLONY::ANT, "ANT", n_ants);
        // Only ant K gets its arrays here; with n_ants = 2 and K = 2, ant 1 is left without any.
        ANT_RECORD& ant = ANT_COLONY::ANT(K);
        rt::allocate(ant.DECISION, "DECISION", n);
        rt::allocate(ant.COST, "COST", n_obj);
        rt::allocate(ant.PC, "PC", n_obj);
        for (int32_t i = 1; i <= n; ++i) ant.DECISION(i) = decisions[static_cast<std::size_t>(i - 1)];
        // The stale 99 would show up in the results if an evaluation added to the old sums or left
        // an objective unwritten.
        for (int32_t o = 1; o <= n_obj; ++o) ant.COST(o) = ant.PC(o) = 99.0;
        rt::open_file(RUN_FILES::SOLUTION_STORAGE, RUN_FILES::UNIT_SOLUTION_STORAGE, "solution_storage.txt",
                      rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::WRITE);
    }
    // Closes the file first so that everything written is on disk when it is read back. A test
    // therefore calls this after its last evaluation.
    std::string log() {
        rt::close_file(RUN_FILES::SOLUTION_STORAGE);
        return read_file("solution_storage.txt");
    }
};

// One sum as the line shows it: right-justified in 20 columns, then a comma. "123.500" has 7
// characters and gets 13 blanks in front. The text must not exceed 20 characters, or the unsigned
// subtraction wraps round to a huge count.
std::string field20(const char* text) { return std::string(20 - std::strlen(text), ' ') + text + ","; }

// Compares representations, so 0.0 and -0.0 differ and a NaN equals itself, unlike with ==.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(Evaluation, SumsInReal64InDecisionPointOrder) {
    // Objective 1: 1e8 + 1 - 1e8 is 1 in real64 (0 if summed in real32).
    // Objective 2: 2^60 + 1 - 2^60 is 0 when added in decision-point order.
    // Objective 3: 0.1f widened, not the decimal 0.1.
    const float big = 1152921504606846976.0f;
    // Each inner list is one project. Project 3 has decision 1 and is left out, so its 5 and 7
    // must not appear in any sum. For objective 2, neighbouring real64 values near 2^60 are 256
    // apart, so the added 1 is lost; adding the two large costs first would give 1 instead.
    set_up({{1e8f, big, 0.1f}, {1.0f, 1.0f, 0.1f}, {5.0f, 7.0f, 7.0f}, {-1e8f, -big, 0.0f}}, {2, 2, 1, 2}, 3);
    int32_t K = 1;
    ZEMA_evaluation::EVALUATION(K);
    const ANT_RECORD& ant = ANT_COLONY::ANT(1);
    EXPECT_EQ(ant.COST(1), 1.0);
    EXPECT_EQ(ant.COST(2), 0.0);
    EXPECT_EQ(ant.COST(3), static_cast<double>(0.1f) + static_cast<double>(0.1f) + 0.0);
    // 0.1f widened is slightly above 0.1, so the sum is about 0.200000003; equality with 0.2 would
    // mean that decimal costs had been used.
    EXPECT_NE(ant.COST(3), 0.2);
    for (int o = 1; o <= 3; ++o) EXPECT_TRUE(same_bits(ant.PC(o), ant.COST(o)));
    // Nothing else of the ant changes.
    EXPECT_EQ(ant.DECISION(3), 1);
}

TEST_F(Evaluation, LineLayout) {
    // Projects 1 and 2 are taken: 100 + 23.5 = 123.5 and -20.25 + 0 = -20.25. Project 3 is not,
    // and its 1e16 would be far too wide for a field.
    set_up({{100.0f, -20.25f}, {23.5f, 0.0f}, {1e16f, 0.0f}}, {2, 2, 1}, 2);
    int32_t K = 1;
    ZEMA_evaluation::EVALUATION(K);
    // Decisions take four columns and a comma each. The sums of all objectives follow, and then
    // the same sums a second time.
    std::string want = "   2,   2,   1," + field20("123.500") + field20("-20.250") + field20("123.500") +
                       field20("-20.250") + "\n";
    EXPECT_EQ(log(), want);
    // Without the line end: 5 characters for each of 3 decisions, and two fields of 21 for each of
    // 2 objectives, 99 in all.
    EXPECT_EQ(want.size() - 1, 5u * 3 + 42u * 2);
}

TEST_F(Evaluation, WideSumsAndDecisionsTurnIntoAsterisks) {
    // With three decimals, 1e16 needs 17 + 4 = 21 characters and -2e15 needs 1 + 16 + 4 = 21, one
    // too many for a field of 20; 9.99e15 needs exactly 20 and still fits. The decision 12345 has
    // five digits for four columns, yet it takes the project because it is greater than 1.
    set_up({{1e16f, -2e15f, 9.99e15f}}, {12345}, 3);
    int32_t K = 1;
    ZEMA_evaluation::EVALUATION(K);
    const std::string stars(20, '*');
    const ANT_RECORD& ant = ANT_COLONY::ANT(1);
    // The expected digits come from the widened real32, which is not exactly 9.99e15. Values of
    // this size are whole numbers in real32, so the cast loses nothing and ".000" is exact.
    std::string nine = std::to_string(static_cast<int64_t>(static_cast<double>(9.99e15f))) + ".000";
    EXPECT_EQ(log(), "****," + stars + "," + stars + "," + field20(nine.c_str()) + stars + "," + stars + "," +
                         field20(nine.c_str()) + "\n");
    // The record keeps the full values.
    EXPECT_EQ(ant.COST(1), static_cast<double>(1e16f));
}

TEST_F(Evaluation, NothingTakenAndLinesFollowEachOther) {
    // Old content must be gone after set_up opens the file: the log checked at the end holds just
    // the two new lines.
    write_file("solution_storage.txt", "an old run's line\nand another\n");
    set_up({{3.0f}, {4.0f}}, {1, 1}, 1, 2, 2);
    ANT_RECORD& ant = ANT_COLONY::ANT(2);
    int32_t K = 2;
    ZEMA_evaluation::EVALUATION(K);
    EXPECT_EQ(ant.COST(1), 0.0);
    EXPECT_EQ(ant.PC(1), 0.0);
    // Only greater than 1 takes a project.
    ant.DECISION(1) = 0;
    ant.DECISION(2) = 3;
    // A second evaluation of the same ant starts its sums afresh and adds a new line after the
    // first one. Decision 0 leaves project 1 out, decision 3 takes project 2, so the cost is 4.
    ZEMA_evaluation::EVALUATION(K);
    EXPECT_EQ(ant.COST(1), 4.0);
    EXPECT_EQ(log(), "   1,   1," + field20("0.000") + field20("0.000") + "\n" + "   0,   3," + field20("4.000") +
                         field20("4.000") + "\n");
}

// A decision point beyond the project table ends the run once its project is
// taken; left out, it is never looked up.
TEST_F(Evaluation, TakenDecisionPointBeyondTheTable) {
    set_up({{1.0f}}, {2, 1}, 1);
    int32_t K = 1;
    ZEMA_evaluation::EVALUATION(K);
    EXPECT_EQ(ANT_COLONY::ANT(1).COST(1), 1.0);
    ANT_COLONY::ANT(1).DECISION(2) = 2;
    // The statement runs in a child process, so the parent's state stays as it was. If the
    // evaluation came through, finish(0) would end the child with status 0 and fail the check. An
    // exit status keeps the low eight bits, so 408 arrives as 152.
    EXPECT_EXIT(
        {
            ZEMA_evaluation::EVALUATION(K);
            rt::finish(0);
        },
        ::testing::ExitedWithCode(408 & 0xFF), "PROJECT_COSTS");
}

// Arrays shorter than the sums need: the run ends at the first index outside
// its array, in the order in which the sums and then the line reach them.
TEST_F(Evaluation, ShortArraysEndTheRunAtTheFirstIndexReached) {
    struct CASE {
        const char* what;
        int32_t cost_n, pc_n, decision_n, costs_objectives;
        std::vector<int32_t> decisions;
        const char* message;
    };
    // The decisions steer which array is reached first. With {1, 2} a project is taken and the
    // sums reach PC(2); with no decisions there is nothing to sum and the line is the first to
    // need it. With {1, 1} nothing is taken, so the short DECISION is what fails. The last case
    // has both the costs and PC too short, and its message shows that the costs are looked up
    // first.
    const std::vector<CASE> cases = {
        {"COST", 1, 2, 2, 2, {2, 2}, "index 2 is outside the bounds 1:1 of COST"},
        {"PC in the sums", 2, 1, 2, 2, {1, 2}, "index 2 is outside the bounds 1:1 of PC"},
        {"PC in the line", 2, 1, 0, 2, {}, "index 2 is outside the bounds 1:1 of PC"},
        {"DECISION", 2, 2, 1, 2, {1, 1}, "index 2 is outside the bounds 1:1 of DECISION"},
        {"costs of a taken project", 2, 2, 2, 1, {1, 2}, "index 2 is outside the bounds 1:1 of PROJECT_COSTS"},
        {"the costs before PC", 2, 1, 2, 1, {2, 2}, "index 2 is outside the bounds 1:1 of PROJECT_COSTS"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything is first set up at full size, then the arrays under test are replaced by ones
        // of the case's extents.
        set_up({{1.0f, 2.0f}, {3.0f, 4.0f}}, c.decisions, 2);
        ANT_RECORD& ant = ANT_COLONY::ANT(1);
        rt::allocate(ant.COST, "COST", c.cost_n);
        rt::allocate(ant.PC, "PC", c.pc_n);
        const std::vector<int32_t> decisions = c.decisions;
        rt::allocate(ant.DECISION, "DECISION", c.decision_n);
        for (int32_t i = 1; i <= c.decision_n; ++i) ant.DECISION(i) = decisions[static_cast<std::size_t>(i - 1)];
        // The count follows the decision list, not decision_n: in the DECISION case two decision
        // points meet an array of one entry.
        ANT_GRAPH::N_PATHS = static_cast<int32_t>(decisions.size());
        rt::allocate(P::PROJECT_COSTS, "PROJECT_COSTS", c.costs_objectives, 2);
        int32_t K = 1;
        EXPECT_EXIT(
            {
                ZEMA_evaluation::EVALUATION(K);
                rt::finish(0);
            },
            ::testing::ExitedWithCode(408 & 0xFF), c.message);
        // The evaluation ran in the child, so the parent still has the file open and must close it
        // before the next case opens it again.
        rt::close_file(RUN_FILES::SOLUTION_STORAGE);
    }
}

}  // namespace
