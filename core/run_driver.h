// The steps of a run that both programs' run drivers share.
#pragma once

#include <cstdint>

namespace RUN_DRIVER {

}  // namespace RUN_DRIVER
