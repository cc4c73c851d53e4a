// The non-dominated selection as the set grows: the count over every pair
// (SELECT_NON_DOMINATED) against the test of each record against the front
// kept so far (MARK_NON_DOMINATED, what the filters run), on the pure costs of
// random portfolios of a workload's projects: 100 ants and 1000 ants per
// iteration, 3 and 10 objectives, and a full archive of 5000 records.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/modules.h"
#include "portfolio/Pareto_record.h"

namespace {

// Pure costs of n portfolios of 100 projects with n_obj objectives: a capital
// cost of 100 to 400 and reductions of -10 to -40, each project taken with
// probability 3/10, from a fixed Park-Miller stream.
void random_portfolios(rt::Array2<double>& pc, int32_t n_obj, int32_t n) {
    uint64_t state = 20261221;
    auto next = [&state]() {
        state = state * 16807 % 2147483647;
        return state;
    };
    const int32_t n_projects = 100;
    rt::Array2<double> cost;
    rt::allocate(cost, "COST", n_obj, n_projects);
    for (int32_t p = 1; p <= n_projects; ++p)
        for (int32_t m = 1; m <= n_obj; ++m)
            cost(m, p) = m == 1 ? 100.0 * static_cast<double>(1 + next() % 4) : -10.0 * static_cast<double>(1 + next() % 4);
    rt::allocate(pc, "PC", n_obj, n);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t p = 1; p <= n_projects; ++p)
            if (next() % 10 < 3)
                for (int32_t m = 1; m <= n_obj; ++m) pc(m, i) = pc(m, i) + cost(m, p);
}

template <bool FRONT>
void BM_Selection(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const int32_t n_obj = static_cast<int32_t>(state.range(1));
    ANT_GRAPH::N_OBJ = n_obj;
    rt::Array2<double> pc;
    random_portfolios(pc, n_obj, n);
    for (auto _ : state) {
        if (FRONT)
            PARETO_RECORD::MARK_NON_DOMINATED(pc, n);
        else
            PARETO_RECORD::SELECT_NON_DOMINATED(pc, n);
        benchmark::DoNotOptimize(NON_DOM::NP.data[0]);
    }
    int32_t kept = 0;
    for (int32_t i = 1; i <= n; ++i) kept += NON_DOM::NP(i) == 0;
    state.counters["non_dominated"] = kept;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({100, 3})->Args({1000, 3})->Args({100, 10})->Args({1000, 10})->Args({5000, 3})->Args({5000, 10});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Selection<false>)->Name("BM_SelectionEveryPair")->Apply(sizes);
BENCHMARK(BM_Selection<true>)->Name("BM_SelectionAgainstFront")->Apply(sizes);

}  // namespace
