#include "portfolio/ZEMA_evaluation.h"

#include <string>

#include "core/modules.h"
#include "core/runtime/fields.h"

namespace ZEMA_evaluation {

// Sets the ant's objective vectors from the projects it took and appends its
// line to "solution_storage.txt": decisions in decision-point order, then the
// costs and the pure costs with three decimals.
void EVALUATION(int32_t K) {
    ANT_RECORD& ant = ANT_COLONY::ANT(K);
    const int32_t n_paths = ANT_GRAPH::N_PATHS;
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    const auto& costs = RUDI_PORTFOLIO_PROBLEM::PROJECT_COSTS;

    for (int32_t j = 1; j <= n_obj; ++j) ant.COST(j) = 0.0;
    // Each objective adds its taken projects in decision-point order, every
    // real32 cost widened first and summed in real64.
    for (int32_t i = 1; i <= n_paths; ++i) {
        const bool taken = ant.DECISION(i) > 1;
        for (int32_t j = 1; j <= n_obj; ++j) {
            if (taken) ant.COST(j) = ant.COST(j) + static_cast<double>(costs(j, i));
            ant.PC(j) = ant.COST(j);
        }
    }

    // Nothing changes DECISION during the evaluation, so the line is written
    // from it directly.
    // One buffer for every line of the run, so that an evaluation allocates
    // nothing once the first line has sized it.
    static std::string line;
    line.clear();
    if (n_paths > ant.DECISION.n) (void)ant.DECISION(int64_t{ant.DECISION.n} + 1);
    rt::put_int_fields(line, ant.DECISION.data.get(), 1, n_paths, 4, ',');
    for (int32_t j = 1; j <= n_obj; ++j) {
        rt::put_fixed(line, ant.COST(j), 20, 3);
        rt::put_text(line, ",");
    }
    for (int32_t j = 1; j <= n_obj; ++j) {
        rt::put_fixed(line, ant.PC(j), 20, 3);
        rt::put_text(line, ",");
    }
    rt::write_line(RUN_FILES::SOLUTION_STORAGE, line);
}

}  // namespace ZEMA_evaluation
