// The portfolio problem's set-up and permission check. Each program links its
// own variant of these two routines; the parts they share are in
// RUDI_Portfolio_common.h.
#pragma once

#include <cstdint>

namespace RUDI_PORTFOLIO_PROBLEM {

// Loads the project table and the portfolio limits, creates PROJ_CON and opens
// "constraint_record.txt".
void INITIALISE_RUDI_PORTFOLIO_PROBLEM();

// Fills PROJ_CON for the construction step CURRENT_STEP of ant K.
void CHECK_RUDI_PORTFOLIO_CONS(int32_t K);

}  // namespace RUDI_PORTFOLIO_PROBLEM
