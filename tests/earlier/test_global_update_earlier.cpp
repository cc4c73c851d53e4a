// The earlier program's global update leaves every record and the console
// untouched, whatever the weights, rate and marks.
#include "construction/ZEMA_global_update.h"
#include "tests/unit/test_construction_support.h"

// Runs one global update on a two-by-two graph, then compares TAU and GB with their values from
// before the call and expects no console output.
TEST(ConstructionGlobalUpdateEarlier, ChangesNothing) {
    construction_test::set_up_graph(2, 2, 2, 2);
    ANT_COLONY::ANT(1).COST(1) = 1.0;
    ANT_COLONY::ANT(2).COST(1) = 2.0;
    ANT_COLONY::ANT(2).DECISION(1) = 2;
    PARA::DECAY_RATE = 1.5;
    PARA::DEPOSIT_BEST = -3;
    PARA::DEPOSIT_SECOND = -4;
    // Half the index sum gives 1.5 at (1,1,1), 2.0 at (1,1,2) and 3.0 at (2,2,2), all exact in
    // binary.
    for (int32_t i = 1; i <= 2; ++i)
        for (int32_t j = 1; j <= 2; ++j)
            for (int32_t k = 1; k <= MAX_OBJECTIVES; ++k) ANT_GRAPH::PATH(i).EDGE(j).GB(k) = 0.5 * (i + j + k);

    test_support::ConsoleCapture c;
    test_support::capture_begin(c);
    ZEMA_global_update::GLOBAL_UPDATE();
    EXPECT_EQ(test_support::capture_end(c), "");
    for (int32_t i = 1; i <= 2; ++i)
        for (int32_t j = 1; j <= 2; ++j) {
            // The test never sets TAU, so 1.0 is the set-up value; a deposit of 1.5 * -3 = -4.5
            // would show.
            for (int32_t k = 1; k <= 2; ++k) EXPECT_EQ(ANT_GRAPH::PATH(i).EDGE(j).TAU(k), 1.0);
            for (int32_t k = 1; k <= MAX_OBJECTIVES; ++k) EXPECT_EQ(ANT_GRAPH::PATH(i).EDGE(j).GB(k), 0.5 * (i + j + k));
        }
}
