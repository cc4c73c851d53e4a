#include "construction/ZEMA_local_update.h"

#include "core/modules.h"
#include "core/runtime/files.h"
#include "core/runtime/freeform.h"

namespace ZEMA_local_update {

// Kept out of line: the update itself then needs no registers saved.
void REPORT_NEGATIVE() {
    rt::free_form_line(rt::CONSOLE, "Error: local update, tau < 0");
    rt::pause();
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
