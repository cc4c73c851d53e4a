#include "construction/ZEMA_selection.h"

#include "core/modules.h"

namespace ZEMA_selection {

// Roulette-wheel choice of one option of decision point j for ant i, with one
// draw of the run's random stream per call.
void SELECTION(int32_t i, int32_t j) {
    ANT_RECORD& ant = ANT_COLONY::ANT(i);
    ant.RANDOM(j) = LIN_FEEDBACK_SHIFT_REG::LFSR258();
    const double draw = ant.RANDOM(j);

    PATH_RECORD& path = ANT_GRAPH::PATH(j);
    // With the portfolio rules on, an option they forbid at this step is never
    // chosen: not by a draw that meets its zero share, and not by the
    // fall-through when every probability is NaN. The permission table holds
    // this step's permissions, which the transition probabilities just had
    // the check compute.
    const bool apply_rules = DOMAIN_KNOWLEDGE_OPERATORS::CONSTRAINT_SWITCH == 1;

    double running_sum = 0.0;
    int32_t kk = 0;
    int32_t last_allowed = 0;
    bool chosen = false;
    const int32_t n_edges = path.EDGE_COUNT;
    while (!chosen && kk < n_edges) {
        ++kk;
        if (apply_rules && RUDI_PORTFOLIO_PROBLEM::PROJ_CON(j, kk) == 0) continue;
        last_allowed = kk;
        running_sum = running_sum + path.EDGE(kk).PROB;
        // Ordered comparison: a NaN running sum never chooses.
        if (draw <= running_sum) {
            ant.DECISION(j) = kk;
            ant.CON(kk) = 1.0;
            chosen = true;
        }
    }
    if (!chosen) ant.DECISION(j) = last_allowed > 0 ? last_allowed : n_edges;
}

}  // namespace ZEMA_selection
