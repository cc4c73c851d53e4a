#include "core/main.h"

namespace MAIN_QUORVIX_V1_6 {
void RUN() {}
}  // namespace MAIN_QUORVIX_V1_6
