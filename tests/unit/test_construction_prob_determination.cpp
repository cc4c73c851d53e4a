// Transition probabilities: the worked case, the permission step with the real
// check, NaN and zero sums, the range message with its single-precision lower
// limit, the negative-pheromone pauses and the exponents.
#include <cmath>
#include <limits>

#include "construction/ZEMA_prob_determination.h"
#include "tests/unit/test_construction_support.h"

namespace P = RUDI_PORTFOLIO_PROBLEM;
using test_support::capture_begin;
using test_support::capture_end;
using test_support::ConsoleCapture;
using test_support::count_of;
using test_support::PROMPT;
using ZEMA_prob_determination::PROB_DETERMINATION;

namespace {

const std::string RANGE_MESSAGE =
    " path(j)%edge(kk)%prob>1.OR.path(j)%edge(kk)%prob<0), prob_determination\n";
const double NaN = std::numeric_limits<double>::quiet_NaN();

EDGE_RECORD& edge(int32_t j, int32_t kk) { return ANT_GRAPH::PATH(j).EDGE(kk); }

// Runs PROB_DETERMINATION(1, 1) with the console captured and enough lines on
// standard input for every pause.
std::string determine_captured() {
    ConsoleCapture c;
    capture_begin(c, 20);
    PROB_DETERMINATION(1, 1);
    return capture_end(c);
}

// The worked case: two objectives, two options, switch off; decision point 1
// of n_paths is built.
void set_up_worked_case(int32_t n_paths = 1) {
    construction_test::set_up_graph(2, n_paths, 2, 1);
    ANT_RECORD& ant = ANT_COLONY::ANT(1);
    ant.PK(1) = 0.5;
    ant.PK(2) = 0.25;
    ant.PK2(1) = 1.0;
    ant.PK2(2) = 0.0;
    edge(1, 1).TAU(1) = 1.0;
    edge(1, 1).TAU(2) = 2.0;
    edge(1, 1).HEU(1) = 1.0;
    edge(1, 1).HEU(2) = 5.0;
    edge(1, 2).TAU(1) = 2.0;
    edge(1, 2).TAU(2) = 2.0;
    edge(1, 2).HEU(1) = 3.0;
    edge(1, 2).HEU(2) = 7.0;
}

}  // namespace

TEST(ConstructionProbDetermination, WorkedCase) {
    set_up_worked_case();
    const std::string console = determine_captured();
    EXPECT_EQ(edge(1, 1).PROB, 1.0 / 5.5);
    EXPECT_EQ(edge(1, 2).PROB, 4.5 / 5.5);
    EXPECT_EQ(console, "");
}

TEST(ConstructionProbDetermination, SwitchOffOrTwoLeavesThePermissionsAlone) {
    for (int32_t sw : {0, 2}) {
        SCOPED_TRACE(sw);
        set_up_worked_case();
        construction_test::set_up_portfolio(-1, 0);
        DOMAIN_KNOWLEDGE_OPERATORS::CONSTRAINT_SWITCH = sw;
        P::PROJ_CON(1, 1) = 7;
        P::PROJ_CON(1, 2) = 0;
        P::MIN_CONSTRAINT_TOGGLE = 5;
        PROB_DETERMINATION(1, 1);
        EXPECT_EQ(edge(1, 1).PROB, 1.0 / 5.5);
        EXPECT_EQ(edge(1, 2).PROB, 4.5 / 5.5);
        EXPECT_EQ(P::PROJ_CON(1, 1), 7);
        EXPECT_EQ(P::PROJ_CON(1, 2), 0);
        EXPECT_EQ(P::MIN_CONSTRAINT_TOGGLE, 5);
    }
}

TEST(ConstructionProbDetermination, ForcedTakeGivesExactlyZeroAndOne) {
    // Two decision points, the first being built: one project still needed
    // with one decision point left after this one forces the take.
    set_up_worked_case(2);
    construction_test::set_up_portfolio(1, -1);
    const std::string console = determine_captured();
    EXPECT_EQ(edge(1, 1).PROB, 0.0);
    EXPECT_EQ(edge(1, 2).PROB, 1.0);
    // The check ran once per option and bound both times.
    EXPECT_EQ(P::MIN_CONSTRAINT_TOGGLE, 2);
    EXPECT_EQ(console, "");
}

TEST(ConstructionProbDetermination, ZeroSumGivesNaNSilently) {
    // Option 2 forbidden (no project may be taken), option 1 without visibility.
    set_up_worked_case();
    construction_test::set_up_portfolio(-1, 0);
    edge(1, 1).HEU(1) = 0.0;
    const std::string console = determine_captured();
    EXPECT_TRUE(std::isnan(edge(1, 1).PROB));
    EXPECT_TRUE(std::isnan(edge(1, 2).PROB));
    EXPECT_EQ(P::PROJ_CON(1, 1), 1);
    EXPECT_EQ(P::PROJ_CON(1, 2), 0);
    EXPECT_EQ(console, "");
}

TEST(ConstructionProbDetermination, ForbiddenInfiniteRawValueGivesNaN) {
    // A zero aggregate visibility under a negative exponent is +infinity; the
    // forbidden option's 0 permission turns it into NaN, and so every share.
    set_up_worked_case();
    construction_test::set_up_portfolio(-1, 0);
    PARA::BETA = -1.0;
    edge(1, 2).HEU(1) = 0.0;
    determine_captured();
    EXPECT_TRUE(std::isnan(edge(1, 1).PROB));
    EXPECT_TRUE(std::isnan(edge(1, 2).PROB));
}

TEST(ConstructionProbDetermination, InfiniteSumGivesNaNAndZero) {
    set_up_worked_case();
    PARA::BETA = -1.0;
    edge(1, 2).HEU(1) = 0.0;
    const std::string console = determine_captured();
    EXPECT_EQ(edge(1, 1).PROB, 0.0);
    EXPECT_TRUE(std::isnan(edge(1, 2).PROB));
    EXPECT_EQ(console, "");
}

TEST(ConstructionProbDetermination, RangeLimits) {
    // Three options whose raw values are x, -x and 1: SUM is exactly 1, so the
    // normalised values are exactly x, -x and 1.0.
    struct Case {
        double x;
        int messages;
    };
    const Case cases[] = {
        {-0.0099999997, 0},
        {static_cast<double>(-0.01f), 0},
        {-0.01, 1},
        {-0.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        construction_test::set_up_graph(1, 1, 3, 1);
        edge(1, 1).HEU(1) = c.x;
        edge(1, 2).HEU(1) = -c.x;
        const std::string console = determine_captured();
        EXPECT_EQ(edge(1, 1).PROB, c.x);
        EXPECT_EQ(edge(1, 3).PROB, 1.0);
        EXPECT_EQ(count_of(console, RANGE_MESSAGE), c.messages);
        EXPECT_EQ(count_of(console, PROMPT), c.messages);
        std::string expected;
        for (int m = 0; m < c.messages; ++m) expected += RANGE_MESSAGE + PROMPT + "\n";
        EXPECT_EQ(console, expected);
    }
}

TEST(ConstructionProbDetermination, SecondAvailabilityFactorCanPushAboveOne) {
    // CON enters the raw value and the normalisation: 2 * 2 / 3 > 1.
    construction_test::set_up_graph(1, 1, 2, 1);
    ANT_COLONY::ANT(1).CON(1) = 2.0;
    const std::string console = determine_captured();
    EXPECT_EQ(edge(1, 1).PROB, (2.0 * 2.0) / 3.0);
    EXPECT_EQ(edge(1, 2).PROB, 1.0 / 3.0);
    EXPECT_EQ(console, RANGE_MESSAGE + PROMPT + "\n");
}

TEST(ConstructionProbDetermination, NegativePheromonePausesWithoutText) {
    construction_test::set_up_graph(2, 1, 2, 1);
    edge(1, 1).TAU(1) = -1.0;
    edge(1, 1).TAU(2) = -2.0;
    edge(1, 2).TAU(1) = NaN;
    edge(1, 2).TAU(2) = 10.0;
    PARA::BETA = 0.0;
    const std::string console = determine_captured();
    EXPECT_EQ(console, PROMPT + "\n" + PROMPT + "\n");
    // The negative terms enter T unchanged: T = -3; option 2's NaN spreads.
    EXPECT_TRUE(std::isnan(edge(1, 1).PROB));
    EXPECT_TRUE(std::isnan(edge(1, 2).PROB));
}

TEST(ConstructionProbDetermination, NegativeAggregateWithIntegralAlpha) {
    construction_test::set_up_graph(1, 1, 2, 1);
    ANT_COLONY::ANT(1).PK(1) = -1.0;  // T = -1 for option 1 and -3 for option 2
    edge(1, 2).TAU(1) = 3.0;
    PARA::ALPHA = 1.0;
    PARA::BETA = 0.0;
    const std::string console = determine_captured();
    EXPECT_EQ(edge(1, 1).PROB, -1.0 / -4.0);
    EXPECT_EQ(edge(1, 2).PROB, -3.0 / -4.0);
    EXPECT_EQ(console, "");
    // A non-integral exponent turns the negative aggregate into NaN.
    PARA::ALPHA = 0.5;
    determine_captured();
    EXPECT_TRUE(std::isnan(edge(1, 1).PROB));
}

TEST(ConstructionProbDetermination, BetaZeroIgnoresTheVisibility) {
    for (double h : {0.0, -3.0, NaN, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(h);
        construction_test::set_up_graph(1, 1, 2, 1);
        PARA::BETA = 0.0;
        edge(1, 1).TAU(1) = 1.0;
        edge(1, 2).TAU(1) = 3.0;
        edge(1, 1).HEU(1) = h;
        edge(1, 2).HEU(1) = 2.0;
        const std::string console = determine_captured();
        EXPECT_EQ(edge(1, 1).PROB, 1.0 / 4.0);
        EXPECT_EQ(edge(1, 2).PROB, 3.0 / 4.0);
        EXPECT_EQ(console, "");
    }
}

TEST(ConstructionProbDetermination, NoOptionsWritesNothingAndSkipsTheCheck) {
    construction_test::set_up_graph(1, 1, 2, 1);
    construction_test::set_up_portfolio(0, -1);  // would bind at the last step
    ANT_GRAPH::PATH(1).EDGE_COUNT = 0;
    edge(1, 1).PROB = 0.125;
    P::PROJ_CON(1, 1) = 9;
    const std::string console = determine_captured();
    EXPECT_EQ(edge(1, 1).PROB, 0.125);
    EXPECT_EQ(P::PROJ_CON(1, 1), 9);
    EXPECT_EQ(P::MIN_CONSTRAINT_TOGGLE, 0);
    EXPECT_EQ(console, "");
}

TEST(ConstructionProbDetermination, ThirdOptionWithTheSwitchOnEndsTheRun) {
    construction_test::set_up_graph(1, 1, 3, 1);
    construction_test::set_up_portfolio(-1, -1);
    EXPECT_EXIT(PROB_DETERMINATION(1, 1), ::testing::ExitedWithCode(408 & 0xFF), "");
}
