// SPDX-License-Identifier: MIT
#pragma once
// Inside the notation: what an Expression holds, and the bounds the parser proves. Only the
// notation's own units include it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/notation.h"

namespace velmora::notation {

struct Expression::Data {
    std::string source;
    std::string comment;
    std::vector<DiceTerm> terms;
    std::vector<RollGroup> groups;
    int repeats = 1;
    std::vector<Node> nodes;
    std::vector<RollItem> items;
    int root = -1;
    int diceCount = 0;
    bool rerollsOrExplosions = false;
    // The whole expression is one term of plain dice: kept or dropped, but neither rerolled,
    // exploded, clamped, counted, marked nor sorted (3d6, 4d6kh3, 2d20kh1).
    bool plainTerm = false;
};

namespace detail {

// The values [from, to]; empty when from > to.
struct Interval {
    std::int64_t from;
    std::int64_t to;
};

// The faces a compare point takes, as one interval.
Interval MatchInterval(const ComparePoint& at);
bool EveryFaceMatches(const ComparePoint& at, std::int64_t low, std::int64_t high);
bool SomeFaceMatches(const ComparePoint& at, std::int64_t low, std::int64_t high);
// Whether the term's explosions can add dice to it (`!`, `!p` with a face that matches).
bool AddsDice(const DiceTerm& t);
// The least and greatest value a term can come to: exact without explosions.
Interval TermBounds(const DiceTerm& t);
// Whether the chain could be held for the term: its faces the die's own, and every die of it but
// the last exploded. Held dice take only such chains, so that the bounds the parser proved hold
// for them too.
bool PossibleChain(const DiceTerm& t, const HeldChain& chain);
// Which end kh, kl, dh and dl count their dice (or members) from, and whether those are kept
// or dropped; the ones kept are the highest where both or neither hold.
struct KeepSide {
    bool highest;  // the count is of the highest
    bool kept;     // those counted are kept
};
constexpr KeepSide SideOf(KeepRule rule) {
    return {rule == KeepRule::KeepHighest || rule == KeepRule::DropHighest,
            rule == KeepRule::KeepHighest || rule == KeepRule::KeepLowest};
}
// +1 for a success, -1 for a failure that is no success, 0 otherwise.
inline int SuccessCount(std::int64_t value, const ComparePoint& success,
                        const std::optional<ComparePoint>& failure) {
    if (success.Matches(value)) return 1;
    return failure && failure->Matches(value) ? -1 : 0;
}
// How many of `pool` (the fewest and the most there can be) kh, kl, dh or dl leaves.
Interval KeptOf(KeepRule keep, std::int64_t keepCount, Interval pool);
// The least and greatest successes minus failures of `kept` dice (or members) whose values lie
// within `values`.
Interval CountBounds(Interval values, const ComparePoint& success,
                     const std::optional<ComparePoint>& failure, Interval kept);

// The least and greatest value a roll group can come to, from its members' bounds; nullopt
// when a sum of them could leave 64 bits.
std::optional<Interval> GroupBounds(const RollGroup& g, const std::vector<Node>& nodes);

}  // namespace detail
}  // namespace velmora::notation
