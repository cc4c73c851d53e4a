// Transition probabilities of the options of one decision point for one ant.
#pragma once

#include <cstdint>

#include "core/modules.h"

namespace ZEMA_prob_determination {

void PROB_DETERMINATION(int32_t i, int32_t j);

// The double-precision power function as the probabilities use it.
double POWER(double base, double exponent);

// The two passes of PROB_DETERMINATION over options 1..n_edges of decision
// point j (path) for ant i (ant), in the checked or the unchecked form
// (construction/option_lookup.h): the raw values, which return their SUM, and
// their normalisation. The pheromone, visibility and weights are checked in
// both forms, once per option.
template <bool CHECKED>
double RAW_VALUES(int32_t i, int32_t j, PATH_RECORD& path, ANT_RECORD& ant, int32_t n_edges, bool apply_rules);
template <bool CHECKED>
void NORMALISE(PATH_RECORD& path, ANT_RECORD& ant, int32_t n_edges, double SUM);

}  // namespace ZEMA_prob_determination
