/*
 * Loads a run's settings from three text files and builds the global state that the construction
 * step and the pheromone updates work on. The control values and seeds come first, then the
 * objectives and the option count of each decision point. Those sizes shape the graph, and the
 * ants are allocated last. Values are taken by position, so the order of the reads is the layout
 * of the files.
 */
#include "core/ZEMA_initialisation.h"

#include <cstring>

#include "core/modules.h"
#include "core/runtime/files.h"
#include "core/runtime/freeform.h"

namespace ZEMA_initialisation {

namespace {

constexpr int UNIT_ACO_INPUT = 101;
constexpr int UNIT_SEED_INPUT = 102;
constexpr int UNIT_DECISION_VARIABLE_INPUT = 103;

}  // namespace

void INITIALISE_ZEMA_PARAMETERS() {
    namespace C = ACO_PROGRAM_CONTROL;
    namespace G = ANT_GRAPH;

    // Five bytes: the four letters and the terminating zero.
    std::memcpy(C::PROBLEM_TYPE, "W_PF", 5);

    // The open status is the first console line of every run; a failed open
    // does not stop here, the first read does.
    rt::SeqFile aco_input;
    int status = rt::open_file(aco_input, UNIT_ACO_INPUT, "ACO_input.txt", rt::OPEN_KIND::OPEN_OR_CREATE,
                               rt::ACCESS::READ, true);
    rt::FreeFormRecord r;
    rt::record_begin(r, rt::CONSOLE);
    rt::record_int(r, status);
    rt::record_end(r);

    rt::read_one(aco_input, C::N_ANTS);
    rt::read_one(aco_input, C::N_ITER);
    rt::read_one(aco_input, PARA::ALPHA);
    rt::read_one(aco_input, PARA::BETA);
    rt::read_one(aco_input, PARA::DECAY_RATE);
    rt::read_one(aco_input, PARA::TAU0);
    rt::read_one(aco_input, PARA::RESERVED_REAL);
    rt::read_one(aco_input, PARA::DEPOSIT_BEST);
    rt::read_one(aco_input, PARA::DEPOSIT_SECOND);
    rt::read_one(aco_input, C::ARCHIVE_INTERVAL);
    rt::close_file(aco_input);

    // The five seeds form one read and may share lines or spread over several.
    rt::SeqFile seed_input;
    rt::open_file(seed_input, UNIT_SEED_INPUT, "seed_input.txt", rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::READ);
    rt::ListRead rd;
    rt::read_begin(rd, seed_input);
    for (int32_t i = 1; i <= 5; ++i) rt::read_value(rd, C::SEEDS(i));
    rt::read_end(rd);
    rt::close_file(seed_input);

    rt::SeqFile dv_input;
    rt::open_file(dv_input, UNIT_DECISION_VARIABLE_INPUT, "decision_variable_input.txt",
                  rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::READ);
    rt::read_one(dv_input, G::N_OBJ);
    // The limits have one entry per objective, so they can be allocated only once N_OBJ is read
    // and must exist before the loop below fills them.
    rt::allocate(G::MAX_OBJFN, "MAX_OBJFN", G::N_OBJ);
    rt::allocate(G::MIN_OBJFN, "MIN_OBJFN", G::N_OBJ);
    rt::read_one(dv_input, G::NUM_CONSTRAINTS);
    const int32_t n_obj = G::N_OBJ;
    for (int32_t o = 1; o <= n_obj; ++o) {
        // Each objective gives its minimum before its maximum.
        rt::read_one(dv_input, G::MIN_OBJFN(o));
        rt::read_one(dv_input, G::MAX_OBJFN(o));
    }
    rt::read_one(dv_input, G::N_PATHS_READ);
    const int32_t n_paths_read = G::N_PATHS_READ;
    for (int32_t k = 1; k <= n_paths_read; ++k) {
        // Taking the entry first ends the run at the 1001st count before the
        // file is touched for it.
        int32_t& count = G::NUM_EDGES(k);
        rt::read_one(dv_input, count);
    }

    // Needs N_OBJ, N_PATHS_READ, NUM_EDGES and TAU0, all read by now.
    INITIALISE_ANT_GRAPH();
    rt::close_file(dv_input);

    const int32_t n_ants = C::N_ANTS;
    rt::allocate(ANT_COLONY::ANT, "ANT", n_ants);
    for (int32_t a = 1; a <= n_ants; ++a) {
        ANT_RECORD& ant = ANT_COLONY::ANT(a);
        rt::allocate(ant.DECISION, "DECISION", G::N_PATHS_READ);
        rt::allocate(ant.RANDOM, "RANDOM", G::N_PATHS_READ);
        rt::allocate(ant.COST, "COST", G::N_OBJ);
        rt::allocate(ant.PC, "PC", G::N_OBJ);
        rt::allocate(ant.PK, "PK", G::N_OBJ);
        rt::allocate(ant.PK2, "PK2", G::N_OBJ);
    }
}

// Works from the outside in: decision points, their options, then one pheromone and one visibility
// value per objective. With 3 objectives and counts of 2 and 0, the first point gets two options
// of three values each and the second gets none.
void INITIALISE_ANT_GRAPH() {
    namespace G = ANT_GRAPH;
    G::N_PATHS = G::N_PATHS_READ;
    rt::allocate(G::PATH, "PATH", G::N_PATHS);
    const int32_t n_paths = G::N_PATHS;
    const int32_t n_obj = G::N_OBJ;
    for (int32_t j = 1; j <= n_paths; ++j) {
        PATH_RECORD& path = G::PATH(j);
        // A count of 0 or below is kept as read and gives no options.
        path.EDGE_COUNT = G::NUM_EDGES(j);
        rt::allocate(path.EDGE, "EDGE", path.EDGE_COUNT);
        const int32_t n_edges = path.EDGE_COUNT;
        for (int32_t e = 1; e <= n_edges; ++e) {
            EDGE_RECORD& edge = path.EDGE(e);
            rt::allocate(edge.TAU, "TAU", n_obj);
            rt::allocate(edge.HEU, "HEU", n_obj);
            for (int32_t i = 1; i <= n_obj; ++i) {
                // Starting at TAU0 means the local update has nothing to pull at first: with a
                // rate of 0.1 and TAU0 of 1, 0.9 + 0.1 gives 1 again.
                edge.TAU(i) = PARA::TAU0;
                // Holds only until HEU_CALC fills it at the point's first visit; left at zero with
                // a positive BETA, every probability would be 0 / 0.
                edge.HEU(i) = 0.0;
            }
        }
    }
}

}  // namespace ZEMA_initialisation
