// Parts of the portfolio set-up and permission check that both programs share.
// Each program's RUDI_Portfolio_Problem unit puts them together: the later
// program adds the per-council maxima and the per-council rule.
#pragma once

#include <cstdint>

#include "core/runtime/files.h"

namespace RUDI_PORTFOLIO_PROBLEM {

inline constexpr int UNIT_PORTFOLIO_DATA = 8935;
inline constexpr int UNIT_PORTFOLIO_CONSTRAINTS = 6845;

// ---- Set-up ----

// Reads "RUDI_Portfolio_data.csv" into the project arrays (one project per line
// after the header) and echoes every project's costs on the console.
void READ_PROJECT_TABLE();

// Opens "RUDI_Portfolio_constraints.csv" on constraints and reads its first
// eight values; the file is left open for whatever the program reads after them.
void READ_PORTFOLIO_LIMITS(rt::SeqFile& constraints);

// The largest COUNCILID; the smallest int32 when there are no projects.
int32_t LARGEST_COUNCILID();

// Creates PROJ_CON (one row per project, two options) and opens
// "constraint_record.txt" for the run driver's per-ant lines.
void CREATE_PROJ_CON_AND_OPEN_CONSTRAINT_RECORD();

// ---- Permission check ----

// The permission of the two options of the decision point being built.
struct OPTION_PERMISSION {
    int32_t LEAVE_OUT = 1;  // option 1
    int32_t TAKE = 1;       // option 2
};

// PATH_ORDER(s): the decision point visited at step s.
int32_t DECISION_POINT_OF_STEP(int32_t s);

// Starts the running count of a construction of ant K (the run driver calls it
// before the first step and STOP_TALLY after the last).
void START_TALLY(int32_t K);
void STOP_TALLY();

// The projects that ant K took at the decision points it decided before
// CURRENT_STEP: taken is their number, taken_of_council the number of those
// whose COUNCILID is council (only looked up when council is 1 or more). Inside
// a tallied construction the previous step's count is carried on; otherwise
// the decided decision points are counted in one pass.
void COUNT_TAKEN_BEFORE_STEP(int32_t K, int32_t council, int32_t& taken, int32_t& taken_of_council);

// Within a tallied construction, the counts of the current step once a check
// of that step has found them: the step's further checks (one per option)
// recall them instead of counting again, since nothing they are counted from
// (the visiting order, the ant's earlier decisions, the councils and their
// maxima) changes within a step. RECALL_STEP_COUNTS is false when there is
// nothing to recall; REMEMBER_STEP_COUNTS keeps counts only when they are the
// tally's own.
struct STEP_COUNTS {
    int32_t TAKEN = 0;          // projects taken before the step
    bool COUNCIL_FULL = false;  // the step's council has reached its maximum
};
bool RECALL_STEP_COUNTS(int32_t K, STEP_COUNTS& counts);
void REMEMBER_STEP_COUNTS(int32_t K, const STEP_COUNTS& counts);

// The minimum-project rule (with its count in MIN_CONSTRAINT_TOGGLE and its
// message and pause) and then the maximum-project rule, which overrides it.
OPTION_PERMISSION PROJECT_COUNT_RULES(int32_t taken);

// Stores the permission in the row of PATH_ORDER(CURRENT_STEP).
void STORE_PERMISSION(const OPTION_PERMISSION& permission);

}  // namespace RUDI_PORTFOLIO_PROBLEM
