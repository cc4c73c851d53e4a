#include "core/main.h"

#include "core/run_driver.h"

namespace MAIN_QUORVIX_V1_6 {

// The earlier program's run: the same steps without the iteration banner; its
// own portfolio set-up, permission check, global update and archive filter
// are linked in place of the later ones.
void RUN() {
    RUN_DRIVER::RUN_START();
    RUN_DRIVER::RUN_ITERATIONS(false);
    RUN_DRIVER::RUN_END();
}

}  // namespace MAIN_QUORVIX_V1_6
