// Visibility of the options of one decision point: the static visibility
// widened exactly, the dynamic-visibility switch, the table created on demand
// and the option capacity.
#include <cmath>
#include <limits>

#include "construction/ZEMA_heu_calc.h"
#include "tests/unit/test_construction_support.h"

namespace D = DOMAIN_KNOWLEDGE_OPERATORS;
using ZEMA_heu_calc::HEU_CALC;

namespace {

// Two objectives, three decision points of two options; the table holds
// values whose real32 form differs from the nearest double.
void set_up_table() {
    construction_test::set_up_graph(2, 3, 2, 2);
    rt::allocate(D::STATIC_HEURISTIC, "STATIC_HEURISTIC", 2, 3, MAX_OPTIONS);
    // The table is indexed by objective, decision point and option, while a graph record is read
    // as PATH, EDGE, HEU. This entry must therefore arrive in PATH(2).EDGE(1).HEU(1).
    D::STATIC_HEURISTIC(1, 2, 1) = 0.1f;
    D::STATIC_HEURISTIC(2, 2, 1) = 0.3f;
    D::STATIC_HEURISTIC(1, 2, 2) = -2.5f;
    D::STATIC_HEURISTIC(2, 2, 2) = std::numeric_limits<float>::infinity();
    // A value for decision point 1, which is not the one being built. If HEU_CALC filled that
    // point too, the check for 1.0 there would read 7.0.
    D::STATIC_HEURISTIC(1, 1, 1) = 7.0f;
}

}  // namespace

TEST(ConstructionHeuCalc, StaticVisibilityWidenedExactlyForEverySwitchValue) {
    for (int32_t dvu : {0, 2, -1, 1}) {
        SCOPED_TRACE(dvu);
        set_up_table();
        D::DVU_SWITCH = dvu;
        HEU_CALC(1, 2);
        const PATH_RECORD& p = ANT_GRAPH::PATH(2);
        // The float nearest to 0.1 becomes exactly this double. A comparison with the literal 0.1
        // would fail, because that is a different double.
        EXPECT_EQ(p.EDGE(1).HEU(1), 0.100000001490116119384765625);
        EXPECT_EQ(p.EDGE(1).HEU(2), 0.300000011920928955078125);
        EXPECT_EQ(p.EDGE(2).HEU(1), -2.5);
        EXPECT_EQ(p.EDGE(2).HEU(2), std::numeric_limits<double>::infinity());
        // Only decision point 2 is written.
        EXPECT_EQ(ANT_GRAPH::PATH(1).EDGE(1).HEU(1), 1.0);
        EXPECT_EQ(ANT_GRAPH::PATH(3).EDGE(2).HEU(2), 1.0);
    }
}

TEST(ConstructionHeuCalc, AntNumberAndRepeatedCallsGiveTheSameValues) {
    set_up_table();
    D::STATIC_HEURISTIC(1, 2, 2) = std::numeric_limits<float>::quiet_NaN();
    HEU_CALC(1, 2);
    const double first = ANT_GRAPH::PATH(2).EDGE(1).HEU(2);
    // Overwriting the result makes the second call prove that it writes the value again. Without
    // this line the first call's value would satisfy the check.
    ANT_GRAPH::PATH(2).EDGE(1).HEU(2) = 99.0;
    HEU_CALC(2, 2);
    EXPECT_EQ(ANT_GRAPH::PATH(2).EDGE(1).HEU(2), first);
    EXPECT_TRUE(std::isnan(ANT_GRAPH::PATH(2).EDGE(2).HEU(1)));
}

TEST(ConstructionHeuCalc, DecisionPointWithoutOptionsWritesNothing) {
    set_up_table();
    // Only the count is cleared. The two option records stay readable, so the values left by the
    // set-up can still be checked.
    ANT_GRAPH::PATH(2).EDGE_COUNT = 0;
    HEU_CALC(1, 2);
    EXPECT_EQ(ANT_GRAPH::PATH(2).EDGE(1).HEU(1), 1.0);
    EXPECT_EQ(ANT_GRAPH::PATH(2).EDGE(2).HEU(2), 1.0);
}

TEST(ConstructionHeuCalc, MissingTableIsCreatedAtOne) {
    set_up_table();
    rt::release(D::STATIC_HEURISTIC);
    // Any value other than 1.0 works here. It shows that the final 1.0 was copied from the new
    // table and was not left by the set-up.
    ANT_GRAPH::PATH(3).EDGE(2).HEU(1) = 5.0;
    HEU_CALC(1, 3);
    EXPECT_TRUE(D::STATIC_HEURISTIC.allocated);
    EXPECT_EQ(D::STATIC_HEURISTIC.n1, 2);
    EXPECT_EQ(D::STATIC_HEURISTIC.n2, 3);
    EXPECT_EQ(D::STATIC_HEURISTIC.n3, MAX_OPTIONS);
    // Option 100 lies far beyond the two options in use, so this checks that the filling reaches
    // the end of the third dimension.
    EXPECT_EQ(D::STATIC_HEURISTIC(2, 1, 100), 1.0f);
    EXPECT_EQ(ANT_GRAPH::PATH(3).EDGE(2).HEU(1), 1.0);
}

TEST(ConstructionHeuCalc, HundredOptionsWorkAndOptionHundredAndOneEndsTheRun) {
    for (int32_t n_edges : {100, 101}) {
        construction_test::set_up_graph(1, 1, n_edges, 1);
        rt::allocate(D::STATIC_HEURISTIC, "STATIC_HEURISTIC", 1, 1, MAX_OPTIONS);
        D::STATIC_HEURISTIC(1, 1, 100) = 0.5f;
        if (n_edges == 100) {
            HEU_CALC(1, 1);
            EXPECT_EQ(ANT_GRAPH::PATH(1).EDGE(100).HEU(1), 0.5);
        } else {
            // The exit status keeps only the low eight bits, so 408 is seen as 152. The call runs
            // in a child process, and the test itself goes on.
            EXPECT_EXIT(HEU_CALC(1, 1), ::testing::ExitedWithCode(408 & 0xFF), "");
        }
    }
}
