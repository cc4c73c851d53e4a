// The earlier program's archive filter: archive passes as in the later
// program, and the final front written to "final_pareto.csv" alone.
#include <sys/stat.h>

#include "portfolio/ZEMA_non_dom2.h"
#include "tests/unit/test_pareto_support.h"

using test_support::lines_of;
using test_support::read_file;
using pareto_test::RECORD;
using pareto_test::rj;
using test_support::write_file;

namespace {

// Runs the archive filter on small hand-made fronts and compares the files it leaves behind. SetUp
// puts a known text into both archive files before opening them, so a test can tell a file left
// alone from one rewritten. Final passes, run with 1 as the last argument, must leave both
// untouched; the pass run with 0 must replace both and create no final front.
class ParetoEarlierArchiveFilter : public pareto_test::ScratchDir {
protected:
    void SetUp() override {
        pareto_test::ScratchDir::SetUp();
        sizes(2, 3);
        write_file("pareto_store2.txt", "store2 of an earlier run\n");
        write_file("pareto_store3.txt", "store3 of an earlier run\n");
        open_archive_files();
    }
    void expect_archive_files_untouched() {
        // Closed before reading, so that output still held in a buffer would show up in the
        // comparison.
        close_archive_files();
        EXPECT_EQ(read_file("pareto_store2.txt"), "store2 of an earlier run\n");
        EXPECT_EQ(read_file("pareto_store3.txt"), "store3 of an earlier run\n");
    }
    static std::string csv_field(const std::string& text) { return rj(text, 20) + ","; }
};

// Costs and pure costs get the same pair, which is why the expected rows show p1 and p2 twice.
RECORD rec(int32_t id, double p1, double p2, std::vector<int32_t> dec = {2, 1, 2}) {
    return {id, {p1, p2}, {p1, p2}, std::move(dec)};
}

TEST_F(ParetoEarlierArchiveFilter, FinalPassWritesTheFinalFrontFile) {
    RUN_COUNTERS::NUM_ITERATIONS = 50;
    RUN_COUNTERS::N_ANTS_BUILT = 500;
    // The third record falls to the first; the others stand.
    run_archive_filter(
        {rec(600, 12.5, 7.25), rec(700, 1.0, 20.0), rec(800, 13.0, 8.0), rec(900, 20.0, 0.5, {1, 1, 1})}, 1);
    const std::string first = csv_field("600") + csv_field("12.500") + csv_field("7.250") + csv_field("12.500") +
                              csv_field("7.250") + " " + "   2,   1,   2,";
    // Five fields of 20 characters and a comma make 105, the blank 1, and three decisions of 4
    // characters and a comma 15: 121.
    EXPECT_EQ(first.size(), 121u);
    // The summary line holds the 3 surviving records, two zeros, then the iteration and ant
    // counters.
    EXPECT_EQ(read_file("final_pareto.csv"),
              "    3,    0,    0,   50,  500,\n" + first + "\n" + csv_field("700") + csv_field("1.000") +
                  csv_field("20.000") + csv_field("1.000") + csv_field("20.000") + "    2,   1,   2,\n" +
                  csv_field("900") + csv_field("20.000") + csv_field("0.500") + csv_field("20.000") +
                  csv_field("0.500") + "    1,   1,   1,\n");
    expect_archive_files_untouched();
}

TEST_F(ParetoEarlierArchiveFilter, FinalPassReplacesAnOlderLongerFile) {
    // The old file is longer than the new front, so an overwrite without truncation would leave
    // extra lines and fail the size check below.
    write_file("final_pareto.csv", std::string(5000, 'x') + "\nline 2\nline 3\nline 4\nline 5\n");
    RUN_COUNTERS::NUM_ITERATIONS = 1000;
    // Six digits do not fit the five-character field, so the summary line shows asterisks; 1000
    // still fits.
    RUN_COUNTERS::N_ANTS_BUILT = 100000;
    // Equal pure costs: only the first of A, B, C remains.
    run_archive_filter({rec(1, 3.0, 3.0, {1, 1, 1}), rec(2, 3.0, 3.0, {2, 2, 2}), rec(3, 3.0, 3.0, {1, 2, 1})}, 1);
    std::vector<std::string> got = lines_of(read_file("final_pareto.csv"));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "    1,    0,    0, 1000,*****,");
    EXPECT_EQ(got[1].substr(0, 21), csv_field("1"));
    // The last 15 characters are the three decisions, which tell record 1 from its equals in cost.
    EXPECT_EQ(got[1].substr(got[1].size() - 15), "   1,   1,   1,");
    expect_archive_files_untouched();
}

TEST_F(ParetoEarlierArchiveFilter, EmptyFinalPassWritesTheSummaryLineAlone) {
    write_file("final_pareto.csv", "old front\n");
    run_archive_filter({}, 1);
    EXPECT_EQ(read_file("final_pareto.csv"), "    0,    0,    0,    0,    0,\n");
    expect_archive_files_untouched();
}

// Record d (2,3) loses to b (2,2) by a tie in one objective and a lower value in the other. It
// stands ahead of b in the input, so the filter must also drop a record for one that comes later.
TEST_F(ParetoEarlierArchiveFilter, ArchivePassWritesWhatTheLaterProgramWrites) {
    RUN_COUNTERS::NUM_ITERATIONS = 20;
    RUN_COUNTERS::N_ANTS_BUILT = 1000;
    const RECORD a = rec(100, 1, 5), b = rec(200, 2, 2), c = rec(300, 3, 1), d = rec(400, 2, 3);
    run_archive_filter({a, d, b, c}, 0);
    rt::close_file(RUN_FILES::PARETO_STORE2);
    rt::close_file(RUN_FILES::PARETO_STORE3);
    const std::string records = record_line(a) + "\n" + record_line(b) + "\n" + record_line(c) + "\n";
    EXPECT_EQ(read_file("pareto_store3.txt"), records);
    EXPECT_EQ(read_file("pareto_store2.txt"), "    3,    0,    0,   20, 1000,\n" + records);
    struct stat st;
    EXPECT_NE(stat("final_pareto.csv", &st), 0);
}

TEST_F(ParetoEarlierArchiveFilter, FailuresLeaveTheOldFinalFront) {
    write_file("final_pareto.csv", "old front\n");
    // EXPECT_EXIT runs the filter in a child process that shares this directory, so the parent can
    // check the file afterwards. An exit status keeps only the low eight bits: 408 arrives as 152.
    EXPECT_EXIT(run_archive_filter(front(5001, 3), 1), ::testing::ExitedWithCode(408 & 0xFF), "NP");
    EXPECT_EQ(read_file("final_pareto.csv"), "old front\n");

    ASSERT_EQ(unlink("final_pareto.csv"), 0);
    // A directory under the output's name makes opening it for writing fail; the old file has to
    // go first, or mkdir would fail.
    ASSERT_EQ(mkdir("final_pareto.csv", 0755), 0);
    EXPECT_EXIT(run_archive_filter({rec(1, 1, 1)}, 1), ::testing::ExitedWithCode(30),
                "stream 446, file \"final_pareto.csv\"");
    ASSERT_EQ(rmdir("final_pareto.csv"), 0);
}

}  // namespace
