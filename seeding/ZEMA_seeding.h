// Solution seeding from stored seed portfolios.
#pragma once

namespace ZEMA_seeding {

void ZEMA_SEEDING();

}  // namespace ZEMA_seeding
