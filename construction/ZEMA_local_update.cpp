#include "construction/ZEMA_local_update.h"

#include "core/modules.h"
#include "core/runtime/files.h"
#include "core/runtime/freeform.h"

namespace ZEMA_local_update {

// Pulls the pheromone of the option just chosen at decision point j towards
// TAU0, so that the later steps and ants of the iteration see the change.
void LOCAL_UPDATE(int32_t i, int32_t j) {
    const int32_t e = ANT_COLONY::ANT(i).DECISION(j);
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    if (n_obj < 1) return;
    rt::Array1<double>& TAU = ANT_GRAPH::PATH(j).EDGE(e).TAU;
    for (int32_t k = 1; k <= n_obj; ++k) {
        double& tau = TAU(k);
        // Each operation rounded on its own, in this order.
        const double keep = 1.0 - PARA::DECAY_RATE;
        const double kept = keep * tau;
        const double pulled = PARA::DECAY_RATE * PARA::TAU0;
        tau = kept + pulled;
        if (tau < 0.0) {
            rt::free_form_line(rt::CONSOLE, "Error: local update, tau < 0");
            rt::pause();
        }
    }
}

}  // namespace ZEMA_local_update
