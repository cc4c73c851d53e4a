// Roulette-wheel choice of one option of a decision point.
#pragma once

#include <cstdint>

#include "core/modules.h"

namespace ZEMA_selection {

void SELECTION(int32_t i, int32_t j);

// The wheel of SELECTION over options 1..n_edges of decision point j (path)
// for ant (whose DECISION(j) it sets) with the draw made for it, in the
// checked or the unchecked form (construction/option_lookup.h).
template <bool CHECKED>
void CHOOSE(ANT_RECORD& ant, PATH_RECORD& path, int32_t j, int32_t n_edges, bool apply_rules, double draw);

}  // namespace ZEMA_selection
