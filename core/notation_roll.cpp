// SPDX-License-Identifier: MIT
// Rolling an expression, and the one text form of a roll.

#include <algorithm>
#include <array>
#include <random>
#include <utility>

#include "core/notation.h"
#include "core/notation_data.h"
#include "core/quotient.h"

namespace velmora::notation {

DiceRng::DiceRng()
    : gen_((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()) {}

std::uint64_t DiceRng::Reject(std::uint64_t product, std::uint64_t range) {
    const auto threshold = static_cast<std::uint32_t>((std::uint64_t{1} << 32) % range);
    while (static_cast<std::uint32_t>(product) < threshold) {
        product = std::uint64_t{Next32()} * range;
    }
    return product;
}

namespace {

// Keep or drop over values by the order their rule gives; the earlier of equal values goes
// first. `valueOf(i)` is the value of item i, `keep(i, kept)` marks it.
template <typename ValueOf, typename Mark>
void KeepOrDrop(KeepRule rule, std::int64_t count, int pool, ValueOf valueOf, Mark keep) {
    const auto [highFirst, keeping] = detail::SideOf(rule);
    const auto chosen = static_cast<int>(std::min<std::int64_t>(count, pool));
    // A few, by 32-bit keys that are all different and greater for the items that go first:
    // every die's face fits (a compounded one's too); a group's totals may not, and are sorted.
    constexpr int kSmall = 16;
    constexpr std::int64_t kKeyLimit = std::int64_t{1} << 27;  // |value| * 16 + 15 < 2^31
    std::array<std::int32_t, kSmall> keys{};
    bool fits = pool <= kSmall;
    for (int i = 0; fits && i < pool; ++i) {
        const std::int64_t value = valueOf(i);
        fits = value > -kKeyLimit && value < kKeyLimit;
        if (!fits) break;
        keys[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(
            highFirst ? value * kSmall + (kSmall - 1 - i) : -(value * kSmall + i));
    }
    if (fits && (chosen == 1 || chosen == pool - 1)) {
        // One item singled out (2d20kh1, 4d6kh3, 4d6dl1): the first in the order or the last,
        // found in one pass.
        const bool first = chosen == 1;
        const std::int32_t sign = first ? 1 : -1;
        int single = 0;
        for (int i = 1; i < pool; ++i) {
            const bool ahead = sign * keys[static_cast<std::size_t>(i)] >
                               sign * keys[static_cast<std::size_t>(single)];
            single = ahead ? i : single;
        }
        for (int i = 0; i < pool; ++i) keep(i, keeping == ((i == single) == first));
        return;
    }
    if (fits) {
        // Each one's place in that order by counting the items ahead of it, without branches.
        for (int i = 0; i < pool; ++i) {
            const std::int32_t key = keys[static_cast<std::size_t>(i)];
            int before = 0;
            for (int j = 0; j < pool; ++j) {
                before += static_cast<int>(keys[static_cast<std::size_t>(j)] > key);
            }
            keep(i, keeping == (before < chosen));
        }
        return;
    }
    std::vector<int> order(static_cast<std::size_t>(pool));
    for (int i = 0; i < pool; ++i) order[static_cast<std::size_t>(i)] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const std::int64_t x = valueOf(a);
        const std::int64_t y = valueOf(b);
        if (x != y) return highFirst ? x > y : x < y;
        return a < b;
    });
    for (int i = 0; i < pool; ++i)
        keep(order[static_cast<std::size_t>(i)], keeping == (i < chosen));
}

class Roller {
  public:
    // The parser's bounds keep every total within 64 bits and every divisor off 0, and the dice
    // are rolled from left to right. Repetition r's dice take the slots from r * DiceCount().
    Roller(const Expression::Data& expr, DiceRng& rng, RollResult& out, HeldFaces held,
           int slotBase)
        : expr_(expr), rng_(rng), out_(out), held_(held), slotBase_(slotBase) {}

    std::int64_t Eval(int index) {
        const Node& node = expr_.nodes[static_cast<std::size_t>(index)];
        switch (node.kind) {
            case Node::Kind::Constant:
                return node.value;
            case Node::Kind::Dice:
                return RollTerm(node.term);
            case Node::Kind::RollGroup:
                return RollGroup(node.group);
            case Node::Kind::Call:
                return Call(node);
            case Node::Kind::Negate:
                return -Eval(node.left);
            case Node::Kind::Group:
                return Eval(node.left);
            default:
                break;
        }
        const std::int64_t a = Eval(node.left);  // the left operand rolls first
        const std::int64_t b = Eval(node.right);
        switch (node.kind) {
            case Node::Kind::Add:
                return a + b;
            case Node::Kind::Subtract:
                return a - b;
            case Node::Kind::Multiply:
                return a * b;
            default:
                return Divide(a, b, node.rounding);
        }
    }

  private:
    std::int64_t Call(const Node& node) {
        const std::int64_t a = Eval(node.left);
        switch (node.function) {
            case Function::Abs:
                return a < 0 ? -a : a;
            case Function::Min:
                return std::min(a, Eval(node.right));
            case Function::Max:
                return std::max(a, Eval(node.right));
            default:
                return a;  // floor, ceil and round rounded the quotient inside them
        }
    }

    // A face as drawn and clamped, after the term's rerolls; the faces rerolled away go to
    // previousFaces.
    std::int64_t RollOnce(const DiceTerm& t, DieRecord& die) {
        const auto draw = [&] {
            const std::int64_t face = rng_.Uniform(t.low, t.high);
            return std::clamp(face, t.LowestCount(), t.HighestCount());
        };
        std::int64_t face = draw();
        if (t.reroll == RerollRule::None) return face;
        const int limit = t.reroll == RerollRule::Once ? 1 : kMaxRerolls;
        int rerolls = 0;
        while (rerolls < limit && t.rerollAt.Matches(face)) {
            out_.previousFaces.push_back(face);
            ++die.previousCount;
            face = draw();
            ++rerolls;
        }
        die.rerolled = die.rerolled || rerolls > 0;
        if (t.reroll == RerollRule::UntilMiss && rerolls == limit && t.rerollAt.Matches(face)) {
            die.capped = true;
            out_.capped = true;
        }
        return face;
    }

    DieRecord NewDie(int term, int slot, int link) const {
        DieRecord die;
        die.term = term;
        die.slot = slot;
        die.link = link;
        die.firstPrevious = static_cast<std::uint32_t>(out_.previousFaces.size());
        return die;
    }

    // A held die and the dice its explosions added, from their chain: nothing rolls or explodes.
    void HoldDie(const DiceTerm& t, DieRecord die, const HeldChain& chain) {
        die.face = chain.front();
        die.held = true;
        out_.dice.push_back(die);
        if (!detail::AddsDice(t)) return;
        const std::size_t length = std::min<std::size_t>(chain.size(), kMaxExplosions + 1);
        const std::int64_t penalty = t.explode == ExplodeRule::Penetrate ? 1 : 0;
        for (std::size_t i = 1; i < length; ++i) {
            out_.dice.back().exploded = true;
            DieRecord extra = NewDie(die.term, die.slot, static_cast<int>(i));
            extra.face = chain[i];
            extra.extra = true;
            extra.held = true;
            out_.dice.push_back(extra);
        }
        // As rolled: the last die of a full chain still matched when the explosions ran out.
        const std::int64_t drawn = out_.dice.back().face + (length > 1 ? penalty : 0);
        if (length == kMaxExplosions + 1 && t.explodeAt.Matches(drawn)) {
            out_.dice.back().capped = out_.capped = true;
        }
    }

    void RollDie(const DiceTerm& t, int term, int slot) {
        DieRecord die = NewDie(term, slot, 0);
        const auto heldIndex = static_cast<std::size_t>(slot);
        if (heldIndex < held_.size() && held_[heldIndex] &&
            detail::PossibleChain(t, *held_[heldIndex])) {
            HoldDie(t, die, *held_[heldIndex]);
            return;
        }
        std::int64_t raw = RollOnce(t, die);
        die.face = raw;
        if (t.explode == ExplodeRule::None) {
            out_.dice.push_back(die);
            return;
        }
        int explosions = 0;
        if (t.explode == ExplodeRule::Compound) {
            while (explosions < kMaxExplosions && t.explodeAt.Matches(raw)) {
                die.exploded = true;
                raw = RollOnce(t, die);
                die.face += raw;
                ++die.rolls;
                ++explosions;
            }
            if (t.explodeAt.Matches(raw)) die.capped = out_.capped = true;
            out_.dice.push_back(die);
            return;
        }
        out_.dice.push_back(die);
        const std::int64_t penalty = t.explode == ExplodeRule::Penetrate ? 1 : 0;
        while (explosions < kMaxExplosions && t.explodeAt.Matches(raw)) {
            out_.dice.back().exploded = true;
            DieRecord extra = NewDie(term, slot, explosions + 1);
            extra.extra = true;
            raw = RollOnce(t, extra);
            extra.face = raw - penalty;
            out_.dice.push_back(extra);
            ++explosions;
        }
        if (t.explodeAt.Matches(raw)) out_.dice.back().capped = out_.capped = true;
    }

    // The term's dice as drawn, each with its rerolls and explosions.
    void DrawDice(const DiceTerm& t, int term) {
        const auto first = out_.dice.size();
        const int firstSlot = slotBase_ + t.firstSlot;
        if (t.reroll != RerollRule::None || t.explode != ExplodeRule::None || t.clampLow ||
            t.clampHigh || held_.size() > static_cast<std::size_t>(firstSlot)) {
            for (int i = 0; i < t.count; ++i) RollDie(t, term, firstSlot + i);
            return;
        }
        // Plain dice, the common case, filled in place.
        out_.dice.resize(first + static_cast<std::size_t>(t.count));
        const auto previous = static_cast<std::uint32_t>(out_.previousFaces.size());
        for (int i = 0; i < t.count; ++i) {
            DieRecord& die = out_.dice[first + static_cast<std::size_t>(i)];
            die.term = term;
            die.slot = firstSlot + i;
            die.firstPrevious = previous;
            die.face = rng_.Uniform(t.low, t.high);
        }
    }

    // The sum of the kept dice, or successes minus failures among them; the critical marks on
    // every die.
    static std::int64_t TermValue(const DiceTerm& t, DieRecord* dice, int pool) {
        for (int i = 0; (t.critSuccess || t.critFailure) && i < pool; ++i) {
            DieRecord& die = dice[i];
            die.critSuccess = t.critSuccess && t.critSuccess->Matches(die.face);
            die.critFailure = t.critFailure && t.critFailure->Matches(die.face);
        }
        std::int64_t value = 0;
        if (!t.success) {
            // Without a branch: which dice are kept is as random as their faces.
            for (int i = 0; i < pool; ++i) value += dice[i].face * std::int64_t{dice[i].kept};
            return value;
        }
        for (int i = 0; i < pool; ++i) {
            DieRecord& die = dice[i];
            if (!die.kept) continue;
            const int count = detail::SuccessCount(die.face, *t.success, t.failure);
            die.success = count > 0;
            die.failure = count < 0;
            value += count;
        }
        return value;
    }

    std::int64_t RollTerm(int term) {
        const DiceTerm& t = expr_.terms[static_cast<std::size_t>(term)];
        const auto first = static_cast<int>(out_.dice.size());
        DrawDice(t, term);
        const auto pool = static_cast<int>(out_.dice.size()) - first;
        DieRecord* dice = out_.dice.data() + first;
        // Keep and drop over the whole pool, then the value the kept dice count (successes,
        // failures and the critical marks with it), then the order they are listed in: the
        // order of the modifiers' description.
        if (t.keep != KeepRule::All) {
            KeepOrDrop(
                t.keep, t.keepCount, pool, [&](int i) { return dice[i].face; },
                [&](int i, bool kept) { dice[i].kept = kept; });
        }
        const std::int64_t value = TermValue(t, dice, pool);
        if (t.sort != SortRule::None) {
            std::stable_sort(dice, dice + pool, [&](const DieRecord& a, const DieRecord& b) {
                return t.sort == SortRule::Ascending ? a.face < b.face : a.face > b.face;
            });
        }
        out_.terms[static_cast<std::size_t>(term)] = {first, pool, value};
        return value;
    }

    // Each member rolled as an expression of its own, then kept, dropped or counted.
    std::int64_t RollGroup(int index) {
        const notation::RollGroup& g = expr_.groups[static_cast<std::size_t>(index)];
        const auto count = static_cast<int>(g.members.size());
        std::vector<MemberResult> members(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            members[static_cast<std::size_t>(i)].value =
                Eval(g.members[static_cast<std::size_t>(i)]);
        }
        if (g.keep != KeepRule::All) {
            KeepOrDrop(
                g.keep, g.keepCount, count,
                [&](int i) { return members[static_cast<std::size_t>(i)].value; },
                [&](int i, bool kept) { members[static_cast<std::size_t>(i)].kept = kept; });
        }
        std::int64_t value = 0;
        for (MemberResult& m : members) {
            if (!m.kept) continue;
            if (!g.success) {
                value += m.value;
                continue;
            }
            const int counted = detail::SuccessCount(m.value, *g.success, g.failure);
            m.success = counted > 0;
            m.failure = counted < 0;
            value += counted;
        }
        const auto first = static_cast<int>(out_.members.size());
        out_.members.insert(out_.members.end(), members.begin(), members.end());
        out_.groups[static_cast<std::size_t>(index)] = {first, count, value};
        return value;
    }

    const Expression::Data& expr_;
    DiceRng& rng_;
    RollResult& out_;
    HeldFaces held_;
    int slotBase_;
};

// The commonest roll, a lone term of plain dice with none held, skips the walk and the passes it
// has no use for (4d6kh3 in 20 ns, not 24), face for face as the general path rolls.
std::int64_t RollPlainTerm(const DiceTerm& t, DiceRng& rng, RollResult& out, int slotBase) {
    const auto count = static_cast<std::size_t>(t.count);
    out.dice.resize(count);
    DieRecord* dice = out.dice.data();
    for (std::size_t i = 0; i < count; ++i) {
        dice[i] =
            DieRecord{.slot = slotBase + static_cast<int>(i), .face = rng.Uniform(t.low, t.high)};
    }
    if (t.keep != KeepRule::All) {
        KeepOrDrop(
            t.keep, t.keepCount, t.count, [&](int i) { return dice[i].face; },
            [&](int i, bool kept) { dice[i].kept = kept; });
    }
    std::int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value += dice[i].face * std::int64_t{dice[i].kept};
    out.terms.front() = {0, t.count, value};
    return value;
}

void RollRepetition(const Expression& expr, DiceRng& rng, RollResult& out, HeldFaces held,
                    int repetition) {
    const Expression::Data& data = expr.Inside();
    if (!out.expression || &out.expression->Inside() != &data) {
        out.expression = expr;
        out.items = data.items;
    }
    out.repetition = repetition;
    out.previousFaces.clear();
    out.members.clear();
    out.terms.assign(data.terms.size(), TermResult{});
    out.groups.assign(data.groups.size(), GroupResult{});
    out.capped = false;
    const int slotBase = repetition * data.diceCount;
    if (data.plainTerm && held.empty()) {
        out.total = RollPlainTerm(data.terms.front(), rng, out, slotBase);
        return;
    }
    out.dice.clear();
    out.total = Roller(data, rng, out, held, slotBase).Eval(data.root);
}

}  // namespace

std::span<const std::int64_t> RollResult::Previous(const DieRecord& die) const {
    return std::span<const std::int64_t>(previousFaces)
        .subspan(die.firstPrevious, die.previousCount);
}

void Roll(const Expression& expr, DiceRng& rng, RollResult& out, HeldFaces held) {
    RollRepetition(expr, rng, out, held, 0);
}

RollResult Roll(const Expression& expr, DiceRng& rng, HeldFaces held) {
    RollResult result;
    Roll(expr, rng, result, held);
    return result;
}

void RollEach(const Expression& expr, DiceRng& rng, std::vector<RollResult>& out, HeldFaces held) {
    const int repeats = expr.Inside().repeats;
    out.resize(static_cast<std::size_t>(repeats));
    for (int r = 0; r < repeats; ++r) {
        RollRepetition(expr, rng, out[static_cast<std::size_t>(r)], held, r);
    }
}

}  // namespace velmora::notation
