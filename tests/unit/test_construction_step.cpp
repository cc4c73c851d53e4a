// The construction step in one pass against the four routines called one
// after the other: on random states (pheromone, visibility and weights with
// negative, infinite and NaN values, exponents, rates, switches, portfolio
// limits and councils, visiting orders, several ants in a row) both give every
// value bit for bit, the same draws, toggle counts and console; a step outside
// the extents ends the run as the routines do.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "construction/ZEMA_construction_step.h"
#include "portfolio/RUDI_Portfolio_common.h"
#include "tests/unit/test_construction_support.h"

namespace D = DOMAIN_KNOWLEDGE_OPERATORS;
namespace P = RUDI_PORTFOLIO_PROBLEM;
using test_support::capture_begin;
using test_support::capture_end;
using test_support::ConsoleCapture;

namespace {

uint64_t bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A value drawn mostly from a plain range, now and then a special one.
double special_or(std::mt19937& gen, double lo, double hi) {
    const int pick = std::uniform_int_distribution<int>(0, 39)(gen);
    if (pick == 0) return std::numeric_limits<double>::quiet_NaN();
    if (pick == 1) return std::numeric_limits<double>::infinity();
    if (pick == 2) return -0.5;
    if (pick == 3) return 0.0;
    return std::uniform_real_distribution<double>(lo, hi)(gen);
}

struct Trial {
    int32_t n_obj, n_paths, n_edges, n_ants;
    bool rules;
    uint32_t seed;
};

// The whole shared state of a trial, made afresh from its seed.
void set_up_trial(const Trial& t) {
    std::mt19937 gen(t.seed);
    auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    construction_test::set_up_graph(t.n_obj, t.n_paths, t.n_edges, t.n_ants);
    for (int32_t j = 1; j <= t.n_paths; ++j)
        for (int32_t c = 1; c <= t.n_edges; ++c)
            for (int32_t k = 1; k <= t.n_obj; ++k) ANT_GRAPH::PATH(j).EDGE(c).TAU(k) = special_or(gen, 0.05, 3.0);
    rt::allocate(D::STATIC_HEURISTIC, "STATIC_HEURISTIC", t.n_obj, t.n_paths, MAX_OPTIONS);
    for (int32_t c = 1; c <= MAX_OPTIONS; ++c)
        for (int32_t j = 1; j <= t.n_paths; ++j)
            for (int32_t k = 1; k <= t.n_obj; ++k)
                D::STATIC_HEURISTIC(k, j, c) = static_cast<float>(special_or(gen, 0.0, 2.0));
    for (int32_t a = 1; a <= t.n_ants; ++a) {
        ANT_RECORD& ant = ANT_COLONY::ANT(a);
        for (int32_t k = 1; k <= t.n_obj; ++k) {
            ant.PK(k) = special_or(gen, 0.0, 1.0);
            ant.PK2(k) = special_or(gen, 0.0, 1.0);
        }
        for (int32_t e = 1; e <= MAX_OPTIONS; ++e) ant.CON(e) = draw(0, 9) == 0 ? special_or(gen, 0.0, 2.0) : 1.0;
        for (int32_t l = 1; l <= t.n_paths; ++l) ant.DECISION(l) = draw(1, t.n_edges);
    }
    const double exponents[] = {0.0, 1.0, 2.0, 0.5, -1.0, 1.37};
    PARA::ALPHA = exponents[draw(0, 5)];
    PARA::BETA = exponents[draw(0, 5)];
    const double rates[] = {0.1, 0.0, 1.0, 1.5, 0.3};
    PARA::DECAY_RATE = rates[draw(0, 4)];
    PARA::TAU0 = draw(0, 5) == 0 ? special_or(gen, 0.0, 2.0) : 1.0;
    D::DVU_SWITCH = draw(0, 2);
    if (t.rules) {
        const int32_t n = t.n_paths;
        const int32_t councils = draw(0, 3);
        rt::allocate(P::COUNCILID, "COUNCILID", n);
        for (int32_t p = 1; p <= n; ++p) P::COUNCILID(p) = draw(0, councils < 1 ? 1 : councils);
        P::N_COUNCILS = councils;
        rt::allocate(P::COUNCIL_PROJ_MAX, "COUNCIL_PROJ_MAX", councils);
        for (int32_t c = 1; c <= councils; ++c) P::COUNCIL_PROJ_MAX(c) = draw(-1, 4);
        rt::allocate(P::PROJ_CON, "PROJ_CON", n, 2);
        P::MIN_PROJECTS = draw(-1, n + 1);
        P::MAX_PROJECTS = draw(-1, n + 1);
        P::MIN_CONSTRAINT_TOGGLE = 0;
        D::CONSTRAINT_SWITCH = 1;
    } else {
        D::CONSTRAINT_SWITCH = draw(0, 1) * 2;  // 0 or 2: off either way
    }
    LIN_FEEDBACK_SHIFT_REG::INIT_SEEDS(draw(1, 1 << 30), draw(600, 1 << 30), draw(5000, 1 << 30),
                                       draw(140000, 1 << 30), draw(9000000, 1 << 30));
}

// Builds every ant over every decision point in a fresh random visiting order,
// with the one-pass step and the running count of the run driver, or with the
// four routines and no running count, and records everything they leave.
std::vector<uint64_t> build_all(const Trial& t, bool one_pass, std::string& console) {
    set_up_trial(t);
    std::mt19937 order_gen(t.seed ^ 0x5bd1e995u);
    ConsoleCapture c;
    capture_begin(c);
    for (int32_t round = 1; round <= 2; ++round) {
        for (int32_t a = 1; a <= t.n_ants; ++a) {
            std::vector<int32_t> order(static_cast<std::size_t>(t.n_paths));
            for (int32_t s = 0; s < t.n_paths; ++s) order[static_cast<std::size_t>(s)] = s + 1;
            std::shuffle(order.begin(), order.end(), order_gen);
            for (int32_t s = 1; s <= t.n_paths; ++s) D::PATH_ORDER(s) = order[static_cast<std::size_t>(s - 1)];
            if (one_pass) P::START_TALLY(a);
            for (int32_t s = 1; s <= t.n_paths; ++s) {
                ANT_COLONY::CURRENT_STEP = s;
                const int32_t j = D::PATH_ORDER(s);
                if (one_pass)
                    ZEMA_construction_step::CONSTRUCTION_STEP(a, j);
                else
                    ZEMA_construction_step::PLAIN_CONSTRUCTION_STEP(a, j);
            }
            if (one_pass) P::STOP_TALLY();
        }
    }
    console = capture_end(c);

    std::vector<uint64_t> v;
    for (int32_t j = 1; j <= t.n_paths; ++j)
        for (int32_t c2 = 1; c2 <= t.n_edges; ++c2) {
            const EDGE_RECORD& edge = ANT_GRAPH::PATH(j).EDGE(c2);
            v.push_back(bits(edge.PROB));
            for (int32_t k = 1; k <= t.n_obj; ++k) {
                v.push_back(bits(edge.TAU(k)));
                v.push_back(bits(edge.HEU(k)));
            }
        }
    for (int32_t a = 1; a <= t.n_ants; ++a) {
        const ANT_RECORD& ant = ANT_COLONY::ANT(a);
        for (int32_t l = 1; l <= t.n_paths; ++l) {
            v.push_back(static_cast<uint64_t>(ant.DECISION(l)));
            v.push_back(bits(ant.RANDOM(l)));
        }
        for (int32_t e = 1; e <= MAX_OPTIONS; ++e) v.push_back(bits(ant.CON(e)));
    }
    if (t.rules) {
        for (int32_t p = 1; p <= t.n_paths; ++p) {
            v.push_back(static_cast<uint64_t>(P::PROJ_CON(p, 1)));
            v.push_back(static_cast<uint64_t>(P::PROJ_CON(p, 2)));
        }
        v.push_back(static_cast<uint64_t>(P::MIN_CONSTRAINT_TOGGLE));
    }
    const auto& g = LIN_FEEDBACK_SHIFT_REG::LFSR_STATE;
    for (uint64_t w : {g.LFSR_Z1, g.LFSR_Z2, g.LFSR_Z3, g.LFSR_Z4, g.LFSR_Z5}) v.push_back(w);
    return v;
}

}  // namespace

TEST(ConstructionStep, OnePassEqualsTheFourRoutinesOnRandomStates) {
    std::mt19937 gen(20261222);
    auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    int pauses = 0, toggles = 0;
    for (int trial = 0; trial < 400; ++trial) {
        Trial t;
        t.rules = draw(0, 2) != 0;
        t.n_obj = draw(1, 10);
        t.n_paths = draw(1, 12);
        // The permission table has two columns: more options only without rules.
        t.n_edges = t.rules ? 2 : draw(1, 4);
        t.n_ants = draw(1, 3);
        t.seed = static_cast<uint32_t>(gen());
        std::string fast_console, plain_console;
        const std::vector<uint64_t> fast = build_all(t, true, fast_console);
        const std::vector<uint64_t> plain = build_all(t, false, plain_console);
        ASSERT_EQ(fast.size(), plain.size()) << "trial " << trial;
        for (std::size_t e = 0; e < fast.size(); ++e) ASSERT_EQ(fast[e], plain[e]) << "trial " << trial << " value " << e;
        ASSERT_EQ(fast_console, plain_console) << "trial " << trial;
        pauses += test_support::count_of(fast_console, test_support::PROMPT);
        if (t.rules) toggles += static_cast<int>(fast[fast.size() - 6]);
    }
    // The states reach the rare steps: pauses, messages and forced takes.
    EXPECT_GT(pauses, 100);
    EXPECT_GT(toggles, 20);
}

TEST(ConstructionStep, VisibilityIsComputedAtTheFirstVisitAndKept) {
    construction_test::set_up_graph(2, 2, 2, 2);
    rt::allocate(D::STATIC_HEURISTIC, "STATIC_HEURISTIC", 2, 2, MAX_OPTIONS);
    D::STATIC_HEURISTIC(1, 2, 1) = 0.1f;
    D::STATIC_HEURISTIC(2, 2, 2) = 0.3f;
    EXPECT_FALSE(ANT_GRAPH::PATH(2).HEU_CURRENT);
    ZEMA_construction_step::CONSTRUCTION_STEP(1, 2);
    EXPECT_TRUE(ANT_GRAPH::PATH(2).HEU_CURRENT);
    EXPECT_FALSE(ANT_GRAPH::PATH(1).HEU_CURRENT);
    EXPECT_EQ(ANT_GRAPH::PATH(2).EDGE(1).HEU(1), 0.100000001490116119384765625);
    EXPECT_EQ(ANT_GRAPH::PATH(2).EDGE(2).HEU(2), 0.300000011920928955078125);
    ZEMA_construction_step::CONSTRUCTION_STEP(2, 2);
    EXPECT_EQ(ANT_GRAPH::PATH(2).EDGE(1).HEU(1), 0.100000001490116119384765625);
}

// Steps outside the extents go to the four routines, which end the run at the
// same look-up with the same diagnostic.
TEST(ConstructionStep, StepsBeyondTheExtentsEndTheRunAsTheRoutinesDo) {
    struct Case {
        int32_t n_edges;
        bool rules;
        const char* diagnostic;
    };
    const Case cases[] = {
        {3, true, "index 3 is outside the bounds 1:2 of PROJ_CON"},
        {101, false, "index 101 is outside the bounds 1:100 of STATIC_HEURISTIC"},
        {0, false, "index 0 is outside the bounds 1:0 of EDGE"},
    };
    for (const Case& c : cases) {
        for (bool one_pass : {true, false}) {
            SCOPED_TRACE(c.diagnostic);
            construction_test::set_up_graph(1, 2, c.n_edges, 1);
            rt::allocate(D::STATIC_HEURISTIC, "STATIC_HEURISTIC", 1, 2, MAX_OPTIONS);
            if (c.rules) construction_test::set_up_portfolio(-1, -1);
            EXPECT_EXIT(
                {
                    if (one_pass)
                        ZEMA_construction_step::CONSTRUCTION_STEP(1, 1);
                    else
                        ZEMA_construction_step::PLAIN_CONSTRUCTION_STEP(1, 1);
                    rt::finish(0);
                },
                ::testing::ExitedWithCode(408 & 0xFF), c.diagnostic);
        }
    }
}
