#include "construction/ZEMA_global_update.h"

namespace ZEMA_global_update {

// The earlier program has no global pheromone update: the call stands where
// the later program's update stands and changes nothing.
void GLOBAL_UPDATE() {}

}  // namespace ZEMA_global_update
