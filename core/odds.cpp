// SPDX-License-Identifier: MIT
#include "core/odds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numeric>

#include "core/notation_data.h"
#include "core/odds_dist.h"
#include "core/odds_keep.h"
#include "core/quotient.h"

namespace velmora::notation {

namespace {

using odds::Budget;
using odds::Dist;
using odds::Pool;
using odds::PoolFace;

// Beyond this many multiply-adds, plain dice are summed by running sums instead.
constexpr double kDirectWork = 5e7;

// Where one die's explosions are cut off: the dice of an expression, 100 at most, then leave out
// less than Odds::kTruncation together.
constexpr double kChainTruncation = Odds::kTruncation / (2 * kMaxDice);

using Weight = std::function<std::int64_t(std::int64_t)>;

// Maps a distribution of counted values through weight (the value itself, or 1 for a success
// and 0 otherwise).
Dist Map(const Dist& d, const Weight& weight) {
    std::int64_t lo = std::numeric_limits<std::int64_t>::max();
    std::int64_t hi = std::numeric_limits<std::int64_t>::min();
    for (std::size_t i = 0; i < d.p.size(); ++i) {
        if (d.p[i] == 0) continue;
        lo = std::min(lo, weight(d.ValueAt(i)));
        hi = std::max(hi, weight(d.ValueAt(i)));
    }
    if (lo > hi || odds::SizeOf(lo, hi, 1) > odds::kMaxTotals) return {};
    // A million faces may fall into two values: their sums in long double.
    std::vector<long double> sums(static_cast<std::size_t>(hi - lo + 1), 0.0L);
    for (std::size_t i = 0; i < d.p.size(); ++i) {
        if (d.p[i] != 0) sums[static_cast<std::size_t>(weight(d.ValueAt(i)) - lo)] += d.p[i];
    }
    return {lo, 1, std::vector<double>(sums.begin(), sums.end())};
}

// The least and greatest value a distribution gives a chance.
std::array<std::int64_t, 2> Ends(const Dist& d) {
    std::size_t first = 0;
    while (first + 1 < d.p.size() && d.p[first] == 0) ++first;
    std::size_t last = d.p.size() - 1;
    while (last > first && d.p[last] == 0) --last;
    return {d.ValueAt(first), d.ValueAt(last)};
}

// x op y for every pair of values, for * and /. Where the corners' span holds too many totals,
// a first pass finds the step the results lie on, so that a product such as 1d10*1000000 keeps
// its ten totals. Each total gathers up to millions of products, in long double.
Dist Pairwise(const Dist& a, const Dist& b, const Node& node, Budget& budget) {
    if (budget.Failed() || a.p.empty() || b.p.empty()) return {};
    const bool multiply = node.kind == Node::Kind::Multiply;
    const Rounding rounding = node.rounding;
    const auto apply = [multiply, rounding](std::int64_t x, std::int64_t y) {
        return multiply ? x * y : Divide(x, y, rounding);
    };
    const auto each = [&](const auto& visit) {
        for (std::size_t i = 0; i < a.p.size() && !budget.Tick(static_cast<double>(b.Size()));
             ++i) {
            if (a.p[i] == 0) continue;
            for (std::size_t j = 0; j < b.p.size(); ++j) {
                if (b.p[j] != 0) visit(apply(a.ValueAt(i), b.ValueAt(j)), a.p[i] * b.p[j]);
            }
        }
    };
    // A pair costs a multiplication or a division and a scattered add: a dozen multiply-adds.
    const double work = 12 * static_cast<double>(NonZero(a)) * static_cast<double>(NonZero(b));
    // The extremes lie at the corners of what each side can take (the divisor's values never
    // straddle 0).
    std::int64_t lo = std::numeric_limits<std::int64_t>::max();
    std::int64_t hi = std::numeric_limits<std::int64_t>::min();
    for (std::int64_t x : Ends(a)) {
        for (std::int64_t y : Ends(b)) {
            lo = std::min(lo, apply(x, y));
            hi = std::max(hi, apply(x, y));
        }
    }
    std::int64_t step = 1;
    if (odds::SizeOf(lo, hi, 1) > odds::kMaxTotals) {
        if (!budget.Spend(work)) return {};
        std::uint64_t common = 0;
        each([&](std::int64_t v, double) {
            common =
                std::gcd(common, static_cast<std::uint64_t>(v) - static_cast<std::uint64_t>(lo));
        });
        if (common > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return budget.Fail(Odds::Refusal::TooManyTotals, odds::kMaxTotals + 1,
                               odds::kMaxTotals);
        }
        step = common == 0 ? 1 : static_cast<std::int64_t>(common);
    }
    const std::int64_t size = odds::SizeOf(lo, hi, step);
    if (!budget.Totals(size) || !budget.Bytes(16.0 * static_cast<double>(size)) ||
        !budget.Spend(work)) {
        return {};
    }
    std::vector<long double> sums(static_cast<std::size_t>(size), 0.0L);
    each([&](std::int64_t v, double p) {
        sums[(static_cast<std::uint64_t>(v) - static_cast<std::uint64_t>(lo)) /
             static_cast<std::uint64_t>(step)] += p;
    });
    if (budget.Failed()) return {};
    Dist out{lo, step, std::vector<double>(sums.begin(), sums.end())};
    Trim(out);
    return out;
}

// The sum of n dice of the faces lo..hi, each added by running sums over the one before:
// n times the span instead of the span times the faces, for the large dice that direct
// convolution cannot afford. Each value is a difference of two prefix sums in long double.
Dist UniformPower(std::int64_t lo, std::int64_t hi, int n, Budget& budget) {
    const std::int64_t m = hi - lo + 1;
    const std::int64_t span = n * (m - 1) + 1;
    // Each value takes long double prefix sums, a difference and a copy: 30 multiply-adds' time.
    if (!budget.Totals(span) || !budget.Spend(30.0 * n * static_cast<double>(span))) return {};
    const auto faces = static_cast<std::size_t>(m);
    // Room for the last sums at once: growing die by die would fault in new pages each time.
    std::vector<double> sums;
    std::vector<double> next;
    std::vector<long double> prefix;
    sums.reserve(static_cast<std::size_t>(span));
    next.reserve(static_cast<std::size_t>(span));
    prefix.reserve(static_cast<std::size_t>(span) + 1);
    sums.push_back(1.0);
    const long double each = 1.0L / static_cast<long double>(m);
    constexpr std::size_t kChunk = 4096;
    for (int i = 0; i < n; ++i) {
        prefix.resize(sums.size() + 1);
        prefix[0] = 0.0L;
        for (std::size_t k = 0; k < sums.size(); ++k) {
            if (k % kChunk == 0 && budget.Tick(kChunk)) return {};
            prefix[k + 1] = prefix[k] + sums[k];
        }
        next.resize(sums.size() + faces - 1);
        for (std::size_t k = 0; k < next.size(); ++k) {
            if (k % kChunk == 0 && budget.Tick(kChunk)) return {};
            const std::size_t from = k + 1 > faces ? k + 1 - faces : 0;
            const std::size_t to = std::min(k + 1, sums.size());
            next[k] = static_cast<double>(std::max(0.0L, (prefix[to] - prefix[from]) * each));
        }
        // The sums are symmetric, and the low half, a difference of small prefix sums, is
        // the exact one in its tail: the high half takes its values.
        for (std::size_t k = 0; k < next.size() / 2; ++k) next[next.size() - 1 - k] = next[k];
        std::swap(sums, next);
    }
    return {lo * n, 1, std::move(sums)};
}

// One face after the term's clamps and rerolls: a face drawn below `min` (above `max`) counts as
// it, and rerolls see the face as it counts. Rerolls are exact: the chance that all 101 rolls of
// `r` match is kept as the chance of the matching faces.
Dist RollDist(const DiceTerm& t, Budget& budget) {
    const std::int64_t n = t.high - t.low + 1;
    const std::int64_t lo = t.LowestCount();
    const std::int64_t hi = t.HighestCount();
    if (!budget.Totals(n) || !budget.Spend(static_cast<double>(n))) return {};
    const double each = 1.0 / static_cast<double>(n);
    Dist d{lo, 1, std::vector<double>(static_cast<std::size_t>(hi - lo + 1), each)};
    d.At(lo) = static_cast<double>(lo - t.low + 1) * each;
    if (hi > lo) d.At(hi) = static_cast<double>(t.high - hi + 1) * each;
    if (lo == hi) d.At(lo) = 1;
    if (t.reroll == RerollRule::None) return d;
    double q = 0;  // the chance that a roll matches
    for (std::int64_t f = lo; f <= hi; ++f) q += t.rerollAt.Matches(f) ? d.At(f) : 0.0;
    double miss = 1.0 + q;
    double hit = q;
    if (t.reroll == RerollRule::UntilMiss) {
        miss = (1.0 - std::pow(q, kMaxRerolls + 1)) / (1.0 - q);
        hit = std::pow(q, kMaxRerolls);
    }
    for (std::int64_t f = lo; f <= hi; ++f) d.At(f) *= t.rerollAt.Matches(f) ? hit : miss;
    return d;
}

// The roll split by whether its face explodes.
struct Split {
    Dist stop;
    Dist go;
};

Split SplitAt(const DiceTerm& t, const Dist& roll) {
    Split s{{roll.lo, 1, std::vector<double>(roll.p.size(), 0.0)}, {}};
    s.go = s.stop;
    for (std::size_t i = 0; i < roll.p.size(); ++i) {
        (t.explodeAt.Matches(roll.ValueAt(i)) ? s.go : s.stop).p[i] = roll.p[i];
    }
    return s;
}

// One die and the rolls its explosions add, each roll's counted value put through weight;
// cut off once less than the truncation limit is left to explode.
Dist Chain(const DiceTerm& t, const Dist& roll, const Weight& weight, Budget& budget) {
    const Split split = SplitAt(t, roll);
    const std::int64_t penalty = t.explode == ExplodeRule::Penetrate ? 1 : 0;
    const auto counted = [&](const Dist& d, std::int64_t extra) {
        return Map(d, [&](std::int64_t face) { return weight(face - extra * penalty); });
    };
    Dist result;
    Dist carried = odds::Delta(0);
    for (int rolls = 0; rolls <= kMaxExplosions && !budget.Failed(); ++rolls) {
        const std::int64_t extra = rolls > 0 ? 1 : 0;
        if (rolls == kMaxExplosions) {  // the capped roll counts whatever it shows
            AddInto(result, Conv(carried, counted(roll, extra), budget), budget);
            break;
        }
        AddInto(result, Conv(carried, counted(split.stop, extra), budget), budget);
        Dist next = counted(split.go, extra);
        if (next.p.empty()) break;
        carried = Conv(carried, next, budget);
        Trim(carried);
        const double left = carried.Mass();
        if (left < kChainTruncation) {
            budget.LeaveOut(-std::expm1(t.count * std::log1p(-left)));
            break;
        }
    }
    Trim(result);
    return result;
}

// A distribution of the values listed in increasing order, on the coarsest step they share.
Dist FromValues(const std::vector<std::pair<std::int64_t, double>>& sorted, Budget& budget) {
    std::vector<std::pair<std::int64_t, double>> values;
    for (const auto& v : sorted) {
        if (v.second != 0) values.push_back(v);
    }
    if (values.empty()) return {};
    const std::int64_t lo = values.front().first;
    std::uint64_t step = 0;
    for (const auto& [value, p] : values) {
        step = std::gcd(step, static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(lo));
    }
    constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const std::int64_t by = step == 0 || step > kMost ? 1 : static_cast<std::int64_t>(step);
    const std::int64_t size = odds::SizeOf(lo, values.back().first, by);
    if (!budget.Totals(size)) return {};
    Dist d{lo, by, std::vector<double>(static_cast<std::size_t>(size), 0.0)};
    for (const auto& [value, p] : values) d.At(value) += p;
    return d;
}

// The larger (or smaller) of two independent totals: either takes a value while the other lies
// at or before it, or the other takes it while the first lies strictly before, with the values
// taken from the far side of the result (the least first for the larger), whose sums of
// chances so stay exact in the tails. Both sides are walked in order at once.
Dist Extreme(const Dist& a, const Dist& b, bool larger, Budget& budget) {
    if (budget.Failed() || a.p.empty() || b.p.empty()) return {};
    const double values = static_cast<double>(a.p.size() + b.p.size());
    if (!budget.Bytes(16 * values) || !budget.Spend(8 * values)) return {};
    // Position k of a side in the walking order.
    const auto at = [larger](const Dist& d, std::size_t k) {
        return larger ? k : d.p.size() - 1 - k;
    };
    const auto before = [larger](std::int64_t x, std::int64_t y) { return larger ? x < y : x > y; };
    std::vector<std::pair<std::int64_t, double>> out;
    out.reserve(a.p.size() + b.p.size());
    double takenA = 0;  // the chances of the values walked so far
    double takenB = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.p.size() || j < b.p.size()) {
        const bool fromA = j == b.p.size() ||
                           (i < a.p.size() && !before(b.ValueAt(at(b, j)), a.ValueAt(at(a, i))));
        const bool fromB = i == a.p.size() ||
                           (j < b.p.size() && !before(a.ValueAt(at(a, i)), b.ValueAt(at(b, j))));
        const std::int64_t value = fromA ? a.ValueAt(at(a, i)) : b.ValueAt(at(b, j));
        const double pa = fromA ? a.p[at(a, i++)] : 0.0;
        const double pb = fromB ? b.p[at(b, j++)] : 0.0;
        out.emplace_back(value, pa * (takenB + pb) + takenA * pb);
        takenA += pa;
        takenB += pb;
    }
    if (!larger) std::reverse(out.begin(), out.end());
    return FromValues(out, budget);
}

// |x| for every value of x.
Dist Absolute(const Dist& d, Budget& budget) {
    if (budget.Failed() || d.p.empty()) return {};
    std::map<std::int64_t, long double> sums;
    for (std::size_t i = 0; i < d.p.size(); ++i) {
        if (d.p[i] == 0) continue;
        const std::int64_t v = d.ValueAt(i);
        sums[v < 0 ? -v : v] += d.p[i];
    }
    std::vector<std::pair<std::int64_t, double>> out;
    for (const auto& [value, p] : sums) out.emplace_back(value, static_cast<double>(p));
    return FromValues(out, budget);
}

// What keep and drop take: how many dice, from which end, and whether the count is of the
// kept dice or the dropped ones.
struct Keeping {
    std::int64_t count = 0;
    bool highest = true;  // the dice counted are the highest
    bool kept = true;     // they are the ones kept
    bool all = false;     // every die is kept
};

Keeping KeepingOf(KeepRule keep, std::int64_t count) {
    if (keep == KeepRule::All) return {0, true, false};
    const detail::KeepSide side = detail::SideOf(keep);
    return {count, side.highest, side.kept};
}

// The dice of a term that are held, each die of a held chain by its face, and those that roll.
struct TermHeld {
    int rolled = 0;
    std::int64_t dice = 0;                       // held dice, their chains whole
    std::map<std::int64_t, std::int64_t> faces;  // how many lie at each face

    // What the held dice add to the term without keep or drop.
    std::int64_t Sum(const Weight& weight) const {
        std::int64_t sum = 0;
        for (const auto& [face, n] : faces) sum += n * weight(face);
        return sum;
    }
};

// As the roller holds them: a slot with a chain the die could have rolled keeps it whole (its
// first face alone where explosions add no dice); the others roll.
TermHeld HeldOf(const DiceTerm& t, HeldFaces held) {
    TermHeld h;
    h.rolled = t.count;
    for (int i = 0; i < t.count; ++i) {
        const auto slot = static_cast<std::size_t>(t.firstSlot + i);
        if (slot >= held.size() || !held[slot] || !detail::PossibleChain(t, *held[slot])) continue;
        --h.rolled;
        const HeldChain& chain = *held[slot];
        const std::size_t length =
            detail::AddsDice(t) ? std::min<std::size_t>(chain.size(), kMaxExplosions + 1) : 1;
        for (std::size_t k = 0; k < length; ++k) ++h.faces[chain[k]];
        h.dice += static_cast<std::int64_t>(length);
    }
    return h;
}

// The faces of a pool in the order dice are taken: from the highest face when `highest`. The
// stopping and exploding chances come on one step from one lowest face (or none explode); the
// held dice lie at faces of their own.
Pool PoolOf(const Dist& stop, const Dist& go, int dice, bool highest, const Weight& weight,
            const TermHeld& held) {
    Pool pool;
    pool.dice = dice;
    const auto add = [&](std::int64_t value, double stops, double explodes, std::int64_t n) {
        const PoolFace face{weight(value), stops, explodes, n};
        // Neighbouring faces of one kind and one weight add the same whichever of them a die
        // shows: one face for them all (a million faces of a success count make two).
        PoolFace* last = pool.faces.empty() ? nullptr : &pool.faces.back();
        if (last != nullptr && last->weight == face.weight && (last->go > 0) == (face.go > 0)) {
            last->stop += face.stop;
            last->go += face.go;
            last->held += face.held;
        } else {
            pool.faces.push_back(face);
        }
    };
    auto h = held.faces.begin();
    for (std::size_t i = 0; i < stop.p.size(); ++i) {
        const std::int64_t value = stop.ValueAt(i);
        for (; h != held.faces.end() && h->first < value; ++h) add(h->first, 0, 0, h->second);
        std::int64_t n = 0;
        if (h != held.faces.end() && h->first == value) n = (h++)->second;
        const double explodes = i < go.p.size() ? go.p[i] : 0.0;
        if (stop.p[i] != 0 || explodes != 0 || n != 0) add(value, stop.p[i], explodes, n);
    }
    for (; h != held.faces.end(); ++h) add(h->first, 0, 0, h->second);
    if (highest) std::reverse(pool.faces.begin(), pool.faces.end());
    return pool;
}

// Keep or drop over the dice of one distribution (which may leave out a truncated tail) and
// the held ones: from the kept side or the dropped one, whichever takes fewer dice.
Dist KeepOfPlain(const Dist& die, const TermHeld& held, const Keeping& k, const Weight& weight,
                 Budget& budget) {
    const double mass = die.Mass();
    Dist normal = die;
    for (double& x : normal.p) x /= mass;
    const std::int64_t n = held.rolled + held.dice;
    const std::int64_t counted = std::min<std::int64_t>(k.count, n);
    const std::int64_t kept = k.kept ? counted : n - counted;
    const bool keptHighest = k.highest == k.kept;
    Dist out;
    if (kept <= n - kept) {
        out = SumOfFirst(PoolOf(normal, {}, held.rolled, keptHighest, weight, held), kept, budget);
    } else {
        out = SumAfterFirst(PoolOf(normal, {}, held.rolled, !keptHighest, weight, held), n - kept,
                            budget);
    }
    const double all = std::pow(mass, held.rolled);
    for (double& x : out.p) x *= all;
    return out;
}

// The dice that explode into dice of their own, kept all or kept and dropped: the stopping and
// exploding faces make one pool, whose explosions the order statistics count as they go. A chain at
// the cap of 100 explosions ends in a roll of any face, which the pool does not model: where that
// is likelier than the truncation limit the odds are refused, and otherwise its chance is left out.
Dist KeepOfExploded(const DiceTerm& t, const Dist& roll, const TermHeld& held, const Keeping& k,
                    const Weight& weight, Budget& budget) {
    const Split split = SplitAt(t, roll);
    const double q = split.go.Mass();
    const double capped = std::pow(q, kMaxExplosions);
    if (capped >= kChainTruncation) {  // the chains reach the cap too often to leave it out
        if (k.all) {
            Dist all = Power(Chain(t, roll, weight, budget), held.rolled, budget);
            all.lo += held.Sum(weight);
            return all;
        }
        std::int64_t matching = 0;
        for (std::int64_t f = t.low; f <= t.high; ++f) matching += t.explodeAt.Matches(f);
        return budget.Fail(Odds::Refusal::KeepOverEndlessChain, matching, t.high - t.low + 1);
    }
    const bool first = k.highest == k.kept;  // the pool's order: from the highest face
    const Pool pool =
        PoolOf(split.stop, split.go, held.rolled, k.kept ? first : !first, weight, held);
    Dist out = k.all    ? SumOfAll(pool, budget)
               : k.kept ? SumOfFirst(pool, k.count, budget)
                        : SumAfterFirst(pool, k.count, budget);
    const double left = -std::expm1(held.rolled * std::log1p(-capped));
    budget.LeaveOut(left);
    for (double& x : out.p) x *= 1 - left;
    return out;
}

class Calculator {
  public:
    Calculator(const Expression& expr, const OddsOptions& options)
        : expr_(expr), budget_(options.stop), held_(options.held) {}

    Odds Run() {
        Odds odds;
        const Dist d = Eval(expr_.Root());
        if (budget_.Failed()) {
            budget_.Answer(odds);
            return odds;
        }
        odds.totals.reserve(static_cast<std::size_t>(NonZero(d)));
        for (std::size_t i = 0; i < d.p.size(); ++i) {
            if (d.p[i] != 0) odds.totals.emplace_back(d.ValueAt(i), d.p[i]);
        }
        if (budget_.Truncated()) {
            odds.status = Odds::Status::Truncated;
            odds.missing = budget_.Missing();
        }
        return odds;
    }

  private:
    Dist TermDist(const DiceTerm& t) {
        const Dist roll = RollDist(t, budget_);
        if (budget_.Failed()) return {};
        const TermHeld held = HeldOf(t, held_);
        const Weight value = [](std::int64_t v) { return v; };
        const Weight success = [&t](std::int64_t v) {
            return detail::SuccessCount(v, *t.success, t.failure);
        };
        const Weight& weight = t.success ? success : value;
        const Keeping k = KeepingOf(t.keep, t.keepCount);
        const bool all = t.keep == KeepRule::All || (!k.kept && k.count == 0);
        if (t.explode == ExplodeRule::Separate || t.explode == ExplodeRule::Penetrate) {
            return ExplodedTerm(t, roll, held, k, all, weight);
        }
        const bool keepsAll = all || (k.kept && k.count >= t.count);
        if (!keepsAll) {
            const Dist die =
                t.explode == ExplodeRule::Compound ? Chain(t, roll, value, budget_) : roll;
            return budget_.Failed() ? Dist{} : KeepOfPlain(die, held, k, weight, budget_);
        }
        Dist sum;
        // Uniform faces only: a clamp piles the faces beyond it on its own.
        const bool plain = t.reroll == RerollRule::None && t.explode == ExplodeRule::None &&
                           !t.success && !t.clampLow && !t.clampHigh;
        const double faces = static_cast<double>(roll.Size());
        if (held.rolled == 0) {
            sum = odds::Delta(0);
        } else if (plain && faces * faces * held.rolled * held.rolled / 2 > kDirectWork) {
            sum = UniformPower(t.low, t.high, held.rolled, budget_);
        } else {
            const Dist die =
                t.explode == ExplodeRule::Compound ? Chain(t, roll, value, budget_) : roll;
            sum = Power(t.success ? Map(die, success) : die, held.rolled, budget_);
        }
        sum.lo += held.Sum(weight);
        return sum;
    }

    // Dice that explode into dice of their own. Keeping more dice than a pool can hold keeps
    // them all. (Dice that reach the cap of explosions often make pools of up to 10,100 dice.)
    Dist ExplodedTerm(const DiceTerm& t, const Dist& roll, const TermHeld& held, const Keeping& k,
                      bool all, const Weight& weight) {
        const double q = SplitAt(t, roll).go.Mass();
        const bool capsOften = std::pow(q, kMaxExplosions) >= kChainTruncation;
        const bool keepsAll =
            all || (k.kept && !capsOften &&
                    k.count >= held.rolled + held.dice + odds::MostAdded(held.rolled, q));
        if (t.explode == ExplodeRule::Penetrate) {
            if (!keepsAll) return budget_.Fail(Odds::Refusal::KeepOverPenetrating, 0, 0);
            Dist sum = held.rolled == 0
                           ? odds::Delta(0)
                           : Power(Chain(t, roll, weight, budget_), held.rolled, budget_);
            sum.lo += held.Sum(weight);
            return sum;
        }
        return KeepOfExploded(t, roll, held, keepsAll ? Keeping{0, true, true, true} : k, weight,
                              budget_);
    }

    Dist Eval(int index) {
        if (budget_.Failed()) return {};
        const Node& node = expr_.Nodes()[static_cast<std::size_t>(index)];
        switch (node.kind) {
            case Node::Kind::Constant:
                return odds::Delta(node.value);
            case Node::Kind::Dice: {
                const DiceTerm& t = expr_.Terms()[static_cast<std::size_t>(node.term)];
                Dist d = TermDist(t);
                return t.explode == ExplodeRule::Separate ? Bounded(std::move(d), node) : d;
            }
            case Node::Kind::Negate:
                return Reverse(Eval(node.left));
            case Node::Kind::Group:
                return Eval(node.left);
            case Node::Kind::Add: {
                const Dist a = Eval(node.left);
                return Conv(a, Eval(node.right), budget_);
            }
            case Node::Kind::Subtract: {
                const Dist a = Eval(node.left);
                return odds::Difference(a, Eval(node.right), budget_);
            }
            case Node::Kind::Multiply:
            case Node::Kind::Divide: {
                const Dist a = Eval(node.left);
                const Dist b = Eval(node.right);
                return Pairwise(a, b, node, budget_);
            }
            case Node::Kind::RollGroup:
                return GroupDist(expr_.Groups()[static_cast<std::size_t>(node.group)]);
            case Node::Kind::Call:
                return CallDist(node);
        }
        return {};
    }

    // abs, min and max; floor, ceil and round pass their argument on, the quotient inside it
    // already rounded their way.
    Dist CallDist(const Node& node) {
        Dist a = Eval(node.left);
        switch (node.function) {
            case Function::Abs:
                return Absolute(a, budget_);
            case Function::Min:
            case Function::Max: {
                const Dist b = Eval(node.right);
                return Extreme(a, b, node.function == Function::Max, budget_);
            }
            case Function::Floor:
            case Function::Ceiling:
            case Function::Round:
                break;
        }
        return a;
    }

    // A roll group: the members' totals added, or kept and dropped by their order statistics
    // (the members are independent, each of a distribution of its own), or counted.
    Dist GroupDist(const RollGroup& g) {
        std::vector<Dist> members;
        for (const int member : g.members) members.push_back(Eval(member));
        if (budget_.Failed()) return {};
        const Weight value = [](std::int64_t v) { return v; };
        const Weight counted = [&g](std::int64_t v) {
            return detail::SuccessCount(v, *g.success, g.failure);
        };
        const Weight& weight = g.success ? counted : value;
        const auto m = static_cast<std::int64_t>(members.size());
        const Keeping k = KeepingOf(g.keep, g.keepCount);
        const std::int64_t chosen = std::min(k.count, m);
        const std::int64_t kept = g.keep == KeepRule::All ? m : k.kept ? chosen : m - chosen;
        if (kept >= m) {
            Dist sum = odds::Delta(0);
            for (const Dist& d : members) sum = Conv(sum, g.success ? Map(d, counted) : d, budget_);
            return sum;
        }
        if (kept == 0) return odds::Delta(0);
        if (m > odds::kMostMembers) {
            return budget_.Fail(Odds::Refusal::TooManyMembers, m, odds::kMostMembers);
        }
        return odds::SumOfFirstMembers(members, kept, k.highest == k.kept, weight, budget_);
    }

    // The pools of keep and drop over explosions count chains past the cap of explosions, whose
    // chance is left out: the totals beyond the term's bounds that they reach go with it. Every
    // other term's totals lie within its bounds, and a cut there would hide a fault.
    Dist Bounded(Dist d, const Node& node) {
        double cut = 0;
        for (std::size_t i = 0; i < d.p.size(); ++i) {
            const std::int64_t v = d.ValueAt(i);
            if (d.p[i] != 0 && (v < node.minimum || v > node.maximum)) {
                cut += d.p[i];
                d.p[i] = 0;
            }
        }
        budget_.LeaveOut(cut);
        Trim(d);
        return d;
    }

    const Expression& expr_;
    Budget budget_;
    HeldFaces held_;
};

}  // namespace

Odds ComputeOdds(const Expression& expr, const OddsOptions& options) {
    return Calculator(expr, options).Run();
}

double Odds::Probability(std::int64_t total) const {
    const auto it =
        std::lower_bound(totals.begin(), totals.end(), total,
                         [](const auto& entry, std::int64_t t) { return entry.first < t; });
    return it != totals.end() && it->first == total ? it->second : 0.0;
}

namespace {

// The listed totals above or at `split` (`upper`), or those below it. Together they hold `mass`
// (1 less what truncation left out), but rounding in the convolutions leaves their sum a few
// units of the 15th digit off it, over 1 at times: the smaller side is summed and the larger is
// what it leaves of the mass, so that an answer stays within [0, mass] and a split beyond either
// end gives exactly 0 or mass.
double Side(const std::vector<std::pair<std::int64_t, double>>& totals, double mass,
            std::int64_t split, bool upper) {
    if (totals.empty()) return 0.0;
    if (split <= totals.front().first) return upper ? mass : 0.0;
    if (split > totals.back().first) return upper ? 0.0 : mass;
    odds::CompensatedSum lower;
    odds::CompensatedSum higher;
    for (const auto& [t, p] : totals) (t < split ? lower : higher).Add(p);
    const double below = lower.Value();
    const double from = higher.Value();
    const double wanted = upper ? from : below;
    const double other = upper ? below : from;
    return std::clamp(wanted <= other ? wanted : mass - other, 0.0, mass);
}

}  // namespace

double Odds::AtLeast(std::int64_t total) const {
    return Side(totals, 1 - missing, total, true);
}

double Odds::AtMost(std::int64_t total) const {
    if (totals.empty()) return 0.0;
    if (total >= totals.back().first) return 1 - missing;
    return Side(totals, 1 - missing, total + 1, false);
}

double Odds::Percentile(std::int64_t total) const {
    double below = 0;
    double equal = 0;
    for (const auto& [t, p] : totals) {
        if (t < total) below += p;
        if (t == total) equal = p;
    }
    return 100.0 * (below + equal / 2);
}

double Odds::Mean() const {
    double sum = 0;
    double mass = 0;
    for (const auto& [t, p] : totals) {
        sum += static_cast<double>(t) * p;
        mass += p;
    }
    return mass > 0 ? sum / mass : 0.0;
}

std::int64_t Odds::Minimum() const {
    return totals.empty() ? 0 : totals.front().first;
}
std::int64_t Odds::Maximum() const {
    return totals.empty() ? 0 : totals.back().first;
}

}  // namespace velmora::notation
