#include "construction/ZEMA_local_update.h"

#include "core/modules.h"
#include "core/runtime/files.h"
#include "core/runtime/freeform.h"

namespace ZEMA_local_update {

namespace {

// Kept out of line: the update itself then needs no registers saved.
[[gnu::noinline, gnu::cold]] void REPORT_NEGATIVE() {
    rt::free_form_line(rt::CONSOLE, "Error: local update, tau < 0");
    rt::pause();
}

}  // namespace

void PULL_TOWARDS_TAU0(rt::Array1<double>& TAU, int32_t n_obj) {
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

// Pulls the pheromone of the option just chosen at decision point j towards
// TAU0, so that the later steps and ants of the iteration see the change.
void LOCAL_UPDATE(int32_t i, int32_t j) {
    const int32_t e = ANT_COLONY::ANT(i).DECISION(j);
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    if (n_obj < 1) return;
    PULL_TOWARDS_TAU0(ANT_GRAPH::PATH(j).EDGE(e).TAU, n_obj);
}

}  // namespace ZEMA_local_update
