#include "portfolio/RUDI_Portfolio_common.h"

#include <limits>

#include "core/modules.h"
#include "core/runtime/freeform.h"

namespace RUDI_PORTFOLIO_PROBLEM {

void READ_PROJECT_TABLE() {
    rt::SeqFile data;
    rt::open_file(data, UNIT_PORTFOLIO_DATA, "RUDI_Portfolio_data.csv", rt::OPEN_KIND::OPEN_OR_CREATE,
                  rt::ACCESS::READ);
    rt::skip_record(data);

    // Every line after the header is a project, a blank one too.
    int32_t n_projects = 0;
    for (;;) {
        rt::ListRead rd;
        rt::read_begin(rd, data, true);
        rt::read_end(rd);
        if (rd.status != 0) break;
        ++n_projects;
    }
    rt::rewind_file(data);

    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    rt::allocate(COUNCILID, "COUNCILID", n_projects);
    rt::allocate(PROJECTID, "PROJECTID", n_projects);
    rt::allocate(BMP_TYPEID, "BMP_TYPEID", n_projects);
    rt::allocate(PROJECT_COSTS, "PROJECT_COSTS", n_obj, n_projects);
    rt::allocate(EXPERT_SCORE, "EXPERT_SCORE", n_projects);

    rt::skip_record(data);
    rt::free_form_line(rt::CONSOLE, "check project costs were read in correctly:");
    for (int32_t p = 1; p <= n_projects; ++p) {
        rt::ListRead rd;
        rt::read_begin(rd, data);
        rt::read_value(rd, COUNCILID(p));
        rt::read_value(rd, PROJECTID(p));
        rt::read_value(rd, BMP_TYPEID(p));
        rt::read_value(rd, EXPERT_SCORE(p));
        for (int32_t o = 1; o <= n_obj; ++o) rt::read_value(rd, PROJECT_COSTS(o, p));
        rt::read_end(rd);

        rt::FreeFormRecord echo;
        rt::record_begin(echo, rt::CONSOLE);
        for (int32_t o = 1; o <= n_obj; ++o) rt::record_real32(echo, PROJECT_COSTS(o, p));
        rt::record_end(echo);
    }
    rt::close_file(data);
}

void READ_PORTFOLIO_LIMITS(rt::SeqFile& constraints) {
    rt::open_file(constraints, UNIT_PORTFOLIO_CONSTRAINTS, "RUDI_Portfolio_constraints.csv",
                  rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::READ);
    rt::read_one(constraints, UNSELECTED_HEURISTIC);
    rt::read_one(constraints, PORTFOLIO_RESERVED_2);
    rt::read_one(constraints, MIN_PROJECTS);
    rt::read_one(constraints, MAX_PROJECTS);
    rt::read_one(constraints, PORTFOLIO_RESERVED_5);
    rt::read_one(constraints, PORTFOLIO_RESERVED_6);
    rt::read_one(constraints, PORTFOLIO_RESERVED_7);
    rt::read_one(constraints, PORTFOLIO_RESERVED_8);
}

int32_t LARGEST_COUNCILID() {
    int32_t m = std::numeric_limits<int32_t>::min();
    for (int32_t p = 1; p <= N_PROJECTS(); ++p)
        if (COUNCILID(p) > m) m = COUNCILID(p);
    return m;
}

void CREATE_PROJ_CON_AND_OPEN_CONSTRAINT_RECORD() {
    rt::allocate(PROJ_CON, "PROJ_CON", N_PROJECTS(), 2);
    rt::open_file(RUN_FILES::CONSTRAINT_RECORD, RUN_FILES::UNIT_CONSTRAINT_RECORD, "constraint_record.txt",
                  rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::WRITE);
}

namespace {

// Counts decision points visited before the current step: all of them, or
// only the one decided at the previous step when the tally covers the rest.
// Every index is checked; the loop is kept free of branches that depend on
// the decisions. Out of line: inside the run driver's constructions the
// checks count from the tally, and only the checks outside one come here.
[[gnu::noinline]] void COUNT_DECIDED(const ANT_RECORD& ant, int32_t first, int32_t last, int32_t council, int32_t& t,
                                     int32_t& tc) {
    const rt::Array1<int32_t>& order = DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER;
    if (last > order.n) (void)order(order.n + 1);
    const int32_t* visited = order.data.get();
    const int32_t* decision = ant.DECISION.data.get();
    const int32_t* council_of = COUNCILID.data.get();
    const int32_t n_decision = ant.DECISION.n, n_council = COUNCILID.n;
    for (int32_t d = first; d <= last; ++d) {
        const int32_t p = visited[d - 1];
        if (p < 1 || p > n_decision) (void)ant.DECISION(p);
        const int32_t is_taken = decision[p - 1] > 1;
        t += is_taken;
        if (council >= 1) {
            if (p > n_council) (void)COUNCILID(p);
            tc += is_taken & (council_of[p - 1] == council);
        }
    }
}

}  // namespace

void REPORT_UNMET_MINIMUM() {
    rt::free_form_line(rt::CONSOLE, "ERROR: there are fewer paths left than able to meet minimum project constraint");
    rt::pause();
}

void START_TALLY(int32_t K) {
    if (TALLY_BY_COUNCIL.n != N_COUNCILS) rt::allocate(TALLY_BY_COUNCIL, "TALLY_BY_COUNCIL", N_COUNCILS);
    for (int32_t c = 1; c <= TALLY_BY_COUNCIL.n; ++c) TALLY_BY_COUNCIL(c) = 0;
    TALLY_ANT = K;
    TALLY_STEP = 1;
    TALLY_TAKEN = 0;
    TALLY_CHECKED_STEP = 0;
    const int32_t n_order = DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER.n;
    bool within = n_order >= 0 && K >= 1 && K <= ANT_COLONY::ANT.n && PROJ_CON.n2 >= 2 && PROJ_CON.n1 >= n_order;
    within = within && ANT_COLONY::ANT.data[K - 1].DECISION.n >= n_order;
    if (N_COUNCILS >= 1)
        within = within && ANT_GRAPH::N_PATHS_READ <= COUNCILID.n && COUNCILID.n >= n_order &&
                 COUNCIL_PROJ_MAX.n >= N_COUNCILS && TALLY_BY_COUNCIL.n >= N_COUNCILS;
    TALLY_WITHIN_BOUNDS = within;
}

void STOP_TALLY() {
    TALLY_ANT = 0;
    TALLY_CHECKED_STEP = 0;
    TALLY_WITHIN_BOUNDS = false;
}

void REMEMBER_STEP_CHECK(int32_t K, const COUNT_RULES_OUTCOME& outcome, const OPTION_PERMISSION& permission,
                         int32_t row) {
    // After a count, the tally stands at the current step exactly when the
    // count came from it.
    const int32_t s = ANT_COLONY::CURRENT_STEP;
    if (TALLY_ANT != K || TALLY_STEP != s) return;
    KEEP_STEP_CHECK(s, outcome, permission, row);
}

bool REPEAT_STEP_CHECK(int32_t K) {
    const int32_t s = ANT_COLONY::CURRENT_STEP;
    if (TALLY_CHECKED_STEP == 0 || TALLY_CHECKED_STEP != s || TALLY_ANT != K) return false;
    COUNT_RULES_OUTCOME outcome;
    outcome.MINIMUM_BINDS = TALLY_CHECKED_MINIMUM_BINDS;
    outcome.MINIMUM_UNMET = TALLY_CHECKED_MINIMUM_UNMET;
    REPORT_COUNT_RULES(outcome);
    const int32_t j = TALLY_CHECKED_ROW;
    if (j >= 1) WRITE_PERMISSION_ROW(j, OPTION_PERMISSION{TALLY_CHECKED_LEAVE_OUT, TALLY_CHECKED_TAKE});
    return true;
}

void COUNT_TAKEN_BEFORE_STEP(int32_t K, int32_t council, int32_t& taken, int32_t& taken_of_council) {
    const ANT_RECORD& ant = ANT_COLONY::ANT(K);
    const int32_t s = ANT_COLONY::CURRENT_STEP;
    if (TALLY_ANT != K || TALLY_STEP > s || (TALLY_STEP < s - 1)) {
        // No tally of this construction: count every decision point visited
        // so far (PATH_ORDER is a permutation, so each is met once).
        int32_t t = 0, tc = 0;
        COUNT_DECIDED(ant, 1, s - 1, council, t, tc);
        taken = t;
        taken_of_council = tc;
        return;
    }
    if (TALLY_STEP == s - 1) {
        // The decision point decided at the previous step joins the tally.
        ADD_TO_TALLY<true>(ant, DECISION_POINT_OF_STEP(s - 1));
        TALLY_STEP = s;
    }
    taken = TALLY_TAKEN;
    taken_of_council = 0;
    if (council >= 1) {
        if (council > TALLY_BY_COUNCIL.n) (void)TALLY_BY_COUNCIL(council);
        taken_of_council = TALLY_BY_COUNCIL.data[council - 1];
    }
}

OPTION_PERMISSION PROJECT_COUNT_RULES(int32_t taken) {
    // The maximum-project rule reads nothing the report changes, so it may be
    // applied before the report is made.
    const COUNT_RULES_OUTCOME outcome = EVALUATE_COUNT_RULES(taken);
    REPORT_COUNT_RULES(outcome);
    return outcome.PERMISSION;
}

int32_t STORE_PERMISSION(const OPTION_PERMISSION& permission) {
    // The rules give every row the same permission except the per-council rule,
    // which depends only on the row's own council, and the transition
    // probabilities read only the row of the decision point being built, right
    // after the check. So only that row is written: every reader sees what a
    // rewrite of the whole table would give it. A decision point without a
    // project line has no row; the caller's read of it ends the run.
    const int32_t j = DECISION_POINT_OF_STEP(ANT_COLONY::CURRENT_STEP);
    if (j < 1 || j > PROJ_CON.n1) return 0;
    // A table without both columns ends the run at the first one it lacks.
    if (PROJ_CON.n2 < 2) (void)PROJ_CON(j, int64_t{PROJ_CON.n2} + 1);
    WRITE_PERMISSION_ROW(j, permission);
    return j;
}

}  // namespace RUDI_PORTFOLIO_PROBLEM
