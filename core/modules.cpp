#include "core/modules.h"

namespace LIN_FEEDBACK_SHIFT_REG {

namespace {

// A word below its component's minimum (0 <= seed < minimum) would decay to
// zero; such seeds are lowered by 8388607 in 32-bit arithmetic instead.
uint64_t seed_word(int32_t seed, uint64_t minimum) {
    uint64_t word = static_cast<uint64_t>(static_cast<int64_t>(seed));
    if (word < minimum) word = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(seed - 8388607)));
    return word;
}

}  // namespace

void INIT_SEEDS(int32_t i1, int32_t i2, int32_t i3, int32_t i4, int32_t i5) {
    LFSR_STATE.LFSR_Z1 = seed_word(i1, 2u);
    LFSR_STATE.LFSR_Z2 = seed_word(i2, 512u);
    LFSR_STATE.LFSR_Z3 = seed_word(i3, 4096u);
    LFSR_STATE.LFSR_Z4 = seed_word(i4, 131072u);
    LFSR_STATE.LFSR_Z5 = seed_word(i5, 8388608u);
}

}  // namespace LIN_FEEDBACK_SHIFT_REG
