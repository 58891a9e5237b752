// SPDX-License-Identifier: MIT
#pragma once
// The exact distribution of an expression's total.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/notation.h"

namespace velmora::notation {

struct Odds {
    enum class Status : std::uint8_t {
        Exact,        // every total with its probability
        Truncated,    // explosions cut where less than kTruncation was left; see `missing`
        TooLarge,     // more totals or work than is worth computing; `reason` says which
        Unsupported,  // keep or drop over `!p`, or over `!` that explodes nearly every time
    };
    static constexpr double kTruncation = 1e-12;

    Status status = Status::Exact;
    std::string reason;  // for TooLarge and Unsupported, e.g. "the totals span more than ..."
    // The possible totals in increasing order with their probabilities (none of them 0).
    std::vector<std::pair<std::int64_t, double>> totals;
    double missing = 0;  // the probability of the totals left out by truncation

    bool Computed() const { return status == Status::Exact || status == Status::Truncated; }
    double Probability(std::int64_t total) const;
    // The percentile rank of a total: the share of rolls below it plus half of those equal to
    // it, in percent (0..100).
    double Percentile(std::int64_t total) const;
    // Of the listed totals, their probabilities taken as a whole.
    double Mean() const;
    std::int64_t Minimum() const;  // the least listed total; 0 when none is
    std::int64_t Maximum() const;
};

// Computes the odds: convolution for sums, order statistics for keep and drop, products and
// quotients of distributions for * and /.
Odds ComputeOdds(const Expression& expr);

}  // namespace velmora::notation
