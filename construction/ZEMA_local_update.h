// Local pheromone update of the option just chosen.
#pragma once

#include <cstdint>

#include "core/modules.h"
#include "core/runtime/arrays.h"

namespace ZEMA_local_update {

void LOCAL_UPDATE(int32_t i, int32_t j);

// The message and pause of a pheromone value that the update made negative.
[[gnu::noinline, gnu::cold]] void REPORT_NEGATIVE();

// The update of LOCAL_UPDATE on the pheromone TAU of the chosen option. Inline,
// so that the construction step carries it without a call.
inline void PULL_TOWARDS_TAU0(rt::Array1<double>& TAU, int32_t n_obj) {
    // Each operation rounded on its own, in this order; the two factors are
    // the same for every objective (nothing here changes the rate or TAU0).
    const double keep = 1.0 - PARA::DECAY_RATE;
    const double pulled = PARA::DECAY_RATE * PARA::TAU0;
    // Objectives beyond TAU's extent end the run at the first of them, after
    // the updates (and messages) of those before it.
    const int32_t n_within = n_obj < TAU.n ? n_obj : TAU.n;
    double* tau = TAU.data.get();
    for (int32_t k = 0; k < n_within; ++k) {
        const double kept = keep * tau[k];
        tau[k] = kept + pulled;
        if (tau[k] < 0.0) REPORT_NEGATIVE();
    }
    if (n_within < n_obj) (void)TAU(int64_t{n_within} + 1);
}

}  // namespace ZEMA_local_update
