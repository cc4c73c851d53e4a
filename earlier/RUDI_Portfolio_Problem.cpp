// The earlier program's portfolio set-up and permission check: the shared
// steps only, without per-council maxima and without the per-council rule.
#include "portfolio/RUDI_Portfolio_Problem.h"

#include "core/modules.h"
#include "portfolio/RUDI_Portfolio_common.h"

namespace RUDI_PORTFOLIO_PROBLEM {

void INITIALISE_RUDI_PORTFOLIO_PROBLEM() {
    READ_PROJECT_TABLE();
    rt::SeqFile constraints;
    READ_PORTFOLIO_LIMITS(constraints);
    // Council maxima a later constraints file carries after the eighth value
    // are never read.
    rt::close_file(constraints);
    CREATE_PROJ_CON_AND_OPEN_CONSTRAINT_RECORD();
}

void CHECK_RUDI_PORTFOLIO_CONS(int32_t K) {
    int32_t taken = 0, no_council = 0;
    COUNT_TAKEN_BEFORE_STEP(K, 0, taken, no_council);
    STORE_PERMISSION(PROJECT_COUNT_RULES(taken));
}

}  // namespace RUDI_PORTFOLIO_PROBLEM
