#include "core/run_driver.h"

namespace RUN_DRIVER {
void RUN_START() {}
void FILL_STATIC_HEURISTIC() {}
void RUN_ITERATIONS(bool) {}
void ITERATION_BANNER(int32_t) {}
void BUILD_ANT(int32_t, int32_t) {}
void ARCHIVE_PASS() {}
void RUN_END() {}
}  // namespace RUN_DRIVER
