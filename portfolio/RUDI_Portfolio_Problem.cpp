// The later program's portfolio set-up and permission check: the shared steps
// plus the per-council maxima and the per-council rule.
#include "portfolio/RUDI_Portfolio_Problem.h"

#include "core/modules.h"
#include "core/runtime/freeform.h"
#include "portfolio/RUDI_Portfolio_common.h"

namespace RUDI_PORTFOLIO_PROBLEM {

void INITIALISE_RUDI_PORTFOLIO_PROBLEM() {
    READ_PROJECT_TABLE();
    rt::SeqFile constraints;
    READ_PORTFOLIO_LIMITS(constraints);
    // Council c's maximum is value 8 + c, for every council number up to the
    // largest one, numbers that no project carries included.
    const int32_t m = LARGEST_COUNCILID();
    rt::allocate(COUNCIL_PROJ_MAX, "COUNCIL_PROJ_MAX", m);
    for (int32_t c = 1; c <= m; ++c) rt::read_one(constraints, COUNCIL_PROJ_MAX(c));
    rt::close_file(constraints);
    N_COUNCILS = m;
    CREATE_PROJ_CON_AND_OPEN_CONSTRAINT_RECORD();
}

namespace {

// A council at its maximum keeps its further projects out, whatever the
// project-count rules said. CHECKED: the maximum is looked up through the
// checked array; unchecked: the caller found every council 1..N_COUNCILS
// within COUNCIL_PROJ_MAX.
template <bool CHECKED>
void APPLY_COUNCIL_MAXIMUM(int32_t council, int32_t taken_of_council, OPTION_PERMISSION& permission) {
    if (CHECKED && council >= 1 && council > COUNCIL_PROJ_MAX.n) (void)COUNCIL_PROJ_MAX(council);
    if (council >= 1 && taken_of_council == COUNCIL_PROJ_MAX.data[council - 1]) {
        permission.LEAVE_OUT = 1;
        permission.TAKE = 0;
    }
}

// The first check of the current step of a tallied construction of ant K,
// made as the checked form below makes it, when START_TALLY found the
// extents within bounds (TALLY_WITHIN_BOUNDS), the tally stands at the
// previous step or at this one and the visiting order names decision points
// within its own extent at this step and the previous one: then no look-up
// can fail, and each is made once. False, with nothing changed, otherwise.
bool TALLIED_FIRST_CHECK(int32_t K) {
    if (!TALLY_WITHIN_BOUNDS || TALLY_ANT != K) return false;
    const int32_t s = ANT_COLONY::CURRENT_STEP;
    const int32_t tally_step = TALLY_STEP;
    const rt::Array1<int32_t>& order = DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER;
    const int32_t* visited = order.data.get();
    // Compared unsigned, an index below 1 lies beyond the extent (which
    // START_TALLY found not negative) as well.
    const uint32_t n_order = static_cast<uint32_t>(order.n);
    if (static_cast<uint32_t>(s) - 1u >= n_order) return false;
    const int32_t p = visited[s - 1];
    if (static_cast<uint32_t>(p) - 1u >= n_order) return false;
    int32_t previous = 0;
    if (tally_step != s) {
        if (s < 2 || tally_step != s - 1) return false;
        previous = visited[s - 2];
        if (static_cast<uint32_t>(previous) - 1u >= n_order) return false;
    }

    const int32_t n_councils = N_COUNCILS;
    int32_t council = 0;
    if (n_councils >= 1) {
        const int32_t c = COUNCILID.data[p - 1];
        if (c >= 1 && c <= n_councils) council = c;
    }
    if (previous != 0) {
        ADD_TO_TALLY<false>(ANT_COLONY::ANT.data[K - 1], previous);
        TALLY_STEP = s;
    }
    const int32_t taken = TALLY_TAKEN;
    const int32_t taken_of_council = council >= 1 ? TALLY_BY_COUNCIL.data[council - 1] : 0;
    const COUNT_RULES_OUTCOME outcome = EVALUATE_COUNT_RULES(taken);
    OPTION_PERMISSION permission = outcome.PERMISSION;
    APPLY_COUNCIL_MAXIMUM<false>(council, taken_of_council, permission);
    WRITE_PERMISSION_ROW(p, permission);
    KEEP_STEP_CHECK(s, outcome, permission, p);
    // Reported last, so that nothing is live across its message: the stores
    // above are seen by nobody before the transition probabilities read the
    // row, and none of them can fail.
    REPORT_COUNT_RULES(outcome);
    return true;
}

}  // namespace

void CHECK_RUDI_PORTFOLIO_CONS(int32_t K) {
    if (REPEAT_STEP_CHECK(K)) return;
    if (TALLIED_FIRST_CHECK(K)) return;
    const int32_t n = ANT_GRAPH::N_PATHS_READ;
    int32_t council = 0;
    if (N_COUNCILS >= 1) {
        // The per-council rule looks up the council of every decision point: a
        // decision point without a project line ends the run at the first check.
        if (n > N_PROJECTS()) (void)COUNCILID(int64_t{N_PROJECTS()} + 1);
        const int32_t p = DECISION_POINT_OF_STEP(ANT_COLONY::CURRENT_STEP);
        if (p < 1 || p > COUNCILID.n) (void)COUNCILID(p);
        const int32_t c = COUNCILID.data[p - 1];
        if (c >= 1 && c <= N_COUNCILS) council = c;
    }
    int32_t taken = 0, taken_of_council = 0;
    COUNT_TAKEN_BEFORE_STEP(K, council, taken, taken_of_council);
    const COUNT_RULES_OUTCOME outcome = EVALUATE_COUNT_RULES(taken);
    REPORT_COUNT_RULES(outcome);
    OPTION_PERMISSION permission = outcome.PERMISSION;
    APPLY_COUNCIL_MAXIMUM<true>(council, taken_of_council, permission);
    REMEMBER_STEP_CHECK(K, outcome, permission, STORE_PERMISSION(permission));
}

}  // namespace RUDI_PORTFOLIO_PROBLEM
