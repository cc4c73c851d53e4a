// Local pheromone update of the option just chosen.
#pragma once

#include <cstdint>

#include "core/runtime/arrays.h"

namespace ZEMA_local_update {

void LOCAL_UPDATE(int32_t i, int32_t j);

// The update of LOCAL_UPDATE on the pheromone TAU of the chosen option.
void PULL_TOWARDS_TAU0(rt::Array1<double>& TAU, int32_t n_obj);

}  // namespace ZEMA_local_update
