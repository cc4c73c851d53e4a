// The later program's permission check: each portfolio rule, their overriding
// order, the count of forced steps, the unmeetable-minimum message, and the
// check against a direct transcription of the rules on random partial
// portfolios.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>

#include "portfolio/RUDI_Portfolio_Problem.h"
#include "portfolio/RUDI_Portfolio_common.h"
#include "tests/unit/test_rudi_portfolio_support.h"

namespace P = RUDI_PORTFOLIO_PROBLEM;
namespace D = DOMAIN_KNOWLEDGE_OPERATORS;
using test_support::capture_begin;
using test_support::capture_end;
using test_support::ConsoleCapture;
using test_support::count_of;
using test_support::PROMPT;
using portfolio_test::set_up_check;

namespace {

const std::string MESSAGE = " ERROR: there are fewer paths left than able to meet minimum project constraint\n";

// The rules as they read, over the whole table: what the check must leave in
// the row of the decision point being built.
struct LiteralResult {
    int32_t option1, option2;
    int toggles;
    int messages;
};

LiteralResult literal_rules(bool council_rule) {
    const int32_t s = ANT_COLONY::CURRENT_STEP;
    const int32_t n = ANT_GRAPH::N_PATHS_READ;
    const int32_t rows = P::N_PROJECTS();
    std::vector<int32_t> current_projects(static_cast<std::size_t>(n) + 1, 0);
    for (int32_t d = 1; d <= s - 1; ++d) {
        int32_t p = D::PATH_ORDER(d);
        if (ANT_COLONY::ANT(1).DECISION(p) > 1) current_projects[static_cast<std::size_t>(p)] = 1;
    }
    std::vector<int32_t> table(2 * static_cast<std::size_t>(rows) + 2, 1);  // (p, o) at 2p + o - 1
    auto at = [&](int32_t p, int32_t o) -> int32_t& { return table[2 * static_cast<std::size_t>(p) + o - 2]; };
    std::vector<int64_t> council_count;
    if (council_rule) {
        council_count.assign(P::N_COUNCILS > 0 ? static_cast<std::size_t>(P::N_COUNCILS) + 1 : 1, 0);
        for (int32_t c = 1; c <= P::N_COUNCILS; ++c)
            for (int32_t p = 1; p <= n; ++p)
                if (current_projects[static_cast<std::size_t>(p)] > 0 && P::COUNCILID(p) == c)
                    ++council_count[static_cast<std::size_t>(c)];
    }
    int64_t t = 0;
    for (int32_t p = 1; p <= n; ++p) t += current_projects[static_cast<std::size_t>(p)];
    int64_t a = n - s;
    LiteralResult r{0, 0, 0, 0};
    if (int64_t{P::MIN_PROJECTS} - t == a) {
        for (int32_t p = 1; p <= rows; ++p) at(p, 1) = 0, at(p, 2) = 1;
        ++r.toggles;
    } else if (int64_t{P::MIN_PROJECTS} - t > a) {
        ++r.messages;
    }
    if (t == P::MAX_PROJECTS)
        for (int32_t p = 1; p <= rows; ++p) at(p, 1) = 1, at(p, 2) = 0;
    if (council_rule)
        for (int32_t c = 1; c <= P::N_COUNCILS; ++c)
            if (council_count[static_cast<std::size_t>(c)] == P::COUNCIL_PROJ_MAX(c))
                for (int32_t p = 1; p <= n; ++p)
                    if (P::COUNCILID(p) == c) at(p, 1) = 1, at(p, 2) = 0;
    int32_t j = D::PATH_ORDER(s);
    r.option1 = at(j, 1);
    r.option2 = at(j, 2);
    return r;
}

struct CheckOutcome {
    int32_t option1, option2;
    int toggles;
    std::string console;
};

// Runs the check calls times at the current step, as the transition
// probabilities do once per option.
CheckOutcome run_check(int calls = 1) {
    ConsoleCapture c;
    capture_begin(c, 10);
    int32_t before = P::MIN_CONSTRAINT_TOGGLE;
    P::PROJ_CON(D::PATH_ORDER(ANT_COLONY::CURRENT_STEP), 1) = -7;
    P::PROJ_CON(D::PATH_ORDER(ANT_COLONY::CURRENT_STEP), 2) = -7;
    int32_t K = 1;
    for (int i = 0; i < calls; ++i) P::CHECK_RUDI_PORTFOLIO_CONS(K);
    int32_t j = D::PATH_ORDER(ANT_COLONY::CURRENT_STEP);
    CheckOutcome o{P::PROJ_CON(j, 1), P::PROJ_CON(j, 2), P::MIN_CONSTRAINT_TOGGLE - before, ""};
    o.console = capture_end(c);
    return o;
}

// Decides the first steps of the identity order: taken[i] for step i + 1.
void decide(const std::vector<int>& taken) {
    for (std::size_t i = 0; i < taken.size(); ++i)
        ANT_COLONY::ANT(1).DECISION(D::PATH_ORDER(static_cast<int64_t>(i) + 1)) = taken[i] ? 2 : 1;
    ANT_COLONY::CURRENT_STEP = static_cast<int32_t>(taken.size()) + 1;
}

class RudiPortfolioCheck : public portfolio_test::ScratchDir {};

struct RuleCase {
    const char* what;
    int32_t n, min_projects, max_projects;
    std::vector<int32_t> councils, council_max;
    std::vector<int> taken;  // decisions of the steps before the one built
    int32_t option1, option2;
    int toggles;   // over two calls
    int messages;  // over two calls
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.what; }

class RudiPortfolioRules : public portfolio_test::ScratchDir, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RudiPortfolioRules, RowOfTheStepBuilt) {
    const RuleCase& c = GetParam();
    set_up_check(c.n, c.n, c.councils, c.council_max, c.min_projects, c.max_projects);
    decide(c.taken);
    CheckOutcome o = run_check(2);
    EXPECT_EQ(o.option1, c.option1);
    EXPECT_EQ(o.option2, c.option2);
    EXPECT_EQ(o.toggles, c.toggles);
    EXPECT_EQ(count_of(o.console, MESSAGE), c.messages);
    EXPECT_EQ(count_of(o.console, PROMPT), c.messages);
    if (c.messages == 2) {
        EXPECT_EQ(o.console, MESSAGE + PROMPT + "\n" + MESSAGE + PROMPT + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RudiPortfolioRules,
    ::testing::Values(
        RuleCase{"no_rule_binds", 5, 1, 4, {}, {}, {0, 1}, 1, 1, 0, 0},
        // Step 1 of 5: four decision points left.
        RuleCase{"minimum_n_minus_1_forces_at_step_1", 5, 4, -1, {}, {}, {}, 0, 1, 2, 0},
        RuleCase{"minimum_n_cannot_be_met_at_step_1", 5, 5, -1, {}, {}, {}, 1, 1, 0, 2},
        RuleCase{"minimum_forces_once_behind", 5, 3, -1, {}, {}, {0, 1}, 0, 1, 2, 0},
        RuleCase{"minimum_zero_forces_last_when_nothing_taken", 3, 0, -1, {}, {}, {0, 0}, 0, 1, 2, 0},
        RuleCase{"minimum_zero_met_at_last_step", 3, 0, -1, {}, {}, {1, 0}, 1, 1, 0, 0},
        RuleCase{"last_step_with_exactly_minimum_taken", 3, 1, -1, {}, {}, {0, 1}, 0, 1, 2, 0},
        RuleCase{"last_step_below_minimum", 3, 2, -1, {}, {}, {0, 0}, 1, 1, 0, 2},
        RuleCase{"negative_minimum_never_binds", 2, -1, -1, {}, {}, {0}, 1, 1, 0, 0},
        RuleCase{"maximum_zero_forbids_at_step_1", 4, -1, 0, {}, {}, {}, 1, 0, 0, 0},
        RuleCase{"maximum_reached", 5, -1, 2, {}, {}, {1, 0, 1}, 1, 0, 0, 0},
        RuleCase{"maximum_overrides_minimum", 4, 2, 2, {}, {}, {1, 1, 0}, 1, 0, 2, 0},
        RuleCase{"maximum_overrides_unmet_minimum", 4, 9, 1, {}, {}, {1}, 1, 0, 0, 2},
        // Council 2 holds decision points 2 and 4; its maximum 1 is reached.
        RuleCase{"council_at_its_maximum", 5, -1, -1, {1, 2, 1, 2, 1}, {5, 1}, {0, 1, 0}, 1, 0, 0, 0},
        RuleCase{"other_council_unaffected", 5, -1, -1, {1, 2, 2, 2, 1}, {5, 1}, {0, 1, 0, 0}, 1, 1, 0, 0},
        RuleCase{"council_maximum_zero_from_step_1", 3, -1, -1, {1, 1, 1}, {0}, {}, 1, 0, 0, 0},
        RuleCase{"council_overrides_minimum", 4, 3, -1, {1, 2, 1, 1}, {9, 0}, {1}, 1, 0, 2, 0},
        RuleCase{"minimum_forces_outside_full_council", 4, 3, -1, {2, 1, 2, 2}, {9, 1}, {1}, 0, 1, 2, 0},
        RuleCase{"negative_council_maximum_never_binds", 3, -1, -1, {1, 1, 1}, {-1}, {}, 1, 1, 0, 0},
        // A project of council 0 or below belongs to no numbered council.
        RuleCase{"council_zero_not_counted", 3, -1, -1, {0, 0, 0}, {0}, {1}, 1, 1, 0, 0}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.what); });

// Wherever the minimum-project rule bound f times in a construction the
// run driver's halved count is f.
TEST_F(RudiPortfolioCheck, ForcedStepsCountTwiceEach) {
    set_up_check(4, 4, {}, {}, 2, -1);
    for (int32_t s = 1; s <= 4; ++s) {
        ANT_COLONY::CURRENT_STEP = s;
        CheckOutcome o = run_check(2);
        // Free at step 1 (2 needed, 3 left); forced from step 2 on, since
        // taking the project keeps needed and left equal.
        ANT_COLONY::ANT(1).DECISION(s) = o.option1 == 0 ? 2 : 1;
    }
    EXPECT_EQ(P::MIN_CONSTRAINT_TOGGLE, 6);
    EXPECT_EQ(P::MIN_CONSTRAINT_TOGGLE / 2, 3);
    // The portfolio ends with one project more than the minimum.
    int taken = 0;
    for (int32_t p = 1; p <= 4; ++p) taken += ANT_COLONY::ANT(1).DECISION(p) == 2;
    EXPECT_EQ(taken, 3);
}

// Only the decision points before the current step in the visiting order
// count, not the current one's stale decision nor those after it.
TEST_F(RudiPortfolioCheck, CountsFollowTheVisitingOrder) {
    set_up_check(4, 4, {1, 1, 2, 2}, {1, 1}, -1, -1);
    const int32_t order[] = {3, 1, 4, 2};
    for (int i = 0; i < 4; ++i) D::PATH_ORDER(i + 1) = order[i];
    auto& decision = ANT_COLONY::ANT(1).DECISION;
    decision(3) = 1;
    decision(1) = 1;
    decision(4) = 2;  // the stale choice of the decision point being built
    decision(2) = 2;  // not yet visited in this construction
    ANT_COLONY::CURRENT_STEP = 3;
    CheckOutcome o = run_check();
    EXPECT_EQ(o.option1, 1);
    EXPECT_EQ(o.option2, 1);
    decision(3) = 2;  // council 2 now has its one project
    o = run_check();
    EXPECT_EQ(o.option2, 0);
}

// The per-council rule looks up every decision point's council: a decision
// point without a project line ends the run at the first check.
TEST_F(RudiPortfolioCheck, DecisionPointBeyondTheTableWithCouncils) {
    set_up_check(3, 2, {1, 1}, {5}, -1, -1);
    EXPECT_EXIT(
        {
            int32_t K = 1;
            P::CHECK_RUDI_PORTFOLIO_CONS(K);
            rt::finish(0);
        },
        ::testing::ExitedWithCode(408 & 0xFF), "COUNCILID");
}

// The same inside a tallied construction: its extents are not all within
// bounds, so the checked form ends the run at the same look-up.
TEST_F(RudiPortfolioCheck, DecisionPointBeyondTheTableInATalliedConstruction) {
    set_up_check(3, 2, {1, 1}, {5}, -1, -1);
    P::START_TALLY(1);
    EXPECT_FALSE(P::TALLY_WITHIN_BOUNDS);
    EXPECT_EXIT(
        {
            int32_t K = 1;
            P::CHECK_RUDI_PORTFOLIO_CONS(K);
            rt::finish(0);
        },
        ::testing::ExitedWithCode(408 & 0xFF), "COUNCILID");
    P::STOP_TALLY();
}

TEST_F(RudiPortfolioCheck, DecisionPointBeyondTheTableWithoutCouncils) {
    set_up_check(3, 2, {0, 0}, {}, -1, -1);
    P::N_COUNCILS = std::numeric_limits<int32_t>::min();
    ANT_COLONY::CURRENT_STEP = 2;
    CheckOutcome o = run_check();
    EXPECT_EQ(o.option1, 1);
    EXPECT_EQ(o.option2, 1);
}

// Random partial portfolios: the row of the step built, the count and the
// messages equal the rules as written.
TEST_F(RudiPortfolioCheck, MatchesTheRulesAsWritten) {
    std::mt19937 gen(20240611);
    auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    for (int trial = 0; trial < 3000; ++trial) {
        int32_t n = draw(1, 25);
        int32_t n_projects = n + draw(0, 4);
        int32_t councils = draw(-1, 5);
        std::vector<int32_t> ids(static_cast<std::size_t>(n_projects));
        for (auto& id : ids) id = draw(-1, councils < 1 ? 1 : councils);
        std::vector<int32_t> maxima(councils > 0 ? static_cast<std::size_t>(councils) : 0);
        for (auto& m : maxima) m = draw(-1, 4);
        set_up_check(n, n_projects, ids, maxima, draw(-2, n + 2), draw(-1, n + 1));
        if (councils < 1) P::N_COUNCILS = councils;
        std::vector<int32_t> order(static_cast<std::size_t>(n));
        for (int32_t i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i + 1;
        std::shuffle(order.begin(), order.end(), gen);
        for (int32_t i = 1; i <= n; ++i) {
            D::PATH_ORDER(i) = order[static_cast<std::size_t>(i - 1)];
            // Mostly 1 and 2; other values too, since only "greater than 1" takes.
            ANT_COLONY::ANT(1).DECISION(i) = draw(0, 9) == 0 ? draw(-3, 5) : draw(1, 2);
        }
        ANT_COLONY::CURRENT_STEP = draw(1, n);
        LiteralResult want = literal_rules(true);
        CheckOutcome got = run_check(2);
        ASSERT_EQ(got.option1, want.option1) << "trial " << trial;
        ASSERT_EQ(got.option2, want.option2) << "trial " << trial;
        ASSERT_EQ(got.toggles, 2 * want.toggles) << "trial " << trial;
        ASSERT_EQ(count_of(got.console, MESSAGE), 2 * want.messages) << "trial " << trial;
    }
}

// A whole construction with the run driver's running count: at every step the
// check leaves what the rules as written give, while each step's decision
// joins the count only after the step. Odd trials take the checked form of the
// first check of each step, even ones the form for extents found within
// bounds at the start of the construction.
TEST_F(RudiPortfolioCheck, RunningCountOfAConstructionMatchesTheRules) {
    std::mt19937 gen(20261221);
    auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    for (int trial = 0; trial < 600; ++trial) {
        int32_t n = draw(1, 30);
        int32_t councils = draw(0, 4);
        std::vector<int32_t> ids(static_cast<std::size_t>(n));
        // Councils outside 1..councils belong to none.
        for (auto& id : ids) id = draw(-1, councils < 1 ? 1 : councils + 1);
        std::vector<int32_t> maxima(static_cast<std::size_t>(councils));
        for (auto& m : maxima) m = draw(0, 5);
        set_up_check(n, n + draw(0, 2), ids, maxima, draw(0, n + 2), draw(0, n + 1));
        std::vector<int32_t> order(static_cast<std::size_t>(n));
        for (int32_t i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i + 1;
        std::shuffle(order.begin(), order.end(), gen);
        for (int32_t i = 1; i <= n; ++i) {
            D::PATH_ORDER(i) = order[static_cast<std::size_t>(i - 1)];
            // Left from the ant's previous construction: never counted.
            ANT_COLONY::ANT(1).DECISION(i) = draw(1, 2);
        }
        P::START_TALLY(1);
        ASSERT_TRUE(P::TALLY_WITHIN_BOUNDS) << "trial " << trial;
        if (trial % 2 == 1) P::TALLY_WITHIN_BOUNDS = false;
        for (int32_t s = 1; s <= n; ++s) {
            ANT_COLONY::CURRENT_STEP = s;
            LiteralResult want = literal_rules(true);
            CheckOutcome got = run_check(2);
            ASSERT_EQ(got.option1, want.option1) << "trial " << trial << " step " << s;
            ASSERT_EQ(got.option2, want.option2) << "trial " << trial << " step " << s;
            ASSERT_EQ(got.toggles, 2 * want.toggles) << "trial " << trial << " step " << s;
            ASSERT_EQ(count_of(got.console, MESSAGE), 2 * want.messages) << "trial " << trial << " step " << s;
            // The step's choice, as the selection would make it.
            int32_t choice = got.option2 == 0 ? 1 : got.option1 == 0 ? 2 : draw(1, 2);
            ANT_COLONY::ANT(1).DECISION(D::PATH_ORDER(s)) = choice;
        }
        P::STOP_TALLY();
    }
}

// A very large minimum does not overflow the comparison with the projects
// still needed.
TEST_F(RudiPortfolioCheck, ExtremeMinimum) {
    set_up_check(3, 3, {}, {}, std::numeric_limits<int32_t>::min(), -1);
    decide({1, 1});
    CheckOutcome o = run_check();
    EXPECT_EQ(o.toggles, 0);
    EXPECT_EQ(o.console, "");
    P::MIN_PROJECTS = std::numeric_limits<int32_t>::max();
    o = run_check();
    EXPECT_EQ(count_of(o.console, MESSAGE), 1);
}

}  // namespace
