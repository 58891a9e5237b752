// SPDX-License-Identifier: MIT
// The parser's expression side: text to an Expression, proving at once that no total can leave
// 64 bits. Dice terms are read in notation_parse_dice.cpp.

#include <algorithm>
#include <limits>

#include "core/notation_parser.h"
#include "core/quotient.h"
#include "core/utf8.h"

namespace velmora::notation {

namespace detail {

namespace {

// Turns notation text into a tree of nodes by recursive descent: a sum asks for products, a
// product for unaries, a unary for a primary, and a primary may lead back to a sum inside
// brackets. A node gets its least and greatest value from its children's as it is built, so an
// overflow or a divisor that can be zero is refused while parsing. The first fault stays in error_
// and travels up as -1 or false until Run puts it in the result. Run checks the length first and
// calls Finish last, once the tree is whole.
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// Every function, in the order their names are tried (FunctionName spells them).
constexpr Function kFunctions[] = {Function::Abs,   Function::Min,     Function::Max,
                                   Function::Floor, Function::Ceiling, Function::Round};

// The characters the notation is written in outside labels and comments; any other is named
// when it stands in the way.
bool InAlphabet(char c) {
    if (IsDigit(c) || IsLetter(c)) return true;
    constexpr std::string_view kSigns = " \t+-*/()[]{}.,=<>!%#";
    return c != '\0' && kSigns.find(c) != std::string_view::npos;
}

// The least and greatest of x op y over the corners of both operands' bounds: * and every
// rounding of / are monotonic in each operand where the divisor keeps its sign.
bool Corners(Node::Kind kind, Rounding rounding, const Node& a, const Node& b, Node& node) {
    bool overflow = false;
    // Starts as an interval turned inside out, so the first corner replaces both ends.
    node.minimum = kInt64Max;
    node.maximum = kInt64Min;
    for (std::int64_t x : {a.minimum, a.maximum}) {
        for (std::int64_t y : {b.minimum, b.maximum}) {
            std::int64_t r = 0;
            if (kind == Node::Kind::Multiply) {
                // After one overflow the multiplication is skipped and r stays 0, so the bounds
                // mean nothing when false is returned.
                overflow = overflow || __builtin_mul_overflow(x, y, &r);
            } else if (x == kInt64Min && y == -1) {
                // The one quotient that does not fit: the least value over -1 is one more than
                // kInt64Max.
                overflow = true;
            } else {
                // y cannot be 0 here, because Binary refuses a divisor whose bounds take in 0
                // before it asks for corners. For -7..7 over 2, rounding down gives -4..3 and
                // rounding up gives -3..4.
                r = Divide(x, y, rounding);
            }
            node.minimum = std::min(node.minimum, r);
            node.maximum = std::max(node.maximum, r);
        }
    }
    return !overflow;
}

}  // namespace

// The cast is needed where char is signed: the bytes of a non-ASCII UTF-8 character would be
// negative there and pass for control characters.
bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// Takes off spaces only. Labels and comments refuse a tab as a control character before they are
// trimmed.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII letters only: the notation's, whatever the locale.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Bytes outside A to Z come back unchanged, so those of a UTF-8 character cannot turn into a
// letter.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A digit can open a compare point too, but only after a modifier's symbol; a bare success count
// needs one of these signs.
bool IsCompareSign(char c) {
    return c == '=' || c == '<' || c == '>';
}

ParseResult Parser::Run() {
    ParseResult result;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < s_.size() && !error_; ++i) {
        // Only bytes that start a character are counted, so a three-byte character counts once.
        // The fault points at the first character over the limit, and error_ then ends the loop.
        if (!IsUtf8Continuation(s_[i]) && ++characters > kMaxLength) {
            Fail(i, ParseCode::TooLong, static_cast<std::int64_t>(kMaxLength));
        }
    }
    if (!error_) ParseWhole();
    if (error_) {
        result.error = *error_;
        return result;
    }
    // Finish uses data_.root as an index, so it must not run after a fault, and it must run before
    // data_ is moved away.
    Finish();
    // This empties data_, so a Parser serves for one Run.
    result.expression.emplace(std::make_shared<const Expression::Data>(std::move(data_)));
    return result;
}

void Parser::ParseWhole() {
    SkipSpaces();
    if (AtEnd() || Peek() == '#') {
        Fail(0, ParseCode::Empty);
        return;
    }
    if (!ReadRepeat()) return;
    data_.root = ParseSum();
    if (error_) return;
    SkipSpaces();
    if (Peek() == '#') ReadComment();
    if (!error_ && !AtEnd()) {
        // ParseSum stops at the first thing it cannot use, and what is left decides the fault:
        // "2d6)" gives CloseWithoutOpen, "2d6 3" gives ExpectedOperator.
        FailHere(Peek() == ')' ? ParseCode::CloseWithoutOpen : ParseCode::ExpectedOperator);
    }
    // ParseDice holds the dice of one pass to kMaxDice; only here are the repeats multiplied in,
    // and the fault points at the repeat count.
    if (!error_ && data_.diceCount * data_.repeats > kMaxDice) {
        Fail(repeatAt_, ParseCode::TooManyDice, kMaxDice);
    }
}

// "6x": digits and an 'x' before the expression.
bool Parser::ReadRepeat() {
    // Looks ahead without moving pos_, so the digits of "6d6" are left for ParseSum. The 'x' must
    // follow the digits directly. True means that no fault was found, not that a repeat count was.
    std::size_t end = pos_;
    while (end < s_.size() && IsDigit(s_[end])) ++end;
    if (end == pos_ || end == s_.size() || Lower(s_[end]) != 'x') return true;
    repeatAt_ = pos_;
    std::int64_t repeats = 0;
    if (!ReadNumber(repeats)) return false;
    if (repeats == 0) return Refuse(repeatAt_, ParseCode::NoRepeats);
    // This limit comes before the cast to int below, while the number may still be as large as 64
    // bits allow.
    if (repeats > kMaxRepeats) return Refuse(repeatAt_, ParseCode::TooManyRepeats, kMaxRepeats);
    data_.repeats = static_cast<int>(repeats);
    ++pos_;  // 'x'
    return true;
}

// "# attack" to the end of the text, trimmed; a control character in it is a fault.
void Parser::ReadComment() {
    // Finish stops copying the source at this position.
    commentAt_ = pos_++;
    for (std::size_t i = pos_; i < s_.size(); ++i) {
        if (IsControl(s_[i])) {
            FailAt(i, ParseCode::NotNotation);
            return;
        }
    }
    data_.comment.assign(TrimSpaces(s_.substr(pos_)));
    // Moves to the end so that ParseWhole finds nothing left over after the comment.
    pos_ = s_.size();
}

// The source without its spaces (but those of labels) and its comment, the pieces in order, and
// every column.
void Parser::Finish() {
    const std::size_t end = std::min(commentAt_, s_.size());
    std::size_t label = 0;
    // Labels were added as the text was read from left to right, so one index moving forward is
    // enough to tell whether a byte lies in one. "2d6[cold fire] + 1" becomes "2d6[cold fire]+1".
    for (std::size_t i = 0; i < end; ++i) {
        while (label < labels_.size() && labels_[label].second <= i) ++label;
        const bool inLabel = label < labels_.size() && labels_[label].first <= i;
        if (inLabel || (s_[i] != ' ' && s_[i] != '\t')) data_.source.push_back(s_[i]);
    }
    BuildItems(data_);
    const Node& root = data_.nodes[static_cast<std::size_t>(data_.root)];
    // Only a root that is itself a dice term is looked at: parentheses around it make the root a
    // Group. Keep, drop and a label do not stop a term from being plain. Failure needs no test of
    // its own, since it is read only after a success count.
    if (root.kind == Node::Kind::Dice) {
        const DiceTerm& t = data_.terms[static_cast<std::size_t>(root.term)];
        data_.plainTerm = t.reroll == RerollRule::None && t.explode == ExplodeRule::None &&
                          !t.clampLow && !t.clampHigh && !t.success && !t.critSuccess &&
                          !t.critFailure && t.sort == SortRule::None;
    }
    // Until here column holds a byte offset. Running this twice would take a column for an offset.
    for (DiceTerm& t : data_.terms) t.column = Column(static_cast<std::size_t>(t.column));
    for (RollGroup& g : data_.groups) g.column = Column(static_cast<std::size_t>(g.column));
}

int Parser::Column(std::size_t at) const {
    return static_cast<int>(Utf8Characters(s_, at)) + 1;
}

// The first fault wins, so a caller may report again on the way up without hiding the cause. The
// -1 is an index no node has, which lets a parse step return the call itself.
int Parser::Fail(std::size_t at, ParseCode code, std::int64_t limit) {
    if (!error_) error_ = ParseError{code, Column(at), {}, limit};
    return -1;
}

// Keeps the character as well as the place, whole even when it takes several bytes.
int Parser::FailAt(std::size_t at, ParseCode code) {
    return FailWord(at, code, Utf8CharacterEnd(s_, at) - at);
}

int Parser::FailWord(std::size_t at, ParseCode code, std::size_t length, std::int64_t limit) {
    // Without this return, the word found here would be attached to an earlier fault.
    if (error_) return -1;
    Fail(at, code, limit);
    error_->character.assign(s_.substr(at, length));
    return -1;
}

// A character foreign to the notation is named in preference to the code the caller expected; at
// the end of the text the caller's code stands.
int Parser::FailHere(ParseCode code) {
    if (!AtEnd() && !InAlphabet(Peek())) return FailAt(pos_, ParseCode::NotNotation);
    return Fail(pos_, code);
}

void Parser::SkipSpaces() {
    while (!AtEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
}

// Only the text is lowered, so symbol must already be in lower case. pos_ does not move; a caller
// that accepts the match steps over it.
bool Parser::SpeltHere(std::string_view symbol) const {
    if (s_.size() - pos_ < symbol.size()) return false;
    for (std::size_t i = 0; i < symbol.size(); ++i) {
        if (Lower(s_[pos_ + i]) != symbol[i]) return false;
    }
    return true;
}

// Callers make sure a digit stands at pos_, since no digits would read as 0. out is written only
// on success.
bool Parser::ReadNumber(std::int64_t& out) {
    const std::size_t start = pos_;
    std::int64_t value = 0;
    bool tooLarge = false;
    while (!AtEnd() && IsDigit(s_[pos_])) {
        const int digit = s_[pos_] - '0';
        // Tests value * 10 + digit against the limit without computing it. For 9223372036854775808
        // the last step compares 922337203685477580 with 922337203685477579 and refuses; a last
        // digit of 7 still passes.
        if (value > (kInt64Max - digit) / 10) tooLarge = true;
        if (!tooLarge) value = value * 10 + digit;
        // Goes on past a number that is too large, which is then refused at its first digit.
        ++pos_;
    }
    if (tooLarge) return Refuse(start, ParseCode::NumberTooLarge);
    out = value;
    return true;
}

// A leading '+' or a space after the '-' is not accepted; missing is the code for when no digit
// follows.
bool Parser::ReadSigned(std::int64_t& out, ParseCode missing) {
    const bool negative = Peek() == '-';
    if (negative) ++pos_;
    if (!IsDigit(Peek())) {
        FailHere(missing);
        return false;
    }
    if (!ReadNumber(out)) return false;
    // Cannot overflow, because ReadNumber gives 0 to kInt64Max.
    if (negative) out = -out;
    return true;
}

// Finding no compare point is no fault: it returns true and leaves out as it was, so a caller that
// must have one tests out afterwards.
bool Parser::ReadComparePoint(std::optional<ComparePoint>& out) {
    ComparePoint at;
    const char c = Peek();
    if (IsDigit(c)) {
        // A bare number means equality, and the digit is left for ReadSigned. A bare '-' does not
        // open a compare point: "4dFr-1" is a reroll without one, then minus 1, while "4dFr=-1"
        // names the face.
        at.op = CompareOp::Equal;
    } else if (c == '=') {
        at.op = CompareOp::Equal;
        ++pos_;
    } else if (c == '<' || c == '>') {
        ++pos_;
        const bool orEqual = Peek() == '=';
        if (orEqual) ++pos_;
        at.op = c == '<' ? (orEqual ? CompareOp::LessEqual : CompareOp::Less)
                         : (orEqual ? CompareOp::GreaterEqual : CompareOp::Greater);
    } else {
        return true;
    }
    if (!ReadSigned(at.value, ParseCode::ExpectedCompareNumber)) return false;
    out = at;
    return true;
}

// Nodes refer to each other by index because adding one may move them all. A reference taken from
// At must not be used after this call. Children are added before their parent.
int Parser::AddNode(Node node) {
    data_.nodes.push_back(node);
    return static_cast<int>(data_.nodes.size()) - 1;
}

int Parser::Binary(Node::Kind kind, int left, int right, std::size_t opAt) {
    const Node& a = At(left);
    const Node& b = At(right);
    Node node;
    node.kind = kind;
    node.left = left;
    node.right = right;
    bool overflow = false;
    if (kind == Node::Kind::Add) {
        // Least plus least and greatest plus greatest: 2d6 + 3 has bounds 5..15.
        overflow = __builtin_add_overflow(a.minimum, b.minimum, &node.minimum) ||
                   __builtin_add_overflow(a.maximum, b.maximum, &node.maximum);
    } else if (kind == Node::Kind::Subtract) {
        // The right side's ends swap: for 2d6 - 1d4 the least is 2 - 4 = -2 and the greatest 12 -
        // 1 = 11.
        overflow = __builtin_sub_overflow(a.minimum, b.maximum, &node.minimum) ||
                   __builtin_sub_overflow(a.maximum, b.minimum, &node.maximum);
    } else {
        // The bounds decide: 10/(1d4-2) has a divisor of -1..2 and is refused, while 10/(1d4-5)
        // has -4..-1 and passes. Corners relies on this, as its result holds only where the
        // divisor keeps its sign.
        if (kind == Node::Kind::Divide && b.minimum <= 0 && b.maximum >= 0) {
            return Fail(opAt, ParseCode::DivisorCanBeZero);
        }
        // The bounds are those of rounding down until RoundQuotient changes them.
        overflow = !Corners(kind, Rounding::Floor, a, b, node);
    }
    if (overflow) return Fail(opAt, ParseCode::TotalOverflow);
    return AddNode(node);
}

int Parser::ParseSum() {
    int left = ParseProduct();
    // Folding into left makes the operators group from the left: "10-3-2" is (10-3)-2 = 5. A
    // refused Binary gives -1, which ends the loop.
    while (left >= 0) {
        SkipSpaces();
        const char c = Peek();
        if (c != '+' && c != '-') break;
        const std::size_t opAt = pos_++;
        const int right = ParseProduct();
        if (right < 0) return -1;
        left = Binary(c == '+' ? Node::Kind::Add : Node::Kind::Subtract, left, right, opAt);
    }
    return left;
}

// Works as ParseSum does, one level tighter: "7/2*2" is (7/2)*2, which is 3*2 = 6 with the
// quotient rounded down.
int Parser::ParseProduct() {
    int left = ParseUnary();
    while (left >= 0) {
        SkipSpaces();
        const char c = Peek();
        if (c != '*' && c != '/') break;
        const std::size_t opAt = pos_++;
        const int right = ParseUnary();
        if (right < 0) return -1;
        left = Binary(c == '*' ? Node::Kind::Multiply : Node::Kind::Divide, left, right, opAt);
    }
    return left;
}

int Parser::ParseUnary() {
    SkipSpaces();
    if (Peek() == '+') {
        ++pos_;  // unary plus changes nothing
        return ParseUnary();
    }
    if (Peek() != '-') return ParsePrimary();
    const std::size_t at = pos_++;
    const int operand = ParseUnary();
    if (operand < 0) return -1;
    const Node& a = At(operand);
    // The least 64-bit value has no positive counterpart, so negating it would overflow.
    if (a.minimum == kInt64Min) return Fail(at, ParseCode::TotalOverflow);
    Node node;
    node.kind = Node::Kind::Negate;
    node.left = operand;
    // Negation swaps the ends: 1..6 becomes -6..-1.
    node.minimum = -a.maximum;
    node.maximum = -a.minimum;
    return AddNode(node);
}

int Parser::ParsePrimary() {
    SkipSpaces();
    const char c = Peek();
    if (c == '(') return ParseParentheses();
    if (c == '{') return ParseRollGroup();
    if (IsDigit(c) || c == 'd' || c == 'D') {
        const std::size_t start = pos_;
        // "d20" without a number rolls one die. ParseDice is also told whether the count was
        // written.
        std::int64_t count = 1;
        if (IsDigit(c) && !ReadNumber(count)) return -1;
        // The 'd' must follow the number directly: "2 d6" reads as the constant 2, then fails for
        // want of an operator.
        if (Peek() != 'd' && Peek() != 'D') {
            Node node;
            node.kind = Node::Kind::Constant;
            node.value = node.minimum = node.maximum = count;
            return AddNode(node);
        }
        return ParseDice(start, count, IsDigit(c));
    }
    for (const Function f : kFunctions) {
        const std::string_view name = FunctionName(f);
        // The name must end there, so "absx" is not read as abs. pos_ moves only after a match,
        // which lets the next name be tried at the same place.
        if (SpeltHere(name) && !IsLetter(Peek(name.size()))) {
            const std::size_t at = pos_;
            pos_ += name.size();
            return ParseCall(f, at, name.size());
        }
    }
    return FailOperand();
}

// What stands where an operand should.
int Parser::FailOperand() {
    const char c = Peek();
    if (AtEnd()) return Fail(pos_, ParseCode::ExpectedOperandAtEnd);
    if (c == ')') return Fail(pos_, ParseCode::ExpectedOperandBeforeClose);
    if (!InAlphabet(c)) return FailAt(pos_, ParseCode::NotNotation);
    return FailAt(pos_, ParseCode::ExpectedOperand);
}

int Parser::ParseParentheses() {
    const std::size_t open = pos_++;
    const int inner = ParseSum();
    if (inner < 0) return -1;
    SkipSpaces();
    if (Peek() != ')') {
        // At the end of the text the fault points back at the bracket left open, otherwise at what
        // stands in place of the ')'.
        return AtEnd() ? Fail(open, ParseCode::OpenWithoutClose)
                       : FailHere(ParseCode::ExpectedClose);
    }
    ++pos_;
    Node node;
    // Parentheses get a node of their own, which RoundQuotient looks through.
    node.kind = Node::Kind::Group;
    node.left = inner;
    node.minimum = At(inner).minimum;
    node.maximum = At(inner).maximum;
    return AddNode(node);
}

// "abs(x)", "min(a, b)": the arguments between parentheses, separated by commas.
int Parser::ParseCall(Function function, std::size_t nameAt, std::size_t nameLength) {
    SkipSpaces();
    if (Peek() != '(') return FailWord(nameAt, ParseCode::ExpectedArguments, nameLength);
    const std::size_t open = pos_++;
    std::vector<int> arguments;
    for (;;) {
        // An argument is required, so "abs()" fails here and arguments is not empty when CallNode
        // takes its front.
        const int argument = ParseSum();
        if (argument < 0) return -1;
        arguments.push_back(argument);
        SkipSpaces();
        if (Peek() == ',') {
            ++pos_;
            continue;
        }
        if (Peek() == ')') break;
        return AtEnd() ? Fail(open, ParseCode::OpenWithoutClose)
                       : FailHere(ParseCode::ExpectedArgumentEnd);
    }
    ++pos_;
    if (static_cast<int>(arguments.size()) != FunctionArguments(function)) {
        return FailWord(nameAt, ParseCode::ArgumentCount, nameLength, FunctionArguments(function));
    }
    return CallNode(function, arguments, nameAt);
}

int Parser::CallNode(Function function, const std::vector<int>& arguments, std::size_t nameAt) {
    Node node;
    node.kind = Node::Kind::Call;
    node.function = function;
    node.left = arguments.front();
    const Node& a = At(node.left);
    switch (function) {
        case Function::Abs:
            if (a.minimum == kInt64Min) return Fail(nameAt, ParseCode::TotalOverflow);
            // Bounds that cross zero have 0 as their least: -3..5 gives 0..5, while -5..-2 gives
            // 2..5.
            node.minimum = a.minimum >= 0 ? a.minimum : a.maximum <= 0 ? -a.maximum : 0;
            node.maximum = std::max(-a.minimum, a.maximum);
            break;
        case Function::Min:
        case Function::Max: {
            node.right = arguments.back();
            const Node& b = At(node.right);
            const bool least = function == Function::Min;
            // For 1d6 and 3, min has bounds 1..3 and max 3..6.
            node.minimum = least ? std::min(a.minimum, b.minimum) : std::max(a.minimum, b.minimum);
            node.maximum = least ? std::min(a.maximum, b.maximum) : std::max(a.maximum, b.maximum);
            break;
        }
        case Function::Floor:
        case Function::Ceiling:
        case Function::Round: {
            const Rounding rounding = function == Function::Floor     ? Rounding::Floor
                                      : function == Function::Ceiling ? Rounding::Ceiling
                                                                      : Rounding::Nearest;
            // Must come before the bounds are read, since it may change them. Its result is not
            // needed: without a quotient inside, the argument is whole already.
            RoundQuotient(node.left, rounding);
            node.minimum = At(node.left).minimum;
            node.maximum = At(node.left).maximum;
            break;
        }
    }
    return AddNode(node);
}

// The quotient directly inside floor(), ceil() or round(), through parentheses, rounds their
// way; its bounds and those of the parentheses follow.
bool Parser::RoundQuotient(int index, Rounding rounding) {
    Node& node = At(index);
    if (node.kind == Node::Kind::Group) {
        if (!RoundQuotient(node.left, rounding)) return false;
        Node& group = At(index);  // the nodes did not move: none was added
        group.minimum = At(group.left).minimum;
        group.maximum = At(group.left).maximum;
        return true;
    }
    // Only a quotient directly inside is changed: in "ceil(7/2+1)" the argument is a sum, so the
    // 7/2 keeps its own rounding.
    if (node.kind != Node::Kind::Divide) return false;
    node.rounding = rounding;
    Node bounds;
    // The result can be ignored: overflow here does not depend on the rounding, and Binary has
    // already accepted this quotient.
    Corners(Node::Kind::Divide, rounding, At(node.left), At(node.right), bounds);
    At(index).minimum = bounds.minimum;
    At(index).maximum = bounds.maximum;
    return true;
}

// "{4d6+2d8, 3d20}kh1": members separated by commas, then the group's own modifiers.
int Parser::ParseRollGroup() {
    const std::size_t open = pos_++;
    RollGroup group;
    for (;;) {
        const int member = ParseSum();
        if (member < 0) return -1;
        group.members.push_back(member);
        SkipSpaces();
        if (Peek() == ',') {
            ++pos_;
            continue;
        }
        if (Peek() == '}') break;
        return AtEnd() ? Fail(open, ParseCode::GroupWithoutClose)
                       : FailHere(ParseCode::ExpectedMemberEnd);
    }
    ++pos_;
    // The modifiers are read before the group is added because its bounds depend on them. A group
    // nested in a member has been added by now, so it comes earlier in data_.groups than the one
    // around it.
    if (!ReadGroupModifiers(group)) return -1;
    return AddGroup(std::move(group), open);
}

// kh, kl, dh, dl, a success count and `f` after it, as after dice.
bool Parser::ReadGroupModifiers(RollGroup& group) {
    for (;;) {
        const std::size_t at = pos_;
        // A compare sign is a success count and has no symbol to step over, so ReadComparePoint
        // starts at the sign itself.
        if (IsCompareSign(Peek())) {
            if (group.success) return Refuse(at, ParseCode::SuccessNotLast);
            if (!ReadComparePoint(group.success)) return false;
            group.modifiers.push_back(Modifier::Success);
            continue;
        }
        const Spelling* spelling = MatchSpelling();
        if (spelling == nullptr) break;
        const ModifierInfo& info = Describe(spelling->modifier);
        if (info.family == ModifierFamily::KeepDrop) {
            if (group.keep != KeepRule::All) return Refuse(at, ParseCode::RepeatedKeep);
            if (group.success) return Refuse(at, ParseCode::SuccessNotLast);
            // pos_ passes the symbol only after the checks on order and repeats.
            pos_ += spelling->symbol.size();
            if (!ReadKeep(group.keep, group.keepCount, info.modifier)) return false;
        } else if (info.family == ModifierFamily::Failure) {
            if (!group.success) return Refuse(at, ParseCode::FailureWithoutSuccess);
            if (group.failure) {
                FailWord(at, ParseCode::RepeatedModifier, 1);
                return false;
            }
            pos_ += spelling->symbol.size();
            if (!ReadComparePoint(group.failure)) return false;
            // ReadComparePoint accepts a missing point, but `f` has no default, so this asks for
            // one.
            if (!group.failure) return Refuse(pos_, ParseCode::ExpectedCompareNumber);
        } else {
            FailWord(at, ParseCode::GroupModifier, spelling->symbol.size());
            return false;
        }
        group.modifiers.push_back(info.modifier);
    }
    if (IsLetter(Peek()) || Peek() == '!') return RefuseAt(pos_, ParseCode::GroupModifier);
    std::stable_sort(group.modifiers.begin(), group.modifiers.end(),
                     [](Modifier a, Modifier b) { return Describe(a).order < Describe(b).order; });
    return true;
}

int Parser::AddGroup(RollGroup group, std::size_t open) {
    Node node;
    node.kind = Node::Kind::RollGroup;
    // The index the group will have once it is pushed below. An overflow returns before anything
    // is stored.
    node.group = static_cast<int>(data_.groups.size());
    const std::optional<Interval> bounds = GroupBounds(group, data_.nodes);
    if (!bounds) return Fail(open, ParseCode::TotalOverflow);
    node.minimum = bounds->from;
    node.maximum = bounds->to;
    group.column = static_cast<int>(open);  // a byte offset until Finish makes it a column
    data_.groups.push_back(std::move(group));
    return AddNode(node);
}

}  // namespace detail

ParseResult Parse(std::string_view text) {
    return detail::Parser(text).Run();
}

}  // namespace velmora::notation
