// The later program's global pheromone update: the ranking (ties, NaN, the
// 1.0e7 ceiling, one ant), the marks, deposits and evaporation, the four
// negative-pheromone messages and the objective capacity.
#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "construction/ZEMA_global_update.h"
#include "tests/unit/test_construction_support.h"

using test_support::capture_begin;
using test_support::capture_end;
using test_support::ConsoleCapture;
using test_support::PROMPT;
using ZEMA_global_update::GLOBAL_UPDATE;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double STALE_MARK = 3.0;   // left by the seeding or the last call
constexpr double UNUSED_MARK = 9.0;  // in GB entries above N_OBJ

double& gb(int32_t i, int32_t j, int32_t k) { return ANT_GRAPH::PATH(i).EDGE(j).GB(k); }
double& tau(int32_t i, int32_t j, int32_t k) { return ANT_GRAPH::PATH(i).EDGE(j).TAU(k); }

// One decision point per ant; ant a takes option 2 at decision point a and
// option 1 elsewhere, so the marks tell which ants were ranked. Objective k of
// ant a costs costs[k-1][a-1].
void set_up_ranking(const std::vector<std::vector<double>>& costs) {
    const int32_t n_obj = static_cast<int32_t>(costs.size());
    const int32_t n_ants = static_cast<int32_t>(costs[0].size());
    construction_test::set_up_graph(n_obj, n_ants, 2, n_ants);
    for (int32_t a = 1; a <= n_ants; ++a) {
        ANT_RECORD& ant = ANT_COLONY::ANT(a);
        for (int32_t l = 1; l <= n_ants; ++l) ant.DECISION(l) = l == a ? 2 : 1;
        for (int32_t k = 1; k <= n_obj; ++k) ant.COST(k) = costs[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(a - 1)];
    }
    for (int32_t i = 1; i <= n_ants; ++i)
        for (int32_t j = 1; j <= 2; ++j)
            for (int32_t k = 1; k <= MAX_OBJECTIVES; ++k) gb(i, j, k) = k <= n_obj ? STALE_MARK : UNUSED_MARK;
}

// The ants that the marks of objective k name as best and second best (0 for none).
std::pair<int32_t, int32_t> ranked(int32_t k) {
    int32_t best = 0, second = 0;
    for (int32_t i = 1; i <= ANT_GRAPH::N_PATHS; ++i) {
        const double m = gb(i, 2, k);
        if (m == 1.0 || m == 3.0) best = i;
        if (m == 2.0 || m == 3.0) second = i;
    }
    return {best, second};
}

std::string update_captured(int enter_lines = 0) {
    ConsoleCapture c;
    capture_begin(c, enter_lines);
    GLOBAL_UPDATE();
    return capture_end(c);
}

}  // namespace

TEST(ConstructionGlobalUpdate, RankingTable) {
    struct Case {
        std::vector<double> costs;
        int32_t best, second;
    };
    const Case cases[] = {
        {{7, 3, 5, 3, 5}, 4, 5},  // the later ant wins a tie
        {{4, 4, 4}, 3, 0},        // all equal: no second best
        {{2e7, 3e7}, 0, 0},       // above the ceiling: no marks
        {{1e7, 2e7}, 1, 0},       // the ceiling itself qualifies
        {{5, 1e7, 2e7}, 1, 2},    // a second best at the ceiling
        {{NaN, 2, NaN, 3}, 2, 4},  // NaN never qualifies
        {{NaN, NaN}, 0, 0},
        {{5}, 1, 0},  // one ant
        {{-1, 1e7 + 1, 1e7}, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.costs.size() << " ants, first cost " << c.costs[0]);
        set_up_ranking({c.costs});
        update_captured();
        EXPECT_EQ(ranked(1), std::make_pair(c.best, c.second));
        const int32_t n = static_cast<int32_t>(c.costs.size());
        for (int32_t i = 1; i <= n; ++i) {
            for (int32_t j = 1; j <= 2; ++j) {
                const double m = gb(i, j, 1);
                EXPECT_TRUE(m == 0.0 || m == 1.0 || m == 2.0 || m == 3.0);
                if (c.second == 0) {
                    EXPECT_NE(m, 2.0);
                    EXPECT_NE(m, 3.0);
                }
                if (c.best == 0) {
                    EXPECT_EQ(m, 0.0);
                }
                for (int32_t k = 2; k <= MAX_OBJECTIVES; ++k) EXPECT_EQ(gb(i, j, k), UNUSED_MARK);
            }
        }
    }
}

TEST(ConstructionGlobalUpdate, ObjectivesRankedSeparately) {
    set_up_ranking({{1, 2, 3}, {3, 2, 1}, {2, 1, 1}});
    update_captured();
    EXPECT_EQ(ranked(1), std::make_pair(1, 2));
    EXPECT_EQ(ranked(2), std::make_pair(3, 2));
    EXPECT_EQ(ranked(3), std::make_pair(3, 1));
    // Decision point 3 under objective 1: neither ant 1 nor ant 2 took option
    // 2 there, both took option 1.
    EXPECT_EQ(gb(3, 1, 1), 3.0);
    EXPECT_EQ(gb(3, 2, 1), 0.0);
    // Decision point 1 under objective 1: best took option 2, second option 1.
    EXPECT_EQ(gb(1, 2, 1), 1.0);
    EXPECT_EQ(gb(1, 1, 1), 2.0);
}

TEST(ConstructionGlobalUpdate, DepositsByMark) {
    // Ant 1 (best) chose (1, 1), ant 2 (second best) chose (2, 1): marks 1 and
    // 2 at decision point 1, marks 3 and 0 at decision point 2.
    struct Case {
        double decay;
        int32_t best, second;
        double old_tau;
        double mark1, mark2, mark3, none;
    };
    const Case cases[] = {
        {0.5, 4, 2, 2.0, 3.0, 2.0, 4.0, 1.0},
        {0.0, 4, 2, 2.0, 2.0, 2.0, 2.0, 2.0},
        {1.0, 4, 2, 2.0, 4.0, 2.0, 6.0, 0.0},
        {1.0, INT32_MAX, INT32_MAX, 2.0, 2147483647.0, 2147483647.0, 4294967294.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decay);
        construction_test::set_up_graph(1, 2, 2, 2);
        ANT_COLONY::ANT(1).COST(1) = 1.0;
        ANT_COLONY::ANT(2).COST(1) = 2.0;
        ANT_COLONY::ANT(1).DECISION(1) = 1;
        ANT_COLONY::ANT(1).DECISION(2) = 1;
        ANT_COLONY::ANT(2).DECISION(1) = 2;
        ANT_COLONY::ANT(2).DECISION(2) = 1;
        PARA::DECAY_RATE = c.decay;
        PARA::DEPOSIT_BEST = c.best;
        PARA::DEPOSIT_SECOND = c.second;
        for (int32_t i = 1; i <= 2; ++i)
            for (int32_t j = 1; j <= 2; ++j) tau(i, j, 1) = c.old_tau;
        EXPECT_EQ(update_captured(), "");
        EXPECT_EQ(gb(1, 1, 1), 1.0);
        EXPECT_EQ(gb(1, 2, 1), 2.0);
        EXPECT_EQ(gb(2, 1, 1), 3.0);
        EXPECT_EQ(gb(2, 2, 1), 0.0);
        EXPECT_EQ(tau(1, 1, 1), c.mark1);
        EXPECT_EQ(tau(1, 2, 1), c.mark2);
        EXPECT_EQ(tau(2, 1, 1), c.mark3);
        EXPECT_EQ(tau(2, 2, 1), c.none);
    }
}

TEST(ConstructionGlobalUpdate, EvaporationRoundsEachOperation) {
    construction_test::set_up_graph(1, 1, 2, 1);
    ANT_COLONY::ANT(1).COST(1) = 3e7;  // no marks
    PARA::DECAY_RATE = 0.1;
    tau(1, 1, 1) = 0.3;
    tau(1, 2, 1) = NaN;
    update_captured();
    EXPECT_EQ(tau(1, 1, 1), (1.0 - 0.1) * 0.3);
    EXPECT_TRUE(std::isnan(tau(1, 2, 1)));
}

TEST(ConstructionGlobalUpdate, NegativePheromoneMessages) {
    // Marks as in DepositsByMark; every weight and rate drives its row negative.
    construction_test::set_up_graph(1, 2, 2, 2);
    ANT_COLONY::ANT(1).COST(1) = 1.0;
    ANT_COLONY::ANT(2).COST(1) = 2.0;
    ANT_COLONY::ANT(2).DECISION(1) = 2;
    PARA::DECAY_RATE = 1.5;
    PARA::DEPOSIT_BEST = -3;
    PARA::DEPOSIT_SECOND = -4;
    const std::string console = update_captured(10);
    EXPECT_EQ(console,
              " Error: global update, tau < 0; path(i)%edge(j)%gb(k)==1.0\n" + PROMPT + "\n" +
                  " Error: global update, tau < 0; path(i)%edge(j)%gb(k)==2.0\n" + PROMPT + "\n" +
                  " Error: global update, tau < 0;path(i)%edge(j)%gb(k)==3.0\n" + PROMPT + "\n" +
                  " Error: global update, tau < 0;ELSE\n" + PROMPT + "\n");
    EXPECT_EQ(tau(1, 1, 1), -0.5 + 1.5 * -3.0);
    EXPECT_EQ(tau(2, 2, 1), -0.5);
    EXPECT_EQ(tau(2, 1, 1), -0.5 + 1.5 * -7.0);
}

TEST(ConstructionGlobalUpdate, SingleNegativeCasesOfTheExamples) {
    // A rate above 1 on an unmarked option, and a negative best weight.
    construction_test::set_up_graph(1, 1, 2, 1);
    ANT_COLONY::ANT(1).COST(1) = 1.0;  // ant 1 best, chose option 1
    PARA::DECAY_RATE = 1.5;
    PARA::DEPOSIT_BEST = 1;
    std::string console = update_captured(5);
    EXPECT_EQ(tau(1, 2, 1), -0.5);
    EXPECT_EQ(console, " Error: global update, tau < 0;ELSE\n" + PROMPT + "\n");

    construction_test::set_up_graph(1, 1, 2, 1);
    ANT_COLONY::ANT(1).COST(1) = 1.0;
    PARA::DECAY_RATE = 0.5;
    PARA::DEPOSIT_BEST = -3;
    console = update_captured(5);
    EXPECT_EQ(tau(1, 1, 1), -1.0);
    EXPECT_EQ(tau(1, 2, 1), 0.5);
    EXPECT_EQ(console, " Error: global update, tau < 0; path(i)%edge(j)%gb(k)==1.0\n" + PROMPT + "\n");
}

TEST(ConstructionGlobalUpdate, TenObjectivesWorkEleventhEndsTheRun) {
    std::vector<std::vector<double>> costs(10, std::vector<double>{2, 1});
    set_up_ranking(costs);
    update_captured();
    for (int32_t k = 1; k <= 10; ++k) EXPECT_EQ(ranked(k), std::make_pair(2, 1));

    construction_test::set_up_graph(11, 2, 2, 2);
    EXPECT_EXIT(GLOBAL_UPDATE(), ::testing::ExitedWithCode(408 & 0xFF), "");
}
