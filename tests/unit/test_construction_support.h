// Shared-state set-up for the tests of solution construction and pheromone
// learning (both programs' test binaries use it).
#pragma once

#include <cstdint>

#include "core/modules.h"
#include "tests/unit/test_support.h"

namespace construction_test {

// A graph of n_paths decision points with n_edges options each and a colony of
// n_ants ants, every TAU at 1, every HEU at 1, all weights and CON at 1, the
// identity visiting order at step 1, every switch off, ALPHA = BETA = 1.
inline void set_up_graph(int32_t n_obj, int32_t n_paths, int32_t n_edges, int32_t n_ants) {
    ANT_GRAPH::N_OBJ = n_obj;
    ANT_GRAPH::N_PATHS = n_paths;
    ANT_GRAPH::N_PATHS_READ = n_paths;
    rt::allocate(ANT_GRAPH::PATH, "PATH", n_paths);
    for (int32_t i = 1; i <= n_paths; ++i) {
        PATH_RECORD& path = ANT_GRAPH::PATH(i);
        path.EDGE_COUNT = n_edges;
        rt::allocate(path.EDGE, "EDGE", n_edges);
        for (int32_t c = 1; c <= n_edges; ++c) {
            EDGE_RECORD& edge = path.EDGE(c);
            rt::allocate(edge.TAU, "TAU", n_obj);
            rt::allocate(edge.HEU, "HEU", n_obj);
            for (int32_t k = 1; k <= n_obj; ++k) {
                edge.TAU(k) = 1.0;
                edge.HEU(k) = 1.0;
            }
        }
    }
    ACO_PROGRAM_CONTROL::N_ANTS = n_ants;
    rt::allocate(ANT_COLONY::ANT, "ANT", n_ants);
    for (int32_t a = 1; a <= n_ants; ++a) {
        ANT_RECORD& ant = ANT_COLONY::ANT(a);
        rt::allocate(ant.DECISION, "DECISION", n_paths);
        rt::allocate(ant.RANDOM, "RANDOM", n_paths);
        rt::allocate(ant.PC, "PC", n_obj);
        rt::allocate(ant.COST, "COST", n_obj);
        rt::allocate(ant.PK, "PK", n_obj);
        rt::allocate(ant.PK2, "PK2", n_obj);
        for (int32_t k = 1; k <= n_obj; ++k) {
            ant.PK(k) = 1.0;
            ant.PK2(k) = 1.0;
        }
        for (int32_t e = 1; e <= MAX_OPTIONS; ++e) ant.CON(e) = 1.0;
        for (int32_t l = 1; l <= n_paths; ++l) ant.DECISION(l) = 1;
    }
    rt::allocate(DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER, "PATH_ORDER", n_paths);
    for (int32_t s = 1; s <= n_paths; ++s) DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER(s) = s;
    ANT_COLONY::CURRENT_STEP = 1;
    DOMAIN_KNOWLEDGE_OPERATORS::DVU_SWITCH = 0;
    DOMAIN_KNOWLEDGE_OPERATORS::CONSTRAINT_SWITCH = 0;
    DOMAIN_KNOWLEDGE_OPERATORS::SVF_SWITCH = 0;
    DOMAIN_KNOWLEDGE_OPERATORS::SHUFFLE_SWITCH = 0;
    PARA::ALPHA = 1.0;
    PARA::BETA = 1.0;
    PARA::DECAY_RATE = 0.1;
    PARA::TAU0 = 1.0;
    PARA::DEPOSIT_BEST = 1;
    PARA::DEPOSIT_SECOND = 1;
}

// A project table of one row per decision point for the real permission check,
// with no council limits; a negative limit never binds.
inline void set_up_portfolio(int32_t min_projects, int32_t max_projects) {
    namespace P = RUDI_PORTFOLIO_PROBLEM;
    const int32_t n = ANT_GRAPH::N_PATHS_READ;
    rt::allocate(P::COUNCILID, "COUNCILID", n);
    rt::allocate(P::PROJ_CON, "PROJ_CON", n, 2);
    P::N_COUNCILS = 0;
    rt::allocate(P::COUNCIL_PROJ_MAX, "COUNCIL_PROJ_MAX", 0);
    P::MIN_PROJECTS = min_projects;
    P::MAX_PROJECTS = max_projects;
    P::MIN_CONSTRAINT_TOGGLE = 0;
    DOMAIN_KNOWLEDGE_OPERATORS::CONSTRAINT_SWITCH = 1;
}

// Generator states whose next draw is known exactly: every word zero gives
// 0.5; a top bit alone (after one step) gives 0.0; bits 9 to 62 give 1.0.
inline void next_draw_half() { LIN_FEEDBACK_SHIFT_REG::LFSR_STATE = {}; }
inline void next_draw_zero() {
    LIN_FEEDBACK_SHIFT_REG::LFSR_STATE = {};
    LIN_FEEDBACK_SHIFT_REG::LFSR_STATE.LFSR_Z1 = uint64_t{1} << 53;
}
inline void next_draw_one() {
    LIN_FEEDBACK_SHIFT_REG::LFSR_STATE = {};
    LIN_FEEDBACK_SHIFT_REG::LFSR_STATE.LFSR_Z1 = 0x001FFFFFFFFFFFFFu;
    LIN_FEEDBACK_SHIFT_REG::LFSR_STATE.LFSR_Z2 = uint64_t{3} << 59;
}

// The draw the generator will give next, without consuming it.
inline double peek_draw() {
    const auto saved = LIN_FEEDBACK_SHIFT_REG::LFSR_STATE;
    const double r = LIN_FEEDBACK_SHIFT_REG::LFSR258();
    LIN_FEEDBACK_SHIFT_REG::LFSR_STATE = saved;
    return r;
}

}  // namespace construction_test
