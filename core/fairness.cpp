// SPDX-License-Identifier: MIT
#include "core/fairness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

#include "core/quotient.h"

namespace velmora {

namespace {

constexpr int kMaxIterations = 500;

// to - from for to >= from, which may be beyond any int64.
std::uint64_t Distance(std::int64_t from, std::int64_t to) {
    return static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
}
constexpr double kEpsilon = 1e-15;
constexpr double kTiny = 1e-300;

// P(a, x) by its power series; converges quickly for x < a + 1.
double LowerSeries(double a, double x) {
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < kMaxIterations; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::abs(term) < std::abs(sum) * kEpsilon) break;
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) by its continued fraction (modified Lentz); converges quickly for x >= a + 1.
double UpperFraction(double a, double x) {
    double b = x + 1.0 - a;
    double c = 1.0 / kTiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < kMaxIterations; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::abs(d) < kTiny) d = kTiny;
        c = b + an / c;
        if (std::abs(c) < kTiny) c = kTiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::abs(delta - 1.0) < kEpsilon) break;
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

}  // namespace

double UpperGammaQ(double a, double x) {
    if (!(a > 0.0) || !(x > 0.0)) return 1.0;
    if (x < a + 1.0) return std::clamp(1.0 - LowerSeries(a, x), 0.0, 1.0);
    return std::clamp(UpperFraction(a, x), 0.0, 1.0);
}

double ChiSquarePValue(double statistic, int degreesOfFreedom) {
    if (degreesOfFreedom <= 0) return 1.0;
    return UpperGammaQ(degreesOfFreedom / 2.0, statistic / 2.0);
}

void FaceTally::Reset(int lo, int hi) {
    lo_ = std::max(lo, 0);
    hi_ = std::min(hi, kFaceValues - 1);
    counts_.fill(0);
    total_ = 0;
}

void FaceTally::Add(int face) {
    if (face < lo_ || face > hi_) return;
    ++counts_[static_cast<std::size_t>(face)];
    ++total_;
}

void FaceTally::AddDrawn(const RollRecord& record) {
    const TableRoll* table = record.Table();
    if (table == nullptr) return;
    for (int i = 0; i < table->count; ++i) {
        if (!table->locked.Locked(i)) Add(table->faces[static_cast<std::size_t>(i)]);
    }
}

std::int64_t FaceTally::Count(int face) const {
    return face >= lo_ && face <= hi_ ? counts_[static_cast<std::size_t>(face)] : 0;
}

double FaceTally::ChiSquare() const {
    const double expected = Expected();
    if (expected <= 0) return 0;
    double sum = 0;
    for (int v = lo_; v <= hi_; ++v) {
        const double d = static_cast<double>(Count(v)) - expected;
        sum += d * d / expected;
    }
    return sum;
}

FitVerdict FaceTally::Verdict() const {
    if (Values() == 0) return FitVerdict::NoValues;
    if (Values() < 2) return FitVerdict::NothingToTest;
    // Nothing counted yet is too few rolls too: the range stands, with no count in it.
    return HasPValue() ? FitVerdict::Tested : FitVerdict::TooFewRolls;
}

TotalsFit FitTotals(const TotalCounts& observed, const notation::Odds& odds) {
    TotalsFit fit;
    for (const auto& [total, count] : observed) fit.rolls += count;
    if (!odds.Computed()) return fit;
    fit.verdict = FitVerdict::TooFewRolls;
    if (fit.rolls == 0) return fit;
    const double n = static_cast<double>(fit.rolls);
    struct Bin {
        double expected = 0;
        std::int64_t observed = 0;
    };
    std::vector<Bin> bins;
    Bin open;
    std::int64_t counted = 0;
    for (const auto& [total, p] : odds.totals) {
        open.expected += n * p;
        if (const auto found = observed.find(total); found != observed.end()) {
            open.observed += found->second;
            counted += found->second;
        }
        if (open.expected >= FaceTally::kLeastExpected) {
            bins.push_back(open);
            open = {};
        }
    }
    // What truncation left out, and any total the odds do not list, go with the rest.
    open.expected += n * odds.missing;
    open.observed += fit.rolls - counted;
    if (bins.empty()) return fit;
    bins.back().expected += open.expected;
    bins.back().observed += open.observed;
    fit.bins = static_cast<int>(bins.size());
    for (const Bin& bin : bins) {
        const double d = static_cast<double>(bin.observed) - bin.expected;
        fit.statistic += d * d / bin.expected;
    }
    if (fit.HasPValue()) {
        fit.verdict = FitVerdict::Tested;
        fit.pValue = ChiSquarePValue(fit.statistic, fit.bins - 1);
    }
    return fit;
}

namespace {

// 1, 2 and 5 times the powers of ten up to 5 * 10^18, then the greatest int64.
constexpr std::int64_t kWidestStep = std::numeric_limits<std::int64_t>::max();

template <typename Enough>
std::int64_t FirstRoundStep(Enough enough) {
    for (std::int64_t power = 1;; power *= 10) {
        for (const std::int64_t m : {1, 2, 5}) {
            if (enough(m * power)) return m * power;
        }
        if (power > kWidestStep / 10) return kWidestStep;
    }
}

}  // namespace

std::int64_t RoundStep(double value) {
    if (!(value > 1)) return 1;
    return FirstRoundStep(
        [value](std::int64_t step) { return static_cast<double>(step) >= value; });
}

std::int64_t RoundStepAbove(std::int64_t step) {
    return FirstRoundStep([step](std::int64_t next) { return next > step; });
}

int TotalBins::BinOf(std::int64_t total) const {
    if (bins.empty() || total < bins.front().low || total > bins.back().high) return -1;
    const int lowEnd = bins.front().kind == TotalBin::Kind::AtMost ? 1 : 0;
    if (lowEnd == 1 && total <= bins.front().high) return 0;
    if (bins.back().kind == TotalBin::Kind::AtLeast && total >= bins.back().low) {
        return static_cast<int>(bins.size()) - 1;
    }
    return lowEnd + static_cast<int>(Distance(origin, total) / static_cast<std::uint64_t>(width));
}

namespace {

// The least and greatest total of the odds' central share.
std::pair<std::int64_t, std::int64_t> CentralTotals(const notation::Odds& odds, double share) {
    const double tail = (1.0 - share) / 2.0;
    const auto& totals = odds.totals;
    std::size_t first = 0;
    for (double mass = 0; first + 1 < totals.size(); ++first) {
        mass += totals[first].second;
        if (mass >= tail) break;
    }
    std::size_t last = totals.size() - 1;
    for (double mass = 0; last > first; --last) {
        mass += totals[last].second;
        if (mass >= tail) break;
    }
    return {totals[first].first, totals[last].first};
}

// The greatest multiple of step at most value, or the least int64 where that lies beyond it.
std::int64_t FloorTo(std::int64_t value, std::int64_t step) {
    const std::int64_t q = notation::FloorDiv(value, step);
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    return q < kLeast / step ? kLeast : q * step;
}

// Round bins begin at multiples of their width, so the one that holds lo may begin up to a
// bin's worth below it; bins of the widest step begin at lo. The width that fits hi - lo in
// `inner` bins so aligned, and where they begin.
std::pair<std::int64_t, std::int64_t> RoundBins(std::int64_t lo, std::int64_t hi, int inner) {
    const auto origin = [lo](std::int64_t width) {
        return width == kWidestStep ? lo : FloorTo(lo, width);
    };
    const auto bins = [hi](std::int64_t first, std::int64_t width) {
        return Distance(first, hi) / static_cast<std::uint64_t>(width) + 1;
    };
    const double span = static_cast<double>(hi) - static_cast<double>(lo) + 1.0;
    std::int64_t width = RoundStep(span / inner);
    while (bins(origin(width), width) > static_cast<std::uint64_t>(inner) && width < kWidestStep) {
        width = RoundStepAbove(width);
    }
    return {width, origin(width)};
}

}  // namespace

TotalBins BinTotals(const TotalCounts& observed, const notation::Odds* odds, int mostBins) {
    TotalBins result;
    const bool withOdds = odds != nullptr && odds->Computed() && !odds->totals.empty();
    if (!withOdds && observed.empty()) return result;
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    if (withOdds) {
        std::tie(lo, hi) = CentralTotals(*odds, TotalBins::kChartShare);
    } else {
        lo = observed.begin()->first;
        hi = observed.rbegin()->first;
    }
    if (!observed.empty()) {
        lo = std::min(lo, observed.begin()->first);
        hi = std::max(hi, observed.rbegin()->first);
    }
    const std::int64_t least = withOdds ? std::min(lo, odds->Minimum()) : lo;
    const std::int64_t most = withOdds ? std::max(hi, odds->Maximum()) : hi;
    // An end bin of one total would say less than the total itself.
    if (Distance(least, lo) == 1) lo = least;
    if (Distance(hi, most) == 1) hi = most;
    const int inner = std::max(1, mostBins - (lo > least ? 1 : 0) - (hi < most ? 1 : 0));
    std::tie(result.width, result.origin) = RoundBins(lo, hi, inner);
    const std::int64_t first = result.origin;
    const auto width = static_cast<std::uint64_t>(result.width);
    const std::int64_t start = std::max(first, least);
    if (start > least) result.bins.push_back({TotalBin::Kind::AtMost, least, start - 1});
    for (std::uint64_t i = 0, bins = Distance(first, hi) / width + 1; i < bins; ++i) {
        const auto low = static_cast<std::int64_t>(static_cast<std::uint64_t>(first) + i * width);
        const std::int64_t high = Distance(low, hi) < width ? hi : low + (result.width - 1);
        result.bins.push_back({TotalBin::Kind::Totals, std::max(low, start), high});
    }
    if (hi < most) result.bins.push_back({TotalBin::Kind::AtLeast, hi + 1, most});
    for (const auto& [total, count] : observed) {
        result.rolls += count;
        if (const int bin = result.BinOf(total); bin >= 0) {
            result.bins[static_cast<std::size_t>(bin)].observed += count;
        }
    }
    if (withOdds) {
        for (const auto& [total, p] : odds->totals) {
            if (const int bin = result.BinOf(total); bin >= 0) {
                result.bins[static_cast<std::size_t>(bin)].probability += p;
            }
        }
    }
    return result;
}

}  // namespace velmora
