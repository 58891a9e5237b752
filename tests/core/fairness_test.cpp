// SPDX-License-Identifier: MIT
#include "core/fairness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace velmora {
namespace {

// Tests the fairness statistics from the bottom up: the chi-square p-value, then FaceTally, which
// counts single faces against an even spread, then FitTotals, which compares the totals of a dice
// expression with its computed odds. The tallies need Reset to set their range before faces are
// added.
TEST(ChiSquarePValue, MatchesTabulatedValues) {
    const struct {
        double statistic;
        int dof;
        double p;
    } cases[] = {
        {3.841, 1, 0.05},    {6.635, 1, 0.01},    {20.515, 5, 0.001}, {11.070, 5, 0.05},
        {1.610, 5, 0.90},    {45.315, 20, 0.001}, {12.443, 20, 0.90}, {0.0, 5, 1.0},
        {29.588, 10, 0.001}, {200.0, 5, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.statistic << " with " << c.dof);
        // The tabulated statistics are rounded, so the match is only close; the closed form below
        // allows a far tighter limit.
        EXPECT_NEAR(ChiSquarePValue(c.statistic, c.dof), c.p, 2e-4);
    }
    // Two degrees of freedom have the closed form exp(-x / 2), on both sides of a + 1.
    for (double x : {0.5, 1.9, 2.1, 7.0, 30.0}) {
        EXPECT_NEAR(ChiSquarePValue(x, 2), std::exp(-x / 2), 1e-12) << x;
    }
    // With no degrees of freedom there is nothing to test, and the answer is 1.
    EXPECT_EQ(ChiSquarePValue(5.0, 0), 1.0);
}

TEST(FaceTally, CountsFacesInRangeOnly) {
    FaceTally tally;
    tally.Reset(1, 6);
    for (int face : {1, 1, 2, 6, 0, 7, 21, -1}) tally.Add(face);
    EXPECT_EQ(tally.Total(), 4);
    EXPECT_EQ(tally.Count(1), 2);
    EXPECT_EQ(tally.Count(0), 0);
    EXPECT_EQ(tally.Count(7), 0);
    EXPECT_DOUBLE_EQ(tally.Expected(), 4.0 / 6);
    EXPECT_EQ(tally.Verdict(), FitVerdict::TooFewRolls);
    tally.Reset(1, 6);
    EXPECT_EQ(tally.Total(), 0);
    EXPECT_EQ(tally.Verdict(), FitVerdict::TooFewRolls) << "nothing counted yet";
}

TEST(FaceTally, ARollCountsOnlyTheFacesItDrew) {
    FaceArray faces{};
    faces[0] = 2;
    faces[1] = 5;
    faces[2] = 5;
    faces[3] = 1;  // beyond the dice in use
    DiceLocks locks;
    locks.Set(1, true);
    FaceTally tally;
    tally.Reset(1, 6);
    tally.AddDrawn(MakeRecord(0, faces, locks, 3, 12, {1, 6}));
    EXPECT_EQ(tally.Total(), 2);
    EXPECT_EQ(tally.Count(2), 1);
    EXPECT_EQ(tally.Count(5), 1) << "the locked 5 drew nothing";
    EXPECT_EQ(tally.Count(1), 0);
}

TEST(FaceTally, RangesBeyondThePicturesOrEmpty) {
    FaceTally tally;
    tally.Reset(-5, 30);  // only a hand-edited file gives these
    EXPECT_EQ(tally.Lo(), 0);
    EXPECT_EQ(tally.Hi(), 20);
    tally.Reset(5, 4);
    EXPECT_EQ(tally.Values(), 0);
    tally.Add(5);
    EXPECT_EQ(tally.Total(), 0);
    EXPECT_EQ(tally.Verdict(), FitVerdict::NoValues);
    tally.Reset(3, 3);
    for (int n = 0; n < 100; ++n) tally.Add(3);
    EXPECT_EQ(tally.Verdict(), FitVerdict::NothingToTest) << "one value: always fair";
}

TEST(FaceTally, APValueOnlyOnceFairDiceWouldGiveEveryValueFiveTimes) {
    const struct {
        int lo, hi, faces;
        bool hasP;
    } cases[] = {
        {1, 6, 29, false},   {1, 6, 30, true},   {0, 20, 3, false},
        {0, 20, 104, false}, {0, 20, 105, true}, {2, 5, 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << " to " << c.hi << ", " << c.faces << " faces");
        FaceTally tally;
        tally.Reset(c.lo, c.hi);
        for (int n = 0; n < c.faces; ++n) tally.Add(c.lo + n % (c.hi - c.lo + 1));
        EXPECT_EQ(tally.HasPValue(), c.hasP);
        EXPECT_EQ(tally.Verdict(), c.hasP ? FitVerdict::Tested : FitVerdict::TooFewRolls);
    }
}

TEST(FaceTally, EvenCountsFitAndLopsidedCountsDoNot) {
    FaceTally even;
    even.Reset(1, 6);
    for (int n = 0; n < 600; ++n) even.Add(n % 6 + 1);
    EXPECT_DOUBLE_EQ(even.ChiSquare(), 0.0);
    EXPECT_DOUBLE_EQ(even.PValue(), 1.0);
    FaceTally loaded;
    loaded.Reset(1, 6);
    // Every third roll becomes a 6, giving 300 sixes, 100 each of 2, 3 and 5, and no 1 or 4. With
    // 100 expected of each, the statistic is 400 + 100 + 100 = 600.
    for (int n = 0; n < 600; ++n) loaded.Add(n % 3 == 0 ? 6 : n % 6 + 1);
    EXPECT_LT(loaded.PValue(), 1e-6);
}

// The text must be a valid expression, as the parse result is dereferenced unchecked.
notation::Odds OddsOf(const char* text) {
    return notation::ComputeOdds(*notation::Parse(text).expression);
}

// n rolls of the expression falling exactly as its odds say.
TotalCounts AsExpected(const notation::Odds& odds, std::int64_t n) {
    TotalCounts counts;
    for (const auto& [total, p] : odds.totals) {
        // Rounding does no harm when n is a multiple of the number of equally likely rolls: 3600
        // rolls of 2d6 give exactly 600 sevens.
        counts[total] = std::llround(p * static_cast<double>(n));
    }
    return counts;
}

TEST(TotalsFit, TotalsAsTheOddsSayFitAndLopsidedOnesDoNot) {
    const notation::Odds odds = OddsOf("2d6");
    const TotalsFit exact = FitTotals(AsExpected(odds, 3600), odds);
    EXPECT_EQ(exact.rolls, 3600);
    EXPECT_EQ(exact.bins, 11) << "every total expects at least 5";
    EXPECT_NEAR(exact.statistic, 0.0, 1e-9);
    EXPECT_NEAR(exact.pValue, 1.0, 1e-9);

    TotalCounts sevens = AsExpected(odds, 3600);
    // Sevens rise from 600 to 1000 of now 4000 rolls, where about 667 are expected.
    sevens[7] += 400;
    EXPECT_LT(FitTotals(sevens, odds).pValue, 1e-6);
}

TEST(TotalsFit, RareTotalsMergeUntilEachBinExpectsFive) {
    const notation::Odds odds = OddsOf("2d6");
    // 36 rolls expect 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1: bins 2-4, 5-6, 7, 8 and 9-10, which 11
    // and 12 join.
    const TotalsFit fit = FitTotals(AsExpected(odds, 36), odds);
    EXPECT_EQ(fit.bins, 5);
    EXPECT_NEAR(fit.statistic, 0.0, 1e-9);
    // Too few for two bins: no p-value.
    TotalCounts few{{7, 3}};
    EXPECT_FALSE(FitTotals(few, odds).HasPValue());
    EXPECT_EQ(FitTotals(few, odds).verdict, FitVerdict::TooFewRolls);
    EXPECT_EQ(FitTotals({}, odds).verdict, FitVerdict::TooFewRolls);
    EXPECT_EQ(FitTotals(AsExpected(odds, 36), odds).verdict, FitVerdict::Tested);
    notation::Odds refused;
    refused.status = notation::Odds::Status::TooLarge;
    const TotalsFit none = FitTotals(few, refused);
    EXPECT_EQ(none.verdict, FitVerdict::NoOdds);
    EXPECT_EQ(none.rolls, 3) << "the rolls are counted all the same";
}

// The bins' totals, probabilities and counts hold together: every total of the odds and every
// roll in exactly one bin, the inner bins contiguous and as wide as said.
void ExpectWhole(const TotalBins& bins, const TotalCounts& observed, const notation::Odds* odds) {
    ASSERT_FALSE(bins.bins.empty());
    double probability = 0;
    std::int64_t rolls = 0;
    for (std::size_t i = 0; i < bins.bins.size(); ++i) {
        const TotalBin& bin = bins.bins[i];
        EXPECT_LE(bin.low, bin.high);
        if (i > 0) {
            EXPECT_EQ(bin.low, bins.bins[i - 1].high + 1) << "bin " << i;
        }
        if (bin.kind == TotalBin::Kind::Totals) {
            EXPECT_LE(bin.high - bin.low + 1, bins.width);
        }
        probability += bin.probability;
        rolls += bin.observed;
    }
    for (const auto& [total, count] : observed) EXPECT_GE(bins.BinOf(total), 0) << total;
    EXPECT_EQ(rolls, bins.rolls);
    if (odds != nullptr) {
        EXPECT_NEAR(probability + odds->missing, 1.0, 1e-9);
    }
}

TEST(TotalBins, CoverTheOddsCentralShareAndEveryRollWithTheRestInEndBins) {
    using Kind = TotalBin::Kind;
    const struct {
        const char* expression;
        TotalCounts observed;
        int mostBins;
        std::int64_t width;
        std::size_t bins;
        Kind first, last;
    } cases[] = {
        // Every total of 3d6 holds more than the tails leave out: one bin each, no end bins.
        {"3d6", {}, 100, 1, 16, Kind::Totals, Kind::Totals},
        // The explosions' long tail (up to 300 and more) goes in one end bin.
        {"3d6!", {}, 100, 1, 0, Kind::Totals, Kind::AtLeast},
        {"3d6!+6d10>=8", {}, 100, 1, 0, Kind::Totals, Kind::AtLeast},
        // A roll far out in the tail widens the inner bins to it.
        {"3d6!", {{60, 1}}, 100, 1, 0, Kind::Totals, Kind::AtLeast},
        // Two million totals in at most 240 bins of a round width; the far ends of the
        // triangle hold less than the tails leave out.
        {"2d1000000", {{1000001, 2}}, 240, 10000, 0, Kind::AtMost, Kind::AtLeast},
        // The least of ten dice is 5 or 6 once in 60,000 rolls.
        {"10d6kl1", {}, 100, 1, 5, Kind::Totals, Kind::AtLeast},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        const notation::Odds odds = OddsOf(c.expression);
        const TotalBins bins = BinTotals(c.observed, &odds, c.mostBins);
        ExpectWhole(bins, c.observed, &odds);
        EXPECT_LE(bins.bins.size(), static_cast<std::size_t>(c.mostBins));
        EXPECT_EQ(bins.width, c.width);
        if (c.bins != 0) {
            EXPECT_EQ(bins.bins.size(), c.bins);
        }
        EXPECT_EQ(bins.bins.front().kind, c.first);
        EXPECT_EQ(bins.bins.back().kind, c.last);
        double inner = 0;
        for (const TotalBin& bin : bins.bins) {
            if (bin.kind == Kind::Totals) inner += bin.probability;
        }
        EXPECT_GE(inner, TotalBins::kChartShare - 1e-9) << "the inner bins hold 99.9 %";
        if (c.bins == 0 && c.width == 1) {
            EXPECT_LE(bins.bins.size(), 70u) << "the bars spread over the chart";
        }
    }
}

TEST(TotalBins, WithoutOddsTheRollsAloneAndAnEndBinNeverHoldsOneTotal) {
    const TotalCounts observed{{5, 1}, {9, 2}};
    const TotalBins bins = BinTotals(observed, nullptr, 100);
    ExpectWhole(bins, observed, nullptr);
    EXPECT_EQ(bins.bins.size(), 5u);
    EXPECT_EQ(bins.bins.front().low, 5);
    EXPECT_EQ(bins.bins.back().high, 9);
    EXPECT_EQ(bins.bins.back().observed, 2);
    EXPECT_TRUE(BinTotals({}, nullptr, 100).bins.empty());
    // A refused answer is as none.
    notation::Odds refused;
    refused.status = notation::Odds::Status::TooLarge;
    EXPECT_EQ(BinTotals(observed, &refused, 100).bins.size(), 5u);

    // 1d1000 holds 0.1 % a total: its central share leaves out 0.05 % a side, which is less
    // than one total, so no end bin holds a single total.
    const notation::Odds odds = OddsOf("1d1000");
    const TotalBins thousand = BinTotals({}, &odds, 240);
    ExpectWhole(thousand, {}, &odds);
    EXPECT_EQ(thousand.bins.front().kind, TotalBin::Kind::Totals);
    EXPECT_EQ(thousand.bins.front().low, 1);
    EXPECT_EQ(thousand.bins.back().high, 1000);
    EXPECT_EQ(thousand.width, 5);
}

TEST(RoundStep, OneTwoOrFiveTimesAPowerOfTen) {
    const std::pair<double, std::int64_t> cases[] = {
        {-3, 1},  {0, 1},  {1, 1},   {1.01, 2},  {2, 2},
        {2.5, 5}, {6, 10}, {11, 20}, {499, 500}, {8333.4, 10000},
    };
    for (const auto& [value, step] : cases) EXPECT_EQ(RoundStep(value), step) << value;
}

// Past 5 * 10^18 the next power of ten is beyond 64 bits: the steps end at the greatest int64,
// and the step above one is found without a double, which can no longer add 1 there.
TEST(RoundStep, EndsAtTheGreatestInt64AndTheNextOneUpIsExact) {
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    const std::pair<double, std::int64_t> rounded[] = {
        {4e18, 5000000000000000000}, {5e18, 5000000000000000000}, {6e18, kMost}, {1e30, kMost}};
    for (const auto& [value, step] : rounded) EXPECT_EQ(RoundStep(value), step) << value;
    const std::pair<std::int64_t, std::int64_t> above[] = {
        {-7, 1},
        {0, 1},
        {1, 2},
        {2, 5},
        {7, 10},
        {2000000000000000000, 5000000000000000000},
        {5000000000000000000, kMost},
        {kMost, kMost},
    };
    for (const auto& [step, next] : above) EXPECT_EQ(RoundStepAbove(step), next) << step;
}

}  // namespace
}  // namespace velmora
