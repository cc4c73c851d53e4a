// Transition probabilities of the options of one decision point for one ant.
#pragma once

#include <cstdint>

namespace ZEMA_prob_determination {

void PROB_DETERMINATION(int32_t i, int32_t j);

// The double-precision power function as the probabilities use it.
double POWER(double base, double exponent);

}  // namespace ZEMA_prob_determination
