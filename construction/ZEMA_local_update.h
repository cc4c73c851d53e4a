// Local pheromone update of the option just chosen.
#pragma once

#include <cstdint>

namespace ZEMA_local_update {

void LOCAL_UPDATE(int32_t i, int32_t j);

}  // namespace ZEMA_local_update
