// The run's random stream: reference draws of the seeded generator.
#include <gtest/gtest.h>

#include "core/modules.h"

using LIN_FEEDBACK_SHIFT_REG::INIT_SEEDS;
using LIN_FEEDBACK_SHIFT_REG::LFSR258;

TEST(LFSR258, SeedsBelowTheirMinimumAreLowered) {
    INIT_SEEDS(1, 2, 3, 4, 5);
    // The state words are unsigned, so the cast shows a lowered seed as a negative number. Seed 1
    // is under the first minimum of 2, so 8388607 is taken off it and the word holds -8388606.
    EXPECT_EQ(static_cast<int64_t>(LIN_FEEDBACK_SHIFT_REG::LFSR_STATE.LFSR_Z1), 1 - 8388607);
    EXPECT_EQ(LFSR258(), 0.49975967370846786);
    EXPECT_EQ(LFSR258(), 0.499999552710392);
    EXPECT_EQ(LFSR258(), 0.3901920170756059);
    EXPECT_EQ(LFSR258(), 0.0019528848350838235);
}

TEST(LFSR258, SeedsAtTheirMinimumAreKept) {
    INIT_SEEDS(2, 512, 4096, 131072, 8388608);
    EXPECT_EQ(LFSR258(), 0.5000001789303506);
    EXPECT_EQ(LFSR258(), 2.980248225981086e-08);
}

TEST(LFSR258, ZeroAndNegativeSeeds) {
    INIT_SEEDS(0, -5, 3000000, -1, 8388607);
    // A reference, so the checks in the loop see the state after each draw and not a copy taken at
    // seeding.
    const auto& s = LIN_FEEDBACK_SHIFT_REG::LFSR_STATE;
    EXPECT_EQ(static_cast<int64_t>(s.LFSR_Z1), -8388607);
    // A negative seed is stored as it is, although it is under the minimum of 512.
    EXPECT_EQ(static_cast<int64_t>(s.LFSR_Z2), -5);
    EXPECT_EQ(static_cast<int64_t>(s.LFSR_Z3), 3000000);
    EXPECT_EQ(s.LFSR_Z4, ~uint64_t{0});
    // A fifth seed of 8388607 is the one seed that gives a zero word.
    EXPECT_EQ(s.LFSR_Z5, 0u);
    for (int i = 0; i < 100; ++i) {
        double r = LFSR258();
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 1.0);
        EXPECT_EQ(s.LFSR_Z5, 0u);
    }
}

TEST(LFSR258, SameSeedsSameSequence) {
    INIT_SEEDS(12345, 67890, 13579, 24680, 11111);
    double first[50];
    for (double& v : first) v = LFSR258();
    // Seeding again has to replace all the state that the 50 draws moved on, or the second
    // sequence would not repeat the first.
    INIT_SEEDS(12345, 67890, 13579, 24680, 11111);
    for (double v : first) EXPECT_EQ(LFSR258(), v);
}
