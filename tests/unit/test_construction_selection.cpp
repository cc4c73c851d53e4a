// Roulette-wheel selection (equality, fall-through, NaN and negative shares,
// one draw per call, the portfolio permissions) and the local pheromone update.
#include <cmath>
#include <limits>
#include <vector>

#include "construction/ZEMA_local_update.h"
#include "construction/ZEMA_prob_determination.h"
#include "construction/ZEMA_selection.h"
#include "tests/unit/test_construction_support.h"

namespace P = RUDI_PORTFOLIO_PROBLEM;
using test_support::capture_begin;
using test_support::capture_end;
using test_support::ConsoleCapture;
using test_support::PROMPT;
using ZEMA_local_update::LOCAL_UPDATE;
using ZEMA_selection::SELECTION;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double UNSET_CON = 0.25;  // shows whether the selection wrote CON

// The three draws that can be forced by setting the generator state: both ends of the range and
// the middle.
enum class DRAW { ZERO, HALF, ONE };

void set_draw(DRAW d) {
    switch (d) {
        case DRAW::ZERO: construction_test::next_draw_zero(); break;
        case DRAW::HALF: construction_test::next_draw_half(); break;
        case DRAW::ONE: construction_test::next_draw_one(); break;
    }
}

double value_of(DRAW d) { return d == DRAW::ZERO ? 0.0 : d == DRAW::HALF ? 0.5 : 1.0; }

// One ant at decision point 2 of 2, whose options carry the given shares.
void set_up_shares(const std::vector<double>& prob) {
    const int32_t n = static_cast<int32_t>(prob.size());
    construction_test::set_up_graph(1, 2, n, 1);
    // The shares are written straight into PROB, so these tests do not depend on
    // PROB_DETERMINATION and can use sums or signs it would rarely give.
    for (int32_t kk = 1; kk <= n; ++kk) ANT_GRAPH::PATH(2).EDGE(kk).PROB = prob[static_cast<std::size_t>(kk - 1)];
    for (int32_t e = 1; e <= MAX_OPTIONS; ++e) ANT_COLONY::ANT(1).CON(e) = UNSET_CON;
    // No option has the number -7, so a call that failed to store its choice would be noticed.
    ANT_COLONY::ANT(1).DECISION(2) = -7;
}

}  // namespace

// The checks are assertions because a wrong draw here would make the expected choices in the later
// tables meaningless.
TEST(ConstructionSelection, DrawsFixture) {
    // The fixed generator states give the draws the tables below rely on.
    construction_test::next_draw_zero();
    ASSERT_EQ(construction_test::peek_draw(), 0.0);
    construction_test::next_draw_half();
    ASSERT_EQ(construction_test::peek_draw(), 0.5);
    construction_test::next_draw_one();
    ASSERT_EQ(construction_test::peek_draw(), 1.0);
}

TEST(ConstructionSelection, WheelTable) {
    struct Case {
        std::vector<double> prob;
        DRAW draw;
        int32_t chosen;
        // True when the running sum of shares reached the draw, false when no option did and the
        // last one was taken. Only the first way sets CON of the chosen option to 1.0. With shares
        // 0.4 and NaN, a zero draw stops at 0.4, but a draw of 0.5 meets a NaN sum, fails each
        // comparison and falls through to option 2.
        bool by_comparison;
    };
    // The largest double below 0.5. A draw of 0.5 just misses this share, so option 2 must be
    // chosen, which separates the case from the equality case before it.
    const double below_half = std::nextafter(0.5, 0.0);
    const Case cases[] = {
        {{0.5, 0.5}, DRAW::HALF, 1, true},  // equality counts
        {{below_half, 1.0 - below_half}, DRAW::HALF, 2, true},
        {{0.0, 1.0}, DRAW::ZERO, 1, true},  // a zero share still meets a zero draw
        {{0.0, 1.0}, DRAW::HALF, 2, true},
        {{0.0, 1.0}, DRAW::ONE, 2, true},
        {{1.0, 0.0}, DRAW::ONE, 1, true},
        {{1.0, 0.0}, DRAW::ZERO, 1, true},
        // Running sums 0.7, 0.8999999999999999, 0.9999999999999999 never reach 1.
        {{0.7, 0.2, 0.1, 0.0}, DRAW::ONE, 4, false},
        {{NaN, NaN}, DRAW::ZERO, 2, false},
        {{-0.005, 1.005}, DRAW::ZERO, 2, true},
        {{NaN, 0.2, 0.8}, DRAW::ZERO, 3, false},
        {{0.4, NaN}, DRAW::ZERO, 1, true},
        {{0.4, NaN}, DRAW::HALF, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shares " << c.prob.size() << " first " << c.prob[0] << " draw "
                                        << value_of(c.draw));
        set_up_shares(c.prob);
        set_draw(c.draw);
        SELECTION(1, 2);
        const ANT_RECORD& ant = ANT_COLONY::ANT(1);
        EXPECT_EQ(ant.DECISION(2), c.chosen);
        EXPECT_EQ(ant.RANDOM(2), value_of(c.draw));
        // CON is checked for each option in the wheel, so a write to an option that was passed
        // over also fails.
        for (int32_t e = 1; e <= static_cast<int32_t>(c.prob.size()); ++e)
            EXPECT_EQ(ant.CON(e), (c.by_comparison && e == c.chosen) ? 1.0 : UNSET_CON) << "option " << e;
        // Only decision point 2 of the ant was written.
        EXPECT_EQ(ant.DECISION(1), 1);
    }
}

TEST(ConstructionSelection, OneDrawPerCallWhateverChooses) {
    for (const std::vector<double>& prob : {std::vector<double>{0.3, 0.7}, std::vector<double>{NaN, NaN}}) {
        set_up_shares(prob);
        LIN_FEEDBACK_SHIFT_REG::INIT_SEEDS(12345, 67890, 13579, 24680, 11111);
        // Two draws are recorded and the generator is then set back to the same seeds. SELECTION
        // must store the first, and the second must still be next afterwards, which shows that
        // exactly one was used.
        const double first = LIN_FEEDBACK_SHIFT_REG::LFSR258();
        const double second = LIN_FEEDBACK_SHIFT_REG::LFSR258();
        LIN_FEEDBACK_SHIFT_REG::INIT_SEEDS(12345, 67890, 13579, 24680, 11111);
        SELECTION(1, 2);
        EXPECT_EQ(ANT_COLONY::ANT(1).RANDOM(2), first);
        // NaN shares fall through to option 2. Otherwise option 1 is kept only while the draw is
        // at most its share of 0.3.
        EXPECT_EQ(ANT_COLONY::ANT(1).DECISION(2), std::isnan(prob[0]) || first > 0.3 ? 2 : 1);
        EXPECT_EQ(construction_test::peek_draw(), second);
    }
}

TEST(ConstructionSelection, NoOptionsGiveDecisionZeroAndTheUpdateEndsTheRun) {
    set_up_shares({0.5, 0.5});
    // With a count of 0 the fall-through to the last option yields 0. Options are numbered from 1,
    // so LOCAL_UPDATE cannot use that decision and ends the run.
    ANT_GRAPH::PATH(2).EDGE_COUNT = 0;
    SELECTION(1, 2);
    EXPECT_EQ(ANT_COLONY::ANT(1).DECISION(2), 0);
    EXPECT_EXIT(LOCAL_UPDATE(1, 2), ::testing::ExitedWithCode(408 & 0xFF), "");
}

// With the portfolio rules on, a forbidden option is never chosen.
TEST(ConstructionSelectionRules, AllNaNSharesTakeTheLastAllowedOption) {
    // Option 1 without visibility and option 2 forbidden: SUM is 0 and both
    // shares are NaN; the fall-through must not take the forbidden project.
    construction_test::set_up_graph(1, 1, 2, 1);
    construction_test::set_up_portfolio(-1, 0);
    ANT_GRAPH::PATH(1).EDGE(1).HEU(1) = 0.0;
    ConsoleCapture c;
    capture_begin(c);
    // This call must come before SELECTION: it stores the shares and the permissions that the
    // selection then reads.
    ZEMA_prob_determination::PROB_DETERMINATION(1, 1);
    construction_test::next_draw_half();
    SELECTION(1, 1);
    EXPECT_EQ(capture_end(c), "");
    ASSERT_TRUE(std::isnan(ANT_GRAPH::PATH(1).EDGE(1).PROB));
    ASSERT_TRUE(std::isnan(ANT_GRAPH::PATH(1).EDGE(2).PROB));
    EXPECT_EQ(ANT_COLONY::ANT(1).DECISION(1), 1);

    // The same shares with the rules off keep the plain fall-through.
    DOMAIN_KNOWLEDGE_OPERATORS::CONSTRAINT_SWITCH = 0;
    // The NaN shares from the earlier call are still stored. Only the switch has changed, so the
    // different choice comes from ignoring the permissions. The draw has to be set again because
    // the first selection used it up.
    construction_test::next_draw_half();
    SELECTION(1, 1);
    EXPECT_EQ(ANT_COLONY::ANT(1).DECISION(1), 2);
}

TEST(ConstructionSelectionRules, ZeroDrawPassesOverAForcedOut) {
    // The take is forced: shares 0 and 1; a draw of 0 must not leave it out.
    construction_test::set_up_graph(1, 2, 2, 1);
    construction_test::set_up_portfolio(1, -1);
    ZEMA_prob_determination::PROB_DETERMINATION(1, 1);
    ASSERT_EQ(ANT_GRAPH::PATH(1).EDGE(1).PROB, 0.0);
    ASSERT_EQ(ANT_GRAPH::PATH(1).EDGE(2).PROB, 1.0);
    // By the plain rule, option 1 would win at once, since its running sum of 0.0 equals the draw.
    // Its permission of 0 is what makes the selection go on to option 2.
    construction_test::next_draw_zero();
    SELECTION(1, 1);
    EXPECT_EQ(ANT_COLONY::ANT(1).DECISION(1), 2);
    EXPECT_EQ(ANT_COLONY::ANT(1).RANDOM(1), 0.0);

    DOMAIN_KNOWLEDGE_OPERATORS::CONSTRAINT_SWITCH = 0;
    construction_test::next_draw_zero();
    SELECTION(1, 1);
    EXPECT_EQ(ANT_COLONY::ANT(1).DECISION(1), 1);
}

TEST(ConstructionSelectionRules, UnforbiddenChoicesAreUnchanged) {
    for (DRAW d : {DRAW::ZERO, DRAW::HALF, DRAW::ONE}) {
        set_up_shares({0.5, 0.5});
        construction_test::set_up_portfolio(-1, -1);
        // PROB_DETERMINATION is not run here, so the permissions are set by hand, indexed by
        // decision point and option.
        P::PROJ_CON(2, 1) = 1;
        P::PROJ_CON(2, 2) = 1;
        set_draw(d);
        SELECTION(1, 2);
        // A draw of 0.5 equals the first running sum and stays with option 1. Only a draw of 1
        // needs the second share.
        EXPECT_EQ(ANT_COLONY::ANT(1).DECISION(2), d == DRAW::ONE ? 2 : 1);
    }
}

TEST(ConstructionSelectionRules, NothingAllowedFallsToTheLastOption) {
    set_up_shares({0.5, 0.5});
    construction_test::set_up_portfolio(-1, -1);
    P::PROJ_CON(2, 1) = 0;
    P::PROJ_CON(2, 2) = 0;
    // A zero draw would pick option 1 if permissions were ignored, so ending at option 2 shows
    // that both were passed over.
    construction_test::next_draw_zero();
    SELECTION(1, 2);
    EXPECT_EQ(ANT_COLONY::ANT(1).DECISION(2), 2);
    // The untouched CON shows that option 2 was reached by the fall-through and not by a
    // comparison.
    EXPECT_EQ(ANT_COLONY::ANT(1).CON(2), UNSET_CON);
}

TEST(ConstructionLocalUpdate, PullsTheChosenOptionTowardsTau0) {
    construction_test::set_up_graph(3, 1, 2, 1);
    for (int32_t k = 1; k <= 3; ++k) {
        ANT_GRAPH::PATH(1).EDGE(1).TAU(k) = 2.0;
        ANT_GRAPH::PATH(1).EDGE(2).TAU(k) = 2.0;
    }
    ANT_COLONY::ANT(1).DECISION(1) = 2;
    PARA::DECAY_RATE = 0.1;
    PARA::TAU0 = 1.0;
    ConsoleCapture c;
    capture_begin(c);
    LOCAL_UPDATE(1, 1);
    EXPECT_EQ(capture_end(c), "");
    for (int32_t k = 1; k <= 3; ++k) {
        // The update gives (1 - 0.1) * 2.0 + 0.1 * 1.0. In double arithmetic this rounds to one
        // step above the double nearest to 1.9, hence the long literal.
        EXPECT_EQ(ANT_GRAPH::PATH(1).EDGE(2).TAU(k), 1.9000000000000001);
        EXPECT_EQ(ANT_GRAPH::PATH(1).EDGE(1).TAU(k), 2.0);
    }
}

TEST(ConstructionLocalUpdate, NegativeResultsReportOncePerObjective) {
    struct Case {
        double decay, tau0, old_tau;
        int n_set;     // objectives 1..n_set start at old_tau, the others at 0.1
        int messages;
    };
    const Case cases[] = {
        {1.5, 0.1, 1.0, 3, 3},
        {1.5, 0.1, 1.0, 1, 1},
        {0.5, NaN, 1.0, 3, 0},    // NaN is never reported
        {0.5, 1.0, NaN, 3, 0},
        {1.0, -0.0, -1.0, 3, 0},  // -0.0 is not below 0
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message() << cs.decay << " " << cs.tau0 << " " << cs.old_tau << " " << cs.n_set);
        construction_test::set_up_graph(3, 1, 2, 1);
        PARA::DECAY_RATE = cs.decay;
        PARA::TAU0 = cs.tau0;
        ANT_COLONY::ANT(1).DECISION(1) = 1;
        // With decay 1.5 and TAU0 0.1, an old value of 1.0 becomes -0.5 + 0.15 = -0.35 and is
        // reported. An old value of 0.1 becomes about -0.05 + 0.15 = 0.1 and is not.
        for (int32_t k = 1; k <= 3; ++k) ANT_GRAPH::PATH(1).EDGE(1).TAU(k) = k <= cs.n_set ? cs.old_tau : 0.1;
        ConsoleCapture c;
        // Each report waits for a line on standard input. Five lines cover the three that can
        // occur at most, one for each objective.
        capture_begin(c, 5);
        LOCAL_UPDATE(1, 1);
        const std::string console = capture_end(c);
        std::string expected;
        for (int m = 0; m < cs.messages; ++m) expected += " Error: local update, tau < 0\n" + PROMPT + "\n";
        EXPECT_EQ(console, expected);
        const double tau = ANT_GRAPH::PATH(1).EDGE(1).TAU(1);
        if (cs.messages > 0) {
            // The negative value is stored as computed; the report does not clamp or reset it.
            EXPECT_EQ(tau, -0.5 + 1.5 * 0.1);
        }
        if (std::isnan(cs.tau0) || std::isnan(cs.old_tau)) {
            EXPECT_TRUE(std::isnan(tau));
        }
        // This also matches -0.0, which equals 0.0, and so picks the last row. Its result is 0.0 *
        // -1.0 + 1.0 * -0.0 = -0.0, and only the sign bit tells that from 0.0.
        if (cs.tau0 == 0.0) {
            EXPECT_EQ(tau, 0.0);
            EXPECT_TRUE(std::signbit(tau));
        }
    }
}
