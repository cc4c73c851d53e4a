// Roulette-wheel choice of one option of a decision point.
#pragma once

#include <cstdint>

namespace ZEMA_selection {

void SELECTION(int32_t i, int32_t j);

}  // namespace ZEMA_selection
