// SPDX-License-Identifier: MIT
#pragma once
// How often each face value came up, and how well that fits fair dice.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "core/dice_settings.h"
#include "core/odds.h"
#include "core/roll_history.h"

namespace velmora {

// The regularized upper incomplete gamma function Q(a, x) for a > 0, x >= 0. Our own few lines:
// the project depends on no statistics library.
double UpperGammaQ(double a, double x);

// The chance that fair dice scatter at least this much: the chi-square statistic's upper tail
// for the given degrees of freedom (1 when degreesOfFreedom <= 0).
double ChiSquarePValue(double statistic, int degreesOfFreedom);

// What a tally or a fit of totals can say of fairness; the window words it.
enum class FitVerdict : std::uint8_t {
    NoValues,       // the face range holds no value
    NothingToTest,  // a single value, which is always fair
    TooFewRolls,    // fair dice would not yet give every value (bin) kLeastExpected times
    Tested,         // the p-value means something
    NoOdds,         // the totals' odds were not computed: nothing to test against
};

// Counts of the face values drawn within one face range (the values 0..20 of lo..hi).
class FaceTally {
  public:
    // Starts afresh for the range lo..hi; an empty range (lo > hi) counts nothing.
    void Reset(int lo, int hi);
    // Counts face when it lies in the range.
    void Add(int face);
    // Counts the faces a stopped roll of the table drew: those of its unlocked dice. A locked
    // die drew nothing, and counting it again at every roll would bias the fit. An expression's
    // roll counts nothing here.
    void AddDrawn(const RollRecord& record);
    int Lo() const { return lo_; }
    int Hi() const { return hi_; }
    // Values in the range; 0 when it is empty.
    int Values() const { return hi_ >= lo_ ? hi_ - lo_ + 1 : 0; }
    std::int64_t Count(int face) const;
    std::int64_t Total() const { return total_; }
    // The count each value would have with fair dice.
    double Expected() const { return Values() > 0 ? static_cast<double>(total_) / Values() : 0; }
    double ChiSquare() const;
    double PValue() const { return ChiSquarePValue(ChiSquare(), Values() - 1); }
    // The chi-square test fits only once fair dice would give every value at least this often.
    static constexpr double kLeastExpected = 5.0;
    // True when there are two values or more and enough faces for the p-value to mean something.
    bool HasPValue() const { return Values() >= 2 && Expected() >= kLeastExpected; }
    // What the counts can say: every count and the p-value, for example
    // "1: 3, 2: 5, 3: 4, 4: 2, 5: 6, 6: 4 (24 faces), chi-square p = 0.683" (FaceTallyText).
    FitVerdict Verdict() const;

  private:
    int lo_ = 0;
    int hi_ = -1;
    std::array<std::int64_t, kFaceValues> counts_{};
    std::int64_t total_ = 0;
};

// How often each total of one dice expression came up.
using TotalCounts = std::map<std::int64_t, std::int64_t>;

// The observed totals of an expression against its exact odds: a chi-square over neighbouring
// totals merged, lowest first, until each bin expects at least FaceTally::kLeastExpected rolls
// (a short rest joins the last bin, with the probability the odds left out by truncation).
struct TotalsFit {
    FitVerdict verdict = FitVerdict::NoOdds;  // NoOdds, TooFewRolls or Tested
    std::int64_t rolls = 0;
    int bins = 0;
    double statistic = 0;
    double pValue = 1;
    // Two bins or more: enough rolls for the p-value to mean something.
    bool HasPValue() const { return bins >= 2; }
};
TotalsFit FitTotals(const TotalCounts& observed, const notation::Odds& odds);

// How a chart of an expression's totals groups them. The inner bins cover the totals that hold
// kChartShare of the odds, split evenly between the two tails, together with every observed
// total; neighbouring totals share a bin where they are more than the bins allowed. What the
// odds hold beyond them gathers in an end bin on either side ("<= a", ">= b").
struct TotalBin {
    enum class Kind : std::uint8_t { Totals, AtMost, AtLeast };
    Kind kind = Kind::Totals;
    std::int64_t low = 0;  // the least and greatest total it holds
    std::int64_t high = 0;
    std::int64_t observed = 0;  // rolls that came to one of its totals
    double probability = 0;     // the odds' probability of its totals; 0 without odds
};
struct TotalBins {
    static constexpr double kChartShare = 0.999;
    std::vector<TotalBin> bins;  // lowest first
    std::int64_t width = 1;      // totals per inner bin: 1, 2 or 5 times a power of ten
    std::int64_t origin = 0;     // inner bin i begins at origin + i * width (the first no lower
                                 // than the least total)
    std::int64_t rolls = 0;
    // The bin that holds total, or -1 where none does.
    int BinOf(std::int64_t total) const;
};
// odds may be null (not known yet) or not computed: the bins then cover the observed totals.
// mostBins (at least 3) bounds the bins, the end bins included; totals more than the greatest
// int64 apart, which no bin can span, may take up to two more.
TotalBins BinTotals(const TotalCounts& observed, const notation::Odds* odds, int mostBins);

// The least of 1, 2, 5, 10, 20, 50, ... that is at least value (1 for value <= 1), for steps
// of axes and widths of bins that read as round numbers.
// The last step is the greatest int64, where the powers of ten end.
std::int64_t RoundStep(double value);
// The least of those steps greater than step (the greatest int64 beyond 5 * 10^18): the next
// one up, exact where a double is not.
std::int64_t RoundStepAbove(std::int64_t step);

}  // namespace velmora
