#include "construction/ZEMA_construction_step.h"

#include "construction/ZEMA_heu_calc.h"
#include "construction/ZEMA_local_update.h"
#include "construction/ZEMA_prob_determination.h"
#include "construction/ZEMA_selection.h"
#include "construction/option_lookup.h"
#include "core/modules.h"

namespace ZEMA_construction_step {

namespace {

// Whether the look-ups that the step's passes make unchecked lie within their
// arrays: the ant, the decision point and its options (see
// construction/option_lookup.h), the ant's draw and decision at j, and the
// option the decision names. Every other look-up the passes make is checked as
// in the plain routines, in the same order; the visibility, while it is not
// yet current, is HEU_CALC itself. Without an option the plain routines are
// left to end the run.
bool STEP_WITHIN_BOUNDS(int32_t i, int32_t j, bool apply_rules) {
    if (i < 1 || i > ANT_COLONY::ANT.n || j < 1 || j > ANT_GRAPH::PATH.n) return false;
    const ANT_RECORD& ant = ANT_COLONY::ANT.data[i - 1];
    const PATH_RECORD& path = ANT_GRAPH::PATH.data[j - 1];
    const int32_t n_edges = path.EDGE_COUNT;
    return n_edges >= 1 && construction_lookup::options_within_bounds(path, j, n_edges, apply_rules) &&
           j <= ant.RANDOM.n && j <= ant.DECISION.n;
}

}  // namespace

void PLAIN_CONSTRUCTION_STEP(int32_t i, int32_t j) {
    ZEMA_heu_calc::HEU_CALC(i, j);
    ZEMA_prob_determination::PROB_DETERMINATION(i, j);
    ZEMA_selection::SELECTION(i, j);
    ZEMA_local_update::LOCAL_UPDATE(i, j);
}

void CONSTRUCTION_STEP(int32_t i, int32_t j) {
    const bool apply_rules = DOMAIN_KNOWLEDGE_OPERATORS::CONSTRAINT_SWITCH == 1;
    if (!STEP_WITHIN_BOUNDS(i, j, apply_rules)) {
        PLAIN_CONSTRUCTION_STEP(i, j);
        return;
    }
    ANT_RECORD& ant = ANT_COLONY::ANT.data[i - 1];
    PATH_RECORD& path = ANT_GRAPH::PATH.data[j - 1];
    const int32_t n_edges = path.EDGE_COUNT;

    // The visibility of a decision point cannot change between its visits
    // (HEU_CALC says why), so it is computed at the first one only; the
    // dynamic-visibility hook that HEU_CALC runs has no effect.
    if (!path.HEU_CURRENT) ZEMA_heu_calc::HEU_CALC(i, j);

    // Nothing in the passes below changes an extent found within bounds above.
    const double SUM = ZEMA_prob_determination::RAW_VALUES<false>(i, j, path, ant, n_edges, apply_rules);
    ZEMA_prob_determination::NORMALISE<false>(path, ant, n_edges, SUM);

    const double draw = LIN_FEEDBACK_SHIFT_REG::LFSR258();
    ant.RANDOM.data[j - 1] = draw;
    ZEMA_selection::CHOOSE<false>(ant, path, j, n_edges, apply_rules, draw);

    // The choice is one of the options 1..n_edges.
    const int32_t e = ant.DECISION.data[j - 1];
    ZEMA_local_update::PULL_TOWARDS_TAU0(path.EDGE.data[e - 1].TAU, ANT_GRAPH::N_OBJ);
}

}  // namespace ZEMA_construction_step
