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

void CHECK_RUDI_PORTFOLIO_CONS(int32_t K) {
    if (REPEAT_STEP_CHECK(K)) return;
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
    // A council at its maximum keeps its further projects out, whatever the
    // project-count rules said.
    if (council >= 1 && council > COUNCIL_PROJ_MAX.n) (void)COUNCIL_PROJ_MAX(council);
    if (council >= 1 && taken_of_council == COUNCIL_PROJ_MAX.data[council - 1]) {
        permission.LEAVE_OUT = 1;
        permission.TAKE = 0;
    }
    REMEMBER_STEP_CHECK(K, outcome, permission, STORE_PERMISSION(permission));
}

}  // namespace RUDI_PORTFOLIO_PROBLEM
