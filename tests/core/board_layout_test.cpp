// SPDX-License-Identifier: MIT
#include "core/board_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace velmora {
namespace {

// Checks ComputeBoardLayout in two ways. Each LayoutCase row holds the settings and the exact
// layout they must give, and the parameterized test copies the settings in, computes once and
// compares the results. The last test runs every combination of ten edge values through five
// settings and checks only bounds, since no exact results are listed for them.
struct LayoutCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold no
    // spaces or punctuation.
    const char* name;
    // Rows are filled by position, so the order of the fields here is the order of the table's
    // columns. Size codes 0 to 3 give dies of 240, 480, 960 and 1920; other codes, such as 9 or
    // -1, give 480.
    std::int16_t sizeCode, count, perRow;
    // Columns is the smaller of count and perRow, even when negative: -5 dice at 10 per row give
    // -5. Rows rounds up, so 11 dice at 10 per row need 2. No dice at 10 per row still give 1 row,
    // while a perRow of 0 or -3 gives 0.
    std::int16_t dieSize, columns, rows;
    // At most 100, even where the rows follow a larger count: 150 dice at 10 per row give 15 rows
    // but 100 placed dice.
    int placed;
    // Not the same as having placed a die: zero dice at 10 per row give true with nothing placed,
    // while zero dice at 0 per row, or a negative count, give false.
    bool produced;
    int probe;  // a placed die to check, or -1
    // 180 plus the die's column times (dieSize + 60), held at 32767. With dies of 1920, column 16
    // gives 180 + 16 * 1980 = 31860, and column 17 would give 33840, so it is cut to 32767.
    std::int16_t probeLeft;
    // Wider than probeLeft because tops are not cut to 16 bits: row 99 with dies of 1920 lies at
    // 180 + 99 * 1980 = 196200.
    std::int32_t probeTop;
    // In these rows the width is columns * (dieSize + 60) + 1680, at least 3000, and the height is
    // rows * (dieSize + 60) + 980, at least 1800. Both stop at 32767: 59 rows of 480 dies come to
    // 59 * 540 + 980 = 32840 and are cut, while 58 rows give 32300 and fit.
    std::int16_t width, height;
    // The defaults let a row end at its height. A row with other bounds must also give its
    // caption, as the fallback text says 1 to 6.
    std::int16_t minFace = 1, maxFace = 6;
    const char* caption = nullptr;  // nullptr: "( 1 to 6 ) x count"
};

// clang-format off
const LayoutCase kLayouts[] = {
    //                        size   count  per   die   cols  rows  plc  made   probe left   top     width  height
    {"Defaults",              1,     2,     10,   480,  2,    1,    2,   true,  1,    720,   180,    3000,  1800},
    {"UnknownSizeCode",       9,     2,     10,   480,  2,    1,    2,   true,  1,    720,   180,    3000,  1800},
    {"HalfSizeShortRow",      0,     7,     3,    240,  3,    3,    7,   true,  6,    180,   780,    3000,  1880},
    {"OneFullRow",            2,     10,    10,   960,  10,   1,    10,  true,  9,    9360,  180,    11880, 2000},
    {"OneDieMore",            2,     11,    10,   960,  10,   2,    11,  true,  10,   180,   1200,   11880, 3020},
    {"HundredQuadruple",      3,     100,   10,   1920, 10,   10,   100, true,  99,   18000, 18000,  21480, 20780},
    {"TallJustFits",          1,     58,    1,    480,  1,    58,   58,  true,  57,   180,   30960,  3000,  32300},
    {"TallClamped",           1,     59,    1,    480,  1,    59,   59,  true,  58,   180,   31500,  3000,  32767},
    {"HundredInOneColumn",    3,     100,   1,    1920, 1,    100,  100, true,  99,   180,   196200, 3660,  32767},
    {"SixteenWideClamped",    3,     16,    16,   1920, 16,   1,    16,  true,  15,   29880, 180,    32767, 2960},
    {"RoomForMoreInRow",      1,     3,     10,   480,  3,    1,    3,   true,  2,    1260,  180,    3300,  1800},
    {"OneDieHalf",            0,     1,     1,    240,  1,    1,    1,   true,  0,    180,   180,    3000,  1800},
    {"OneDieStandard",        1,     1,     10,   480,  1,    1,    1,   true,  0,    180,   180,    3000,  1800},
    {"OneDieDouble",          2,     1,     10,   960,  1,    1,    1,   true,  0,    180,   180,    3000,  2000},
    {"OneDieQuadruple",       3,     1,     10,   1920, 1,    1,    1,   true,  0,    180,   180,    3660,  2960},
    // Above 100 dice only dice 0..99 are placed; the window follows the stored count.
    {"MoreThanHundred",       1,     150,   10,   480,  10,   15,   100, true,  99,   5040,  5040,   7080,  9080},
    {"CountAtMaximum",        1,     32767, 10,   480,  10,   3277, 100, true,  99,   5040,  5040,   7080,  32767},
    {"NoDice",                1,     0,     10,   480,  0,    1,    0,   true,  -1,   0,     0,      3000,  1800},
    {"NoDiceQuadruple",       3,     0,     5,    1920, 0,    1,    0,   true,  -1,   0,     0,      3000,  2960},
    {"NoDiceNoRow",           1,     0,     0,    480,  0,    1,    0,   false, -1,   0,     0,      3000,  1800},
    {"PerRowZero",            2,     5,     0,    960,  0,    0,    0,   false, -1,   0,     0,      3000,  1800},
    {"SizeCodeMinusOne",      -1,    2,     10,   480,  2,    1,    2,   true,  1,    720,   180,    3000,  1800},
    {"SizeCodeFour",          4,     2,     10,   480,  2,    1,    2,   true,  1,    720,   180,    3000,  1800},
    {"SizeCodeMaximum",       32767, 2,     10,   480,  2,    1,    2,   true,  1,    720,   180,    3000,  1800},
    {"SizeCodeMinimum",       -32768,2,     10,   480,  2,    1,    2,   true,  1,    720,   180,    3000,  1800},
    // Hand-edited files only.
    {"NegativeCount",         1,     -5,    10,   480,  -5,   1,    0,   false, -1,   0,     0,      3000,  1800},
    {"NegativePerRow",        1,     5,     -3,   480,  -3,   0,    0,   false, -1,   0,     0,      3000,  1800},
    {"LeftBeyond16Bits",      3,     100,   100,  1920, 100,  1,    100, true,  17,   32767, 180,    32767, 2960},
    {"LeftJustWithin16Bits",  3,     100,   100,  1920, 100,  1,    100, true,  16,   31860, 180,    32767, 2960},
    {"NegativeFaceBound",     1,     2,     10,   480,  2,    1,    2,   true,  1,    720,   180,    3000,  1800,
     -3, 6, "( -3 to 6 ) x 2"},
    {"ExtremeFaceBounds",     1,     -7,    10,   480,  -7,   1,    0,   false, -1,   0,     0,      3000,  1800,
     -32768, 32767, "( -32768 to 32767 ) x -7"},
};
// clang-format on

class BoardLayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(BoardLayoutTable, Geometry) {
    const LayoutCase& c = GetParam();
    // Only the five fields below vary; the rest keep their built-in values.
    DiceSettings s = BuiltInDefaults();
    s.SizeCode = c.sizeCode;
    s.DiceCount = c.count;
    s.PerRow = c.perRow;
    s.MinFace = c.minFace;
    s.MaxFace = c.maxFace;
    const BoardLayout b = ComputeBoardLayout(s);
    EXPECT_EQ(b.DieSize, c.dieSize);
    EXPECT_EQ(b.Columns, c.columns);
    EXPECT_EQ(b.Rows, c.rows);
    EXPECT_EQ(b.PlacedCount, c.placed);
    EXPECT_EQ(b.PlacesProduced, c.produced);
    // Rows without placed dice carry -1, which must not be used as an index. In the others die 0
    // must also sit at the 180, 180 margin.
    if (c.probe >= 0) {
        EXPECT_EQ(b.DieLeft[c.probe], c.probeLeft);
        EXPECT_EQ(b.DieTop[c.probe], c.probeTop);
        EXPECT_EQ(b.DieLeft[0], 180);
        EXPECT_EQ(b.DieTop[0], 180);
    }
    EXPECT_EQ(b.WindowWidth, c.width);
    EXPECT_EQ(b.WindowHeight, c.height);
    const std::string caption = c.caption ? c.caption : "( 1 to 6 ) x " + std::to_string(c.count);
    EXPECT_EQ(b.Caption, caption);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoardLayoutTable, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             return info.param.name;
                         });

// Ten values in five fields make 100,000 combinations. They take in both ends of the 16-bit range
// and the neighbours of the 100-dice limit.
TEST(BoardLayout, NeverFailsOnHostileValues) {
    const std::int16_t values[] = {-32768, -1, 0, 1, 2, 3, 99, 100, 101, 32767};
    for (std::int16_t count : values) {
        for (std::int16_t perRow : values) {
            for (std::int16_t sizeCode : values) {
                for (std::int16_t minFace : values) {
                    for (std::int16_t maxFace : values) {
                        DiceSettings s;
                        s.DiceCount = count;
                        s.PerRow = perRow;
                        s.SizeCode = sizeCode;
                        s.MinFace = minFace;
                        s.MaxFace = maxFace;
                        // Declared outside the macro so that the checks after it can read the
                        // result.
                        BoardLayout b;
                        ASSERT_NO_THROW(b = ComputeBoardLayout(s));
                        // The caption already names the face bounds and the count, so with perRow
                        // and the size code added, a failure identifies its combination.
                        SCOPED_TRACE(b.Caption + " per row " + std::to_string(perRow) + " size " +
                                     std::to_string(sizeCode));
                        ASSERT_GE(b.PlacedCount, 0);
                        ASSERT_LE(b.PlacedCount, kDiceSlots);
                        // A negative count allows no dice, so the limit is 0 rather than the count
                        // itself.
                        ASSERT_LE(b.PlacedCount, std::max<int>(count, 0));
                        // Holds in this direction only: zero dice can place none and still have
                        // PlacesProduced set.
                        if (!b.PlacesProduced) {
                            ASSERT_EQ(b.PlacedCount, 0);
                        }
                        ASSERT_GE(b.WindowWidth, 3000);
                        ASSERT_GE(b.WindowHeight, 1800);
                        // Both are int16_t, so 32767 is their upper bound by type.
                        for (int i = 0; i < b.PlacedCount; ++i) {
                            // A position that wrapped past its type's range would turn negative
                            // and fail here.
                            ASSERT_GE(b.DieLeft[i], 180);
                            ASSERT_GE(b.DieTop[i], 180);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace velmora
