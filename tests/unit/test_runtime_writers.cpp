// Output layouts: free-form fields and records, fixed-layout fields and their
// readers.
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/runtime/fields.h"
#include "core/runtime/freeform.h"
#include "tests/unit/test_support.h"

namespace {

using test_support::read_file;

// A field is 15 columns with seven significant digits. The last four columns hold the exponent or
// stay blank, so both forms line up. Values from 0.1 up to but not including 1.0e7 take the plain
// form: 9999999 still fits it, while 12345678 has eight digits and becomes 1.234568E+07. Zero is
// plain too, and negative zero keeps its sign.
TEST(RuntimeWriters, Real32FreeFormFields) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {
        {0.25f, "  0.2500000    "},
        {1.0f, "   1.000000    "},
        {0.0f, "   0.000000    "},
        {-0.0f, "  -0.000000    "},
        {1234567.0f, "   1234567.    "},
        {-2030328.125f, "  -2030328.    "},
        {1.0e-8f, "   1.000000E-08"},
        {12345678.0f, "   1.234568E+07"},
        {0.1f, "  0.1000000    "},
        {0.099999994f, "   9.999999E-02"},  // below 0.1 after rounding to 7 digits
        {9999999.0f, "   9999999.    "},
        {1.0e7f, "   1.000000E+07"},
        {-1.5f, "  -1.500000    "},
        {99999.99f, "   99999.99    "},
        {3.4028235e38f, "   3.402823E+38"},
        {1.0e-45f, "   1.401298E-45"},
        {std::numeric_limits<float>::quiet_NaN(), "            NaN"},
        {std::numeric_limits<float>::infinity(), "       Infinity"},
        {-std::numeric_limits<float>::infinity(), "      -Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::format_real32(c.v), c.text) << c.v;
}

// These fields have 24 columns and 15 significant digits. The form is chosen after rounding, so a
// value just under a limit can cross it. A three-digit exponent such as E-300 takes five columns
// and costs one leading blank, so the width does not change.
TEST(RuntimeWriters, Real64FreeFormFields) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0.25, "   0.250000000000000    "},
        {1.0, "    1.00000000000000    "},
        {0.0, "    0.00000000000000    "},
        {-0.0, "   -0.00000000000000    "},
        {1.0 / 3.0, "   0.333333333333333    "},
        {-2.5, "   -2.50000000000000    "},
        {123456789012345.0, "    123456789012345.    "},
        {999999999999999.9, "    1.00000000000000E+15"},  // rounds up to 10^15
        {0.09999999999999999, "   0.100000000000000    "},  // rounds up to 0.1
        {1e-300, "   1.00000000000000E-300"},
        {-1.5e-5, "   -1.50000000000000E-05"},
        {std::numeric_limits<double>::quiet_NaN(), "                     NaN"},
        {-std::numeric_limits<double>::infinity(), "               -Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::format_real64(c.v), c.text) << c.v;
}

// The tests that write out.txt need a fixture, and googletest does not let TEST and TEST_F share a
// suite name, so they cannot join RuntimeWriters.
class RuntimeRecords : public test_support::ScratchDir {};

// One handle serves the whole file, so a test must close it before the next open.
rt::SeqFile OUT;

// Writes one free-form record built by fill into a file and returns the text.
template <class Fill>
std::string record_text_of(Fill fill) {
    // A test may call this several times with the same file name and expects only the newest
    // record, so this open has to replace the earlier content.
    rt::open_file(OUT, 40, "out.txt", rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::WRITE);
    rt::FreeFormRecord r;
    rt::record_begin(r, OUT);
    fill(r);
    rt::record_end(r);
    // read_file goes through a stream of its own, so the record must be finished and the file
    // closed before the text is read back.
    rt::close_file(OUT);
    return read_file("out.txt");
}

// The record starts with one blank, then an int32 takes 12 columns: 1 + 12 = 13 for the zero.
// INT32_MIN needs 11 characters, so even the longest int32 keeps a blank before it.
TEST_F(RuntimeRecords, Int32FieldsAndTheirLeadingBlank) {
    EXPECT_EQ(record_text_of([](rt::FreeFormRecord& r) { rt::record_int(r, 0); }), "            0\n");
    EXPECT_EQ(record_text_of([](rt::FreeFormRecord& r) {
                  rt::record_int(r, INT32_MIN);
                  rt::record_int(r, 42);
              }),
              "  -2147483648          42\n");
}

// A line holds its leading blank plus whole fields, and a field is never split. 1 + 5 * 15 = 76
// fits but a sixth real32 would reach 91; 1 + 6 * 12 = 73 fits but a seventh int32 would reach 85;
// a fourth real64 would reach 97. The continuation line gets a leading blank of its own.
TEST_F(RuntimeRecords, LinesWrapBeforeColumn80) {
    // Five real32 fill 76 columns, six int32 73, three real64 73.
    std::string real32_lines = record_text_of([](rt::FreeFormRecord& r) {
        for (int i = 0; i < 7; ++i) rt::record_real32(r, 1.0f);
    });
    std::string f32 = "   1.000000    ";
    EXPECT_EQ(real32_lines, " " + f32 + f32 + f32 + f32 + f32 + "\n " + f32 + f32 + "\n");

    std::string int_lines = record_text_of([](rt::FreeFormRecord& r) {
        for (int i = 1; i <= 7; ++i) rt::record_int(r, i);
    });
    EXPECT_EQ(int_lines,
              "            1           2           3           4           5           6\n"
              "            7\n");

    std::string f64 = "    1.00000000000000    ";
    std::string real64_lines = record_text_of([](rt::FreeFormRecord& r) {
        for (int i = 0; i < 4; ++i) rt::record_real64(r, 1.0);
    });
    EXPECT_EQ(real64_lines, " " + f64 + f64 + f64 + "\n " + f64 + "\n");

    // A mixed record: the int32 field that would reach column 88 starts a line.
    std::string mixed = record_text_of([](rt::FreeFormRecord& r) {
        for (int i = 0; i < 5; ++i) rt::record_real32(r, 0.0f);
        rt::record_int(r, 9);
    });
    // The first line repeats the layout of the real32 case, so only the text from the first line
    // end onwards is compared.
    EXPECT_EQ(mixed.substr(mixed.find('\n')), "\n            9\n");
}

// In the first record the 12 blanks before the 3 are the one that ends the text and 11 of the
// int32 field. In the second, the five blanks before alpha are the four empty exponent columns and
// the separator; beta follows text and gets none.
TEST_F(RuntimeRecords, TextAfterANumberGetsOneBlankANumberAfterTextNone) {
    EXPECT_EQ(record_text_of([](rt::FreeFormRecord& r) {
                  rt::record_text(r, "Iteration ");
                  rt::record_int(r, 3);
                  rt::record_text(r, ", ");
              }),
              " Iteration            3 , \n");
    EXPECT_EQ(record_text_of([](rt::FreeFormRecord& r) {
                  rt::record_real32(r, 0.5f);
                  rt::record_text(r, "alpha");
                  rt::record_text(r, "beta");
              }),
              "   0.5000000     alphabeta\n");
    // A record without items still writes its leading blank and line end.
    EXPECT_EQ(record_text_of([](rt::FreeFormRecord&) {}), " \n");

    rt::open_file(OUT, 40, "out.txt", rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::WRITE);
    rt::free_form_line(OUT, "ERROR: a message");
    rt::close_file(OUT);
    EXPECT_EQ(read_file("out.txt"), " ERROR: a message\n");
}

// A value that does not fit fills its field with asterisks instead of widening it.
// 9999999999999998.000 is exactly 20 characters, 1e16 would need 21. The sign counts as well, so
// the negative limit comes one digit earlier. NaN and the infinities follow the same rule.
TEST(RuntimeWriters, FixedThreeDecimalFields) {
    struct Case {
        double v;
        int width, decimals;
        const char* text;
    } cases[] = {
        {12.5, 20, 3, "              12.500"},
        {3.25, 20, 3, "               3.250"},
        {0.0004, 20, 3, "               0.000"},
        {-20.25, 20, 3, "             -20.250"},
        {0.0625, 20, 3, "               0.062"},  // ties go to the even digit
        {1.1875, 20, 3, "               1.188"},
        {0.0005000000000000001, 20, 3, "               0.001"},
        {9999999999999998.0, 20, 3, "9999999999999998.000"},
        {1e16, 20, 3, "********************"},
        {-999999999999999.0, 20, 3, "-999999999999999.000"},
        {-1e15, 20, 3, "********************"},
        {3.0, 12, 2, "        3.00"},
        {std::nan(""), 20, 3, "                 NaN"},
        {HUGE_VAL, 20, 3, "            Infinity"},
        {-HUGE_VAL, 20, 3, "           -Infinity"},
        {-HUGE_VAL, 8, 3, "********"},
        {std::nan(""), 2, 3, "**"},
    };
    for (const Case& c : cases) {
        // The bar shows that put_fixed appends and leaves the text already in the string alone.
        std::string s = "|";
        rt::put_fixed(s, c.v, c.width, c.decimals);
        EXPECT_EQ(s, std::string("|") + c.text) << c.v;
    }
}

// The minus sign uses a column: -9999 just fills five, -10000 needs six and turns into asterisks.
TEST(RuntimeWriters, IntegerFields) {
    struct Case {
        int64_t v;
        int width;
        const char* text;
    } cases[] = {
        {40, 20, "                  40"}, {-5, 3, " -5"},    {100, 2, "**"},      {99, 2, "99"},
        {99999, 5, "99999"},          {123456, 5, "*****"}, {-9999, 5, "-9999"}, {-10000, 5, "*****"},
    };
    for (const Case& c : cases) {
        std::string s;
        rt::put_int(s, c.v, c.width);
        EXPECT_EQ(s, c.text) << c.v;
    }
    // Text goes in at its own length, so the three blanks are two from put_blanks and one from
    // padding the 7 to width 2.
    std::string s;
    rt::put_text(s, "ant");
    rt::put_blanks(s, 2);
    rt::put_int(s, 7, 2);
    EXPECT_EQ(s, "ant   7");
}

// Columns count from 1 and the last argument is a width. The line has 60 columns: 1-20, 21-40,
// 41-46 and 47-55 hold the first four values. A field that runs past the end is cut short, and one
// that starts beyond it is empty.
TEST(RuntimeWriters, FixedColumnReaders) {
    std::string line = "                  40              12.500   NaN-Infinity  4 2";
    EXPECT_EQ(rt::column_field(line, 19, 2), "40");
    EXPECT_EQ(rt::column_field(line, 100, 5), "");
    EXPECT_EQ(rt::column_field(line, 59, 10), " 2");

    int32_t i = -1;
    EXPECT_TRUE(rt::parse_int_field(rt::column_field(line, 1, 20), i));
    EXPECT_EQ(i, 40);
    EXPECT_TRUE(rt::parse_int_field(rt::column_field(line, 57, 10), i));
    EXPECT_EQ(i, 42);  // blanks inside the field are ignored
    // A blank field is a valid zero. The variable still holds 42 here, so the zero shows that the
    // reader stores a value and does not merely report success.
    EXPECT_TRUE(rt::parse_int_field("      ", i));
    EXPECT_EQ(i, 0);

    double d = -1;
    EXPECT_TRUE(rt::parse_real_field(rt::column_field(line, 21, 20), d));
    EXPECT_EQ(d, 12.5);
    EXPECT_TRUE(rt::parse_real_field(rt::column_field(line, 41, 6), d));
    EXPECT_TRUE(std::isnan(d));
    EXPECT_TRUE(rt::parse_real_field(rt::column_field(line, 47, 9), d));
    EXPECT_EQ(d, -HUGE_VAL);
    EXPECT_TRUE(rt::parse_real_field("   ", d));
    EXPECT_EQ(d, 0.0);

    // The asterisks of an overfull field are rejected, so a value lost in writing cannot come back
    // as a number. 99999999999 has only digits but exceeds int32.
    for (const char* bad : {"****", "1.5", "abc", "-", "99999999999"}) EXPECT_FALSE(rt::parse_int_field(bad, i)) << bad;
    // 1e999 is refused because it overflows a double, although the written word Infinity is
    // accepted above.
    for (const char* bad : {"********************", "1.2.3", "x", "1e999"})
        EXPECT_FALSE(rt::parse_real_field(bad, d)) << bad;
}

TEST(RuntimeWriters, FixedFieldsReadBackAsWritten) {
    for (double v : {12.5, -20.25, 0.0004, 1234567.891, -0.001, 9999999999999998.0}) {
        std::string s;
        rt::put_fixed(s, v, 20, 3);
        double back = 0;
        ASSERT_TRUE(rt::parse_real_field(s, back)) << s;
        // The comparison is with the written text, not with v, because three decimals lose digits:
        // 0.0004 is written as 0.000 and reads back as zero.
        EXPECT_EQ(back, std::stod(s)) << s;
    }
}

TEST(RuntimeWriters, FixedFieldsMatchTheGeneralFormatterBitForBit) {
    // Random bit patterns, magnitudes around every power of two the integer
    // rounding covers and beyond it, exact ties (odd multiples of 2^-(d+1)),
    // thousandths, neighbours of powers of ten, and the special values, over
    // the widths and decimals in use and a few more.
    std::mt19937_64 gen(20261221);
    const int widths[] = {20, 12, 10, 5, 2, 1, 0, 30};
    // put_fixed_general is the reference. A failed ASSERT leaves only this lambda, so the random
    // loop has to test HasFatalFailure itself. Hexfloat prints the exact value of a failing case.
    auto check = [](double v, int width, int decimals) {
        std::string fast = "|", general = "|";
        rt::put_fixed(fast, v, width, decimals);
        rt::put_fixed_general(general, v, width, decimals);
        ASSERT_EQ(fast, general) << std::hexfloat << v << " width " << width << " decimals " << decimals;
    };
    for (int32_t i = 0; i < 400000; ++i) {
        double v = 0;
        switch (i % 6) {
            case 0: v = std::bit_cast<double>(gen()); break;
            // The shift leaves 52 random bits, so the factor lies in [1, 2) without rounding; the
            // exponent runs from -80 to 59.
            case 1: v = std::ldexp(1.0 + static_cast<double>(gen() >> 12) * 0x1p-52, static_cast<int>(gen() % 140) - 80); break;
            case 2: v = static_cast<double>(static_cast<int64_t>(gen() % 4000000001) - 2000000000) / 1000.0; break;
            // Shifting by 11 to 60 leaves at most 53 bits, which a double holds exactly, and the 1
            // makes the number odd. Times 10^d the value ends in one half: with d = 3, 1 / 16 =
            // 0.0625 lies midway between 0.062 and 0.063. The decimals are drawn separately below,
            // so only part of these draws are ties at the precision tested.
            case 3: {
                const int d = static_cast<int>(gen() % 5);
                v = std::ldexp(static_cast<double>((gen() >> (11 + gen() % 50)) | 1), -(d + 1));
                break;
            }
            case 4: {
                v = std::pow(10.0, static_cast<double>(gen() % 22) - 4.0);
                // Up to three steps to adjacent doubles, where rounding can carry into one more
                // digit and change whether the field fits.
                for (int32_t k = static_cast<int32_t>(gen() % 4); k > 0; --k) v = std::nextafter(v, gen() % 2 ? 0.0 : HUGE_VAL);
                break;
            }
            default: v = std::ldexp(static_cast<double>(gen() % 2000001), -static_cast<int>(gen() % 64)); break;
        }
        if (gen() % 2) v = -v;
        // The modulus 8 is the length of widths and must change with it.
        check(v, widths[gen() % 8], static_cast<int>(gen() % 6));
        if (HasFatalFailure()) return;
    }
    const double special[] = {0.0,  -0.0,  std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL, 5e-324, -5e-324, 2.2250738585072014e-308,
                              0x1p50, std::nextafter(0x1p50, 0.0), -0x1p50, 1e15, -1e15, 1e16, -1e16, 9999999999999998.0,
                              -999999999999999.0, 0.0005, -0.0005, 0.0625, -0.0625, 0.9995, 0.99949999999999994, 1e300};
    // These loops run each special value through all widths and also reach six decimals, one more
    // than the random cases. They do not stop at a failure, so one run shows all failing
    // combinations.
    for (double v : special)
        for (int width : widths)
            for (int decimals = 0; decimals <= 6; ++decimals) check(v, width, decimals);
}

TEST(RuntimeWriters, FixedFieldGroupsAreTheFieldsInARow) {
    const double v[] = {12.5, -0.0, std::nan(""), 1e16, -20.25, 0.0625};
    for (const char* after : {",", ""}) {
        std::string one = "x", group = "x";
        for (double x : {v[0], v[2], v[4]}) {
            rt::put_fixed(one, x, 20, 3);
            rt::put_text(one, after);
        }
        // The arguments after v are stride, count, width and decimals: stride 2 and count 3 take
        // v[0], v[2] and v[4], so v needs at least (count - 1) * stride + 1 entries. The separator
        // also follows the last field.
        rt::put_fixed_fields(group, v, 2, 3, 20, 3, after);
        EXPECT_EQ(group, one);
    }
    std::string all;
    rt::put_fixed_fields(all, v, 1, 6, 8, 2, ";");
    EXPECT_EQ(all, "   12.50;   -0.00;     NaN;********;  -20.25;    0.06;");
}

TEST(RuntimeWriters, RealFieldsReadAsTheGeneralReaderReadsThem) {
    // Fields as the record writer leaves them, and strings of the characters
    // a real field can hold, read by both forms: the same success and the
    // same bits.
    std::mt19937_64 gen(77);
    const char alphabet[] = "0123456789 .-+eEdD\t";
    // Both results start at 7.0, and values are compared only after success. Comparing bits tells
    // -0.0 from 0.0, which == would not; two NaNs count as equal whatever their bits.
    auto check = [](const std::string& field) {
        double fast = 7.0, general = 7.0;
        const bool ok_fast = rt::parse_real_field(field, fast);
        const bool ok_general = rt::parse_real_field_general(field, general);
        ASSERT_EQ(ok_fast, ok_general) << "[" << field << "]";
        if (ok_fast && !(std::isnan(fast) && std::isnan(general))) {
            ASSERT_EQ(std::bit_cast<uint64_t>(fast), std::bit_cast<uint64_t>(general)) << "[" << field << "]";
        }
    };
    for (int32_t i = 0; i < 200000; ++i) {
        std::string field;
        if (i % 3 == 0) {
            // Random bit patterns often give asterisks or NaN. The other half are thousandths from
            // -1e12 to 1.999e15, where 16 digits with three decimals fill all 20 columns.
            double v = i % 2 ? std::bit_cast<double>(gen())
                             : static_cast<double>(static_cast<int64_t>(gen() % 2000000000000000001) - 1000000000000000) / 1000.0;
            rt::put_fixed(field, v, 20, static_cast<int>(gen() % 5));
        } else if (i % 3 == 1) {
            // Lengths run from 0 to 21, so the empty field is included; the - 1 keeps the
            // terminating null character out of the draw.
            for (int32_t k = static_cast<int32_t>(gen() % 22); k > 0; --k) field += alphabet[gen() % (sizeof alphabet - 1)];
        } else {
            // These are mostly well-formed numbers with up to 24 digits, more than a double can
            // hold exactly. Both digit runs may be empty, so a lone sign or point also occurs.
            field.assign(gen() % 5, ' ');
            if (gen() % 3 == 0) field += gen() % 2 ? '-' : '+';
            for (int32_t k = static_cast<int32_t>(gen() % 18); k > 0; --k) field += static_cast<char>('0' + gen() % 10);
            if (gen() % 4 != 0) field += '.';
            for (int32_t k = static_cast<int32_t>(gen() % 8); k > 0; --k) field += static_cast<char>('0' + gen() % 10);
            field.append(gen() % 4, ' ');
        }
        check(field);
        if (HasFatalFailure()) return;
    }
    // Fixed cases for what random draws may miss: signed zeros, a point with no digits, a blank
    // after the sign, and digit strings of 15, 16 and 20 digits.
    for (const char* field : {"-0.000", "0.000", "   -0", "+0.", "  .5", "5.", "-.", ".", " - 1", "1e5", "999999999999999",
                              "9999999999999999", "0.000000000000001", "123456789012345.6", "99999999999999999999"})
        check(field);
}

}  // namespace
