// Scratch directories and shared-state set-up for the tests of the portfolio
// problem (both programs' test binaries include this).
#pragma once

#include <cstdint>
#include <vector>

#include "core/modules.h"
#include "core/runtime/files.h"
#include "tests/unit/test_support.h"

namespace portfolio_test {

// A scratch directory whose portfolio output files are closed at the end.
class ScratchDir : public test_support::ScratchDir {
protected:
    void TearDown() override {
        rt::close_file(RUN_FILES::CONSTRAINT_RECORD);
        rt::close_file(RUN_FILES::SOLUTION_STORAGE);
        test_support::ScratchDir::TearDown();
    }
};

// A colony of one ant over n decision points with a project table of
// n_projects rows (councils as given, rows beyond them council 0).
inline void set_up_check(int32_t n, int32_t n_projects, const std::vector<int32_t>& councils,
                         const std::vector<int32_t>& council_max, int32_t min_projects, int32_t max_projects) {
    namespace P = RUDI_PORTFOLIO_PROBLEM;
    ANT_GRAPH::N_PATHS_READ = n;
    ANT_GRAPH::N_PATHS = n;
    rt::allocate(ANT_COLONY::ANT, "ANT", 1);
    rt::allocate(ANT_COLONY::ANT(1).DECISION, "DECISION", n);
    rt::allocate(DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER, "PATH_ORDER", n);
    for (int32_t i = 1; i <= n; ++i) {
        DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER(i) = i;
        ANT_COLONY::ANT(1).DECISION(i) = 1;
    }
    rt::allocate(P::COUNCILID, "COUNCILID", n_projects);
    for (int32_t p = 1; p <= n_projects && p <= static_cast<int32_t>(councils.size()); ++p)
        P::COUNCILID(p) = councils[static_cast<std::size_t>(p - 1)];
    P::N_COUNCILS = static_cast<int32_t>(council_max.size());
    rt::allocate(P::COUNCIL_PROJ_MAX, "COUNCIL_PROJ_MAX", P::N_COUNCILS);
    for (int32_t c = 1; c <= P::N_COUNCILS; ++c) P::COUNCIL_PROJ_MAX(c) = council_max[static_cast<std::size_t>(c - 1)];
    rt::allocate(P::PROJ_CON, "PROJ_CON", n_projects, 2);
    P::MIN_PROJECTS = min_projects;
    P::MAX_PROJECTS = max_projects;
    P::MIN_CONSTRAINT_TOGGLE = 0;
    ANT_COLONY::CURRENT_STEP = 1;
}

}  // namespace portfolio_test
