// SPDX-License-Identifier: MIT
#include "core/odds_dist.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace velmora::notation::odds {

double Dist::Mass() const {
    CompensatedSum sum;
    for (const double x : p) sum.Add(x);
    return sum.Value();
}

Dist Delta(std::int64_t value, double mass) {
    return {value, 1, {mass}};
}

void Trim(Dist& d) {
    std::size_t first = 0;
    while (first < d.p.size() && d.p[first] == 0) ++first;
    std::size_t end = d.p.size();
    while (end > first && d.p[end - 1] == 0) --end;
    d.p.erase(d.p.begin() + static_cast<std::ptrdiff_t>(end), d.p.end());
    d.p.erase(d.p.begin(), d.p.begin() + static_cast<std::ptrdiff_t>(first));
    d.lo += static_cast<std::int64_t>(first) * d.step;
    if (d.p.size() <= 1) d.step = 1;
}

std::int64_t NonZero(const Dist& d) {
    return std::count_if(d.p.begin(), d.p.end(), [](double x) { return x != 0; });
}

Dist Reverse(Dist d) {
    const std::int64_t hi = d.Hi();
    std::reverse(d.p.begin(), d.p.end());
    d.lo = -hi;
    return d;
}

bool Budget::Tick(double work) {
    sinceAsked_ += work;
    if (sinceAsked_ >= kAskEvery) {
        sinceAsked_ = 0;
        if (stop_.stop_requested()) cancelled_ = failed_ = true;
    }
    return failed_;
}

bool Budget::Spend(double work) {
    if (Tick(0)) return false;
    spent_ += work;
    if (spent_ > kMaxWork) {
        Fail(Odds::Refusal::TooMuchWork, static_cast<std::int64_t>(spent_),
             static_cast<std::int64_t>(kMaxWork));
        return false;
    }
    return true;
}

bool Budget::Totals(std::int64_t totals) {
    if (failed_) return false;
    if (totals > kMaxTotals) {
        Fail(Odds::Refusal::TooManyTotals, totals, kMaxTotals);
        return false;
    }
    return true;
}

bool Budget::Bytes(double bytes) {
    if (failed_) return false;
    if (bytes > static_cast<double>(kMaxBytes)) {
        Fail(Odds::Refusal::TooMuchMemory, static_cast<std::int64_t>(bytes), kMaxBytes);
        return false;
    }
    return true;
}

Dist Budget::Fail(Odds::Refusal refusal, std::int64_t figure, std::int64_t limit) {
    if (!failed_) {
        failed_ = true;
        refusal_ = refusal;
        figure_ = figure;
        limit_ = limit;
    }
    return {};
}

void Budget::LeaveOut(double mass) {
    if (!(mass > 0)) return;
    truncated_ = true;
    logKept_ += std::log1p(-std::min(mass, 1.0));
}

double Budget::Missing() const {
    return truncated_ ? -std::expm1(logKept_) : 0.0;
}

void Budget::Answer(Odds& odds) const {
    if (cancelled_) {
        odds.status = Odds::Status::Cancelled;
        return;
    }
    odds.refusal = refusal_;
    odds.figure = figure_;
    odds.limit = limit_;
    const bool tooLarge = refusal_ == Odds::Refusal::TooManyTotals ||
                          refusal_ == Odds::Refusal::TooMuchWork ||
                          refusal_ == Odds::Refusal::TooMuchMemory;
    odds.status = tooLarge ? Odds::Status::TooLarge : Odds::Status::Unsupported;
}

namespace {

// The coarsest step that both distributions' values lie on (with `anchored`, on the same grid:
// their lowest values a multiple of it apart). A single value fits any step.
std::int64_t CommonStep(const Dist& a, const Dist& b, bool anchored) {
    std::uint64_t step = 0;
    if (a.p.size() > 1) step = std::gcd(step, static_cast<std::uint64_t>(a.step));
    if (b.p.size() > 1) step = std::gcd(step, static_cast<std::uint64_t>(b.step));
    if (anchored) {
        const auto x = static_cast<std::uint64_t>(a.lo);
        const auto y = static_cast<std::uint64_t>(b.lo);
        step = std::gcd(step, a.lo > b.lo ? x - y : y - x);
    }
    constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return step == 0 || step > kMost ? 1 : static_cast<std::int64_t>(step);
}

// The same distribution on the finer step `step` (a divisor of d.step); the caller has
// checked its size.
Dist OnStep(const Dist& d, std::int64_t step) {
    if (step == d.step || d.p.empty()) return d;
    const auto spread = static_cast<std::size_t>(d.step / step);
    Dist out{d.lo, step, std::vector<double>((d.p.size() - 1) * spread + 1, 0.0)};
    for (std::size_t i = 0; i < d.p.size(); ++i) out.p[i * spread] = d.p[i];
    return out;
}

// How many values d takes on the finer step `step`, as a double: it may be beyond any int64.
double SizeOn(const Dist& d, std::int64_t step) {
    if (d.p.size() <= 1) return static_cast<double>(d.p.size());
    return static_cast<double>(d.p.size() - 1) * static_cast<double>(d.step / step) + 1;
}

Dist Stepped(const Dist& d, std::int64_t step) {
    if (d.p.size() <= 1) return {d.lo, step, d.p};
    return OnStep(d, step);
}

}  // namespace

std::int64_t SizeOf(std::int64_t lo, std::int64_t hi, std::int64_t step) {
    const std::uint64_t steps = (static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo)) /
                                static_cast<std::uint64_t>(step);
    constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return steps >= kMost ? std::numeric_limits<std::int64_t>::max()
                          : static_cast<std::int64_t>(steps) + 1;
}

namespace {

// Where value lies in d: its offset in steps.
std::size_t OffsetIn(const Dist& d, std::int64_t value) {
    return (static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(d.lo)) /
           static_cast<std::uint64_t>(d.step);
}

}  // namespace

Dist Conv(const Dist& a0, const Dist& b0, Budget& budget, bool prepaid) {
    if (budget.Failed() || a0.p.empty() || b0.p.empty()) return {};
    const std::int64_t step = CommonStep(a0, b0, false);
    const double sized = SizeOn(a0, step) + SizeOn(b0, step) - 1;
    if (!budget.Totals(sized > 2 * static_cast<double>(kMaxTotals)
                           ? 2 * kMaxTotals
                           : static_cast<std::int64_t>(sized))) {
        return {};
    }
    const Dist a = Stepped(a0, step);
    const Dist b = Stepped(b0, step);
    const Dist& sparse = NonZero(a) <= NonZero(b) ? a : b;
    const Dist& dense = &sparse == &a ? b : a;
    const std::int64_t size = a.Size() + b.Size() - 1;
    const double work = static_cast<double>(NonZero(sparse)) * static_cast<double>(dense.Size());
    if (!budget.Totals(size) || !budget.Spend(prepaid ? 0.0 : work)) return {};
    // Added as unsigned: a sum the parser's bounds keep within 64 bits comes out right even
    // where the operands' least values lie apart at opposite ends.
    const auto lo = static_cast<std::int64_t>(static_cast<std::uint64_t>(a.lo) +
                                              static_cast<std::uint64_t>(b.lo));
    Dist out{lo, step, std::vector<double>(static_cast<std::size_t>(size), 0.0)};
    for (std::size_t i = 0; i < sparse.p.size(); ++i) {
        const double x = sparse.p[i];
        if (x == 0) continue;
        if (budget.Tick(static_cast<double>(dense.p.size()))) return {};
        double* o = out.p.data() + i;
        for (std::size_t j = 0; j < dense.p.size(); ++j) o[j] += x * dense.p[j];
    }
    return out;
}

Dist Difference(const Dist& a, Dist b, Budget& budget) {
    if (b.p.empty()) return {};
    const auto lo = static_cast<std::int64_t>(static_cast<std::uint64_t>(a.lo) -
                                              static_cast<std::uint64_t>(b.Hi()));
    std::reverse(b.p.begin(), b.p.end());
    b.lo = 0;
    Dist out = Conv(a, b, budget);
    out.lo = lo;
    return out;
}

Dist Power(const Dist& die, int n, Budget& budget) {
    if (n <= 0) return Delta(0);
    // Paid at once: a power that cannot be afforded is refused before its first step.
    const double steps = static_cast<double>(n) * (n - 1) / 2;
    if (!budget.Spend(static_cast<double>(NonZero(die)) * static_cast<double>(die.Size()) *
                      steps)) {
        return {};
    }
    Dist out = die;
    for (int i = 1; i < n && !budget.Failed(); ++i) out = Conv(out, die, budget, true);
    return out;
}

void AddInto(Dist& into, const Dist& x0, Budget& budget) {
    if (x0.p.empty() || budget.Tick(static_cast<double>(x0.p.size()))) return;
    if (into.p.empty()) {
        into = x0;
        return;
    }
    const std::int64_t step = CommonStep(into, x0, true);
    const std::int64_t lo = std::min(into.lo, x0.lo);
    const std::int64_t hi = std::max(into.Hi(), x0.Hi());
    const std::int64_t size = SizeOf(lo, hi, step);
    if (!budget.Totals(size)) return;
    if (step != into.step) into = Stepped(into, step);
    const Dist x = Stepped(x0, step);
    if (lo < into.lo || hi > into.Hi()) {
        if (budget.Tick(static_cast<double>(size))) return;
        Dist wide{lo, step, std::vector<double>(static_cast<std::size_t>(size), 0.0)};
        std::copy(into.p.begin(), into.p.end(),
                  wide.p.begin() + static_cast<std::ptrdiff_t>(OffsetIn(wide, into.lo)));
        into = std::move(wide);
    }
    double* o = into.p.data() + OffsetIn(into, x.lo);
    for (std::size_t i = 0; i < x.p.size(); ++i) o[i] += x.p[i];
}

}  // namespace velmora::notation::odds
