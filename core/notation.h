// SPDX-License-Identifier: MIT
#pragma once
// Dice notation: "2d6+3", "4d6kh3", "3d6!", "6d10>=8", "6x4d6kh3", "{3d6, 3d6}>=10",
// "floor(1d20/3)", "1d20+5 # attack". Parse once, roll as often as wanted.
//
// An Expression is an immutable, cheaply copied handle. Parse never throws (but for
// std::bad_alloc) and reports the first fault by column. Roll draws from a DiceRng and fills a
// RollResult that keeps every die, constant and operator, so that the board, the history and
// screen readers can show one text form.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/mersenne_twister.h"
#include "core/notation_limits.h"
#include "core/notation_modifiers.h"
#include "core/quotient.h"

namespace velmora::notation {

enum class CompareOp : std::uint8_t { Equal, Less, Greater, LessEqual, GreaterEqual };

// "=5", "<3", ">=8": which faces a reroll, an explosion or a success count takes.
struct ComparePoint {
    CompareOp op = CompareOp::Equal;
    std::int64_t value = 0;
    bool Matches(std::int64_t face) const;
};

enum class KeepRule : std::uint8_t { All, KeepHighest, KeepLowest, DropHighest, DropLowest };
enum class RerollRule : std::uint8_t { None, UntilMiss, Once };                 // `r`, `ro`
enum class ExplodeRule : std::uint8_t { None, Separate, Compound, Penetrate };  // `!`, `!!`, `!p`
enum class SortRule : std::uint8_t { None, Ascending, Descending };             // `s`, `sa`, `sd`

// What the faces of a term's dice were written as.
enum class Faces : std::uint8_t {
    Numbered,    // dM: 1 to M
    Percentile,  // d%: 1 to 100
    Fudge,       // dF: -1, 0 and +1
    Range,       // d[lo..hi]
};

// One dice term such as "4d6kh3" or "2d[0..20]r<3".
struct DiceTerm {
    int count = 1;  // dice rolled before rerolls and explosions, 1..kMaxDice
    Faces faces = Faces::Numbered;
    std::int64_t low = 1;   // the die's lowest face
    std::int64_t high = 6;  // its highest face, >= low
    RerollRule reroll = RerollRule::None;
    ComparePoint rerollAt;  // the faces rerolled (default: the lowest face)
    ExplodeRule explode = ExplodeRule::None;
    ComparePoint explodeAt;  // the faces that explode (default: the highest face)
    KeepRule keep = KeepRule::All;
    std::int64_t keepCount = 0;           // the count after kh/kl/dh/dl (default 1), >= 0
    std::optional<ComparePoint> success;  // counts matching dice instead of adding them
    // `f`, after a success count: a kept die that matches it and is no success counts -1.
    std::optional<ComparePoint> failure;
    // `minN`, `maxN`: each face as drawn counts as at least N, at most N. Rerolls, explosions
    // and every compare point see the face as it counts.
    std::optional<std::int64_t> clampLow;
    std::optional<std::int64_t> clampHigh;
    // `cs`, `cf`: marks only (default: the highest face, the lowest); the value is unchanged.
    std::optional<ComparePoint> critSuccess;
    std::optional<ComparePoint> critFailure;
    SortRule sort = SortRule::None;   // the roll lists the term's dice in order of face
    std::string label;                // `2d6[fire]`: "fire"; empty for none
    std::vector<Modifier> modifiers;  // those written, in the order a roll applies them
    int firstSlot = 0;                // the slot of its first die (see DiceCount)
    int column = 1;                   // where the term starts in the text, from 1
    std::string text;                 // the term as written, e.g. "4d6kh3"

    // The faces a die of the term counts as: low..high within its clamps.
    std::int64_t LowestCount() const;
    std::int64_t HighestCount() const;
};

// `{4d6+2d8, 3d20}kh1`, `{3d6, 3d6}>=10`: members rolled as expressions of their own, then kept,
// dropped or counted by their totals, as a term's dice are by their faces.
struct RollGroup {
    std::vector<int> members;  // the members' nodes, in the order written
    KeepRule keep = KeepRule::All;
    std::int64_t keepCount = 0;
    std::optional<ComparePoint> success;  // counts the kept members whose total matches
    std::optional<ComparePoint> failure;  // after a success count: -1 a matching member
    std::vector<Modifier> modifiers;      // as DiceTerm::modifiers
    int column = 1;                       // where the group starts, from 1
};

// abs(x), min(a, b), max(a, b), and floor, ceil and round of a quotient.
enum class Function : std::uint8_t { Abs, Min, Max, Floor, Ceiling, Round };
// The name a function is written with ("ceil"), and the number of its arguments.
std::string_view FunctionName(Function function);
int FunctionArguments(Function function);

// A node of the expression's tree. Children are indices into Expression::Nodes().
struct Node {
    enum class Kind : std::uint8_t {
        Constant,
        Dice,
        Negate,
        Group,  // parentheses around `left`
        Add,
        Subtract,
        Multiply,
        Divide,     // rounded as `rounding` says: the floor unless a function says otherwise
        RollGroup,  // `group`: index into Groups()
        Call,       // `function` of `left` (and `right` for min and max)
    };
    Kind kind = Kind::Constant;
    std::int64_t value = 0;               // Constant
    int term = -1;                        // Dice: index into Terms()
    int group = -1;                       // RollGroup
    Function function = Function::Abs;    // Call; floor, ceil and round leave their argument as it
                                          // is but round the Divide directly inside it (through
                                          // parentheses) their way: the exact quotient rounded
    Rounding rounding = Rounding::Floor;  // Divide
    int left = -1;                        // Negate, Group, Call and the operators
    int right = -1;                       // the operators; min and max's second argument
    std::int64_t minimum = 0;             // the least value the node can take
    std::int64_t maximum = 0;             // the greatest
};

enum class Operator : std::uint8_t { Add, Subtract, Multiply, Divide, Negate };

// The pieces of a roll in the order of the text, for showing it.
struct RollItem {
    enum class Kind : std::uint8_t {
        Dice,
        Constant,
        Operator,
        Open,        // '(' of parentheses or of a function's arguments
        Close,       // ')'
        Call,        // a function's name, before its Open
        Separator,   // ", " between arguments and between a group's members
        GroupOpen,   // '{' of group `group`
        GroupClose,  // '}'
        MemberOpen,  // before member `member` of group `group`
        MemberClose,
    };
    Kind kind = Kind::Constant;
    Operator op = Operator::Add;        // Operator; Negate is unary minus
    std::int64_t value = 0;             // Constant
    int term = -1;                      // Dice: index into Expression::Terms()
    Function function = Function::Abs;  // Call
    int group = -1;                     // GroupOpen, GroupClose, MemberOpen, MemberClose
    int member = -1;                    // MemberOpen, MemberClose: index among the group's members
};

class Expression {
  public:
    // The text as written without its spaces (but those inside labels) and without its
    // comment, e.g. "2d6+3", "6x4d6kh3".
    const std::string& Source() const;
    // The comment after '#', trimmed: "attack" for "1d20+5 # attack"; empty for none.
    const std::string& Comment() const;
    const std::vector<DiceTerm>& Terms() const;
    const std::vector<RollGroup>& Groups() const;
    const std::vector<Node>& Nodes() const;
    int Root() const;
    // `6x4d6kh3`: the repetitions of the expression, each a roll and a total of its own; 1
    // without `x`. Terms, nodes, bounds and odds are those of one repetition.
    int Repeats() const;
    // Dice one repetition rolls before rerolls and explosions, 1..kMaxDice in all terms
    // together; these are the dice a hold list (see Roll) names by slot.
    int DiceCount() const;
    // The slots of every repetition: DiceCount() * Repeats(), at most kMaxDice. Repetition r's
    // die i has slot r * DiceCount() + i.
    int SlotCount() const;
    // The dice terms, constants, operators and parentheses in the order of the text.
    const std::vector<RollItem>& Items() const;
    bool HasRerollsOrExplosions() const;
    // The least and greatest total a roll without held dice can give: exact for expressions
    // without explosions, bounds that such a roll never leaves for the others.
    std::int64_t Minimum() const;
    std::int64_t Maximum() const;

    struct Data;
    explicit Expression(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
    // What the parser made, for the notation's own units (see notation_data.h).
    const Data& Inside() const { return *data_; }

  private:
    std::shared_ptr<const Data> data_;
};

// What is wrong with an expression. The user interface words each code (ui/words); the
// comments give the gist and the arguments a code fills.
enum class ParseCode : std::uint8_t {
    None,
    Empty,
    TooLong,  // limit: kMaxLength
    NumberTooLarge,
    TotalOverflow,     // some total can leave the 64-bit range
    DivisorCanBeZero,  // at the '/'
    ExpectedOperator,
    ExpectedOperand,             // character: what stands where a number, a die or '(' should
    ExpectedOperandAtEnd,        // the text ends where an operand should come
    ExpectedOperandBeforeClose,  // "()", "(1+)"
    NotNotation,  // character: one that has no place in the notation, wherever it stands
    OpenWithoutClose,
    CloseWithoutOpen,
    ExpectedClose,
    NoDice,          // "0d6"
    TooManyDice,     // limit: kMaxDice
    ExpectedFaces,   // nothing after the 'd'
    NoFaces,         // "d0"
    TooManyFaces,    // limit: kFaceLimit
    FaceOutOfRange,  // limit: kFaceLimit, a range's end beyond +-limit
    RangeBackwards,
    ExpectedRangeLow,
    ExpectedRangeDots,
    ExpectedRangeHigh,
    ExpectedRangeClose,
    ExpectedCompareNumber,  // a compare sign without its number
    RepeatedReroll,
    RepeatedExplode,
    RepeatedKeep,
    DropWithoutSide,  // "d" after the dice without 'h' or 'l'
    SuccessNotLast,
    UnknownModifier,  // character: the letter (or '!') that modifies nothing
    RerollMatchesEveryFace,
    ExplodeMatchesEveryFace,
    ExplodeOneFace,
    RerollMatchesNoFace,    // `1d6r7`
    ExplodeMatchesNoFace,   // `1d6!>=7`
    KeepCountSigned,        // a sign right after kh, kl, dh or dl
    RepeatedModifier,       // character: the modifier, as written, that a term already has
    FailureWithoutSuccess,  // `f` before any success count
    ClampLeavesNoFace,      // `d6min7`, `d6min4max3`
    ExpectedClampNumber,    // `min` or `max` without its number
    CriticalMatchesNoFace,  // `1d20cs>20`
    NoRepeats,              // `0x1d6`
    TooManyRepeats,         // limit: kMaxRepeats
    LabelWithoutClose,      // `2d6[fire`
    EmptyLabel,             // `2d6[]`
    GroupWithoutClose,      // `{1d6, 2d6`
    ExpectedMemberEnd,      // neither ',' nor '}' after a group's member
    GroupModifier,          // character: a letter after a group that is none of its modifiers
    ExpectedArguments,      // character: the function's name, not followed by '('
    ExpectedArgumentEnd,    // neither ',' nor ')' after a function's argument
    ArgumentCount,          // character: the function; limit: the arguments it takes
    kCount,                 // the number of codes, not a code
};
inline constexpr int kParseCodes = static_cast<int>(ParseCode::kCount);

struct ParseError {
    ParseCode code = ParseCode::None;
    int column = 0;          // from 1, counted in characters (UTF-8 code points)
    std::string character;   // the character (or the word) the code names, as UTF-8
    std::int64_t limit = 0;  // the limit the code names
};

struct ParseResult {
    std::optional<Expression> expression;  // set when the text is valid
    ParseError error;                      // otherwise, the first fault
    explicit operator bool() const { return expression.has_value(); }
};

// Reads an expression; see the README for the grammar. Linear in the text's length.
ParseResult Parse(std::string_view text);

// The dice's random source: a 64-bit Mersenne Twister, so that a seed gives the same rolls on
// every platform (the standard fixes the engine's output, std::mt19937_64's; we map it to faces
// ourselves, since std::uniform_int_distribution differs between standard libraries).
class DiceRng {
  public:
    DiceRng();  // seeded from std::random_device
    explicit DiceRng(std::uint64_t seed) : gen_(seed) {}
    // A uniform integer in lo..hi (lo <= hi), without bias, for the faces of a die: hi - lo
    // below 2^32. Lemire's multiply-and-reject: one draw nearly always. Each 64-bit output
    // serves two dice, inline, since rolling is mostly drawing faces.
    std::int64_t Uniform(std::int64_t lo, std::int64_t hi) {
        static_assert(2 * kFaceLimit + 1 <= std::int64_t{1} << 32, "a die's range fits 32 bits");
        const std::uint64_t range =
            static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1;
        std::uint64_t product = std::uint64_t{Next32()} * range;
        if (static_cast<std::uint32_t>(product) < range) product = Reject(product, range);
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + (product >> 32));
    }

  private:
    std::uint32_t Next32() {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        const std::uint64_t x = gen_();
        spare_ = static_cast<std::uint32_t>(x >> 32);
        hasSpare_ = true;
        return static_cast<std::uint32_t>(x);
    }
    // Draws again while the low half of the product falls among the biased few.
    std::uint64_t Reject(std::uint64_t product, std::uint64_t range);

    MersenneTwister64 gen_;
    std::uint32_t spare_ = 0;  // the high half of the last 64-bit output, when not yet used
    bool hasSpare_ = false;
};

// One die of a roll. Extra dice of an explosion (`!`, `!p`) follow the die they came from.
struct DieRecord {
    int term = 0;           // index into Expression::Terms()
    int slot = 0;           // the die's slot (see DiceCount and SlotCount)
    int link = 0;           // 0 for the die itself, 1, 2, ... for the dice its explosions added
    std::int64_t face = 0;  // what the die counts: after rerolls and clamps, the sum for `!!`,
                            // one less for each extra die of `!p`
    std::uint32_t firstPrevious = 0;  // faces it had before its rerolls, in RollResult
    std::uint32_t previousCount = 0;
    std::uint32_t rolls = 1;  // faces drawn into it: more than 1 for a compounded die
    bool kept = true;         // false: dropped by kh/kl/dh/dl
    bool rerolled = false;
    bool exploded = false;     // its face exploded, adding a die (or a roll for `!!`)
    bool extra = false;        // added by an explosion
    bool success = false;      // counted by a success compare point
    bool failure = false;      // counted by a failure compare point (and no success)
    bool critSuccess = false;  // marked by `cs`
    bool critFailure = false;  // marked by `cf`
    bool held = false;         // took its face from the hold list
    bool capped = false;       // reached the reroll or explosion cap

    bool operator==(const DieRecord&) const = default;
};

// Whether a roll marked the die so (see DieMark).
bool HasMark(const DieRecord& die, DieMark mark);

// What a dice term came to.
struct TermResult {
    int firstDie = 0;  // into RollResult::dice
    int dieCount = 0;
    std::int64_t value = 0;  // the sum of its kept dice, or the count of its successes

    bool operator==(const TermResult&) const = default;
};

// What a member of a roll group came to.
struct MemberResult {
    std::int64_t value = 0;  // the member's total
    bool kept = true;        // false: dropped by the group's kh/kl/dh/dl
    bool success = false;    // counted by the group's success compare point
    bool failure = false;    // counted by its failure compare point
};

// What a roll group came to: the sum of its kept members, or successes minus failures.
struct GroupResult {
    int firstMember = 0;  // into RollResult::members
    int memberCount = 0;
    std::int64_t value = 0;
};

// One roll of one repetition of an expression.
struct RollResult {
    std::optional<Expression> expression;
    int repetition = 0;  // 0..Repeats()-1
    std::vector<DieRecord> dice;
    std::vector<std::int64_t> previousFaces;  // see DieRecord::firstPrevious
    std::vector<TermResult> terms;            // one per Expression::Terms()
    std::vector<MemberResult> members;        // see GroupResult
    std::vector<GroupResult> groups;          // one per Expression::Groups()
    std::vector<RollItem> items;
    std::int64_t total = 0;
    bool capped = false;  // some die reached the reroll or explosion cap

    std::span<const std::int64_t> Previous(const DieRecord& die) const;
    // The one text form, e.g. "4d6kh3: 5, 3, 6, (1) = 14" or "2d6+3: {4, 2} + 3 = 9": dropped
    // dice in parentheses, held ones in brackets, rerolled-away faces with "r", exploded dice
    // with "!", "!!" or "!p", successes with "*", failures with "_", critical marks "**" and
    // "__", a die at the cap with " capped", a term's label after its dice, the comment first.
    // The README describes it.
    std::string Text() const;
    // The same text, appended (for a caller that reuses one buffer).
    void AppendText(std::string& text) const;
};

// A held die: its own face, then the faces of the dice its `!` or `!p` explosions added, in the
// order rolled, each as the die counts it (as DieRecord::face: one less than drawn for an added
// `!p` die). Dice without such explosions take the first face alone.
using HeldChain = std::vector<std::int64_t>;
// Held dice by slot (see Expression::SlotCount): an entry with a chain re-creates the die and
// the dice it added from the chain; it neither rerolls nor explodes further, and draws nothing.
// Keep, drop, successes and the total are decided again over all dice. Missing entries (a short
// or empty list), empty chains and chains no roll of the die could give (a face it cannot show,
// a die before the last that did not explode) roll.
using HeldFaces = std::span<const std::optional<HeldChain>>;

// Rolls the first repetition of expr into out, reusing out's storage.
void Roll(const Expression& expr, DiceRng& rng, RollResult& out, HeldFaces held = {});
RollResult Roll(const Expression& expr, DiceRng& rng, HeldFaces held = {});
// Rolls every repetition (Repeats() of them) into out, one result each, in order; `held` names
// the dice of every repetition by slot.
void RollEach(const Expression& expr, DiceRng& rng, std::vector<RollResult>& out,
              HeldFaces held = {});

}  // namespace velmora::notation
