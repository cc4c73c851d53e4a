#include "core/main.h"

#include "core/run_driver.h"

namespace MAIN_QUORVIX_V1_6 {

// The later program's run: every iteration opens with its console banner.
void RUN() {
    RUN_DRIVER::RUN_START();
    RUN_DRIVER::RUN_ITERATIONS(true);
    RUN_DRIVER::RUN_END();
}

}  // namespace MAIN_QUORVIX_V1_6
