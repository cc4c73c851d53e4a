// Visibility of the options of one decision point.
#pragma once

#include <cstdint>

#include "core/modules.h"

namespace ZEMA_heu_calc {

// Sets HEU(1..N_OBJ) of every option of decision point j (ant i has no
// influence) and marks the decision point's visibility as current.
void HEU_CALC(int32_t i, int32_t j);

// Whether every look-up of WRITE_VISIBILITY for options 1..n_edges of decision
// point j and n_obj objectives lies within STATIC_HEURISTIC and EDGE.
bool VISIBILITY_WITHIN_BOUNDS(const PATH_RECORD& path, int32_t j, int32_t n_edges, int32_t n_obj);

// The visibility of options 1..n_edges of decision point j (n_obj at least 1),
// in the checked or the unchecked form (construction/option_lookup.h).
template <bool CHECKED>
void WRITE_VISIBILITY(PATH_RECORD& path, int32_t j, int32_t n_edges, int32_t n_obj);

}  // namespace ZEMA_heu_calc
