// Micro benchmarks of the hot routines on the standard workload: the random
// stream, the construction of one ant, the per-iteration filter of 100 ants
// and the archive filter of 5000 records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "construction/ZEMA_construction_step.h"
#include "core/modules.h"
#include "core/run_driver.h"
#include "portfolio/RUDI_Portfolio_common.h"
#include "portfolio/ZEMA_non_dom2.h"
#include "portfolio/ZEMA_non_dom_sort.h"

namespace {

// Set-up of the standard workload in a scratch directory, once per process.
void standard_workload() {
    static bool done = false;
    if (done) return;
    done = true;
    char dir[] = "/tmp/quorvix-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    std::string cmd = std::string(QUORVIX_SOURCE_DIR) + "/tools/make_workload.sh " + dir + " 100 3 5 100 500 10";
    if (std::system(cmd.c_str()) != 0) std::abort();
    if (chdir(dir) != 0) std::abort();
    RUN_DRIVER::RUN_START();
}

void BM_LFSR258(benchmark::State& state) {
    LIN_FEEDBACK_SHIFT_REG::INIT_SEEDS(19283, 4857, 39485, 1209, 58372);
    for (auto _ : state) benchmark::DoNotOptimize(LIN_FEEDBACK_SHIFT_REG::LFSR258());
}
BENCHMARK(BM_LFSR258);

// One construction of an ant over the 100 decision points, in the identity
// visiting order: at every step visibility, transition probabilities with the
// portfolio rules, selection and local update, inside the run driver's running
// count; in one pass (the visibility current after the first iteration) or
// through the four routines.
void construction(benchmark::State& state, bool one_pass) {
    standard_workload();
    const int32_t J = 1;
    ANT_RECORD& ant = ANT_COLONY::ANT(J);
    for (int32_t o = 1; o <= ANT_GRAPH::N_OBJ; ++o) {
        ant.PK(o) = LIN_FEEDBACK_SHIFT_REG::LFSR258();
        ant.PK2(o) = LIN_FEEDBACK_SHIFT_REG::LFSR258();
    }
    const int32_t n_paths = ANT_GRAPH::N_PATHS;
    for (int32_t k = 1; k <= n_paths; ++k) DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER(k) = k;
    for (auto _ : state) {
        for (int32_t k = 1; k <= n_paths; ++k) ant.CON(k) = 1.0;
        RUDI_PORTFOLIO_PROBLEM::START_TALLY(J);
        for (int32_t step = 1; step <= n_paths; ++step) {
            ANT_COLONY::CURRENT_STEP = step;
            if (one_pass)
                ZEMA_construction_step::CONSTRUCTION_STEP(J, step);
            else
                ZEMA_construction_step::PLAIN_CONSTRUCTION_STEP(J, step);
        }
        RUDI_PORTFOLIO_PROBLEM::STOP_TALLY();
    }
}

void BM_Construction(benchmark::State& state) { construction(state, true); }
void BM_ConstructionFourRoutines(benchmark::State& state) { construction(state, false); }
BENCHMARK(BM_ConstructionFourRoutines);
BENCHMARK(BM_Construction);

void BM_NonDomSort100Ants(benchmark::State& state) {
    standard_workload();
    RUN_COUNTERS::NUM_ITERATIONS = 1;
    for (int32_t a = 1; a <= ACO_PROGRAM_CONTROL::N_ANTS; ++a) {
        ANT_RECORD& ant = ANT_COLONY::ANT(a);
        for (int32_t o = 1; o <= ANT_GRAPH::N_OBJ; ++o) {
            ant.COST(o) = ant.PC(o) = LIN_FEEDBACK_SHIFT_REG::LFSR258() * 1000.0;
        }
        for (int32_t d = 1; d <= ANT_GRAPH::N_PATHS; ++d) ant.DECISION(d) = 1;
    }
    for (auto _ : state) {
        NON_DOM::ND2_SIZE = 1;
        ZEMA_non_dom_sort::NON_DOM_SORT();
    }
}
BENCHMARK(BM_NonDomSort100Ants);

void BM_NonDomSort2_5000Records(benchmark::State& state) {
    standard_workload();
    const int32_t n = 5000;
    rt::allocate(NON_DOM::ND2_COST, "ND2_COST", ANT_GRAPH::N_OBJ, n);
    rt::allocate(NON_DOM::ND2_PURECOST, "ND2_PURECOST", ANT_GRAPH::N_OBJ, n);
    rt::allocate(NON_DOM::ND2_DEC, "ND2_DEC", n, ANT_GRAPH::N_PATHS);
    rt::allocate(NON_DOM::ND2_ANT, "ND2_ANT", n);
    for (int32_t k = 1; k <= n; ++k) {
        NON_DOM::ND2_ANT(k) = k;
        for (int32_t o = 1; o <= ANT_GRAPH::N_OBJ; ++o)
            NON_DOM::ND2_COST(o, k) = NON_DOM::ND2_PURECOST(o, k) =
                static_cast<double>(static_cast<int64_t>(LIN_FEEDBACK_SHIFT_REG::LFSR258() * 1.0e6)) / 1000.0;
        for (int32_t d = 1; d <= ANT_GRAPH::N_PATHS; ++d) NON_DOM::ND2_DEC(k, d) = 1 + (d % 2);
    }
    NON_DOM::ND2_SIZE = n;
    NON_DOM::FINAL_SORT_FLAG = 0;
    for (auto _ : state) ZEMA_non_dom2::NON_DOM_SORT2();
}
BENCHMARK(BM_NonDomSort2_5000Records)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
