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

    // When an index that the sums reach lies outside its array, the run ends
    // at the first such index, in the order in which the sums reach them;
    // this walk finds it. Otherwise every index used below is within bounds.
    const bool within = n_obj <= ant.COST.n && n_obj <= ant.PC.n && n_paths <= ant.DECISION.n &&
                        n_obj <= costs.n1 && n_paths <= costs.n2;
    if (!within) {
        for (int32_t j = 1; j <= n_obj; ++j) (void)ant.COST(j);
        for (int32_t i = 1; i <= n_paths; ++i) {
            const bool taken = ant.DECISION(i) > 1;
            for (int32_t j = 1; j <= n_obj; ++j) {
                if (taken) (void)costs(j, i);
                (void)ant.PC(j);
            }
        }
    }

    // Each objective adds its taken projects in decision-point order, every
    // real32 cost widened first and summed in real64.
    double* cost = ant.COST.data.get();
    const int32_t* decision = ant.DECISION.data.get();
    for (int32_t j = 0; j < n_obj; ++j) cost[j] = 0.0;
    for (int32_t i = 0; i < n_paths; ++i) {
        if (decision[i] <= 1) continue;
        const float* column = costs.data.get() + static_cast<int64_t>(i) * costs.n1;
        for (int32_t j = 0; j < n_obj; ++j) cost[j] = cost[j] + static_cast<double>(column[j]);
    }
    // PC follows COST after every decision point, so it ends equal to it;
    // with no decision point it is left as it was.
    if (n_paths >= 1)
        for (int32_t j = 0; j < n_obj; ++j) ant.PC.data[j] = cost[j];

    // Nothing changes DECISION during the evaluation, so the line is written
    // from it directly.
    // One buffer for every line of the run, so that an evaluation allocates
    // nothing once the first line has sized it.
    static std::string line;
    line.clear();
    if (n_paths > ant.DECISION.n) (void)ant.DECISION(int64_t{ant.DECISION.n} + 1);
    rt::put_int_fields(line, ant.DECISION.data.get(), 1, n_paths, 4, ',');
    if (n_obj > ant.COST.n) (void)ant.COST(int64_t{ant.COST.n} + 1);
    rt::put_fixed_fields(line, ant.COST.data.get(), 1, n_obj, 20, 3, ",");
    if (n_obj > ant.PC.n) (void)ant.PC(int64_t{ant.PC.n} + 1);
    rt::put_fixed_fields(line, ant.PC.data.get(), 1, n_obj, 20, 3, ",");
    rt::write_line(RUN_FILES::SOLUTION_STORAGE, line);
}

}  // namespace ZEMA_evaluation
