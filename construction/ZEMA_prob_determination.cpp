#include "construction/ZEMA_prob_determination.h"

#include <cmath>

#include "construction/option_lookup.h"
#include "core/modules.h"
#include "core/runtime/files.h"
#include "core/runtime/freeform.h"
#include "portfolio/RUDI_Portfolio_Problem.h"

namespace ZEMA_prob_determination {

namespace {

using construction_lookup::entry;

// The lower limit of the range check is the single-precision -0.01, so a value
// such as -0.0099999997 still passes while the double -0.01 is reported.
const double PROB_LOWER_LIMIT = static_cast<double>(-0.01f);

}  // namespace

double POWER(double base, double exponent) {
    // x^1 is x and x^0 is 1 for every x, NaN included, exactly as the power
    // function gives them, without its cost. (x^2 is not taken as x * x: the
    // library's power function is not always correctly rounded there.)
    if (exponent == 1.0) return base;
    if (exponent == 0.0) return 1.0;
    return std::pow(base, exponent);
}

template <bool CHECKED>
double RAW_VALUES(int32_t i, int32_t j, PATH_RECORD& path, ANT_RECORD& ant, int32_t n_edges, bool apply_rules) {
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    // The weights and each option's pheromone and visibility have one entry
    // per objective: their bounds are checked once, not per term.
    if (ant.PK.n < n_obj) (void)ant.PK(n_obj);
    if (ant.PK2.n < n_obj) (void)ant.PK2(n_obj);
    const double* PK = ant.PK.data.get();
    const double* PK2 = ant.PK2.data.get();

    const double alpha = PARA::ALPHA, beta = PARA::BETA;

    double SUM = 0.0;
    for (int32_t kk = 1; kk <= n_edges; ++kk) {
        EDGE_RECORD& edge = entry<CHECKED>(path.EDGE, kk);
        if (edge.TAU.n < n_obj) (void)edge.TAU(n_obj);
        if (edge.HEU.n < n_obj) (void)edge.HEU(n_obj);
        const double* TAU = edge.TAU.data.get();
        const double* HEU = edge.HEU.data.get();
        double T = 0.0;
        double H = 0.0;
        for (int32_t k = 0; k < n_obj; ++k) {
            // A negative pheromone gets the pause alone; its term still enters T.
            if (TAU[k] < 0.0) rt::pause();
            T = T + PK[k] * TAU[k];
            H = H + PK2[k] * HEU[k];
        }
        const double con = entry<CHECKED>(ant.CON, kk);
        const double weighted_pheromone = con * POWER(T, alpha);
        double prob = weighted_pheromone * POWER(H, beta);

        if (apply_rules) {
            // The check fills the permission of this step's decision point.
            RUDI_PORTFOLIO_PROBLEM::CHECK_RUDI_PORTFOLIO_CONS(i);
            prob = prob * static_cast<double>(entry<CHECKED>(RUDI_PORTFOLIO_PROBLEM::PROJ_CON, j, kk));
        }
        edge.PROB = prob;
        SUM = SUM + prob;
    }
    return SUM;
}

template <bool CHECKED>
void NORMALISE(PATH_RECORD& path, ANT_RECORD& ant, int32_t n_edges, double SUM) {
    for (int32_t kk = 1; kk <= n_edges; ++kk) {
        EDGE_RECORD& edge = entry<CHECKED>(path.EDGE, kk);
        // CON enters a second time here and SUM is not recomputed after it.
        const double prob = (entry<CHECKED>(ant.CON, kk) * edge.PROB) / SUM;
        edge.PROB = prob;
        if (prob > 1.0 || prob < PROB_LOWER_LIMIT) {
            rt::free_form_line(rt::CONSOLE,
                               "path(j)%edge(kk)%prob>1.OR.path(j)%edge(kk)%prob<0), prob_determination");
            rt::pause();
        }
    }
}

template double RAW_VALUES<true>(int32_t, int32_t, PATH_RECORD&, ANT_RECORD&, int32_t, bool);
template double RAW_VALUES<false>(int32_t, int32_t, PATH_RECORD&, ANT_RECORD&, int32_t, bool);
template void NORMALISE<true>(PATH_RECORD&, ANT_RECORD&, int32_t, double);
template void NORMALISE<false>(PATH_RECORD&, ANT_RECORD&, int32_t, double);

// Transition probabilities of the options of decision point j for ant i, which
// the selection draws from right after. Every look-up is checked: an index
// beyond an extent (more options than CON holds, or than the permission table
// has columns) ends the run at the look-up itself, after the console events
// of the options before it. (The construction step's one pass takes the
// unchecked form where no look-up can fail.)
void PROB_DETERMINATION(int32_t i, int32_t j) {
    PATH_RECORD& path = ANT_GRAPH::PATH(j);
    const bool apply_rules = DOMAIN_KNOWLEDGE_OPERATORS::CONSTRAINT_SWITCH == 1;
    ANT_RECORD& ant = ANT_COLONY::ANT(i);
    const double SUM = RAW_VALUES<true>(i, j, path, ant, path.EDGE_COUNT, apply_rules);
    // The count is read again for the normalisation.
    NORMALISE<true>(path, ant, path.EDGE_COUNT, SUM);
}

}  // namespace ZEMA_prob_determination
