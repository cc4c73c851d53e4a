// Fixtures shared by the Pareto record and filter tests of both programs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/modules.h"
#include "core/runtime/files.h"
#include "portfolio/Pareto_record.h"

namespace pareto_test {

struct RECORD {
    int32_t id;
    std::vector<double> cost;
    std::vector<double> pure;
    std::vector<int32_t> dec;
};

inline std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// Right-justifies text in width columns.
inline std::string rj(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// Each test runs in a fresh scratch directory with the shared sizes reset.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        char templ[] = "/tmp/quorvix_pareto_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        ASSERT_EQ(chdir(dir.c_str()), 0);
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
        ASSERT_EQ(chdir(old_dir), 0);
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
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

    char old_dir[PATH_MAX] = {};
    std::string dir;
};

}  // namespace pareto_test
