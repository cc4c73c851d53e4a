// Fixtures shared by the Pareto record and filter tests of both programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/modules.h"
#include "core/runtime/files.h"
#include "portfolio/Pareto_record.h"
#include "portfolio/ZEMA_non_dom2.h"
#include "tests/unit/test_support.h"

namespace pareto_test {

struct RECORD {
    int32_t id;
    std::vector<double> cost;
    std::vector<double> pure;
    std::vector<int32_t> dec;
};

// Right-justifies text in width columns.
inline std::string rj(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// Each test runs in a fresh scratch directory with the shared sizes reset.
class ScratchDir : public test_support::ScratchDir {
protected:
    void SetUp() override {
        test_support::ScratchDir::SetUp();
        NON_DOM::ND2_SIZE = 0;
        NON_DOM::FINAL_SORT_FLAG = 0;
        RUN_COUNTERS::NUM_EVALUATIONS_TEMP = 0;
        RUN_COUNTERS::NUM_EVALUATIONS_TOTAL = 0;
        RUN_COUNTERS::NUM_ITERATIONS = 0;
        RUN_COUNTERS::N_ANTS_BUILT = 0;
    }
    void TearDown() override {
        rt::close_file(RUN_FILES::PARETO_STORE1);
        rt::close_file(RUN_FILES::PARETO_STORE2);
        rt::close_file(RUN_FILES::PARETO_STORE3);
        test_support::ScratchDir::TearDown();
    }

    static void sizes(int32_t n_obj, int32_t n_paths) {
        ANT_GRAPH::N_OBJ = n_obj;
        ANT_GRAPH::N_PATHS = n_paths;
        ANT_GRAPH::N_PATHS_READ = n_paths;
    }

    static void open_store(rt::SeqFile& f, int unit, const char* name) {
        rt::open_file(f, unit, name, rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::WRITE);
    }
    static void open_archive_files() {
        open_store(RUN_FILES::PARETO_STORE2, RUN_FILES::UNIT_PARETO_STORE2, "pareto_store2.txt");
        open_store(RUN_FILES::PARETO_STORE3, RUN_FILES::UNIT_PARETO_STORE3, "pareto_store3.txt");
    }

    static void close_archive_files() {
        rt::close_file(RUN_FILES::PARETO_STORE2);
        rt::close_file(RUN_FILES::PARETO_STORE3);
    }

    // Runs the archive filter over recs with the given final-pass flag; the
    // archive keeps its size and the flag its value.
    static void run_archive_filter(const std::vector<RECORD>& recs, int32_t flag) {
        load_archive(recs);
        NON_DOM::FINAL_SORT_FLAG = flag;
        ZEMA_non_dom2::NON_DOM_SORT2();
        EXPECT_EQ(NON_DOM::ND2_SIZE, static_cast<int32_t>(recs.size()));
        EXPECT_EQ(NON_DOM::FINAL_SORT_FLAG, flag);
    }

    // Fills the archive arrays of NON_DOM with the records as the run driver does.
    static void load_archive(const std::vector<RECORD>& recs) {
        const int32_t n = static_cast<int32_t>(recs.size());
        NON_DOM::ND2_SIZE = n;
        rt::allocate(NON_DOM::ND2_COST, "ND2_COST", ANT_GRAPH::N_OBJ, n);
        rt::allocate(NON_DOM::ND2_PURECOST, "ND2_PURECOST", ANT_GRAPH::N_OBJ, n);
        rt::allocate(NON_DOM::ND2_DEC, "ND2_DEC", n, ANT_GRAPH::N_PATHS);
        rt::allocate(NON_DOM::ND2_ANT, "ND2_ANT", n);
        for (int32_t i = 1; i <= n; ++i) {
            const RECORD& r = recs[static_cast<std::size_t>(i - 1)];
            NON_DOM::ND2_ANT(i) = r.id;
            for (int32_t m = 1; m <= ANT_GRAPH::N_OBJ; ++m) {
                NON_DOM::ND2_COST(m, i) = r.cost[static_cast<std::size_t>(m - 1)];
                NON_DOM::ND2_PURECOST(m, i) = r.pure[static_cast<std::size_t>(m - 1)];
            }
            for (int32_t d = 1; d <= ANT_GRAPH::N_PATHS; ++d) NON_DOM::ND2_DEC(i, d) = r.dec[static_cast<std::size_t>(d - 1)];
        }
    }

    // The Pareto record line of r, as the archive filter writes it.
    static std::string record_line(const RECORD& r) {
        rt::Array2<double> cost, pure;
        rt::Array2<int32_t> dec;
        rt::allocate(cost, "cost", ANT_GRAPH::N_OBJ, 1);
        rt::allocate(pure, "pure", ANT_GRAPH::N_OBJ, 1);
        rt::allocate(dec, "dec", 1, ANT_GRAPH::N_PATHS);
        for (int32_t m = 1; m <= ANT_GRAPH::N_OBJ; ++m) {
            cost(m, 1) = r.cost[static_cast<std::size_t>(m - 1)];
            pure(m, 1) = r.pure[static_cast<std::size_t>(m - 1)];
        }
        for (int32_t d = 1; d <= ANT_GRAPH::N_PATHS; ++d) dec(1, d) = r.dec[static_cast<std::size_t>(d - 1)];
        std::string line;
        PARETO_RECORD::FORMAT_PARETO_RECORD(line, r.id, cost, pure, 1, dec, false);
        return line;
    }

    // A set of n mutually non-dominated records on a line of 3 objectives.
    static std::vector<RECORD> front(int32_t n, int32_t n_paths) {
        std::vector<RECORD> v;
        for (int32_t i = 1; i <= n; ++i) {
            double x = i;
            v.push_back({i, {x, 2.0 * n - x, 7.0}, {x, 2.0 * n - x, 7.0}, std::vector<int32_t>(static_cast<std::size_t>(n_paths), 1 + i % 2)});
        }
        return v;
    }
};

}  // namespace pareto_test
