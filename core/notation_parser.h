// SPDX-License-Identifier: MIT
#pragma once
// Inside the notation: the parser, whose steps two units share (notation_parse.cpp for the
// expression, notation_parse_dice.cpp for dice terms and their modifiers).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/notation.h"
#include "core/notation_data.h"

namespace velmora::notation::detail {

// A modifier as written: where it stands and the compare point or number written after it.
struct Written {
    bool present = false;
    std::size_t at = 0;
    std::optional<ComparePoint> point;
};

// The modifiers of one term or group, by family.
using WrittenModifiers = std::array<Written, 10>;

// A recursive-descent parser of our own: the core uses the standard library alone, and the
// grammar is small enough that its messages can name the exact column of each fault.
class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}
    ParseResult Run();

  private:
    // The whole text: a repeat, the expression, a comment.
    void ParseWhole();
    bool ReadRepeat();
    void ReadComment();
    void Finish();

    // Faults, at a byte offset; their columns count characters.
    int Column(std::size_t at) const;
    int Fail(std::size_t at, ParseCode code, std::int64_t limit = 0);
    int FailAt(std::size_t at, ParseCode code);  // names the character at `at`
    int FailWord(std::size_t at, ParseCode code, std::size_t length, std::int64_t limit = 0);
    int FailHere(ParseCode code);  // or the foreign character that stands at pos_
    bool Refuse(std::size_t at, ParseCode code, std::int64_t limit = 0) {
        Fail(at, code, limit);
        return false;
    }
    bool RefuseAt(std::size_t at, ParseCode code) {
        FailAt(at, code);
        return false;
    }

    bool AtEnd() const { return pos_ >= s_.size(); }
    char Peek(std::size_t ahead = 0) const {
        return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0';
    }
    void SkipSpaces();
    bool SpeltHere(std::string_view symbol) const;  // letters in either case
    bool ReadNumber(std::int64_t& out);
    bool ReadSigned(std::int64_t& out, ParseCode missing);
    bool ReadComparePoint(std::optional<ComparePoint>& out);

    int AddNode(Node node);
    const Node& At(int index) const { return data_.nodes[static_cast<std::size_t>(index)]; }
    Node& At(int index) { return data_.nodes[static_cast<std::size_t>(index)]; }

    // Expressions.
    int Binary(Node::Kind kind, int left, int right, std::size_t opAt);
    int ParseSum();
    int ParseProduct();
    int ParseUnary();
    int ParsePrimary();
    int FailOperand();
    int ParseParentheses();
    int ParseCall(Function function, std::size_t nameAt, std::size_t nameLength);
    int CallNode(Function function, const std::vector<int>& arguments, std::size_t nameAt);
    bool RoundQuotient(int index, Rounding rounding);
    int ParseRollGroup();
    bool ReadGroupModifiers(RollGroup& group);
    int AddGroup(RollGroup group, std::size_t open);

    // Dice terms.
    int ParseDice(std::size_t start, std::int64_t count, bool countWritten);
    bool ReadFaces(DiceTerm& t);
    bool ReadRange(DiceTerm& t);
    const Spelling* MatchSpelling() const;
    bool ReadModifiers(DiceTerm& t, WrittenModifiers& written);
    bool ReadModifier(DiceTerm& t, const ModifierInfo& info, Written& w);
    bool ReadKeep(KeepRule& keep, std::int64_t& count, Modifier modifier);
    bool ReadLabel(DiceTerm& t);
    bool CheckTermEnd(const DiceTerm& t);
    bool SettleComparePoints(DiceTerm& t, const WrittenModifiers& written);
    int AddTerm(DiceTerm t, const WrittenModifiers& written);

    std::string_view s_;
    std::size_t pos_ = 0;
    std::size_t repeatAt_ = 0;
    std::size_t commentAt_ = std::string_view::npos;
    std::vector<std::pair<std::size_t, std::size_t>> labels_;  // [from, to) kept with spaces
    Expression::Data data_;
    std::optional<ParseError> error_;
};

// The pieces of the tree in the order of the text.
void BuildItems(Expression::Data& data);

bool IsDigit(char c);
bool IsLetter(char c);
// The control characters, which no text of the notation holds, labels and comments included.
bool IsControl(char c);
// Without the spaces at either end, as labels and comments are kept.
std::string_view TrimSpaces(std::string_view text);
char Lower(char c);
bool IsCompareSign(char c);

}  // namespace velmora::notation::detail
