// The Pareto record and summary line as the archive files hold them, and the
// dominance test and non-dominated selection of both filters.
#include <cmath>
#include <limits>
#include <random>

#include "core/runtime/fields.h"
#include "core/runtime/freeform.h"
#include "tests/unit/test_pareto_support.h"

using pareto_test::RECORD;
using test_support::read_file;
using pareto_test::rj;
using test_support::write_file;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// Fixture for the record format and the selection routines. Tests of the format write lines or
// read them back through "pareto_store1.txt"; tests of the selection fill ND2_PURECOST and look at
// the marks and counters left in NON_DOM.
class ParetoRecord : public pareto_test::ScratchDir {
protected:
    // Writes the records to "pareto_store1.txt" through the record writer and
    // returns the file's text.
    std::string write_records(const std::vector<RECORD>& recs) {
        open_store(RUN_FILES::PARETO_STORE1, RUN_FILES::UNIT_PARETO_STORE1, "pareto_store1.txt");
        load_archive(recs);
        // ND2_SIZE is here the number of loaded records and so the last index, unlike in the
        // iteration filter, where it is one past the records written.
        for (int32_t k = 1; k <= NON_DOM::ND2_SIZE; ++k)
            PARETO_RECORD::WRITE_PARETO_RECORD(RUN_FILES::PARETO_STORE1, NON_DOM::ND2_ANT(k), NON_DOM::ND2_COST,
                                               NON_DOM::ND2_PURECOST, k, NON_DOM::ND2_DEC);
        rt::close_file(RUN_FILES::PARETO_STORE1);
        return read_file("pareto_store1.txt");
    }

    // Holds the last record read. The identifier starts at -1, and the arrays have no size until
    // open_for_reading allocates them.
    struct READ_BACK {
        int32_t id = -1;
        rt::Array1<double> cost, pure;
        rt::Array1<int32_t> dec;
    };
    void open_for_reading(const std::string& text) {
        write_file("pareto_store1.txt", text);
        open_store(RUN_FILES::PARETO_STORE1, RUN_FILES::UNIT_PARETO_STORE1, "pareto_store1.txt");
        // The arrays take their lengths from N_OBJ and N_PATHS, so a test has to call sizes before
        // it opens a file for reading.
        rt::allocate(got.cost, "TEMP1_COST", ANT_GRAPH::N_OBJ);
        rt::allocate(got.pure, "TEMP1_PURECOST", ANT_GRAPH::N_OBJ);
        rt::allocate(got.dec, "TEMP1_DEC", ANT_GRAPH::N_PATHS);
    }
    // Each call takes the next record from where the last one stopped and overwrites what got
    // holds.
    void read_next() {
        PARETO_RECORD::READ_PARETO_RECORD(RUN_FILES::PARETO_STORE1, got.id, got.cost, got.pure, got.dec);
    }
    READ_BACK got;
};

TEST_F(ParetoRecord, LineOfTheTwoObjectiveExample) {
    sizes(2, 3);
    std::string text = write_records({{40, {12.5, 3.25}, {12.5, 3.25}, {2, 1, 2}}});
    std::string want = std::string(18, ' ') + "40" + std::string(14, ' ') + "12.500" + std::string(15, ' ') +
                       "3.250" + std::string(14, ' ') + "12.500" + std::string(15, ' ') + "3.250" + " " +
                       "   2,   1,   2,";
    // 20 for the identifier, 4 x 20 for the costs, one blank, and 3 x 5 for the decisions with
    // their commas.
    EXPECT_EQ(want.size(), 116u);
    EXPECT_EQ(text, want + "\n");
}

TEST_F(ParetoRecord, FieldTextsAndTheirReadBack) {
    sizes(1, 2);
    // cost, field text, value read back
    struct CASE {
        double value;
        std::string text;
        double back;
    };
    // Fields are 20 wide with three decimals. 9.99e15 has 16 digits and with ".000" fills the
    // field exactly. 1e16 has 17 digits and needs 21 columns, as does -1e15 with its sign, so both
    // become asterisks.
    const std::vector<CASE> cases = {
        {0.0004, "0.000", 0.0},
        {-20.25, "-20.250", -20.25},
        {0.0625, "0.062", 0.062},  // an exact tie rounds to even
        {0.1875, "0.188", 0.188},
        {9.99e15, "9990000000000000.000", 9.99e15},
        {1e16, std::string(20, '*'), 0.0},
        {-1e15, std::string(20, '*'), 0.0},
        {NaN, "NaN", NaN},
        {INF, "Infinity", INF},
        {-INF, "-Infinity", -INF},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        std::string line = record_line({7, {c.value}, {c.value}, {1, 2}});
        EXPECT_EQ(line, rj("7", 20) + rj(c.text, 20) + rj(c.text, 20) + "    1,   2,");
        EXPECT_EQ(line.size(), 21u + 40u + 10u);
        // Asterisks cannot be read back as a number; UnreadableRecordsEndTheRun covers such a
        // line. The back value of these two cases is therefore not used.
        if (c.text[0] == '*') continue;
        open_for_reading(line + "\n");
        read_next();
        EXPECT_EQ(got.id, 7);
        for (double v : {got.cost(1), got.pure(1)}) {
            // A NaN is unequal to itself, so EXPECT_EQ would fail even on a correct read.
            if (std::isnan(c.back))
                EXPECT_TRUE(std::isnan(v));
            else
                EXPECT_EQ(v, c.back);
        }
        EXPECT_EQ(got.dec(1), 1);
        EXPECT_EQ(got.dec(2), 2);
    }
}

TEST_F(ParetoRecord, ReadsSeveralLinesAndOneWithoutItsLastComma) {
    sizes(2, 3);
    std::string first = record_line({-5, {1.5, -2.0}, {3.0, 4.125}, {2, 2, 1}});
    std::string second = record_line({60, {0.0, 1.0}, {2.0, 3.0}, {1, 2, 2}});
    second.pop_back();
    open_for_reading(first + "\n" + second + "\n");
    read_next();
    EXPECT_EQ(got.id, -5);
    EXPECT_EQ(got.cost(2), -2.0);
    EXPECT_EQ(got.pure(2), 4.125);
    EXPECT_EQ(got.dec(1), 2);
    EXPECT_EQ(got.dec(3), 1);
    read_next();
    EXPECT_EQ(got.id, 60);
    EXPECT_EQ(got.pure(1), 2.0);
    EXPECT_EQ(got.dec(2), 2);
    EXPECT_EQ(got.dec(3), 2);
}

// A record line cut short anywhere before the end of its last decision field
// (a run killed as it wrote, a file of fewer objectives or decision points)
// is damaged: its missing fields would read as blanks and make up a record.
// Its line number counts the blank lines before it; a carriage return before
// the line end does not lengthen it.
TEST_F(ParetoRecord, RecordCutShortIsDamaged) {
    struct CASE {
        int32_t n_obj, n_paths;
        std::size_t length;  // of the record line, line end aside
        bool reads;
    };
    // A whole record is 20 + 40 * N_OBJ + 1 + 5 * N_PATHS characters, the
    // last of them the comma that may be missing.
    const std::vector<CASE> cases = {
        {2, 3, 116, true}, {2, 3, 115, true},  {2, 3, 114, false}, {2, 3, 111, false}, {2, 3, 101, false},
        {2, 3, 50, false}, {2, 3, 20, false},  {2, 3, 19, false},  {1, 2, 70, true},   {1, 2, 69, false},
        {0, 2, 30, true},  {0, 2, 29, false},  {2, 0, 100, true},  {2, 0, 99, false},  {0, 0, 20, true},
        {0, 0, 19, false}, {-1, 2, 30, true},  {-1, 2, 29, false}, {2, -1, 100, true}, {2, -1, 99, false},
    };
    for (const CASE& c : cases) {
        for (const char* line_end : {"\n", "\r\n", ""}) {
            SCOPED_TRACE(testing::Message() << c.n_obj << " objectives, " << c.n_paths << " decision points, "
                                            << c.length << " characters" << (*line_end == '\r' ? ", CR" : ""));
            sizes(c.n_obj, c.n_paths);
            const std::vector<double> values(c.n_obj > 0 ? static_cast<std::size_t>(c.n_obj) : 0, 2.5);
            const std::vector<int32_t> decisions(c.n_paths > 0 ? static_cast<std::size_t>(c.n_paths) : 0, 1);
            const std::string whole = record_line({31, values, values, decisions});
            ASSERT_LE(c.length, whole.size());
            const std::string text = whole + "\n\n \t\r\n" + whole.substr(0, c.length) + line_end;
            if (c.reads) {
                open_for_reading(text);
                read_next();
                read_next();
                EXPECT_EQ(got.id, 31);
                for (int32_t m = 1; m <= c.n_obj; ++m) EXPECT_EQ(got.pure(m), 2.5);
                for (int32_t d = 1; d <= c.n_paths; ++d) EXPECT_EQ(got.dec(d), 1);
                rt::close_file(RUN_FILES::PARETO_STORE1);
                continue;
            }
            EXPECT_EXIT(
                {
                    open_for_reading(text);
                    read_next();
                    read_next();
                },
                ::testing::ExitedWithCode(64),
                "QUORVIX: error 64: stream 123, file \"pareto_store1.txt\": input conversion error: line 4 is a "
                "damaged Pareto record: it ends before its last decision field\n");
        }
    }
}

// Blank lines (empty, or blanks and tabs only; a carriage return before the
// line end belongs to the line end) are passed over as a free-form read of the
// records' identifiers passes over them: the reads meet the records the count
// found, and nothing but blank lines before the end is the end of the file.
TEST_F(ParetoRecord, BlankLinesArePassedOverAsTheCountPassesOverThem) {
    sizes(2, 3);
    const std::string first = record_line({11, {1.0, -1.0}, {1.0, -1.0}, {2, 2, 2}});
    const std::string second = record_line({12, {2.0, -2.0}, {2.0, -2.0}, {1, 2, 1}});
    // Holds an empty line, one of a blank and a tab, a bare carriage return, and blanks with a
    // carriage return, placed before, between and after the two records.
    const std::string text = "\n \t\n" + first + "\n\n\r\n  \t\r\n" + second + "\n \n\n";
    open_for_reading(text);
    int32_t counted = 0;
    // Counts records by reading just the first value of each as a free-form integer. A nonzero
    // status ends the loop; here that is the end of the file, after the trailing blank lines.
    for (;;) {
        rt::ListRead rd;
        int32_t id = 0;
        rt::read_begin(rd, RUN_FILES::PARETO_STORE1, true);
        rt::read_value(rd, id);
        rt::read_end(rd);
        if (rd.status != 0) break;
        ++counted;
    }
    EXPECT_EQ(counted, 2);
    // The count has used up the file. It is closed and written anew so that the record reads start
    // from its first line.
    rt::close_file(RUN_FILES::PARETO_STORE1);
    open_for_reading(text);
    read_next();
    EXPECT_EQ(got.id, 11);
    read_next();
    EXPECT_EQ(got.id, 12);
    EXPECT_EQ(got.dec(1), 1);
    // What is left is only blank lines. The third read passes over them and meets the end of the
    // file, which has the exit code 24 and not the 64 of a bad record.
    EXPECT_EXIT(read_next(), ::testing::ExitedWithCode(24), "stream 123, file \"pareto_store1.txt\".*end of file");
    // A line holding anything else is a record, and one that does not read
    // as a record ends the run.
    rt::close_file(RUN_FILES::PARETO_STORE1);
    // Only the last carriage return belongs to the line end. The one before it is content, so this
    // line counts as a record and fails to read as one.
    open_for_reading("\r\r\n" + first + "\n");
    EXPECT_EXIT(read_next(), ::testing::ExitedWithCode(64), "stream 123, file \"pareto_store1.txt\"");
}

TEST_F(ParetoRecord, DecisionFieldsReadAsTheFieldReaderReadsThem) {
    sizes(1, 2);
    // Keeps the line up to the first decision: 21 columns for identifier and blank, and 2 x 20 for
    // the one cost and the one pure cost. Each four-column field under test is put in right after
    // it.
    const std::string head = record_line({7, {1.0}, {1.0}, {1, 1}}).substr(0, 21 + 40);
    for (const char* field : {"   2", "   0", "  12", "  -1", " 1 2", "    ", "1   ", "0001", "   9", " 9  "}) {
        SCOPED_TRACE(field);
        // No field in the list stands for -77, so a parser that left the value untouched would be
        // noticed.
        int32_t want = -77;
        // The expected value comes from the runtime's own field reader, so the record reader is
        // held to the same treatment of blanks before, inside and after the digits, and of a field
        // that is all blank.
        ASSERT_TRUE(rt::parse_int_field(field, want));
        open_for_reading(head + field + ",   2,\n");
        read_next();
        EXPECT_EQ(got.dec(1), want);
        EXPECT_EQ(got.dec(2), 2);
        rt::close_file(RUN_FILES::PARETO_STORE1);
    }
}

TEST_F(ParetoRecord, UnreadableRecordsEndTheRun) {
    sizes(2, 3);
    const std::string good = record_line({40, {12.5, 3.25}, {12.5, 3.25}, {2, 1, 2}});
    std::string letters = good;
    // The four columns of the first decision are at offsets 101 to 104, so this replaces its only
    // digit.
    letters[21 + 80 + 3] = 'x';  // inside the first decision
    std::string real_id = good;
    // The identifier is read as an integer, so a number with a decimal point in its columns is an
    // error.
    real_id.replace(0, 20, rj("4.5", 20));
    const std::vector<std::string> bad = {record_line({40, {1e16, 1.0}, {1.0, 1.0}, {2, 1, 2}}), letters, real_id};
    for (const std::string& line : bad) {
        SCOPED_TRACE(line);
        // Each bad line is opened and read in a child process, so one failure cannot disturb the
        // next case.
        EXPECT_EXIT(
            {
                open_for_reading(line + "\n");
                read_next();
            },
            ::testing::ExitedWithCode(64), "stream 123, file \"pareto_store1.txt\"");
    }
    // The first read succeeds, and only the second one ends the run, with the code for the end of
    // the file.
    EXPECT_EXIT(
        {
            open_for_reading(good + "\n");
            read_next();
            read_next();
        },
        ::testing::ExitedWithCode(24), "stream 123, file \"pareto_store1.txt\".*end of file");
}

TEST_F(ParetoRecord, SummaryLine) {
    open_store(RUN_FILES::PARETO_STORE2, RUN_FILES::UNIT_PARETO_STORE2, "pareto_store2.txt");
    RUN_COUNTERS::NUM_ITERATIONS = 20;
    RUN_COUNTERS::N_ANTS_BUILT = 1000;
    PARETO_RECORD::WRITE_SUMMARY_LINE(RUN_FILES::PARETO_STORE2, 3);
    // Summary fields are five wide. 99999 and -9999 just fit, while 100000 and -10000 need six
    // columns and print as asterisks without shifting the fields after them.
    RUN_COUNTERS::N_ANTS_BUILT = 100000;
    RUN_COUNTERS::NUM_EVALUATIONS_TEMP = -9999;
    RUN_COUNTERS::NUM_EVALUATIONS_TOTAL = -10000;
    PARETO_RECORD::WRITE_SUMMARY_LINE(RUN_FILES::PARETO_STORE2, 99999);
    rt::close_file(RUN_FILES::PARETO_STORE2);
    EXPECT_EQ(read_file("pareto_store2.txt"),
              "    3,    0,    0,   20, 1000,\n"
              "99999,-9999,*****,   20,*****,\n");
}

TEST_F(ParetoRecord, DominanceTable) {
    sizes(2, 0);
    // Record 1 is a and record 2 is b. The counter better is the number of objectives in which a
    // is strictly lower, and equal the number in which the two are equal. b dominates a when
    // better is 0 and equal is less than the number of objectives.
    struct CASE {
        double a1, a2, b1, b2;
        bool b_dominates_a;
        int32_t better, equal;
    };
    const std::vector<CASE> cases = {
        {1, 3, 1, 2, true, 0, 1},     // (1,2) dominates (1,3)
        {1, 2, 1, 3, false, 1, 1},    // ... and not the reverse
        {1, 3, 2, 1, false, 1, 0},    // neither way
        {2, 1, 1, 3, false, 1, 0},
        {1, 2, 1, 2, false, 0, 2},    // equal vectors never dominate
        {-0.0, 2, 0.0, 2, false, 0, 2},
        {NaN, 2, NaN, 2, true, 0, 1},  // a NaN dominates itself
        {1, 5, NaN, 5, true, 0, 1},    // and whatever is nowhere lower elsewhere
        {NaN, 5, 1, 5, true, 0, 1},
        {0, 5, NaN, 6, false, 1, 0},
    };
    rt::allocate(NON_DOM::ND2_PURECOST, "ND2_PURECOST", 2, 2);
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a1 << "," << c.a2 << " vs " << c.b1 << "," << c.b2);
        NON_DOM::ND2_PURECOST(1, 1) = c.a1;
        NON_DOM::ND2_PURECOST(2, 1) = c.a2;
        NON_DOM::ND2_PURECOST(1, 2) = c.b1;
        NON_DOM::ND2_PURECOST(2, 2) = c.b2;
        EXPECT_EQ(PARETO_RECORD::DOMINATES(NON_DOM::ND2_PURECOST, 1, 2), c.b_dominates_a);
        EXPECT_EQ(NON_DOM::COUNT_BETTER, c.better);
        EXPECT_EQ(NON_DOM::COUNT_EQUAL, c.equal);
    }
}

TEST_F(ParetoRecord, SelectionCountsEveryDominatingRecord) {
    sizes(2, 0);
    struct CASE {
        std::vector<std::vector<double>> set;
        std::vector<int32_t> np;
    };
    const std::vector<CASE> cases = {
        {{}, {}},
        {{{5, 5}}, {0}},
        {{{NaN, 5}}, {1}},
        {{{NaN, 5}, {1, NaN}}, {2, 2}},
        // (3,3) is dominated by (2,2) only; (4,1),(1,4) stand.
        {{{4, 1}, {1, 4}, {2, 2}, {3, 3}}, {0, 0, 0, 1}},
        // (3,3) is dominated only by (2,2), itself dominated by (1,1): both drop.
        {{{2, 2}, {3, 3}, {1, 1}}, {1, 2, 0}},
        {{{1, 2}, {1, 2}}, {0, 0}},
        // A NaN record pushes out the records that are nowhere lower in the
        // other objectives, and falls to everything.
        {{{NaN, 1}, {2, 1}, {0, 3}}, {2, 1, 1}},
        {{{NaN, 1}, {2, 1}, {0, 0}}, {3, 2, 0}},
    };
    for (const CASE& c : cases) {
        const int32_t n = static_cast<int32_t>(c.set.size());
        rt::allocate(NON_DOM::ND2_PURECOST, "ND2_PURECOST", 2, n);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t m = 1; m <= 2; ++m)
                NON_DOM::ND2_PURECOST(m, i) = c.set[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(m - 1)];
        NON_DOM::NP(1) = 77;
        PARETO_RECORD::SELECT_NON_DOMINATED(NON_DOM::ND2_PURECOST, n);
        for (int32_t i = 1; i <= n; ++i) EXPECT_EQ(NON_DOM::NP(i), c.np[static_cast<std::size_t>(i - 1)]) << n << " " << i;
        if (n == 0) {
            EXPECT_EQ(NON_DOM::NP(1), 77);
        }
    }
}

TEST_F(ParetoRecord, SelectionAgreesWithThePairTestOnTiesAndNaNs) {
    // Few distinct values, signed zeros and NaNs, so that ties and unordered
    // pairs are common; the count must be that of testing every pair.
    const double values[] = {-1.0, -0.0, 0.0, 1.0, 2.0, NaN};
    std::mt19937 gen(12345);
    for (int32_t round = 0; round < 200; ++round) {
        const int32_t n_obj = 1 + round % 4;
        const int32_t n = 1 + static_cast<int32_t>(gen() % 40);
        sizes(n_obj, 0);
        rt::allocate(NON_DOM::ND2_PURECOST, "ND2_PURECOST", n_obj, n);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t m = 1; m <= n_obj; ++m)
                NON_DOM::ND2_PURECOST(m, i) = values[gen() % (round % 3 == 0 ? 6 : 5)];
        PARETO_RECORD::SELECT_NON_DOMINATED(NON_DOM::ND2_PURECOST, n);
        for (int32_t i = 1; i <= n; ++i) {
            int32_t want = 0;
            for (int32_t j = 1; j <= n; ++j) want += PARETO_RECORD::DOMINATES(NON_DOM::ND2_PURECOST, i, j) ? 1 : 0;
            ASSERT_EQ(NON_DOM::NP(i), want) << "round " << round << " record " << i;
        }
    }
}

TEST_F(ParetoRecord, FrontSelectionKeepsWhatThePairTestKeeps) {
    // The filters' selection against the test of every pair, on sets rich in
    // ties, repeated vectors, signed zeros, infinities and NaNs, and on sets of
    // many distinct values; the counters must end as the pair test leaves them.
    const double few[] = {-1.0, -0.0, 0.0, 1.0, 2.0, INF, -INF, NaN};
    std::mt19937_64 gen(2026);
    std::uniform_real_distribution<double> wide(-1000.0, 1000.0);
    for (int32_t round = 0; round < 3000; ++round) {
        const int32_t n_obj = 1 + round % 10;
        const int32_t n = round % 50 == 0 ? 1 + static_cast<int32_t>(gen() % 1200)
                                          : 1 + static_cast<int32_t>(gen() % 60);
        const int32_t kind = round % 5;  // 0: few values; 1: with NaN; 2: wide; 3: repeats of wide; 4: spread of one
        sizes(n_obj, 0);
        rt::allocate(NON_DOM::ND2_PURECOST, "ND2_PURECOST", n_obj, n);
        for (int32_t i = 1; i <= n; ++i) {
            for (int32_t m = 1; m <= n_obj; ++m) {
                double v = 0;
                if (kind == 0) v = few[gen() % 7];
                if (kind == 1) v = few[gen() % 8];
                if (kind == 2) v = wide(gen);
                if (kind == 3) v = i > 1 && gen() % 3 == 0 ? NON_DOM::ND2_PURECOST(m, 1 + gen() % (i - 1)) : wide(gen);
                if (kind == 4) v = m == 1 ? static_cast<double>(i) : -static_cast<double>(i) + static_cast<double>(gen() % 3);
                NON_DOM::ND2_PURECOST(m, i) = v;
            }
            if (kind == 3 && i > 1 && gen() % 4 == 0)  // an exact copy, zeros of either sign
                for (int32_t m = 1; m <= n_obj; ++m) {
                    const double w = NON_DOM::ND2_PURECOST(m, i - 1);
                    NON_DOM::ND2_PURECOST(m, i) = w == 0.0 ? -w : w;
                }
        }
        std::vector<bool> kept(static_cast<std::size_t>(n));
        for (int32_t i = 1; i <= n; ++i) {
            bool dominated = false;
            for (int32_t j = 1; j <= n && !dominated; ++j) dominated = PARETO_RECORD::DOMINATES(NON_DOM::ND2_PURECOST, i, j);
            kept[static_cast<std::size_t>(i - 1)] = !dominated;
        }
        PARETO_RECORD::DOMINATES(NON_DOM::ND2_PURECOST, n, n);
        const int32_t better = NON_DOM::COUNT_BETTER, equal = NON_DOM::COUNT_EQUAL;
        NON_DOM::COUNT_BETTER = NON_DOM::COUNT_EQUAL = -1;
        PARETO_RECORD::MARK_NON_DOMINATED(NON_DOM::ND2_PURECOST, n);
        for (int32_t i = 1; i <= n; ++i)
            ASSERT_EQ(NON_DOM::NP(i) == 0, kept[static_cast<std::size_t>(i - 1)])
                << "round " << round << " record " << i << " of " << n;
        ASSERT_EQ(NON_DOM::COUNT_BETTER, better);
        ASSERT_EQ(NON_DOM::COUNT_EQUAL, equal);
    }
}

TEST_F(ParetoRecord, RepeatsFoundBySortingAreThoseOfComparingWithEveryKeptRecord) {
    // Each record compared with the records kept before it, in order, against
    // the sorted form, on sets rich in repeats, signed zeros and NaNs.
    const double few[] = {-1.0, -0.0, 0.0, 1.0, INF, NaN};
    std::mt19937 gen(99);
    for (int32_t round = 0; round < 2000; ++round) {
        const int32_t n_obj = 1 + round % 5;
        const int32_t n = static_cast<int32_t>(gen() % 50);
        sizes(n_obj, 0);
        rt::allocate(NON_DOM::ND2_PURECOST, "ND2_PURECOST", n_obj, n);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t m = 1; m <= n_obj; ++m)
                NON_DOM::ND2_PURECOST(m, i) = few[gen() % (round % 2 == 0 ? 6 : 5)];
        std::vector<int32_t> kept;
        std::vector<uint8_t> want(static_cast<std::size_t>(n));
        for (int32_t i = 1; i <= n; ++i) {
            bool repeats = false;
            for (int32_t k : kept) {
                int32_t m = 1;
                while (m <= n_obj && NON_DOM::ND2_PURECOST(m, i) == NON_DOM::ND2_PURECOST(m, k)) ++m;
                if ((repeats = m > n_obj)) break;
            }
            if (!repeats) kept.push_back(i);
            want[static_cast<std::size_t>(i - 1)] = repeats ? 0 : 1;
        }
        rt::Array1<uint8_t> KEEP;
        PARETO_RECORD::MARK_FIRST_OF_EQUALS(NON_DOM::ND2_PURECOST, n, KEEP);
        ASSERT_EQ(KEEP.n, n);
        for (int32_t i = 1; i <= n; ++i) ASSERT_EQ(KEEP(i), want[static_cast<std::size_t>(i - 1)]) << "round " << round << " record " << i;
    }
}

TEST_F(ParetoRecord, FrontSelectionOfMoreThan5000RecordsEndsTheRun) {
    sizes(2, 0);
    rt::allocate(NON_DOM::ND2_PURECOST, "ND2_PURECOST", 2, 5001);
    EXPECT_EXIT(PARETO_RECORD::MARK_NON_DOMINATED(NON_DOM::ND2_PURECOST, 5001), ::testing::ExitedWithCode(408 & 0xFF),
                "index 5001 is outside the bounds 1:5000 of NP");
}

TEST_F(ParetoRecord, SelectionOfMoreThan5000RecordsEndsTheRun) {
    sizes(1, 0);
    rt::allocate(NON_DOM::ND2_PURECOST, "ND2_PURECOST", 1, 5001);
    EXPECT_EXIT(PARETO_RECORD::SELECT_NON_DOMINATED(NON_DOM::ND2_PURECOST, 5001), ::testing::ExitedWithCode(408 & 0xFF),
                "index 5001 is outside the bounds 1:5000 of NP");
}

}  // namespace
