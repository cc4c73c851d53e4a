// A construction step (visibility, transition probabilities with the portfolio
// rules on, selection, local update), in one pass or through the four routines,
// allocates nothing: this file replaces the global allocation functions with
// counting ones that a test switches on.
#include <atomic>
#include <cstdlib>
#include <new>

#include "construction/ZEMA_construction_step.h"
#include "construction/ZEMA_heu_calc.h"
#include "construction/ZEMA_local_update.h"
#include "construction/ZEMA_prob_determination.h"
#include "construction/ZEMA_selection.h"
#include "portfolio/RUDI_Portfolio_common.h"
#include "tests/unit/test_construction_support.h"

namespace {

// Only allocations made while this is true are counted, so set-up and the test framework's own
// strings stay out of the total.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// Returns null on failure and leaves the reaction to the caller: the throwing forms of new turn it
// into bad_alloc, the nothrow forms pass it on. A request for 0 bytes asks malloc for 1, because
// malloc(0) may return null, which would look like a failure.
void* counted_allocation(std::size_t size) {
    if (counting.load()) allocations.fetch_add(1);
    void* p = std::malloc(size == 0 ? 1 : size);
    return p;
}

}  // namespace

void* operator new(std::size_t size) {
    void* p = counted_allocation(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) {
    void* p = counted_allocation(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
// Every replaced form of new takes its memory from malloc, so each form of delete must hand it to
// free; leaving one to the library could pair malloc with a different release.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

TEST(ConstructionStepAllocation, OneStepAllocatesNothing) {
    construction_test::set_up_graph(3, 4, 2, 1);
    construction_test::set_up_portfolio(2, 3);
    rt::allocate(DOMAIN_KNOWLEDGE_OPERATORS::STATIC_HEURISTIC, "STATIC_HEURISTIC", 3, 4, MAX_OPTIONS);
    for (int32_t k = 1; k <= 3; ++k)
        for (int32_t j = 1; j <= 4; ++j) {
            DOMAIN_KNOWLEDGE_OPERATORS::STATIC_HEURISTIC(k, j, 1) = 0.5f;
            DOMAIN_KNOWLEDGE_OPERATORS::STATIC_HEURISTIC(k, j, 2) = 0.25f * static_cast<float>(k);
        }
    LIN_FEEDBACK_SHIFT_REG::INIT_SEEDS(12345, 67890, 13579, 24680, 11111);

    // The counter sees the run-time's allocations.
    rt::Array1<double> probe;
    // Without this probe the zero counts below would prove nothing: they would also come out if
    // the run-time got its memory by a way that bypasses operator new.
    counting = true;
    rt::allocate(probe, "probe", 3);
    counting = false;
    ASSERT_GT(allocations.load(), 0);

    for (int32_t dvu : {0, 1}) {
        DOMAIN_KNOWLEDGE_OPERATORS::DVU_SWITCH = dvu;
        for (int32_t s = 1; s <= 4; ++s) {
            ANT_COLONY::CURRENT_STEP = s;
            const int32_t j = DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER(s);
            // Reset for each step, so a failure names the step that allocated.
            allocations = 0;
            counting = true;
            // The routines run in the order of a construction step: visibility, probabilities,
            // selection, local update.
            ZEMA_heu_calc::HEU_CALC(1, j);
            ZEMA_prob_determination::PROB_DETERMINATION(1, j);
            ZEMA_selection::SELECTION(1, j);
            ZEMA_local_update::LOCAL_UPDATE(1, j);
            // Counting stops before the check, since building a failure message allocates too.
            counting = false;
            EXPECT_EQ(allocations.load(), 0) << "step " << s;
        }
    }

    // The one-pass step inside the running count, the second time round with
    // every visibility current.
    RUDI_PORTFOLIO_PROBLEM::START_TALLY(1);
    // DVU_SWITCH is still 1 here, left by the last turn of the loop above.
    for (int32_t round = 1; round <= 2; ++round) {
        for (int32_t s = 1; s <= 4; ++s) {
            ANT_COLONY::CURRENT_STEP = s;
            allocations = 0;
            counting = true;
            ZEMA_construction_step::CONSTRUCTION_STEP(1, DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER(s));
            counting = false;
            EXPECT_EQ(allocations.load(), 0) << "one-pass step " << s;
        }
    }
    // Ends the count begun for ant 1, so that it does not stay active for later tests in the same
    // process.
    RUDI_PORTFOLIO_PROBLEM::STOP_TALLY();
}
