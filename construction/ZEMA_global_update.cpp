#include "construction/ZEMA_global_update.h"

#include <cstdint>
#include <string_view>

#include "core/modules.h"
#include "core/runtime/files.h"
#include "core/runtime/freeform.h"

namespace ZEMA_global_update {

namespace {

// Ceiling of the ranking: a cost above it is never best or second best.
constexpr double RANK_CEILING = 1.0e7;

void report_negative(std::string_view message) {
    rt::free_form_line(rt::CONSOLE, message);
    rt::pause();
}

}  // namespace

// Once per iteration: marks the options of the best and second-best ant of
// every objective, then evaporates all pheromone and deposits on the marks;
// the next iteration's transition probabilities start from what it leaves.
void GLOBAL_UPDATE() {
    const int32_t n_paths = ANT_GRAPH::N_PATHS;
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    const int32_t n_ants = ACO_PROGRAM_CONTROL::N_ANTS;

    // Clearing also removes the seeding's marks and those of the last call.
    for (int32_t i = 1; i <= n_paths; ++i) {
        PATH_RECORD& path = ANT_GRAPH::PATH(i);
        const int32_t n_edges = path.EDGE_COUNT;
        for (int32_t j = 1; j <= n_edges; ++j)
            for (int32_t k = 1; k <= n_obj; ++k) path.EDGE(j).GB(k) = 0.0;
    }

    // Ant numbers are held as reals and compared exactly; the zeroed start
    // value matches no ant, so an objective nobody qualified for gets no mark.
    rt::Array1<double> BEST, BEST_S, BEST_2, BEST_2S;
    rt::allocate(BEST, "BEST", n_obj);
    rt::allocate(BEST_S, "BEST_S", n_obj);
    rt::allocate(BEST_2, "BEST_2", n_obj);
    rt::allocate(BEST_2S, "BEST_2S", n_obj);
    for (int32_t k = 1; k <= n_obj; ++k) BEST(k) = RANK_CEILING;
    for (int32_t k = 1; k <= n_obj; ++k) BEST_2(k) = RANK_CEILING;

    // Equality counts, so the last ant with the lowest cost is best; a NaN
    // cost never qualifies.
    for (int32_t a = 1; a <= n_ants; ++a) {
        const ANT_RECORD& ant = ANT_COLONY::ANT(a);
        for (int32_t k = 1; k <= n_obj; ++k) {
            if (ant.COST(k) <= BEST(k)) {
                BEST(k) = ant.COST(k);
                BEST_S(k) = static_cast<double>(a);
            }
        }
    }
    // Second pass against the final best: a tie with the best is never second.
    for (int32_t a = 1; a <= n_ants; ++a) {
        const ANT_RECORD& ant = ANT_COLONY::ANT(a);
        for (int32_t k = 1; k <= n_obj; ++k) {
            if (ant.COST(k) > BEST(k) && ant.COST(k) <= BEST_2(k)) {
                BEST_2(k) = ant.COST(k);
                BEST_2S(k) = static_cast<double>(a);
            }
        }
    }

    for (int32_t a = 1; a <= n_ants; ++a) {
        ANT_RECORD& ant = ANT_COLONY::ANT(a);
        for (int32_t k = 1; k <= n_obj; ++k) {
            if (static_cast<double>(a) != BEST_S(k)) continue;
            for (int32_t l = 1; l <= n_paths; ++l) ANT_GRAPH::PATH(l).EDGE(ant.DECISION(l)).GB(k) = 1.0;
        }
    }
    // After every best mark is set, so that an option both ants chose gets 3.
    for (int32_t a = 1; a <= n_ants; ++a) {
        ANT_RECORD& ant = ANT_COLONY::ANT(a);
        for (int32_t k = 1; k <= n_obj; ++k) {
            if (static_cast<double>(a) != BEST_2S(k)) continue;
            for (int32_t l = 1; l <= n_paths; ++l) {
                double& gb = ANT_GRAPH::PATH(l).EDGE(ant.DECISION(l)).GB(k);
                gb = gb == 1.0 ? 3.0 : 2.0;
            }
        }
    }

    const double rate = PARA::DECAY_RATE;
    // The two weights are summed without int32 overflow before the widening.
    const double both_weights = static_cast<double>(int64_t{PARA::DEPOSIT_BEST} + int64_t{PARA::DEPOSIT_SECOND});
    for (int32_t i = 1; i <= n_paths; ++i) {
        PATH_RECORD& path = ANT_GRAPH::PATH(i);
        const int32_t n_edges = path.EDGE_COUNT;
        for (int32_t j = 1; j <= n_edges; ++j) {
            EDGE_RECORD& edge = path.EDGE(j);
            for (int32_t k = 1; k <= n_obj; ++k) {
                // Evaporation first, then the deposit, each operation rounded
                // on its own.
                const double gb = edge.GB(k);
                const double keep = 1.0 - rate;
                const double kept = keep * edge.TAU(k);
                if (gb == 1.0) {
                    edge.TAU(k) = kept + rate * static_cast<double>(PARA::DEPOSIT_BEST);
                    if (edge.TAU(k) < 0.0) report_negative("Error: global update, tau < 0; path(i)%edge(j)%gb(k)==1.0");
                } else if (gb == 2.0) {
                    edge.TAU(k) = kept + rate * static_cast<double>(PARA::DEPOSIT_SECOND);
                    if (edge.TAU(k) < 0.0) report_negative("Error: global update, tau < 0; path(i)%edge(j)%gb(k)==2.0");
                } else if (gb == 3.0) {
                    edge.TAU(k) = kept + rate * both_weights;
                    if (edge.TAU(k) < 0.0) report_negative("Error: global update, tau < 0;path(i)%edge(j)%gb(k)==3.0");
                } else {
                    edge.TAU(k) = kept;
                    if (edge.TAU(k) < 0.0) report_negative("Error: global update, tau < 0;ELSE");
                }
            }
        }
    }

    rt::release(BEST);
    rt::release(BEST_S);
    rt::release(BEST_2);
    rt::release(BEST_2S);
}

}  // namespace ZEMA_global_update
