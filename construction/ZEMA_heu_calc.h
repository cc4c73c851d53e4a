// Visibility of the options of one decision point.
#pragma once

#include <cstdint>

namespace ZEMA_heu_calc {

// Sets HEU(1..N_OBJ) of every option of decision point j (ant i has no
// influence) and marks the decision point's visibility as current.
void HEU_CALC(int32_t i, int32_t j);

}  // namespace ZEMA_heu_calc
