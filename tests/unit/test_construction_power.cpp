// The power function of the transition probabilities must give exactly what
// the standard library's power function gives, special values included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "construction/ZEMA_prob_determination.h"

namespace {

// NaN never equals itself, so two NaN results are matched first. The sign test is needed because
// 0.0 == -0.0 is true.
bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

TEST(ConstructionPower, EqualsTheLibraryPowerFunction) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double bases[] = {0.0, -0.0, 1.0, -1.0, 0.5, -2.5, 3.0, 1e-200, 1e200, 1e-160, 134217727.0,
                            inf, -inf, nan, 4.9e-324, 0.30000001192092896};
    const double exponents[] = {0.0, 1.0, 2.0, 0.5, -1.0, 3.0, 2.5, -2.0};
    for (double b : bases)
        for (double e : exponents)
            EXPECT_TRUE(same(ZEMA_prob_determination::POWER(b, e), std::pow(b, e))) << b << " ^ " << e;
    // The fixed seed repeats the same bases on each run, so a failure can be reproduced.
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> u(-4.0, 4.0);
    for (int i = 0; i < 200000; ++i) {
        double b = u(g);
        // Reading the exponent through a volatile keeps the compiler from treating it as a known
        // constant. Negative bases with 0.5 give NaN on both sides, which counts as equal.
        for (volatile double e : {1.0, 2.0, 0.0, 0.5})
            ASSERT_TRUE(same(ZEMA_prob_determination::POWER(b, e), std::pow(b, e))) << b << " ^ " << e;
    }
}

}  // namespace
