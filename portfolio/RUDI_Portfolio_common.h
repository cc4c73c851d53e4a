// Parts of the portfolio set-up and permission check that both programs share.
// Each program's RUDI_Portfolio_Problem unit puts them together: the later
// program adds the per-council maxima and the per-council rule.
#pragma once

#include <cstdint>

#include "core/modules.h"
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
inline int32_t DECISION_POINT_OF_STEP(int32_t s) {
    const rt::Array1<int32_t>& order = DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER;
    if (s < 1 || s > order.n) (void)order(s);
    return order.data[s - 1];
}

// Starts the running count of a construction of ant K (the run driver calls it
// before the first step and STOP_TALLY after the last), and finds whether the
// extents that the first check of each step reads hold every index the
// visiting order can name (TALLY_WITHIN_BOUNDS): K within ANT, PATH_ORDER's
// extent within those of the ant's decisions and of the rows of PROJ_CON,
// which has both columns, and with councils, within that of COUNCILID, which
// holds N_PATHS_READ projects, with a maximum and a count for every council.
void START_TALLY(int32_t K);
void STOP_TALLY();

// The projects that ant K took at the decision points it decided before
// CURRENT_STEP: taken is their number, taken_of_council the number of those
// whose COUNCILID is council (only looked up when council is 1 or more). Inside
// a tallied construction the previous step's count is carried on; otherwise
// the decided decision points are counted in one pass.
void COUNT_TAKEN_BEFORE_STEP(int32_t K, int32_t council, int32_t& taken, int32_t& taken_of_council);

// The project-count rules for the taken count at the current step: the
// minimum-project rule and then the maximum-project rule, which overrides it.
struct COUNT_RULES_OUTCOME {
    OPTION_PERMISSION PERMISSION;
    bool MINIMUM_BINDS = false;  // the take is forced
    bool MINIMUM_UNMET = false;  // fewer decision points are left than projects needed
};
inline COUNT_RULES_OUTCOME EVALUATE_COUNT_RULES(int32_t taken) {
    COUNT_RULES_OUTCOME outcome;
    OPTION_PERMISSION& permission = outcome.PERMISSION;
    // The decision being made is not counted among the decision points left.
    const int64_t left = int64_t{ANT_GRAPH::N_PATHS_READ} - ANT_COLONY::CURRENT_STEP;
    const int64_t still_needed = int64_t{MIN_PROJECTS} - taken;
    if (still_needed == left) {
        permission.LEAVE_OUT = 0;
        permission.TAKE = 1;
        outcome.MINIMUM_BINDS = true;
    } else if (still_needed > left) {
        outcome.MINIMUM_UNMET = true;
    }
    if (taken == MAX_PROJECTS) {
        permission.LEAVE_OUT = 1;
        permission.TAKE = 0;
    }
    return outcome;
}

// The message and pause of a minimum that cannot be met. Out of line, so that
// a check that reports nothing saves few registers.
[[gnu::noinline, gnu::cold]] void REPORT_UNMET_MINIMUM();

// What a check does about the minimum-project rule beyond its permission: a
// binding rule raises MIN_CONSTRAINT_TOGGLE, one that cannot be met writes its
// message and pauses.
inline void REPORT_COUNT_RULES(const COUNT_RULES_OUTCOME& outcome) {
    // Raised on every call, so a forced two-option step counts twice; the run
    // driver logs half of it.
    if (outcome.MINIMUM_BINDS) ++MIN_CONSTRAINT_TOGGLE;
    if (outcome.MINIMUM_UNMET) REPORT_UNMET_MINIMUM();
}

// The project-count rules with their report, for the permission of one check.
OPTION_PERMISSION PROJECT_COUNT_RULES(int32_t taken);

// Within a tallied construction, a check of a step after the first repeats
// the first one's outcome: nothing the rules read (the visiting order, the
// ant's decisions before the step, the limits and the councils) changes
// within a step. REMEMBER_STEP_CHECK keeps the outcome of a check whose counts
// came from the tally at the current step (with the permission it stored and
// the row STORE_PERMISSION gave); REPEAT_STEP_CHECK, when it has one for ant K
// at the current step, reports it and stores its permission as the check
// itself would, and is false otherwise.
// The tally of the current construction takes in decision point p of ant,
// decided at the previous step: the project if it was taken, and its
// council's count if its council is one of 1..N_COUNCILS. CHECKED: every
// look-up goes through the checked arrays, so an index beyond an extent ends
// the run at the look-up; unchecked: the caller found p within the extents of
// the ant's decisions and of COUNCILID, and TALLY_BY_COUNCIL holding a count
// for every council.
template <bool CHECKED>
void ADD_TO_TALLY(const ANT_RECORD& ant, int32_t p) {
    if (CHECKED && (p < 1 || p > ant.DECISION.n)) (void)ant.DECISION(p);
    if (ant.DECISION.data[p - 1] > 1) {
        ++TALLY_TAKEN;
        if (N_COUNCILS >= 1) {
            if (CHECKED && p > COUNCILID.n) (void)COUNCILID(p);
            const int32_t c = COUNCILID.data[p - 1];
            if (c >= 1 && c <= N_COUNCILS) {
                if (CHECKED && c > TALLY_BY_COUNCIL.n) (void)TALLY_BY_COUNCIL(c);
                ++TALLY_BY_COUNCIL.data[c - 1];
            }
        }
    }
}

// Writes the permission into row j of PROJ_CON, which has both columns.
inline void WRITE_PERMISSION_ROW(int32_t j, const OPTION_PERMISSION& permission) {
    int32_t* row = &PROJ_CON.data[j - 1];
    row[0] = permission.LEAVE_OUT;
    row[PROJ_CON.n1] = permission.TAKE;
}

// Keeps the outcome of the check of step s for the further checks of the step
// (see REMEMBER_STEP_CHECK).
inline void KEEP_STEP_CHECK(int32_t s, const COUNT_RULES_OUTCOME& outcome, const OPTION_PERMISSION& permission,
                            int32_t row) {
    TALLY_CHECKED_STEP = s;
    TALLY_CHECKED_ROW = row;
    TALLY_CHECKED_LEAVE_OUT = permission.LEAVE_OUT;
    TALLY_CHECKED_TAKE = permission.TAKE;
    TALLY_CHECKED_MINIMUM_BINDS = outcome.MINIMUM_BINDS;
    TALLY_CHECKED_MINIMUM_UNMET = outcome.MINIMUM_UNMET;
}

void REMEMBER_STEP_CHECK(int32_t K, const COUNT_RULES_OUTCOME& outcome, const OPTION_PERMISSION& permission,
                         int32_t row);
bool REPEAT_STEP_CHECK(int32_t K);

// Stores the permission in the row of PATH_ORDER(CURRENT_STEP) and gives the
// row's number, or 0 when the table has no such row.
int32_t STORE_PERMISSION(const OPTION_PERMISSION& permission);

}  // namespace RUDI_PORTFOLIO_PROBLEM
