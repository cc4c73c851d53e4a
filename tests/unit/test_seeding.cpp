// Solution seeding: best and second-best seeds with ties, the 1.0e7 ceiling
// and NaN values, the marks and the repeated-project downgrade, the deposits
// and the bonus, the exact report lines, and the runs that end on bad input.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/modules.h"
#include "core/runtime/files.h"
#include "seeding/ZEMA_seeding.h"
#include "tests/unit/test_support.h"

using test_support::capture_begin;
using test_support::capture_end;
using test_support::ConsoleCapture;
using test_support::count_of;
using test_support::PROMPT;
using test_support::read_file;
using test_support::write_file;
using ZEMA_seeding::ZEMA_SEEDING;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const std::string FIRST_MARKER(78, '%');
const std::string SECOND_MARKER = std::string(23, '%') + "  SEED PROJECT  " + std::string(28, '%');
const std::string BEST_HEADING = "! Assessing whether selected path is in best solution \n";
const std::string SECOND_HEADING = "! Assessing whether selected path is in second best solution \n";

// One seed line: objective values, then 70 option codes.
std::string seed_line(const std::vector<std::string>& objectives, const std::vector<int>& codes) {
    std::string line;
    for (const std::string& v : objectives) {
        line += v;
        line += ',';
    }
    for (std::size_t j = 0; j < codes.size(); ++j) {
        if (j) line += ',';
        line += std::to_string(codes[j]);
    }
    line += '\n';
    return line;
}

std::vector<int> codes_all(int c) { return std::vector<int>(70, c); }

// Odd seed projects take their project (code 1), even ones leave it out.
std::vector<int> codes_odd_taken() {
    std::vector<int> c(70);
    for (int j = 1; j <= 70; ++j) c[static_cast<std::size_t>(j - 1)] = j % 2;
    return c;
}

std::string seed_ids(const std::vector<int>& ids) {
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(ids[i]);
    }
    text += '\n';
    return text;
}

// Identifiers 101.. of seed projects 1..70: seed project i is decision point i.
std::vector<int> ids_identity() {
    std::vector<int> ids;
    for (int i = 1; i <= 70; ++i) ids.push_back(100 + i);
    return ids;
}

std::string mark_line(int path, int edge, int objective, int mark) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "seed_path(j) %6d edge %6d objective %6d %%gb(k)=%d\n", path, edge, objective, mark);
    return buf;
}

EDGE_RECORD& edge(int32_t d, int32_t e) { return ANT_GRAPH::PATH(d).EDGE(e); }

class Seeding : public test_support::ScratchDir {
protected:
    void SetUp() override {
        test_support::ScratchDir::SetUp();
        set_up(2, 70, 70);
        // Deposits 0.75 (best), 1.5 (second), 2.25 (both); with three seeds
        // the bonus is exactly 1.
        PARA::DECAY_RATE = 0.75;
        PARA::DEPOSIT_BEST = 1;
        PARA::DEPOSIT_SECOND = 2;
        PARA::TAU0 = 1.0;
    }

    // n_paths decision points of two options, every TAU 1 and every GB 0;
    // project line j carries identifier 100 + j.
    static void set_up(int32_t n_obj, int32_t n_paths, int32_t n_projects) {
        ANT_GRAPH::N_OBJ = n_obj;
        ANT_GRAPH::N_PATHS = n_paths;
        ANT_GRAPH::N_PATHS_READ = n_paths;
        rt::allocate(ANT_GRAPH::PATH, "PATH", n_paths);
        for (int32_t d = 1; d <= n_paths; ++d) {
            PATH_RECORD& path = ANT_GRAPH::PATH(d);
            path.EDGE_COUNT = 2;
            rt::allocate(path.EDGE, "EDGE", 2);
            for (int32_t e = 1; e <= 2; ++e) {
                rt::allocate(path.EDGE(e).TAU, "TAU", n_obj);
                rt::allocate(path.EDGE(e).HEU, "HEU", n_obj);
                for (int32_t k = 1; k <= n_obj; ++k) path.EDGE(e).TAU(k) = 1.0;
            }
        }
        rt::allocate(RUDI_PORTFOLIO_PROBLEM::COUNCILID, "COUNCILID", n_projects);
        rt::allocate(RUDI_PORTFOLIO_PROBLEM::PROJECTID, "PROJECTID", n_projects);
        for (int32_t j = 1; j <= n_projects; ++j) RUDI_PORTFOLIO_PROBLEM::PROJECTID(j) = 100 + j;
    }

    // Runs the seeding with the console in a file and enter_lines empty lines
    // on standard input.
    static std::string run_captured(int enter_lines = 0) {
        ConsoleCapture c;
        capture_begin(c, enter_lines);
        ZEMA_SEEDING();
        return capture_end(c);
    }

    // For a run that ends: the console goes to "console.out" in the child.
    static void run_to_file() {
        const int fo = ::open("console.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fo, 1);
        ::close(fo);
        ZEMA_SEEDING();
        rt::finish(0);
    }
};

// The block of one decision point in a report.
std::string path_block(int n, const std::string& marker, const std::string& gb1, const std::string& gb2,
                       const std::string& tau1, const std::string& tau2) {
    char banner[48];
    std::snprintf(banner, sizeof banner, "!!!!!!!!!! PATH%3d!!!!!!!!!!!!!!!!\n", n);
    std::string text = banner;
    if (!marker.empty()) text += marker + "\n";
    text += "path(i)%edge(1)%gb(:)" + gb1 + "\n";
    text += "path(i)%edge(2)%gb(:)" + gb2 + "\n";
    text += "path(i)%edge(1)%tau(:)" + tau1 + "\n";
    text += "path(i)%edge(2)%tau(:)" + tau2 + "\n";
    return text;
}

// Three seeds (10, 5), (10, 7), (12, 5): the later of two tied seeds is best.
TEST_F(Seeding, ThreeSeedsWorkedCase) {
    write_file("ZEMA_seed_projectID.csv", seed_ids(ids_identity()));
    write_file("ZEMA_seed.csv", seed_line({"10", "5"}, codes_all(0)) + seed_line({"10", "7"}, codes_odd_taken()) +
                                    seed_line({"12", "5"}, codes_all(1)));
    const std::string out = run_captured();

    std::string head =
        "!finding best solution for both objectives\n"
        "best(:)       10.00        5.00\n"
        "best_s(:)        2.00        3.00\n"
        "! finding second best solution for both objectives\n"
        "best_2(:)       12.00        7.00\n"
        "best_s_2(:)        3.00        2.00\n"
        " \n" +
        BEST_HEADING;
    // Seed 2 for objective 1, then seed 3 for objective 2.
    for (int j = 1; j <= 70; ++j) head += mark_line(j, 1 + j % 2, 1, 1);
    for (int j = 1; j <= 70; ++j) head += mark_line(j, 2, 2, 1);
    head += " \n" + SECOND_HEADING;
    // Seed 2 for objective 2 (its odd projects meet seed 3's best marks),
    // then seed 3 for objective 1 (meeting seed 2's best marks on odd ones).
    for (int j = 1; j <= 70; ++j) head += mark_line(j, 1 + j % 2, 2, j % 2 ? 3 : 2);
    for (int j = 1; j <= 70; ++j) head += mark_line(j, 2, 1, j % 2 ? 3 : 2);
    ASSERT_EQ(out.substr(0, head.size()), head);

    // Reports: odd points after the deposits 2.25 (both) on option 2; even
    // points 0.75 (best) on option 1 for objective 1, on option 2 for 2.
    std::string first, second;
    for (int n = 1; n <= 70; ++n) {
        if (n % 2) {
            first += path_block(n, FIRST_MARKER, "      0.00      0.00", "      3.00      3.00",
                                "      1.00      1.00", "      3.25      3.25");
            second += path_block(n, SECOND_MARKER, "      0.00      0.00", "      3.00      3.00",
                                 "      2.00      2.00", "      4.25      4.25");
        } else {
            first += path_block(n, FIRST_MARKER, "      1.00      2.00", "      2.00      1.00",
                                "      1.75      2.50", "      2.50      1.75");
            second += path_block(n, SECOND_MARKER, "      1.00      2.00", "      2.00      1.00",
                                 "      3.75      3.50", "      2.50      2.75");
        }
    }
    EXPECT_EQ(out.substr(head.size()), first + second);
    EXPECT_EQ(count_of(out, PROMPT), 0);
}

struct RankCase {
    const char* name;
    std::vector<std::string> values;  // objective 1 of each seed
    std::string best, best_s, best_2, best_s_2;
    int best_marks, second_marks;
};

// One objective: ties, the 1.0e7 ceiling (equality qualifies), NaN values,
// no qualifying seed (start value shown, seed number 0.00, no marks).
TEST_F(Seeding, BestAndSecondBestRanking) {
    const std::vector<RankCase> cases = {
        {"ceiling", {"1.0e7", "10000000.000001", "NaN"}, "10000000.00", "1.00", "10000000.00", "0.00", 70, 0},
        {"second at ceiling", {"10000000", "5"}, "5.00", "2.00", "10000000.00", "1.00", 70, 70},
        {"none qualifies", {"NaN", "2.0e7"}, "10000000.00", "0.00", "10000000.00", "0.00", 0, 0},
        {"all equal", {"3", "3", "3"}, "3.00", "3.00", "10000000.00", "0.00", 70, 0},
        {"nan is skipped", {"4", "NaN", "6", "6"}, "4.00", "1.00", "6.00", "4.00", 70, 70},
        {"too wide", {"-1.0e10", "-12345678901"}, "************", "2.00", "************", "1.00", 70, 70},
    };
    for (const RankCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_up(1, 70, 70);
        write_file("ZEMA_seed_projectID.csv", seed_ids(ids_identity()));
        std::string seeds;
        for (const std::string& v : c.values) seeds += seed_line({v}, codes_all(1));
        write_file("ZEMA_seed.csv", seeds);
        const std::string out = run_captured();
        auto field = [](const std::string& v) { return std::string(12 - v.size(), ' ') + v; };
        EXPECT_NE(out.find("best(:)" + field(c.best) + "\nbest_s(:)" + field(c.best_s) + "\n"), std::string::npos);
        EXPECT_NE(out.find("best_2(:)" + field(c.best_2) + "\nbest_s_2(:)" + field(c.best_s_2) + "\n"),
                  std::string::npos);
        EXPECT_EQ(count_of(out, "%gb(k)=1"), c.best_marks);
        EXPECT_EQ(count_of(out, "%gb(k)=2") + count_of(out, "%gb(k)=3"), c.second_marks);
        const double expect_gb = c.second_marks ? 3.0 : (c.best_marks ? 1.0 : 0.0);
        EXPECT_EQ(edge(5, 2).GB(1), expect_gb);
        EXPECT_EQ(edge(5, 1).GB(1), 0.0);
    }
}

// No seeds (missing seed file, created empty): the seed points' marks are
// reset, others and the entries above N_OBJ are kept; no mark line; the two
// reports show the same pheromone, markers still on the seed points.
TEST_F(Seeding, NoSeeds) {
    set_up(2, 72, 72);
    std::vector<int> ids = ids_identity();
    ids[69] = 172;  // seed project 70 is decision point 72
    write_file("ZEMA_seed_projectID.csv", seed_ids(ids));
    for (int d : {1, 70, 71, 72}) {
        edge(d, 1).GB(1) = 2.0;
        edge(d, 2).GB(2) = 1.0;
        edge(d, 2).GB(3) = 7.0;
    }
    const std::string out = run_captured();
    EXPECT_TRUE(std::filesystem::exists("ZEMA_seed.csv"));
    EXPECT_EQ(std::filesystem::file_size("ZEMA_seed.csv"), 0u);

    const std::string head =
        "!finding best solution for both objectives\n"
        "best(:) 10000000.00 10000000.00\n"
        "best_s(:)        0.00        0.00\n"
        "! finding second best solution for both objectives\n"
        "best_2(:) 10000000.00 10000000.00\n"
        "best_s_2(:)        0.00        0.00\n"
        " \n" +
        BEST_HEADING + " \n" + SECOND_HEADING;
    ASSERT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(count_of(out, "seed_path"), 0);
    for (int d : {1, 72}) {
        EXPECT_EQ(edge(d, 1).GB(1), 0.0);
        EXPECT_EQ(edge(d, 2).GB(2), 0.0);
        EXPECT_EQ(edge(d, 2).GB(3), 7.0);
    }
    for (int d : {70, 71}) {
        EXPECT_EQ(edge(d, 1).GB(1), 2.0);
        EXPECT_EQ(edge(d, 2).GB(2), 1.0);
    }
    // Point 70 is no seed point: no marker, and its old marks drive no deposit.
    const std::string block70 = path_block(70, "", "      2.00      0.00", "      0.00      1.00",
                                           "      1.00      1.00", "      1.00      1.00");
    EXPECT_EQ(count_of(out, block70), 2);
    EXPECT_EQ(count_of(out, FIRST_MARKER + "\n"), 69);
    EXPECT_EQ(count_of(out, SECOND_MARKER + "\n"), 69);
    EXPECT_EQ(out.find("PATH 71"), std::string::npos);
    EXPECT_EQ(edge(70, 1).TAU(1), 1.0);
}

// One seed: best in every objective, its scaled values are NaN, so no
// message and no bonus; only the best deposits.
TEST_F(Seeding, SingleSeed) {
    write_file("ZEMA_seed_projectID.csv", seed_ids(ids_identity()));
    write_file("ZEMA_seed.csv", seed_line({"4", "9"}, codes_odd_taken()));
    const std::string out = run_captured();
    EXPECT_EQ(count_of(out, "%gb(k)=1"), 140);
    EXPECT_EQ(count_of(out, "%gb(k)=2") + count_of(out, "%gb(k)=3"), 0);
    EXPECT_EQ(count_of(out, "ERROR"), 0);
    EXPECT_EQ(count_of(out, PROMPT), 0);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(edge(1, 2).TAU(k), 1.75);
        EXPECT_EQ(edge(1, 1).TAU(k), 1.0);
        EXPECT_EQ(edge(2, 1).TAU(k), 1.75);
        EXPECT_EQ(edge(2, 2).TAU(k), 1.0);
    }
}

// Two seeds (1, 5) and (3, 2): scaled (0, 1) and (1, 0); each seed earns the
// bonus 0.75 * 1 * 4 / 2 = 1.5 on its best objective.
TEST_F(Seeding, TwoSeedsBonusAndDeposits) {
    write_file("ZEMA_seed_projectID.csv", seed_ids(ids_identity()));
    write_file("ZEMA_seed.csv", seed_line({"1", "5"}, codes_all(0)) + seed_line({"3", "2"}, codes_all(1)));
    run_captured();
    EXPECT_EQ(edge(9, 1).GB(1), 1.0);
    EXPECT_EQ(edge(9, 2).GB(1), 2.0);
    EXPECT_EQ(edge(9, 2).GB(2), 1.0);
    EXPECT_EQ(edge(9, 1).GB(2), 2.0);
    EXPECT_EQ(edge(9, 1).TAU(1), 1.0 + 0.75 + 1.5);
    EXPECT_EQ(edge(9, 2).TAU(1), 1.0 + 1.5);
    EXPECT_EQ(edge(9, 1).TAU(2), 1.0 + 1.5);
    EXPECT_EQ(edge(9, 2).TAU(2), 1.0 + 0.75 + 1.5);

    // Seeds scaled (0, 0) and (1, 1) both earn the bonus on both objectives;
    // the options both chose get mark 3, its two weights summed without
    // int32 overflow.
    set_up(2, 70, 70);
    PARA::DEPOSIT_BEST = 2147483647;
    PARA::DEPOSIT_SECOND = 2147483647;
    PARA::DECAY_RATE = 0.5;
    write_file("ZEMA_seed.csv", seed_line({"1", "1"}, codes_all(1)) + seed_line({"3", "2"}, codes_all(1)));
    run_captured();
    EXPECT_EQ(edge(3, 2).GB(1), 3.0);
    EXPECT_EQ(edge(3, 2).GB(2), 3.0);
    const double both = 0.5 * 4294967294.0;
    const double bonus = ((0.5 * 2147483647.0) * 4.0) / 2.0;
    EXPECT_EQ(edge(3, 2).TAU(1), ((1.0 + both) + bonus) + bonus);
    EXPECT_EQ(edge(3, 2).TAU(2), ((1.0 + both) + bonus) + bonus);
    EXPECT_EQ(edge(3, 1).TAU(1), 1.0);
}

// Four seeds (NaN, 9), (2, 1), (6, 9), (4, 5): a NaN, even the first seed's,
// is left out of its objective's range, so the ranges are 2..6 and 1..9 and
// the scaled values (NaN, 1), (0, 0), (1, 1), (0.5, 0.5). Seed 2 is best and
// seed 4 second best in both objectives, both on option 2 (mark 3). The bonus
// 0.75 * 1 * 4 / 4 goes to seed 1's objective 2 only, to both of the others'.
TEST_F(Seeding, NormalisationRangesLeaveOutNaNValues) {
    write_file("ZEMA_seed_projectID.csv", seed_ids(ids_identity()));
    write_file("ZEMA_seed.csv", seed_line({"NaN", "9"}, codes_all(0)) + seed_line({"2", "1"}, codes_all(1)) +
                                    seed_line({"6", "9"}, codes_all(0)) + seed_line({"4", "5"}, codes_all(1)));
    const std::string out = run_captured();
    EXPECT_EQ(count_of(out, "ERROR"), 0);
    for (int32_t d = 1; d <= 70; ++d) {
        EXPECT_EQ(edge(d, 2).GB(1), 3.0);
        EXPECT_EQ(edge(d, 1).TAU(1), 1.0 + 0.75);
        EXPECT_EQ(edge(d, 1).TAU(2), 1.0 + 0.75 + 0.75);
        EXPECT_EQ(edge(d, 2).TAU(1), 1.0 + 2.25 + 0.75 + 0.75);
        EXPECT_EQ(edge(d, 2).TAU(2), 1.0 + 2.25 + 0.75 + 0.75);
    }
}

// Seed projects 1 and 2 share an identifier: the second entry downgrades the
// 3 that the first left to 2, the point gets its deposits and each rewarded
// seed's bonus twice, and decision point 2 is reported without a marker.
// Seed project 70 is point 72: raised but never reported.
TEST_F(Seeding, RepeatedSeedProjectAndPointAbove70) {
    set_up(1, 72, 72);
    std::vector<int> ids = ids_identity();
    ids[1] = 101;
    ids[69] = 172;
    write_file("ZEMA_seed_projectID.csv", seed_ids(ids));
    std::vector<int> second = codes_all(1);
    second[2] = 0;
    write_file("ZEMA_seed.csv", seed_line({"1"}, codes_all(1)) + seed_line({"2"}, second));
    const std::string out = run_captured();
    EXPECT_NE(out.find(BEST_HEADING + mark_line(1, 2, 1, 1) + mark_line(1, 2, 1, 1) + mark_line(3, 2, 1, 1)),
              std::string::npos);
    EXPECT_NE(out.find(SECOND_HEADING + mark_line(1, 2, 1, 3) + mark_line(1, 2, 1, 2) + mark_line(3, 1, 1, 2)),
              std::string::npos);
    EXPECT_EQ(edge(1, 2).GB(1), 2.0);
    EXPECT_EQ(edge(3, 2).GB(1), 1.0);
    EXPECT_EQ(edge(3, 1).GB(1), 2.0);
    // Scaled values 0 and 1 are each seed's only objective: both earn the
    // bonus 0.75 * 4 / 2 = 1.5.
    EXPECT_EQ(edge(1, 2).TAU(1), 1.0 + 1.5 + 1.5 + 4 * 1.5);
    EXPECT_EQ(edge(3, 2).TAU(1), 1.0 + 0.75 + 1.5);
    EXPECT_EQ(edge(72, 2).TAU(1), 1.0 + 2.25 + 2 * 1.5);
    EXPECT_EQ(out.find("PATH 72"), std::string::npos);
    EXPECT_NE(out.find("!!!!!!!!!! PATH  2!!!!!!!!!!!!!!!!\npath(i)%edge(1)%gb(:)      0.00\n"), std::string::npos);
    EXPECT_NE(out.find("!!!!!!!!!! PATH  1!!!!!!!!!!!!!!!!\n" + SECOND_MARKER + "\n"), std::string::npos);
}

// Report fields: ten asterisks when too wide, NaN right-justified.
TEST_F(Seeding, ReportFieldsTooWideAndNaN) {
    write_file("ZEMA_seed_projectID.csv", seed_ids(ids_identity()));
    edge(4, 1).TAU(1) = 123456789.0;
    edge(4, 1).TAU(2) = NaN;
    edge(4, 2).TAU(1) = -123456.0;
    const std::string out = run_captured();
    EXPECT_EQ(count_of(out, "path(i)%edge(1)%tau(:)**********       NaN\n"), 2);
    EXPECT_EQ(count_of(out, "path(i)%edge(2)%tau(:)-123456.00      1.00\n"), 2);
}

// The range test of the scaled values: message and pause outside [0,1]; NaN
// and the bounds themselves pass.
TEST_F(Seeding, NormalisationMessageAndPause) {
    ConsoleCapture c;
    capture_begin(c, 3);
    for (double v : {0.0, 1.0, NaN, 1.0000000000000002, -1.0e-300, 0.5}) ZEMA_seeding::CHECK_NORMALISED(v);
    const std::string out = capture_end(c);
    const std::string message = " ERROR: Normalised objective value outside [0,1]; subroutine ZEMA_seeding\n";
    EXPECT_EQ(count_of(out, message), 2);
    EXPECT_EQ(count_of(out, PROMPT), 2);
    EXPECT_EQ(out.find(message), 0u);
}

// An identifier that no project line carries ends the run with 408 at the
// reset of the marks, before any report line.
TEST_F(Seeding, UnknownSeedIdentifierEndsBeforeAnyReportLine) {
    std::vector<int> ids = ids_identity();
    ids[40] = 999;
    write_file("ZEMA_seed_projectID.csv", seed_ids(ids));
    write_file("ZEMA_seed.csv", seed_line({"1", "2"}, codes_all(1)));
    EXPECT_EXIT(run_to_file(), ::testing::ExitedWithCode(408 & 0xFF), "");
    EXPECT_EQ(read_file("console.out"), "");
}

// More than 10 objectives: the reset of the marks reaches GB(11).
TEST_F(Seeding, MoreThanTenObjectivesEnds408) {
    set_up(11, 70, 70);
    write_file("ZEMA_seed_projectID.csv", seed_ids(ids_identity()));
    EXPECT_EXIT(run_to_file(), ::testing::ExitedWithCode(408 & 0xFF), "");
    EXPECT_EQ(read_file("console.out"), "");
}

// Sixty decision points: the first report ends at the banner of point 61.
TEST_F(Seeding, FewerThan70DecisionPointsEndsInTheReport) {
    set_up(2, 60, 60);
    std::vector<int> ids;
    for (int i = 1; i <= 70; ++i) ids.push_back(100 + (i - 1) % 60 + 1);
    write_file("ZEMA_seed_projectID.csv", seed_ids(ids));
    write_file("ZEMA_seed.csv", seed_line({"1", "2"}, codes_all(1)));
    EXPECT_EXIT(run_to_file(), ::testing::ExitedWithCode(408 & 0xFF), "");
    const std::string out = read_file("console.out");
    const std::string tail = "path(i)%edge(2)%tau(:)      1.75      1.75\n!!!!!!!!!! PATH 61!!!!!!!!!!!!!!!!\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(count_of(out, "!!!!!!!!!! PATH"), 61);
}

// Input that ends early: a short identifier file, a short seed line, a
// trailing blank line (it counts as a seed); a bad option code of the best
// seed ends at its mark line.
TEST_F(Seeding, BadSeedFilesEndTheRun) {
    struct Case {
        const char* name;
        std::string ids, seeds;
        int status;
    };
    std::vector<int> short_codes = codes_all(0);
    short_codes.pop_back();
    std::vector<int> bad_code = codes_all(0);
    bad_code[5] = 2;
    const std::vector<Case> cases = {
        {"missing identifiers", "", "", 24},
        {"69 identifiers", seed_ids(std::vector<int>(69, 101)), "", 24},
        {"identifier not a number", "x1\n", "", 59},
        {"short seed line", seed_ids(ids_identity()), seed_line({"1", "2"}, short_codes), 24},
        {"trailing blank line", seed_ids(ids_identity()), seed_line({"1", "2"}, codes_all(0)) + "\n", 24},
        {"option code 2", seed_ids(ids_identity()), seed_line({"1", "2"}, bad_code), 408 & 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("ZEMA_seed_projectID.csv");
        std::filesystem::remove("ZEMA_seed.csv");
        if (!c.ids.empty()) write_file("ZEMA_seed_projectID.csv", c.ids);
        if (!c.seeds.empty()) write_file("ZEMA_seed.csv", c.seeds);
        EXPECT_EXIT(run_to_file(), ::testing::ExitedWithCode(c.status), "");
    }
    EXPECT_EQ(count_of(read_file("console.out"), "%gb(k)=1"), 5);
}

}  // namespace
