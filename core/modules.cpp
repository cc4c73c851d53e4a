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

double LFSR258() {
    LFSR_STATE_RECORD& s = LFSR_STATE;
    uint64_t b;
    b = ((s.LFSR_Z1 << 1) ^ s.LFSR_Z1) >> 53;
    s.LFSR_Z1 = ((s.LFSR_Z1 & ~uint64_t{0x1}) << 10) ^ b;
    b = ((s.LFSR_Z2 << 24) ^ s.LFSR_Z2) >> 50;
    s.LFSR_Z2 = ((s.LFSR_Z2 & ~uint64_t{0x1FF}) << 5) ^ b;
    b = ((s.LFSR_Z3 << 3) ^ s.LFSR_Z3) >> 23;
    s.LFSR_Z3 = ((s.LFSR_Z3 & ~uint64_t{0xFFF}) << 29) ^ b;
    b = ((s.LFSR_Z4 << 5) ^ s.LFSR_Z4) >> 24;
    s.LFSR_Z4 = ((s.LFSR_Z4 & ~uint64_t{0x1FFFF}) << 23) ^ b;
    b = ((s.LFSR_Z5 << 3) ^ s.LFSR_Z5) >> 33;
    s.LFSR_Z5 = ((s.LFSR_Z5 & ~uint64_t{0x7FFFFF}) << 8) ^ b;
    uint64_t x = s.LFSR_Z1 ^ s.LFSR_Z2 ^ s.LFSR_Z3 ^ s.LFSR_Z4 ^ s.LFSR_Z5;
    // Read as signed and shifted by one half: the conversion rounds to
    // nearest, so both ends of [0, 1] can occur.
    double signed_value = static_cast<double>(static_cast<int64_t>(x));
    return signed_value * 0x1p-64 + 0.5;
}

}  // namespace LIN_FEEDBACK_SHIFT_REG
