// SPDX-License-Identifier: MIT
#include "core/notation.h"

#include <algorithm>
#include <limits>

#include "core/notation_data.h"

namespace velmora::notation {

const std::string& Expression::Source() const {
    return data_->source;
}
const std::string& Expression::Comment() const {
    return data_->comment;
}
const std::vector<DiceTerm>& Expression::Terms() const {
    return data_->terms;
}
const std::vector<RollGroup>& Expression::Groups() const {
    return data_->groups;
}
int Expression::Repeats() const {
    return data_->repeats;
}
int Expression::SlotCount() const {
    return data_->diceCount * data_->repeats;
}
const std::vector<Node>& Expression::Nodes() const {
    return data_->nodes;
}
int Expression::Root() const {
    return data_->root;
}
int Expression::DiceCount() const {
    return data_->diceCount;
}
const std::vector<RollItem>& Expression::Items() const {
    return data_->items;
}
bool Expression::HasRerollsOrExplosions() const {
    return data_->rerollsOrExplosions;
}
std::int64_t Expression::Minimum() const {
    return data_->nodes[static_cast<std::size_t>(data_->root)].minimum;
}
std::int64_t Expression::Maximum() const {
    return data_->nodes[static_cast<std::size_t>(data_->root)].maximum;
}

std::int64_t DiceTerm::LowestCount() const {
    return clampLow ? std::max(low, *clampLow) : low;
}

std::int64_t DiceTerm::HighestCount() const {
    return clampHigh ? std::min(high, *clampHigh) : high;
}

bool ComparePoint::Matches(std::int64_t face) const {
    switch (op) {
        case CompareOp::Equal:
            return face == value;
        case CompareOp::Less:
            return face < value;
        case CompareOp::Greater:
            return face > value;
        case CompareOp::LessEqual:
            return face <= value;
        case CompareOp::GreaterEqual:
            return face >= value;
    }
    return false;
}

std::string_view FunctionName(Function function) {
    switch (function) {
        case Function::Abs:
            return "abs";
        case Function::Min:
            return "min";
        case Function::Max:
            return "max";
        case Function::Floor:
            return "floor";
        case Function::Ceiling:
            return "ceil";
        case Function::Round:
            return "round";
    }
    return {};
}

int FunctionArguments(Function function) {
    return function == Function::Min || function == Function::Max ? 2 : 1;
}

bool HasMark(const DieRecord& die, DieMark mark) {
    switch (mark) {
        case DieMark::None:
            return false;
        case DieMark::Rerolled:
            return die.rerolled;
        case DieMark::Exploded:
            return die.exploded;
        case DieMark::Added:
            return die.extra;
        case DieMark::Dropped:
            return !die.kept;
        case DieMark::Success:
            return die.success;
        case DieMark::Failure:
            return die.failure;
        case DieMark::CritSuccess:
            return die.critSuccess;
        case DieMark::CritFailure:
            return die.critFailure;
    }
    return false;
}

namespace detail {

namespace {

constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

}  // namespace

Interval MatchInterval(const ComparePoint& at) {
    switch (at.op) {
        case CompareOp::Equal:
            return {at.value, at.value};
        case CompareOp::Less:
            return at.value == kInt64Min ? Interval{1, 0} : Interval{kInt64Min, at.value - 1};
        case CompareOp::Greater:
            return at.value == kInt64Max ? Interval{1, 0} : Interval{at.value + 1, kInt64Max};
        case CompareOp::LessEqual:
            return {kInt64Min, at.value};
        case CompareOp::GreaterEqual:
            return {at.value, kInt64Max};
    }
    return {1, 0};
}

bool EveryFaceMatches(const ComparePoint& at, std::int64_t low, std::int64_t high) {
    const Interval m = MatchInterval(at);
    return m.from <= low && high <= m.to;
}

bool SomeFaceMatches(const ComparePoint& at, std::int64_t low, std::int64_t high) {
    const Interval m = MatchInterval(at);
    return std::max(m.from, low) <= std::min(m.to, high);
}

// Whether the term's explosions can add dice to it.
bool AddsDice(const DiceTerm& t) {
    return (t.explode == ExplodeRule::Separate || t.explode == ExplodeRule::Penetrate) &&
           SomeFaceMatches(t.explodeAt, t.LowestCount(), t.HighestCount());
}

namespace {

// The least and greatest value one die and the rolls its explosions add can come to. The last
// roll of a chain may take any face: a held chain may stop on a face that explodes.
Interval ChainBounds(const DiceTerm& t) {
    const std::int64_t low = t.LowestCount();
    const std::int64_t high = t.HighestCount();
    if (t.explode == ExplodeRule::None || !SomeFaceMatches(t.explodeAt, low, high)) {
        return {low, high};
    }
    const Interval m = MatchInterval(t.explodeAt);
    const std::int64_t minMatch = std::max(m.from, low);
    const std::int64_t maxMatch = std::min(m.to, high);
    const std::int64_t penalty = t.explode == ExplodeRule::Penetrate ? 1 : 0;
    Interval bounds{kInt64Max, kInt64Min};
    for (std::int64_t extras = 0; extras <= kMaxExplosions; ++extras) {
        bounds.from = std::min(bounds.from, (minMatch - penalty) * extras + low);
        bounds.to = std::max(bounds.to, (maxMatch - penalty) * extras + high);
    }
    return bounds;
}

// How many of a term's dice keep/drop leaves, from the fewest to the most dice there can be.
Interval KeptCount(const DiceTerm& t) {
    const bool separate = AddsDice(t);
    const std::int64_t fewest = t.count;
    const std::int64_t most = separate ? t.count * (kMaxExplosions + 1) : t.count;
    return KeptOf(t.keep, t.keepCount, {fewest, most});
}

bool Empty(Interval i) {
    return i.from > i.to;
}

Interval Intersect(Interval a, Interval b) {
    return {std::max(a.from, b.from), std::min(a.to, b.to)};
}

bool Inside(std::int64_t v, Interval i) {
    return i.from <= v && v <= i.to;
}

}  // namespace

bool PossibleChain(const DiceTerm& t, const HeldChain& chain) {
    if (chain.empty()) return false;
    const std::int64_t low = t.LowestCount();
    const std::int64_t high = t.HighestCount();
    if (!AddsDice(t)) {
        const Interval values =
            t.explode == ExplodeRule::Compound ? ChainBounds(t) : Interval{low, high};
        return Inside(chain.front(), values);
    }
    if (chain.size() > static_cast<std::size_t>(kMaxExplosions) + 1) return false;
    const std::int64_t penalty = t.explode == ExplodeRule::Penetrate ? 1 : 0;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const std::int64_t drawn = chain[i] + (i > 0 ? penalty : 0);
        if (!Inside(drawn, {low, high})) return false;
        // Every die but the last exploded; the last is held wherever it stopped.
        if (i + 1 < chain.size() && !t.explodeAt.Matches(drawn)) return false;
    }
    return true;
}

Interval KeptOf(KeepRule keep, std::int64_t keepCount, Interval pool) {
    switch (keep) {
        case KeepRule::All:
            return pool;
        case KeepRule::KeepHighest:
        case KeepRule::KeepLowest:
            return {std::min(keepCount, pool.from), std::min(keepCount, pool.to)};
        case KeepRule::DropHighest:
        case KeepRule::DropLowest:
            return {std::max<std::int64_t>(0, pool.from - keepCount),
                    std::max<std::int64_t>(0, pool.to - keepCount)};
    }
    return pool;
}

Interval CountBounds(Interval values, const ComparePoint& success,
                     const std::optional<ComparePoint>& failure, Interval kept) {
    const Interval s = Intersect(MatchInterval(success), values);
    const Interval f = failure ? Intersect(MatchInterval(*failure), values) : Interval{1, 0};
    // A die matching both is a success, so a failure needs a value of f outside s.
    const bool plus = !Empty(s);
    const bool minus = !Empty(f) && (Empty(s) || f.from < s.from || f.to > s.to);
    // A value in neither: the ends of `values` and the edges of s and f are the candidates.
    bool zero = false;
    for (const std::int64_t v :
         {values.from, values.to, s.from - 1, s.to + 1, f.from - 1, f.to + 1}) {
        if (Empty(values) || !Inside(v, values)) continue;
        zero = zero || ((Empty(s) || !Inside(v, s)) && (Empty(f) || !Inside(v, f)));
    }
    const std::int64_t least = minus ? -1 : zero ? 0 : 1;
    const std::int64_t most = plus ? 1 : zero ? 0 : -1;
    return {std::min(kept.from * least, kept.to * least),
            std::max(kept.from * most, kept.to * most)};
}

Interval TermBounds(const DiceTerm& t) {
    const Interval kept = KeptCount(t);
    const bool separate = AddsDice(t);
    if (t.success) {
        const Interval values =
            separate ? Interval{t.LowestCount() - 1, t.HighestCount()} : ChainBounds(t);
        return CountBounds(values, *t.success, t.failure, kept);
    }
    if (!separate || t.keep == KeepRule::All) {
        // Without keep or drop the pool of a separate explosion adds up like one chain a die.
        const Interval chain = ChainBounds(t);
        const std::int64_t n = t.keep == KeepRule::All ? t.count : kept.from;
        return {chain.from * n, chain.to * n};
    }
    const std::int64_t lowest = t.LowestCount() - (t.explode == ExplodeRule::Penetrate ? 1 : 0);
    return {std::min(kept.from * lowest, kept.to * lowest),
            std::max(kept.from * t.HighestCount(), kept.to * t.HighestCount())};
}

namespace {

__extension__ typedef __int128 Int128;  // sums of 64-bit bounds, checked before narrowing

// The sum of the `count` greatest (or least) of `values`.
Int128 SumOfChosen(std::vector<std::int64_t> values, std::int64_t count, bool greatest) {
    std::sort(values.begin(), values.end());
    if (greatest) std::reverse(values.begin(), values.end());
    Int128 sum = 0;
    for (std::int64_t i = 0; i < count && i < static_cast<std::int64_t>(values.size()); ++i) {
        sum += values[static_cast<std::size_t>(i)];
    }
    return sum;
}

}  // namespace

std::optional<Interval> GroupBounds(const RollGroup& g, const std::vector<Node>& nodes) {
    std::vector<std::int64_t> lows;
    std::vector<std::int64_t> highs;
    for (const int m : g.members) {
        lows.push_back(nodes[static_cast<std::size_t>(m)].minimum);
        highs.push_back(nodes[static_cast<std::size_t>(m)].maximum);
    }
    const auto n = static_cast<std::int64_t>(g.members.size());
    const std::int64_t kept = KeptOf(g.keep, g.keepCount, {n, n}).from;
    if (g.success) {
        if (g.keep != KeepRule::All) {
            // Which members are kept depends on their totals: the members' values together.
            const Interval values{*std::min_element(lows.begin(), lows.end()),
                                  *std::max_element(highs.begin(), highs.end())};
            return CountBounds(values, *g.success, g.failure, {kept, kept});
        }
        Interval sum{0, 0};
        for (std::size_t i = 0; i < lows.size(); ++i) {
            const Interval one = CountBounds({lows[i], highs[i]}, *g.success, g.failure, {1, 1});
            sum.from += one.from;
            sum.to += one.to;
        }
        return sum;
    }
    const KeepSide side = SideOf(g.keep);
    const bool greatest = side.highest == side.kept;
    const Int128 least = SumOfChosen(lows, kept, greatest);
    const Int128 most = SumOfChosen(highs, kept, greatest);
    if (least < kInt64Min || most > kInt64Max) return std::nullopt;
    return Interval{static_cast<std::int64_t>(least), static_cast<std::int64_t>(most)};
}

}  // namespace detail
}  // namespace velmora::notation
