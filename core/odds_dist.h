// SPDX-License-Identifier: MIT
#pragma once
// The arithmetic of the exact odds: distributions over whole numbers, and the budget every
// step of a computation charges its work and memory to.

#include <cmath>
#include <cstdint>
#include <stop_token>
#include <utility>
#include <vector>

#include "core/odds.h"

namespace velmora::notation::odds {

// Totals a distribution may hold, multiply-adds a computation may take, and bytes its largest
// tables may fill: beyond them the odds are refused rather than computed for seconds or
// gigabytes. The work is calibrated to about a second on a desktop core.
inline constexpr std::int64_t kMaxTotals = std::int64_t{1} << 23;
inline constexpr double kMaxWork = 1e9;
inline constexpr std::int64_t kMaxBytes = std::int64_t{256} << 20;

// Neumaier's compensated sum, so that a long tail of tiny probabilities is not lost: a million
// of 1e-6 each sum to 1, not 1 - 8e-12.
class CompensatedSum {
  public:
    void Add(double p) {
        const double next = sum_ + p;
        lost_ += std::abs(sum_) >= std::abs(p) ? (sum_ - next) + p : (p - next) + sum_;
        sum_ = next;
    }
    double Value() const { return sum_ + lost_; }

  private:
    double sum_ = 0;
    double lost_ = 0;
};

// A distribution over lo, lo + step, lo + 2 step, ...: p[i] is the probability of lo + i step.
// The step lets a product such as 1d10*1000000 keep its ten totals.
struct Dist {
    std::int64_t lo = 0;
    std::int64_t step = 1;
    std::vector<double> p;

    std::int64_t Size() const { return static_cast<std::int64_t>(p.size()); }
    // In unsigned arithmetic, which wraps where the signed would overflow: the values and the
    // offsets between them fit an int64 or a uint64, but a span may be beyond the first.
    std::int64_t ValueAt(std::size_t i) const {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) +
                                         i * static_cast<std::uint64_t>(step));
    }
    std::int64_t Hi() const { return p.empty() ? lo : ValueAt(p.size() - 1); }
    double Mass() const;
    double& At(std::int64_t value) {
        return p[(static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(lo)) /
                 static_cast<std::uint64_t>(step)];
    }
};

Dist Delta(std::int64_t value, double mass = 1.0);
// Drops the zero ends, so that sizes and work follow what can happen.
void Trim(Dist& d);
std::int64_t NonZero(const Dist& d);
// The same distribution of -x.
Dist Reverse(Dist d);

// Where a computation stands: the work and memory it has taken, whether it was refused or
// cancelled, and the probability its truncations left out.
class Budget {
  public:
    explicit Budget(std::stop_token stop) : stop_(std::move(stop)) {}

    bool Failed() const { return failed_; }
    bool Cancelled() const { return cancelled_; }
    // Counts work done and, every so often, asks the stop token: true once the computation is
    // to end, cancelled or refused.
    bool Tick(double work);
    // Counts work about to be done, and refuses it beyond the budget: false then.
    bool Spend(double work);
    // Refuses a distribution of more than kMaxTotals totals or tables of more than kMaxBytes.
    bool Totals(std::int64_t totals);
    bool Bytes(double bytes);
    Dist Fail(Odds::Refusal refusal, std::int64_t figure, std::int64_t limit);
    // Every operation multiplies the probabilities its operands keep, so the missing mass is
    // one less their product, kept as a sum of logs.
    void LeaveOut(double mass);
    bool Truncated() const { return truncated_; }
    double Missing() const;
    void Answer(Odds& odds) const;

  private:
    // Multiply-adds between two looks at the stop token: well under a millisecond.
    static constexpr double kAskEvery = 2e5;

    std::stop_token stop_;
    bool failed_ = false;
    bool cancelled_ = false;
    Odds::Refusal refusal_ = Odds::Refusal::None;
    std::int64_t figure_ = 0;
    std::int64_t limit_ = 0;
    double spent_ = 0;
    double sinceAsked_ = kAskEvery;  // work since the stop token was last asked: ask at once
    bool truncated_ = false;
    double logKept_ = 0;
};

// The number of values lo, lo + step, ..., hi; the largest int64 when hi - lo overflows.
std::int64_t SizeOf(std::int64_t lo, std::int64_t hi, std::int64_t step);
// a + b, direct: the operand with fewer non-zero values runs the outer loop.
// With `prepaid`, the caller has charged its work already.
Dist Conv(const Dist& a, const Dist& b, Budget& budget, bool prepaid = false);
// a - b, as a + (-b) but never forming -b: the least int64 has no negation, though
// -1 - (-9223372036854775807 - 1) has a value.
Dist Difference(const Dist& a, Dist b, Budget& budget);
// n dice of one distribution (none: 0), one die at a time: the die, the smaller operand, runs the
// outer loop, which squaring would not allow.
Dist Power(const Dist& die, int n, Budget& budget);
// Adds x (on the same step) into `into`, widening it as needed.
void AddInto(Dist& into, const Dist& x, Budget& budget);

}  // namespace velmora::notation::odds
