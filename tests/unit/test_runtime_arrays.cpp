// Checked arrays: every index tested (408), sizes checked before allocating (41).
#include <gtest/gtest.h>

#include <cstdint>

#include "core/runtime/arrays.h"

namespace {

using ::testing::ExitedWithCode;

constexpr int INDEX_EXIT = rt::ERR_INDEX & 0xFF;  // 408 reaches the parent as 152

TEST(RuntimeArrays, ExtentsAndColumnMajorLayout) {
    rt::Array2<int32_t> a;
    rt::allocate(a, "A", 3, 2);
    EXPECT_TRUE(a.allocated);
    EXPECT_EQ(a(3, 2), 0);  // values start at zero
    a(2, 1) = 7;
    a(1, 2) = 9;
    EXPECT_EQ(a.data[1], 7);
    EXPECT_EQ(a.data[3], 9);

    rt::Array3<double> b;
    rt::allocate(b, "B", 2, 3, 4);
    b(2, 3, 4) = 1.5;
    EXPECT_EQ(b.data[2 * 3 * 4 - 1], 1.5);
    b(1, 2, 1) = 2.5;
    EXPECT_EQ(b.data[2], 2.5);

    // Allocating again replaces the array; extents below 1 give an empty one.
    rt::Array1<double> c;
    rt::allocate(c, "C", 5);
    c(5) = 3;
    rt::allocate(c, "C", 5);
    EXPECT_EQ(c(5), 0.0);
    rt::allocate(c, "C", 0);
    EXPECT_TRUE(c.allocated);
    EXPECT_EQ(c.n, 0);
    rt::allocate(c, "C", -4);
    EXPECT_EQ(c.n, 0);
    rt::release(c);
    EXPECT_FALSE(c.allocated);
    EXPECT_STREQ(c.name, "C");

    rt::Fixed1<double, 10> g;
    EXPECT_EQ(g(10), 0.0);
    EXPECT_EQ(g.size(), 10);
}

TEST(RuntimeArrays, EveryIndexBeyondTheExtentEndsTheRun) {
    rt::Array1<int32_t> a;
    rt::allocate(a, "DECISION", 3);
    rt::Array2<double> b;
    rt::allocate(b, "ND2_COST", 2, 3);
    rt::Array3<float> c;
    rt::allocate(c, "STATIC_HEURISTIC", 2, 3, 4);
    rt::Array1<double> empty;
    rt::allocate(empty, "PATH", 0);
    rt::Fixed1<double, 100> con;
    con.name = "CON";

    EXPECT_EXIT(a(0), ExitedWithCode(INDEX_EXIT), "index 0 is outside the bounds 1:3 of DECISION");
    EXPECT_EXIT(a(4), ExitedWithCode(INDEX_EXIT), "DECISION");
    EXPECT_EXIT(b(3, 1), ExitedWithCode(INDEX_EXIT), "ND2_COST");
    EXPECT_EXIT(b(1, 4), ExitedWithCode(INDEX_EXIT), "ND2_COST");
    EXPECT_EXIT(c(1, 1, 5), ExitedWithCode(INDEX_EXIT), "STATIC_HEURISTIC");
    EXPECT_EXIT(c(1, 0, 1), ExitedWithCode(INDEX_EXIT), "STATIC_HEURISTIC");
    EXPECT_EXIT(empty(1), ExitedWithCode(INDEX_EXIT), "PATH");
    EXPECT_EXIT(con(101), ExitedWithCode(INDEX_EXIT), "index 101 is outside the bounds 1:100 of CON");
    const rt::Array3<float>& cc = c;
    EXPECT_EXIT(cc(3, 1, 1), ExitedWithCode(INDEX_EXIT), "STATIC_HEURISTIC");

    rt::Array1<int32_t> never;
    EXPECT_EXIT(never(1), ExitedWithCode(INDEX_EXIT), "");
}

TEST(RuntimeArrays, SizesBeyondTheLimitEndTheRunWithNoMemory) {
    rt::Array1<double> a;
    rt::Array2<int32_t> b;
    rt::Array3<double> c;
    rt::Array1<char> d;
    // 300 million reals need 2.4 GB.
    EXPECT_EXIT(rt::allocate(a, "BIG", 300000000), ExitedWithCode(41), "insufficient memory for BIG");
    // Just over 2 GiB in two dimensions.
    EXPECT_EXIT(rt::allocate(b, "ND2_DEC", 65536, 8193), ExitedWithCode(41), "ND2_DEC");
    // The product of three extents overflows 64 bits.
    EXPECT_EXIT(rt::allocate(c, "STATIC_HEURISTIC", INT32_MAX, INT32_MAX, INT32_MAX), ExitedWithCode(41),
                "STATIC_HEURISTIC");
    // An extent beyond the int32 range is never cut down to a small one.
    EXPECT_EXIT(rt::allocate(d, "TEXT", (int64_t{1} << 32) + 1), ExitedWithCode(41), "TEXT");
    // An extent of 0 with a huge other extent is simply empty.
    rt::allocate(c, "EMPTY", 0, INT32_MAX, INT32_MAX);
    EXPECT_EQ(c.n1, 0);
}

}  // namespace
