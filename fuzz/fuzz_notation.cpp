// SPDX-License-Identifier: MIT
// Parse on any bytes, and on an expression the bytes pick piece by piece from the grammar; every
// expression taken is rolled (each repetition), its text form and bounds checked, and small ones
// get their odds checked against the roll and charted.
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/fairness.h"
#include "core/notation.h"
#include "core/odds.h"

namespace {

using namespace velmora::notation;

// Dice with few faces that seldom explode, up to the 100 an expression may hold: the pools whose
// keep and drop over explosions once gave NaN.
bool Small(const Expression& e) {
    for (const DiceTerm& t : e.Terms()) {
        if (t.high - t.low > 40) return false;
        if (t.explode == ExplodeRule::None) continue;
        std::int64_t matching = 0;
        for (std::int64_t f = t.low; f <= t.high; ++f) matching += t.explodeAt.Matches(f) ? 1 : 0;
        if (2 * matching > t.high - t.low + 1) return false;
    }
    return true;
}

// The odds, stopped once they take longer than `cap`: a fuzzer lives on many runs a second.
Odds OddsWithin(const Expression& e, HeldFaces held, std::chrono::milliseconds cap) {
    std::stop_source stop;
    std::jthread watchdog([&stop, cap](const std::stop_token& answered) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait_for(lock, answered, cap, [] { return false; });
        if (!answered.stop_requested()) stop.request_stop();
    });
    return ComputeOdds(e, {.held = held, .stop = stop.get_token()});
}

// Answered odds are finite, lie within the bounds (held dice keep them: they hold only chains
// the dice could roll) and sum to 1, and `rolled` is among them when they are exact. False
// for odds not answered.
bool CheckOdds(const Expression& e, const Odds& odds, std::int64_t rolled) {
    if (!odds.Computed()) return false;
    if (!std::isfinite(odds.missing) || odds.missing < 0) std::abort();
    double sum = odds.missing;
    for (const auto& [total, p] : odds.totals) {
        if (!std::isfinite(p) || !(p > 0) || total < e.Minimum() || total > e.Maximum()) {
            std::abort();
        }
        sum += p;
    }
    if (std::abs(sum - 1) > 1e-9) std::abort();
    if (odds.status == Odds::Status::Exact && odds.Probability(rolled) <= 0) std::abort();
    return true;
}

// A chart of the odds and the roll, in few bins and many, ends and holds the roll in a bin.
void CheckBins(const Odds& odds, std::int64_t rolled) {
    for (const int mostBins : {3, 40}) {
        const velmora::TotalBins bins = velmora::BinTotals({{rolled, 1}}, &odds, mostBins);
        // Totals more than the greatest int64 apart take up to two bins more.
        if (bins.bins.empty() || bins.bins.size() > static_cast<std::size_t>(mostBins) + 2) {
            std::abort();
        }
        if (bins.BinOf(rolled) < 0) std::abort();
    }
}

// Whether the parser's bounds are the exact least and greatest totals: sums, products and
// quotients of plain dice, whose extremes the extreme faces reach.
bool BoundsExact(const Expression& e) {
    for (const Node& node : e.Nodes()) {
        if (node.kind == Node::Kind::RollGroup || node.kind == Node::Kind::Call) return false;
    }
    for (const DiceTerm& t : e.Terms()) {
        if (t.success) return false;
    }
    return true;
}

// An expression from the fuzzer's bytes, by the grammar: each byte picks the next piece, so that
// every piece of the notation, however deep, is one short input away.
class Generator {
  public:
    Generator(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Every Pick is a statement of its own: the order in which the operands of one expression
    // are evaluated differs between compilers, and the same bytes must make the same text.
    std::string Expression() {
        std::string text;
        if (Pick(4) == 0) {
            text += std::to_string(1 + Pick(6));
            text += Cased("x");
        }
        text += Sum(0);
        if (Pick(4) == 0) text += Pick(2) == 0 ? " # attack" : " # a b";
        return text;
    }

  private:
    // The next byte's choice among n; past the last byte the last choice, which ends every
    // repetition and recursion.
    unsigned Pick(unsigned n) { return at_ < size_ ? data_[at_++] % n : n - 1; }

    // The notation's letters in either case.
    std::string Cased(std::string_view letters) {
        std::string out(letters);
        if (Pick(3) == 0) {
            for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return out;
    }

    std::string Number() { return std::to_string(Pick(2) == 0 ? Pick(7) : Pick(25)); }

    std::string ComparePoint() {
        static constexpr const char* kSigns[] = {"", "=", "<", ">", "<=", ">="};
        std::string text = kSigns[Pick(6)];
        return text + Number();
    }

    std::string Sum(int depth) {
        std::string text = Product(depth);
        while (Pick(3) == 0) {
            text += Pick(2) == 0 ? "+" : "-";
            text += Product(depth);
        }
        return text;
    }

    std::string Product(int depth) {
        std::string text = Unary(depth);
        while (Pick(4) == 0) {
            text += Pick(2) == 0 ? "*" : "/";
            text += Unary(depth);
        }
        return text;
    }

    std::string Unary(int depth) {
        const unsigned sign = Pick(5);
        std::string text = sign == 0 ? "-" : sign == 1 ? "+" : "";
        return text + Primary(depth);
    }

    std::string Primary(int depth) {
        const unsigned kind = depth > 3 ? Pick(2) : Pick(6);
        switch (kind) {
            case 0:
                return Number();
            case 1:
                return Dice();
            case 2:
                return "(" + Sum(depth + 1) + ")";
            case 3:
                return Group(depth + 1);
            default:
                return Call(depth + 1);
        }
    }

    std::string Call(int depth) {
        static constexpr const char* kNames[] = {"abs", "min", "max", "floor", "ceil", "round"};
        const unsigned which = Pick(6);
        std::string text = Cased(kNames[which]);
        text += "(";
        text += Sum(depth);
        if (which == 1 || which == 2) {
            text += ", ";
            text += Sum(depth);
        }
        return text + ")";
    }

    std::string Group(int depth) {
        std::string text = "{";
        text += Sum(depth);
        while (Pick(2) == 0) {
            text += ", ";
            text += Sum(depth);
        }
        text += "}";
        static constexpr const char* kKeeps[] = {"", "kh", "kl", "dh", "dl", "k"};
        text += Cased(kKeeps[Pick(6)]);
        if (Pick(3) == 0) {
            text += Pick(2) == 0 ? ">=" : "<";
            text += Number();
            if (Pick(2) == 0) {
                text += Cased("f");
                text += ComparePoint();
            }
        }
        return text;
    }

    std::string Dice() {
        std::string text = Pick(3) == 0 ? "" : std::to_string(1 + Pick(12));
        text += Cased("d");
        static constexpr const char* kFaces[] = {"6", "20", "%", "F", "[0..5]", "[-3..3]", "2"};
        text += Cased(kFaces[Pick(7)]);
        // Each family once, in an order of the bytes' choosing.
        static constexpr const char* kModifiers[] = {"r",   "ro", "!",  "!!", "!p",
                                                     "kh",  "kl", "dh", "dl", "min",
                                                     "max", "cs", "cf", "s",  "sd"};
        for (unsigned n = Pick(4); n > 0; --n) {
            const char* m = kModifiers[Pick(15)];
            text += Cased(m);
            if (std::string_view(m) == "min" || std::string_view(m) == "max") {
                text += Number();
            } else if (Pick(2) == 0 && std::string_view(m) != "s" && std::string_view(m) != "sd") {
                text += std::string_view(m)[0] == 'k' || std::string_view(m)[0] == 'd'
                            ? Number()
                            : ComparePoint();
            }
        }
        if (Pick(3) == 0) {
            text += ">=";
            text += Number();
            if (Pick(2) == 0) {
                text += Cased("f");
                text += ComparePoint();
            }
        }
        if (Pick(4) == 0) text += Pick(2) == 0 ? "[fire]" : "[cold iron]";
        return text;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void CheckRoll(const Expression& e, const RollResult& r) {
    if (r.total < e.Minimum() || r.total > e.Maximum()) std::abort();
    if (r.terms.size() != e.Terms().size()) std::abort();
    if (r.groups.size() != e.Groups().size()) std::abort();
    const std::string text = r.Text();
    const std::string end = " = " + std::to_string(r.total);
    const std::string named = e.Comment().empty() ? std::string() : e.Comment() + ": ";
    if (text.rfind(named + e.Source() + ": ", 0) != 0) std::abort();
    if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0) {
        std::abort();
    }
    for (const DieRecord& d : r.dice) {
        // Each roll a compounding die takes has rerolls of its own.
        if (d.rolls < 1 || d.rolls > kMaxExplosions + 1) std::abort();
        if (d.previousCount > kMaxRerolls * d.rolls) std::abort();
        if (d.firstPrevious + d.previousCount > r.previousFaces.size()) std::abort();
    }
}

// Every repetition rolls within the bounds, on slots of its own.
void CheckRepetitions(const Expression& e, DiceRng& rng) {
    std::vector<RollResult> each;
    RollEach(e, rng, each);
    if (static_cast<int>(each.size()) != e.Repeats()) std::abort();
    for (const RollResult& r : each) {
        CheckRoll(e, r);
        for (const DieRecord& d : r.dice) {
            if (d.slot / e.DiceCount() != r.repetition) std::abort();
        }
    }
}

void CheckExpression(std::string_view text, std::uint64_t seed) {
    const ParseResult parsed = Parse(text);
    if (!parsed) {
        const ParseError& error = parsed.error;
        if (error.column < 1 || error.code == ParseCode::None) std::abort();
        if (static_cast<std::size_t>(error.column) > text.size() + 1) std::abort();
        return;
    }
    const Expression& e = *parsed.expression;
    if (e.Minimum() > e.Maximum()) std::abort();
    if (e.DiceCount() < 0 || e.DiceCount() > kMaxDice || e.SlotCount() > kMaxDice) std::abort();

    // The source, without its spaces and its comment, reads back as the same expression.
    const ParseResult again = Parse(e.Source());
    if (!again || again.expression->Minimum() != e.Minimum() ||
        again.expression->Maximum() != e.Maximum() || again.expression->Source() != e.Source()) {
        std::abort();
    }

    DiceRng rng(seed);
    CheckRepetitions(e, rng);
    const RollResult r = Roll(e, rng);
    CheckRoll(e, r);
    // Every second die held at the lowest face the die has, and at one below it (which no roll
    // gives, so that the die rolls): held or not, no total leaves the bounds. Then every die held
    // at the chain it rolled, which rolls the same again.
    for (const std::int64_t below : {0, 1}) {
        std::vector<std::optional<HeldChain>> held(static_cast<std::size_t>(e.DiceCount()));
        for (const DiceTerm& t : e.Terms()) {
            for (int i = 0; i < t.count; i += 2) {
                held[static_cast<std::size_t>(t.firstSlot + i)] = HeldChain{t.low - below};
            }
        }
        const RollResult h = Roll(e, rng, held);
        CheckRoll(e, h);
    }
    std::vector<std::optional<HeldChain>> chains(static_cast<std::size_t>(e.DiceCount()));
    for (const DieRecord& d : r.dice) {
        std::optional<HeldChain>& chain = chains[static_cast<std::size_t>(d.slot)];
        if (!chain) chain.emplace();
        if (chain->size() <= static_cast<std::size_t>(d.link)) chain->resize(d.link + 1U);
        (*chain)[static_cast<std::size_t>(d.link)] = d.face;
    }
    const RollResult same = Roll(e, rng, chains);
    if (same.total != r.total || same.dice.size() != r.dice.size()) std::abort();

    if (!Small(e)) return;
    const Odds odds = OddsWithin(e, {}, std::chrono::milliseconds(250));
    if (!CheckOdds(e, odds, r.total)) return;
    CheckBins(odds, r.total);
    // The extreme totals of rerolled dice can be too unlikely for a double (5d5r: 5^-505); the
    // bounds of counts, groups and functions are the parser's outer ones.
    if (odds.status == Odds::Status::Exact && !e.HasRerollsOrExplosions() && BoundsExact(e) &&
        (odds.Minimum() != e.Minimum() || odds.Maximum() != e.Maximum())) {
        std::abort();
    }
    // Given every die held as it was rolled, the roll's total can still happen.
    CheckOdds(e, OddsWithin(e, chains, std::chrono::milliseconds(250)), same.total);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckExpression(std::string_view(reinterpret_cast<const char*>(data), size), size);
    CheckExpression(Generator(data, size).Expression(), size + 1);
    return 0;
}
