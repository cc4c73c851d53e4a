#include "construction/ZEMA_heu_calc.h"

#include "construction/option_lookup.h"
#include "core/heuristic_search.h"
#include "core/modules.h"

namespace ZEMA_heu_calc {

namespace {

using construction_lookup::entry;
using DOMAIN_KNOWLEDGE_OPERATORS::STATIC_HEURISTIC;

// The dynamic factor of every option is 1.0: with dynamic visibility on, the
// hook runs once per objective, before that objective's options, and leaves
// the factors so.
constexpr double DYNAMIC_FACTOR = 1.0;

}  // namespace

bool VISIBILITY_WITHIN_BOUNDS(const PATH_RECORD& path, int32_t j, int32_t n_edges, int32_t n_obj) {
    return j >= 1 && j <= STATIC_HEURISTIC.n2 && n_obj <= STATIC_HEURISTIC.n1 && n_edges <= STATIC_HEURISTIC.n3 &&
           n_edges <= path.EDGE.n;
}

template <bool CHECKED>
void WRITE_VISIBILITY(PATH_RECORD& path, int32_t j, int32_t n_edges, int32_t n_obj) {
    // The objectives of one option are adjacent in the table and in HEU: their
    // bounds are checked once per option, at the first index that would fail.
    for (int32_t c = 1; c <= n_edges; ++c) {
        const float* table;
        if constexpr (CHECKED) {
            table = &STATIC_HEURISTIC(1, j, c);
            (void)STATIC_HEURISTIC(n_obj, j, c);
        } else {
            table = &STATIC_HEURISTIC.data[static_cast<int64_t>(STATIC_HEURISTIC.n1) *
                                           ((j - 1) + static_cast<int64_t>(STATIC_HEURISTIC.n2) * (c - 1))];
        }
        rt::Array1<double>& HEU = entry<CHECKED>(path.EDGE, c).HEU;
        if (HEU.n < n_obj) (void)HEU(n_obj);
        double* heu = HEU.data.get();
        // The real32 table value is widened exactly before the product.
        for (int32_t k = 0; k < n_obj; ++k) heu[k] = static_cast<double>(table[k]) * DYNAMIC_FACTOR;
    }
}

template void WRITE_VISIBILITY<true>(PATH_RECORD&, int32_t, int32_t, int32_t);
template void WRITE_VISIBILITY<false>(PATH_RECORD&, int32_t, int32_t, int32_t);

// The visibility that the transition probabilities read right after, in the
// same step: the static visibility of each option times its dynamic factor.
void HEU_CALC(int32_t i, int32_t j) {
    (void)i;  // the visibility does not depend on the ant
    PATH_RECORD& path = ANT_GRAPH::PATH(j);
    const int32_t n_edges = path.EDGE_COUNT;

    if (!STATIC_HEURISTIC.allocated) DOMAIN_KNOWLEDGE_SUBS::CREATE_STATIC_HEURISTIC();

    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    for (int32_t k = 1; k <= n_obj; ++k)
        if (DOMAIN_KNOWLEDGE_OPERATORS::DVU_SWITCH == 1) DOMAIN_KNOWLEDGE_SUBS::DYNAMIC_VISIBILITY_UPDATE();
    if (n_obj < 1) return;
    // An option beyond the table's capacity (or beyond EDGE) takes the checked
    // loop, which ends the run at its look-up.
    if (VISIBILITY_WITHIN_BOUNDS(path, j, n_edges, n_obj))
        WRITE_VISIBILITY<false>(path, j, n_edges, n_obj);
    else
        WRITE_VISIBILITY<true>(path, j, n_edges, n_obj);
    // What was written depends only on STATIC_HEURISTIC, which nothing changes
    // after set-up, and on the dynamic factor, which is 1.0 whatever the
    // switch: a later call for this decision point would write the same.
    path.HEU_CURRENT = true;
}

}  // namespace ZEMA_heu_calc
