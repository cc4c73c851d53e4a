// The per-iteration filter into "pareto_store1.txt" and the later program's
// archive filter into "pareto_store3.txt" and "pareto_store2.txt".
#include <chrono>
#include <cmath>
#include <limits>

#include "portfolio/ZEMA_non_dom2.h"
#include "portfolio/ZEMA_non_dom_sort.h"
#include "tests/unit/test_pareto_support.h"

using test_support::lines_of;
using test_support::read_file;
using pareto_test::RECORD;
using test_support::write_file;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Fixture for the filter that reads the ant colony. A test sets the ants, the iteration number and
// ND2_SIZE, opens the store, runs the filter and compares the file with lines built from the same
// ants.
class ParetoIterationFilter : public pareto_test::ScratchDir {
protected:
    // One ant per pure-cost vector; COST differs from PC so that the record
    // shows which is which.
    void set_ants(const std::vector<std::vector<double>>& pcs, int32_t n_paths) {
        const int32_t n = static_cast<int32_t>(pcs.size());
        // With no ants there is no first vector to take the number of objectives from, so 2 is
        // used.
        const int32_t n_obj = pcs.empty() ? 2 : static_cast<int32_t>(pcs[0].size());
        sizes(n_obj, n_paths);
        ACO_PROGRAM_CONTROL::N_ANTS = n;
        rt::allocate(ANT_COLONY::ANT, "ANT", n);
        for (int32_t i = 1; i <= n; ++i) {
            ANT_RECORD& ant = ANT_COLONY::ANT(i);
            rt::allocate(ant.PC, "PC", n_obj);
            rt::allocate(ant.COST, "COST", n_obj);
            rt::allocate(ant.DECISION, "DECISION", n_paths);
            for (int32_t m = 1; m <= n_obj; ++m) {
                // The runtime arrays count from 1 and the vectors from 0, hence the two
                // subtractions.
                ant.PC(m) = pcs[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(m - 1)];
                ant.COST(m) = ant.PC(m) + 100.0;
            }
            // Decisions alternate between 1 and 2 and start differently for neighbouring ants: ant
            // 1 gets 1, 2, 1 and ant 2 gets 2, 1, 2. A record with another ant's decisions
            // therefore shows.
            for (int32_t d = 1; d <= n_paths; ++d) ant.DECISION(d) = 1 + (i + d) % 2;
        }
    }
    // The record that ant i of the current iteration gets.
    RECORD ant_record(int32_t i) {
        const ANT_RECORD& ant = ANT_COLONY::ANT(i);
        // The identifier depends on the iteration alone, so all ants of one iteration share it.
        RECORD r{ACO_PROGRAM_CONTROL::N_ANTS * RUN_COUNTERS::NUM_ITERATIONS, {}, {}, {}};
        for (int32_t m = 1; m <= ANT_GRAPH::N_OBJ; ++m) {
            r.cost.push_back(ant.COST(m));
            r.pure.push_back(ant.PC(m));
        }
        for (int32_t d = 1; d <= ANT_GRAPH::N_PATHS; ++d) r.dec.push_back(ant.DECISION(d));
        return r;
    }
    void open_store1() { open_store(RUN_FILES::PARETO_STORE1, RUN_FILES::UNIT_PARETO_STORE1, "pareto_store1.txt"); }
    std::string store1() {
        // Closing comes before reading, so that the text is complete. The store has to be opened
        // again before another filter run.
        rt::close_file(RUN_FILES::PARETO_STORE1);
        return read_file("pareto_store1.txt");
    }
};

TEST_F(ParetoIterationFilter, WritesTheNonDominatedAntsInAntOrder) {
    set_ants({{4, 1}, {1, 4}, {2, 2}, {3, 3}}, 3);
    RUN_COUNTERS::NUM_ITERATIONS = 3;
    // ND2_SIZE starts at 1 and goes up by one for each record written. Ant 4 with (3,3) falls to
    // ant 3 with (2,2), so three records bring it to 4.
    NON_DOM::ND2_SIZE = 1;
    // The four old lines must be gone afterwards: the expected text is the three new records and
    // nothing else.
    write_file("pareto_store1.txt", "an older interval's records\nmore\nand more\nand more\n");
    open_store1();
    ZEMA_non_dom_sort::NON_DOM_SORT();
    EXPECT_EQ(NON_DOM::ND2_SIZE, 4);
    std::string want = record_line(ant_record(1)) + "\n" + record_line(ant_record(2)) + "\n" +
                       record_line(ant_record(3)) + "\n";
    EXPECT_EQ(store1(), want);
    // Identifier N_ANTS x NUM_ITERATIONS, costs from COST, pure costs from PC.
    EXPECT_EQ(want.substr(0, 60), pareto_test::rj("12", 20) + pareto_test::rj("104.000", 20) +
                                      pareto_test::rj("101.000", 20));
}

TEST_F(ParetoIterationFilter, AppendsIterationAfterIteration) {
    set_ants({{1, 1}, {1, 1}, {NaN, 2}}, 2);
    NON_DOM::ND2_SIZE = 1;
    open_store1();
    std::string want;
    for (int32_t it = 1; it <= 2; ++it) {
        RUN_COUNTERS::NUM_ITERATIONS = it;
        ZEMA_non_dom_sort::NON_DOM_SORT();
        // Equal ants each get a record; the NaN ant never does.
        want += record_line(ant_record(1)) + "\n" + record_line(ant_record(2)) + "\n";
    }
    // Two records in each of two iterations: 1 + 2 x 2 = 5.
    EXPECT_EQ(NON_DOM::ND2_SIZE, 5);
    EXPECT_EQ(store1(), want);
    // Line index 2 is the first record of the second iteration, and its identifier is 3 ants x 2 =
    // 6.
    EXPECT_EQ(lines_of(want)[2].substr(0, 20), pareto_test::rj("6", 20));
}

TEST_F(ParetoIterationFilter, NoAntsWriteNothing) {
    set_ants({}, 2);
    NON_DOM::ND2_SIZE = 1;
    // Opening the store does not empty it. The old text is replaced only once a record is written,
    // so a run without records leaves it alone.
    write_file("pareto_store1.txt", "kept\n");
    open_store1();
    ZEMA_non_dom_sort::NON_DOM_SORT();
    EXPECT_EQ(NON_DOM::ND2_SIZE, 1);
    EXPECT_EQ(store1(), "kept\n");
}

TEST_F(ParetoIterationFilter, MoreThan5000AntsEndTheRunBeforeWriting) {
    std::vector<std::vector<double>> pcs(5001, std::vector<double>{1.0, 2.0});
    set_ants(pcs, 1);
    write_file("pareto_store1.txt", "kept\n");
    // The statement runs in a child process, so the store is opened there and not in the test
    // itself. An exit status keeps the low eight bits, which makes 408 arrive as 152.
    EXPECT_EXIT(
        {
            open_store1();
            ZEMA_non_dom_sort::NON_DOM_SORT();
        },
        ::testing::ExitedWithCode(408 & 0xFF), "NP");
    EXPECT_EQ(read_file("pareto_store1.txt"), "kept\n");
}

class ParetoArchiveFilter : public pareto_test::ScratchDir {
protected:
    static std::string lines(const std::vector<RECORD>& recs) {
        std::string s;
        for (const RECORD& r : recs) s += record_line(r) + "\n";
        return s;
    }
};

// Costs are the pure costs moved by a half, up for the first and down for the second, so a line
// with the two blocks swapped would not match.
RECORD rec(int32_t id, double p1, double p2, int32_t d1 = 1) { return {id, {p1 + 0.5, p2 - 0.5}, {p1, p2}, {d1, 2}}; }

TEST_F(ParetoArchiveFilter, ArchivePassKeepsTheFrontAfterASummaryLine) {
    sizes(2, 2);
    RUN_COUNTERS::NUM_ITERATIONS = 20;
    RUN_COUNTERS::N_ANTS_BUILT = 1000;
    write_file("pareto_store3.txt", "an earlier run's record\n");
    write_file("pareto_store2.txt", "an earlier run's summary\n");
    open_archive_files();
    const RECORD a = rec(100, 1, 5), b = rec(200, 2, 2), c = rec(300, 3, 1), d = rec(400, 2, 3);
    // The second argument picks the kind of pass: 0 writes a summary line before the records in
    // "pareto_store2.txt", and a nonzero value writes the records alone.
    run_archive_filter({a, b, c}, 0);
    run_archive_filter({a, d, b, c}, 0);  // (2,3) falls to (2,2)
    // An archive pass over no records still writes its summary line, with a count of 0, and adds
    // nothing to "pareto_store3.txt".
    run_archive_filter({}, 0);
    close_archive_files();
    EXPECT_EQ(read_file("pareto_store3.txt"), lines({a, b, c}) + lines({a, b, c}));
    EXPECT_EQ(read_file("pareto_store2.txt"), "    3,    0,    0,   20, 1000,\n" + lines({a, b, c}) +
                                                  "    3,    0,    0,   20, 1000,\n" + lines({a, b, c}) +
                                                  "    0,    0,    0,   20, 1000,\n");
}

TEST_F(ParetoArchiveFilter, RepeatedPureCostsKeepTheFirst) {
    sizes(2, 2);
    open_archive_files();
    // A, B, C share pure costs; E repeats a dominated record D and goes with it.
    const RECORD A = rec(1, 2, 2, 1), B = rec(2, 2, 2, 2), C = rec(3, 2.0, 2.0, 2);
    // Zeros of either sign compare equal, so G repeats F although the two are stored differently.
    // F comes first and is the one kept.
    const RECORD D = rec(4, 3, 3), E = rec(5, 3, 3), F = rec(6, -0.0, 9), G = rec(7, 0.0, 9);
    run_archive_filter({A, B, D, C, E}, 0);
    run_archive_filter({F, G}, 1);
    close_archive_files();
    EXPECT_EQ(read_file("pareto_store3.txt"), lines({A}) + lines({F}));
    // The count in the summary line is taken after both removals: of the five records D and E are
    // dominated, B and C are repeats, and 1 is left.
    EXPECT_EQ(read_file("pareto_store2.txt"), "    1,    0,    0,    0,    0,\n" + lines({A}) + lines({F}));
}

TEST_F(ParetoArchiveFilter, FinalPassAppendsWithoutSummaryLine) {
    sizes(2, 2);
    write_file("pareto_store3.txt", "old\n");
    write_file("pareto_store2.txt", "old\n");
    open_archive_files();
    run_archive_filter({}, 1);
    close_archive_files();
    // An empty final front replaces nothing.
    EXPECT_EQ(read_file("pareto_store3.txt"), "old\n");
    EXPECT_EQ(read_file("pareto_store2.txt"), "old\n");

    open_archive_files();
    // The flag 7 acts like the 1 of the other final passes. The first record written replaces the
    // old text.
    run_archive_filter({rec(9, 4, 4)}, 7);
    close_archive_files();
    EXPECT_EQ(read_file("pareto_store3.txt"), lines({rec(9, 4, 4)}));
    EXPECT_EQ(read_file("pareto_store2.txt"), lines({rec(9, 4, 4)}));
}

TEST_F(ParetoArchiveFilter, MoreThan5000RecordsEndTheRunBeforeWriting) {
    sizes(3, 2);
    write_file("pareto_store3.txt", "old3\n");
    write_file("pareto_store2.txt", "old2\n");
    EXPECT_EXIT(
        {
            open_archive_files();
            run_archive_filter(front(5001, 2), 0);
        },
        ::testing::ExitedWithCode(408 & 0xFF), "NP");
    EXPECT_EQ(read_file("pareto_store3.txt"), "old3\n");
    EXPECT_EQ(read_file("pareto_store2.txt"), "old2\n");
}

TEST_F(ParetoArchiveFilter, FullArchiveOf5000Records) {
    sizes(3, 100);
    open_archive_files();
    std::vector<RECORD> recs = front(5000, 100);
    load_archive(recs);
    const auto t0 = std::chrono::steady_clock::now();
    // The filter is called directly after loading, so that the measured time leaves out the
    // loading and the file handling around it. The time is printed and not checked.
    ZEMA_non_dom2::NON_DOM_SORT2();
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("NON_DOM_SORT2 of 5000 records: %.1f ms\n", ms);
    close_archive_files();
    std::vector<std::string> got = lines_of(read_file("pareto_store3.txt"));
    // An ASSERT, because the next checks index into the lines and must not run on a shorter list.
    ASSERT_EQ(got.size(), 5000u);
    EXPECT_EQ(got[4999], record_line(recs[4999]));
    // Identifier and blank take 21 columns, three costs and three pure costs take 6 x 20 = 120,
    // and 100 decisions take 5 each.
    EXPECT_EQ(got[0].size(), 21u + 120u + 500u);
}

}  // namespace
