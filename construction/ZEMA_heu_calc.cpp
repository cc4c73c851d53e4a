#include "construction/ZEMA_heu_calc.h"

#include "core/heuristic_search.h"
#include "core/modules.h"

namespace ZEMA_heu_calc {

// The visibility that the transition probabilities read right after, in the
// same step: the static visibility of each option times its dynamic factor.
void HEU_CALC(int32_t i, int32_t j) {
    (void)i;  // the visibility does not depend on the ant
    using DOMAIN_KNOWLEDGE_OPERATORS::STATIC_HEURISTIC;
    PATH_RECORD& path = ANT_GRAPH::PATH(j);
    const int32_t n_edges = path.EDGE_COUNT;

    if (!STATIC_HEURISTIC.allocated) DOMAIN_KNOWLEDGE_SUBS::CREATE_STATIC_HEURISTIC();

    // The dynamic factor of every option is 1.0: with dynamic visibility on,
    // the hook runs once per objective, before that objective's options, and
    // leaves the factors so. An option beyond the capacity ends the run at its
    // STATIC_HEURISTIC look-up.
    const double DYNAMIC_FACTOR = 1.0;
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    for (int32_t k = 1; k <= n_obj; ++k)
        if (DOMAIN_KNOWLEDGE_OPERATORS::DVU_SWITCH == 1) DOMAIN_KNOWLEDGE_SUBS::DYNAMIC_VISIBILITY_UPDATE();
    if (n_obj < 1) return;
    // The objectives of one option are adjacent in the table and in HEU: their
    // bounds are checked once per option, at the first index that would fail.
    for (int32_t c = 1; c <= n_edges; ++c) {
        const float* table = &STATIC_HEURISTIC(1, j, c);
        (void)STATIC_HEURISTIC(n_obj, j, c);
        rt::Array1<double>& HEU = path.EDGE(c).HEU;
        (void)HEU(n_obj);
        double* heu = HEU.data.get();
        // The real32 table value is widened exactly before the product.
        for (int32_t k = 0; k < n_obj; ++k) heu[k] = static_cast<double>(table[k]) * DYNAMIC_FACTOR;
    }
    // What was written depends only on STATIC_HEURISTIC, which nothing changes
    // after set-up, and on the dynamic factor, which is 1.0 whatever the
    // switch: a later call for this decision point would write the same bits,
    // NaN and infinite entries included.
    path.HEU_CURRENT = true;
}

}  // namespace ZEMA_heu_calc
