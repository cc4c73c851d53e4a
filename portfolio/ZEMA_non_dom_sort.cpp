#include "portfolio/ZEMA_non_dom_sort.h"

#include "core/modules.h"
#include "portfolio/Pareto_record.h"

namespace ZEMA_non_dom_sort {

// Appends to "pareto_store1.txt" one Pareto record for every ant of the
// iteration that no ant of the same iteration dominates, in ant order, and
// counts the records in ND2_SIZE for the next archive pass.
void NON_DOM_SORT() {
    const int32_t n_ants = ACO_PROGRAM_CONTROL::N_ANTS;
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    const int32_t n_paths = ANT_GRAPH::N_PATHS;

    PARETO_RECORD::ARCHIVE_ROWS SORT_TEMP1;
    PARETO_RECORD::ALLOCATE_SORT_TEMP1(SORT_TEMP1, n_ants);

    // The selection compares pure-cost columns; the ants' PC vectors are
    // gathered into one array for it.
    rt::Array2<double> ANT_PC;
    rt::allocate(ANT_PC, "ANT_PC", n_obj, n_ants);
    for (int32_t i = 1; i <= n_ants; ++i) {
        const ANT_RECORD& ant = ANT_COLONY::ANT(i);
        for (int32_t m = 1; m <= n_obj; ++m) ANT_PC(m, i) = ant.PC(m);
    }
    PARETO_RECORD::MARK_NON_DOMINATED(ANT_PC, n_ants);

    // The identifier is an int32 product and wraps as one.
    const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(
        static_cast<int64_t>(n_ants) * static_cast<int64_t>(RUN_COUNTERS::NUM_ITERATIONS)));
    int32_t c = 0;
    for (int32_t i = 1; i <= n_ants; ++i) {
        if (NON_DOM::NP(i) != 0) continue;
        ++NON_DOM::ND2_SIZE;
        ++c;
        const ANT_RECORD& ant = ANT_COLONY::ANT(i);
        for (int32_t m = 1; m <= n_obj; ++m) {
            SORT_TEMP1.COST(m, c) = ant.COST(m);
            SORT_TEMP1.PURECOST(m, c) = ant.PC(m);
        }
        SORT_TEMP1.ANT(c) = id;
        for (int32_t d = 1; d <= n_paths; ++d) SORT_TEMP1.DEC(c, d) = ant.DECISION(d);
    }

    for (int32_t k = 1; k <= c; ++k) PARETO_RECORD::WRITE_ROW(RUN_FILES::PARETO_STORE1, SORT_TEMP1, k);

    rt::release(ANT_PC);
    PARETO_RECORD::RELEASE_ROWS(SORT_TEMP1);
}

}  // namespace ZEMA_non_dom_sort
