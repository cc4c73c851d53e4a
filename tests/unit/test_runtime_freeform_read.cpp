// Free-form reading: how reads take lines, separators, null values, the slash,
// malformed values and the end of the file.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/runtime/freeform.h"
#include "tests/unit/test_support.h"

namespace {

using test_support::write_file;
using ::testing::ExitedWithCode;

rt::SeqFile IN;

class RuntimeFreeFormRead : public test_support::ScratchDir {
protected:
    void TearDown() override {
        rt::close_file(IN);
        test_support::ScratchDir::TearDown();
    }
    void open_input(const std::string& text) {
        write_file("in.txt", text);
        rt::open_file(IN, 11, "in.txt", rt::OPEN_KIND::MUST_EXIST, rt::ACCESS::READ);
    }
};

// One read statement of n int32 values into v (entries keep their value when
// the read leaves them unchanged); returns which entries were stored.
std::vector<bool> read_ints(std::vector<int32_t>& v) {
    rt::ListRead rd;
    rt::read_begin(rd, IN);
    std::vector<bool> stored;
    for (int32_t& x : v) stored.push_back(rt::read_value(rd, x));
    rt::read_end(rd);
    return stored;
}

int32_t read_int() {
    std::vector<int32_t> v{-999};
    read_ints(v);
    return v[0];
}

double read_real64() {
    double x = -999.0;
    rt::ListRead rd;
    rt::read_begin(rd, IN);
    rt::read_value(rd, x);
    rt::read_end(rd);
    return x;
}

void skip_line() {
    rt::ListRead rd;
    rt::read_begin(rd, IN);
    rt::read_end(rd);
}

TEST_F(RuntimeFreeFormRead, OneReadTakesTheLinesItNeedsAndDropsTheRestOfItsLastLine) {
    open_input("1 2\n3\n4 5 6 extra words\n7 after the value\n");
    std::vector<int32_t> v(5, 0);
    read_ints(v);
    EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(read_int(), 7);
}

TEST_F(RuntimeFreeFormRead, OneValuePerReadIgnoresLabelsAndPassesOverBlankLines) {
    open_input("20 ants per iteration\n\n   \n\t\n0.5 alpha, the exponent\n1 2 3\n4\n");
    EXPECT_EQ(read_int(), 20);
    EXPECT_EQ(read_real64(), 0.5);
    EXPECT_EQ(read_int(), 1);  // 2 and 3 are dropped with the rest of the line
    EXPECT_EQ(read_int(), 4);
}

TEST_F(RuntimeFreeFormRead, ReadWithNoValuesSkipsExactlyOneLine) {
    open_input("header one\n7 8\n9\n");
    skip_line();
    EXPECT_EQ(read_int(), 7);
    rt::close_file(IN);

    open_input("header\n\n5\n");
    skip_line();
    skip_line();  // the blank line is the one line of this read
    EXPECT_EQ(read_int(), 5);
}

TEST_F(RuntimeFreeFormRead, SeparatorsAreBlanksTabsCommasAndLineEnds) {
    open_input("1\t2,3 ,4\n,5\n");
    // The comma after a line end that followed a value is the separator of that
    // value, not a null value.
    std::vector<int32_t> v(5, 0);
    auto stored = read_ints(v);
    EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(stored, std::vector<bool>(5, true));
}

TEST_F(RuntimeFreeFormRead, NullValuesLeaveTheirItemsUnchanged) {
    struct Case {
        const char* text;
        std::vector<int32_t> expect;
        std::vector<bool> stored;
    } cases[] = {
        {",5,6\n", {-1, 5, 6}, {false, true, true}},
        {"1,,3\n", {1, -1, 3}, {true, false, true}},
        {"1, ,3\n", {1, -1, 3}, {true, false, true}},
        {"1,\n2 3\n", {1, 2, 3}, {true, true, true}},
        {",,,\n", {-1, -1, -1}, {false, false, false}},
    };
    for (const Case& c : cases) {
        open_input(c.text);
        std::vector<int32_t> v(3, -1);
        auto stored = read_ints(v);
        EXPECT_EQ(v, c.expect) << c.text;
        EXPECT_EQ(stored, c.stored) << c.text;
        rt::close_file(IN);
    }
}

TEST_F(RuntimeFreeFormRead, SlashEndsTheReadAndLeavesTheRestUnchanged) {
    open_input("1 / 2 3\n9\n/\n10\n");
    std::vector<int32_t> v(3, -1);
    auto stored = read_ints(v);
    EXPECT_EQ(v, (std::vector<int32_t>{1, -1, -1}));
    EXPECT_EQ(stored, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(read_int(), 9);
    EXPECT_EQ(read_int(), -999);  // the slash line
    EXPECT_EQ(read_int(), 10);
}

TEST_F(RuntimeFreeFormRead, RealsInEveryWrittenForm) {
    struct Case {
        const char* text;
        double expect;
    } cases[] = {
        {"1", 1.0},       {"2.5", 2.5},       {"-.5", -0.5},     {"3.", 3.0},      {"+7", 7.0},
        {"1e3", 1000.0},  {"1.5D2", 150.0},   {"1d-2", 0.01},    {"2E+1", 20.0},   {"-0", -0.0},
        {"Inf", INFINITY}, {"-inf", -INFINITY}, {"Infinity", INFINITY}, {"+INFINITY", INFINITY},
    };
    for (const Case& c : cases) {
        open_input(std::string(c.text) + " label\n");
        double x = read_real64();
        EXPECT_EQ(x, c.expect) << c.text;
        EXPECT_EQ(std::signbit(x), std::signbit(c.expect)) << c.text;
        rt::close_file(IN);
    }
    open_input("nan\n-NaN\n");
    EXPECT_TRUE(std::isnan(read_real64()));
    EXPECT_TRUE(std::isnan(read_real64()));
}

TEST_F(RuntimeFreeFormRead, Real32IsRoundedOnceFromTheText) {
    // Each text goes straight to the nearest float: 16777217 is a tie and
    // takes the even neighbour, and the smallest subnormal does not vanish.
    open_input("0.1 16777217 1e-45\n");
    float a = 0, b = 0, c = 0;
    rt::ListRead rd;
    rt::read_begin(rd, IN);
    rt::read_value(rd, a);
    rt::read_value(rd, b);
    rt::read_value(rd, c);
    rt::read_end(rd);
    EXPECT_EQ(a, 0.1f);
    EXPECT_EQ(b, 16777216.0f);
    EXPECT_GT(c, 0.0f);
}

TEST_F(RuntimeFreeFormRead, Int32RangeEndsAreAccepted) {
    open_input("2147483647 -2147483648 +12\n");
    std::vector<int32_t> v(3, 0);
    read_ints(v);
    EXPECT_EQ(v, (std::vector<int32_t>{INT32_MAX, INT32_MIN, 12}));
}

TEST_F(RuntimeFreeFormRead, CarriageReturnsBelongToTheLineEnd) {
    open_input("5\r\n\r\n6,7\r\n8\r");
    EXPECT_EQ(read_int(), 5);
    std::vector<int32_t> v(2, 0);
    read_ints(v);
    EXPECT_EQ(v, (std::vector<int32_t>{6, 7}));
    EXPECT_EQ(read_int(), 8);
}

TEST_F(RuntimeFreeFormRead, LastLineWithoutLineEndIsRead) {
    open_input("1\n2");
    EXPECT_EQ(read_int(), 1);
    EXPECT_EQ(read_int(), 2);
}

// A malformed value ends the run: a token that is no number at all is a syntax
// error (59), a number of the wrong kind or range a conversion error (64).
TEST_F(RuntimeFreeFormRead, MalformedInt32ValuesEndTheRun) {
    struct Case {
        const char* text;
        int code;
    } cases[] = {
        {"abc", 59},        {"**", 59},          {"-", 59},   {"12abc", 59}, {"alpha 20", 59},
        {"3*5", 59},        {"1.5", 64},         {"1e3", 64}, {"2.", 64},    {"NaN", 64},
        {"2147483648", 64}, {"-2147483649", 64}, {"99999999999999999999", 64},
    };
    for (const Case& c : cases) {
        open_input(std::string(c.text) + "\n");
        EXPECT_EXIT(read_int(), ExitedWithCode(c.code), "stream 11, file \"in.txt\"") << c.text;
        rt::close_file(IN);
    }
}

TEST_F(RuntimeFreeFormRead, MalformedRealValuesEndTheRun) {
    struct Case {
        const char* text;
        int code;
    } cases[] = {
        {"abc", 59}, {"1.5.3", 59}, {".", 59}, {"e5", 59}, {"+", 59}, {"1e", 59}, {"0x10", 59}, {"1e999", 64},
    };
    for (const Case& c : cases) {
        open_input(std::string(c.text) + "\n");
        EXPECT_EXIT(read_real64(), ExitedWithCode(c.code), "") << c.text;
        rt::close_file(IN);
    }
    open_input("1e39\n");
    float f = 0;
    EXPECT_EXIT(
        {
            rt::ListRead rd;
            rt::read_begin(rd, IN);
            rt::read_value(rd, f);
        },
        ExitedWithCode(64), "");
}

// A diagnostic quotes a bad token in at most 40 characters, "..." where it is
// cut, a quote or a backslash after a backslash (two characters), bytes
// outside printable ASCII as \xNN (four).
TEST(QuotedToken, ShortPrintableWholeTheRestCutAndEscaped) {
    const std::string forty(40, '7');
    std::string ff10;
    for (int i = 0; i < 10; ++i) ff10 += "\\xFF";
    const std::string quotes20(20, '"');
    std::string quotes20_shown;
    for (int i = 0; i < 20; ++i) quotes20_shown += "\\\"";
    struct Case {
        std::string token, quoted;
    } cases[] = {
        {"", "\"\""},
        {"x3", "\"x3\""},
        // A quote or a backslash inside the quotes is escaped, so that the
        // quoted text reads back one way: \" and \\ are never the closing
        // quote, and a backslash before x41 is never the byte 0x41.
        {"~!\\\"", "\"~!\\\\\\\"\""},
        {"4\"0\\x41", "\"4\\\"0\\\\x41\""},
        {"\"", "\"\\\"\""},
        {"\\", "\"\\\\\""},
        {"\x01", "\"\\x01\""},
        {"\\x01", "\"\\\\x01\""},
        // An escaped quote or backslash takes two characters of the 40.
        {quotes20, "\"" + quotes20_shown + "\""},
        {quotes20 + "\"", "\"" + quotes20_shown + "...\""},
        {std::string(38, 'y') + "\\", "\"" + std::string(38, 'y') + "\\\\\""},
        {std::string(39, 'y') + "\\", "\"" + std::string(39, 'y') + "...\""},
        {std::string(39, 'y') + "\"", "\"" + std::string(39, 'y') + "...\""},
        {forty, "\"" + forty + "\""},
        {forty + "8", "\"" + forty + "...\""},
        {std::string(1000000, '1'), "\"" + std::string(40, '1') + "...\""},
        {"\xEF\xBB\xBF" "10", "\"\\xEF\\xBB\\xBF10\""},
        {std::string("a\0\x7F\t\x1b", 5), "\"a\\x00\\x7F\\x09\\x1B\""},
        {std::string(10, '\xFF'), "\"" + ff10 + "\""},
        {std::string(11, '\xFF'), "\"" + ff10 + "...\""},
        // An escape that would cross the limit is cut whole.
        {std::string(38, 'y') + "\x01", "\"" + std::string(38, 'y') + "...\""},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::quoted_token(c.token), c.quoted) << c.quoted;
}

// A death-test pattern that matches text as it stands.
std::string literally(const std::string& text) {
    std::string pattern;
    for (char c : text) {
        if (std::strchr("\\.[]()*+?{}|^$", c) != nullptr) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

TEST_F(RuntimeFreeFormRead, DiagnosticsQuoteABadTokenShortened) {
    open_input(std::string(1000000, '9') + " ants\n");
    EXPECT_EXIT(read_int(), ExitedWithCode(64),
                literally("input conversion error: \"" + std::string(40, '9') + "...\" is not an int32 value on line 1"));
    rt::close_file(IN);
    open_input("\n\xEF\xBB\xBF" "2.5\n");
    EXPECT_EXIT(read_real64(), ExitedWithCode(59),
                literally("syntax error in free-form input: \"\\xEF\\xBB\\xBF2.5\" on line 2"));
}

TEST_F(RuntimeFreeFormRead, EarlyEndOfFileEndsTheRun) {
    open_input("");
    EXPECT_EXIT(read_int(), ExitedWithCode(24), "end of file");
    EXPECT_EXIT(skip_line(), ExitedWithCode(24), "end of file");
    rt::close_file(IN);

    open_input("1 2\n\n");
    std::vector<int32_t> v(3, 0);
    EXPECT_EXIT(read_ints(v), ExitedWithCode(24), "end of file");
}

TEST_F(RuntimeFreeFormRead, StatusReadsReportInsteadOfEndingTheRun) {
    struct Case {
        const char* text;
        int status;
        int32_t value;
    } cases[] = {
        {"5\n", 0, 5}, {"", -1, -1}, {"\n\n", -1, -1}, {"abc\n", 1, -1}, {"1.5\n", 1, -1}, {"9999999999\n", 1, -1},
    };
    for (const Case& c : cases) {
        open_input(c.text);
        int32_t x = -1;
        rt::ListRead rd;
        rt::read_begin(rd, IN, true);
        rt::read_value(rd, x);
        rt::read_end(rd);
        EXPECT_EQ(rd.status, c.status) << c.text;
        EXPECT_EQ(x, c.value) << c.text;
        rt::close_file(IN);
    }
}

TEST_F(RuntimeFreeFormRead, StatusReadsCountLinesUntilTheEnd) {
    open_input("1\n2\n\n3 junk\n");
    int lines = 0;
    for (;;) {
        int32_t x = 0;
        rt::ListRead rd;
        rt::read_begin(rd, IN, true);
        rt::read_value(rd, x);
        rt::read_end(rd);
        if (rd.status != 0) {
            EXPECT_EQ(rd.status, -1);
            break;
        }
        ++lines;
    }
    EXPECT_EQ(lines, 3);
}

TEST_F(RuntimeFreeFormRead, ReadOfAFileWhoseOpenFailedIsFileNotFound) {
    EXPECT_EQ(rt::open_file(IN, 12, "missing.txt", rt::OPEN_KIND::MUST_EXIST, rt::ACCESS::READ, true), ENOENT);
    EXPECT_EXIT(read_int(), ExitedWithCode(29), "stream 12, file \"missing.txt\"");

    // A must-exist file that cannot be opened is not found for its reads,
    // whatever the reason; an open-or-create file keeps the reason (30).
    std::filesystem::create_directory("adir.txt");
    EXPECT_NE(rt::open_file(IN, 13, "adir.txt", rt::OPEN_KIND::MUST_EXIST, rt::ACCESS::READ, true), 0);
    EXPECT_EXIT(read_int(), ExitedWithCode(29), "stream 13, file \"adir.txt\"");
    EXPECT_NE(rt::open_file(IN, 14, "adir.txt", rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::READ, true), 0);
    EXPECT_EXIT(read_int(), ExitedWithCode(30), "stream 14, file \"adir.txt\"");
}

}  // namespace
