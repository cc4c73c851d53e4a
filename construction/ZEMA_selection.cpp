#include "construction/ZEMA_selection.h"

#include "construction/option_lookup.h"
#include "core/modules.h"

namespace ZEMA_selection {

using construction_lookup::entry;

template <bool CHECKED>
void CHOOSE(ANT_RECORD& ant, PATH_RECORD& path, int32_t j, int32_t n_edges, bool apply_rules, double draw) {
    // With the portfolio rules on, an option they forbid at this step is never
    // chosen: not by a draw that meets its zero share, and not by the
    // fall-through when every probability is NaN. The permission table holds
    // this step's permissions, which the transition probabilities just had
    // the check compute.
    double running_sum = 0.0;
    int32_t kk = 0;
    int32_t last_allowed = 0;
    bool chosen = false;
    while (!chosen && kk < n_edges) {
        ++kk;
        if (apply_rules && entry<CHECKED>(RUDI_PORTFOLIO_PROBLEM::PROJ_CON, j, kk) == 0) continue;
        last_allowed = kk;
        running_sum = running_sum + entry<CHECKED>(path.EDGE, kk).PROB;
        // Ordered comparison: a NaN running sum never chooses.
        if (draw <= running_sum) {
            entry<CHECKED>(ant.DECISION, j) = kk;
            entry<CHECKED>(ant.CON, kk) = 1.0;
            chosen = true;
        }
    }
    if (!chosen) entry<CHECKED>(ant.DECISION, j) = last_allowed > 0 ? last_allowed : n_edges;
}

template void CHOOSE<true>(ANT_RECORD&, PATH_RECORD&, int32_t, int32_t, bool, double);
template void CHOOSE<false>(ANT_RECORD&, PATH_RECORD&, int32_t, int32_t, bool, double);

// Roulette-wheel choice of one option of decision point j for ant i, with one
// draw of the run's random stream per call.
void SELECTION(int32_t i, int32_t j) {
    ANT_RECORD& ant = ANT_COLONY::ANT(i);
    ant.RANDOM(j) = LIN_FEEDBACK_SHIFT_REG::LFSR258();
    const double draw = ant.RANDOM(j);

    PATH_RECORD& path = ANT_GRAPH::PATH(j);
    const bool apply_rules = DOMAIN_KNOWLEDGE_OPERATORS::CONSTRAINT_SWITCH == 1;
    // Every look-up checked; the construction step's one pass takes the
    // unchecked form where no look-up can fail.
    CHOOSE<true>(ant, path, j, path.EDGE_COUNT, apply_rules, draw);
}

}  // namespace ZEMA_selection
