// Global pheromone update, once per iteration. Each program links its own.
#pragma once

namespace ZEMA_global_update {

void GLOBAL_UPDATE();

}  // namespace ZEMA_global_update
