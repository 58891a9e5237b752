// SPDX-License-Identifier: MIT
// The parser's dice side: "NdM", "d%", "dF", "Nd[lo..hi]", the modifiers after them and a label.

#include <algorithm>

#include "core/notation_parser.h"

namespace velmora::notation::detail {

namespace {

// Reads one dice term from its 'd' on, the count having been read by ParsePrimary. ParseDice takes
// the steps in a fixed order: faces, modifiers, label, a check of what follows, then the compare
// points; AddTerm stores the term and its node only when they have all passed. The written
// modifiers are kept by family, with their place and compare point, because they may come in any
// order and a later clamp changes which faces an earlier reroll can meet. A false from a step ends
// the term, with the fault in error_.
Written& Of(WrittenModifiers& written, ModifierFamily family) {
    return written[static_cast<std::size_t>(family)];
}

const Written& Of(const WrittenModifiers& written, ModifierFamily family) {
    return written[static_cast<std::size_t>(family)];
}

// The code for a second modifier of a family a term already has; nullopt where the modifier is
// named instead.
std::optional<ParseCode> RepeatedCode(ModifierFamily family) {
    switch (family) {
        case ModifierFamily::Reroll:
            return ParseCode::RepeatedReroll;
        case ModifierFamily::Explode:
            return ParseCode::RepeatedExplode;
        case ModifierFamily::KeepDrop:
            return ParseCode::RepeatedKeep;
        case ModifierFamily::Success:
            // A second success count, as in "4d6>3>4", is reported as one that does not come last.
            return ParseCode::SuccessNotLast;
        default:
            return std::nullopt;
    }
}

// For a d6 this gives = 6 where the default is the highest face and = 1 otherwise. The faces are
// taken before clamping; SettleComparePoints then checks the point against the clamped ones.
ComparePoint DefaultAt(const DiceTerm& t, Modifier modifier) {
    const DefaultPoint point = Describe(modifier).point;
    return {CompareOp::Equal, point == DefaultPoint::HighestFace ? t.high : t.low};
}

}  // namespace

// "NdM", "d%", "dF" or "Nd[lo..hi]", its modifiers, its label, and the node of the term.
int Parser::ParseDice(std::size_t start, std::int64_t count, bool countWritten) {
    DiceTerm t;
    t.column = static_cast<int>(start);  // a byte offset until Finish makes it a column
    if (countWritten && count == 0) return Fail(start, ParseCode::NoDice);
    // Subtracts rather than adds, because a written count may be close to the 64-bit limit and a
    // sum could overflow. It also bounds the count before the cast to int.
    if (count > kMaxDice - data_.diceCount) return Fail(start, ParseCode::TooManyDice, kMaxDice);
    t.count = static_cast<int>(count);
    ++pos_;  // 'd'
    WrittenModifiers written;
    if (!ReadFaces(t) || !ReadModifiers(t, written)) return -1;
    // A term's modifiers may be written in any order, but are kept in the order a roll applies
    // them. The text below still shows them as written.
    std::stable_sort(t.modifiers.begin(), t.modifiers.end(),
                     [](Modifier a, Modifier b) { return Describe(a).order < Describe(b).order; });
    // Taken before the label, so "2d6kh1[fire]" keeps "2d6kh1" as its text.
    const std::size_t end = pos_;
    // Settling waits until the modifiers have all been read: in "4d6r1min2" the clamp comes after
    // the reroll it affects.
    if (!ReadLabel(t) || !CheckTermEnd(t) || !SettleComparePoints(t, written)) return -1;
    t.text.assign(s_.substr(start, end - start));
    return AddTerm(std::move(t), written);
}

// Sets low and high, both inclusive, on which the defaults and later checks rest.
bool Parser::ReadFaces(DiceTerm& t) {
    const char c = Peek();
    if (c == '%') {
        ++pos_;
        t.faces = Faces::Percentile;
        t.low = 1;
        t.high = 100;
    } else if (c == 'F' || c == 'f') {
        ++pos_;
        t.faces = Faces::Fudge;
        t.low = -1;
        t.high = 1;
    } else if (c == '[') {
        // A '[' straight after the 'd' opens a range, one after the faces and modifiers a label:
        // "2d[1..3][fire]" has both.
        t.faces = Faces::Range;
        return ReadRange(t);
    } else if (IsDigit(c)) {
        const std::size_t facesAt = pos_;
        if (!ReadNumber(t.high)) return false;
        if (t.high == 0) return Refuse(facesAt, ParseCode::NoFaces);
        if (t.high > kFaceLimit) return Refuse(facesAt, ParseCode::TooManyFaces, kFaceLimit);
        t.low = 1;
    } else {
        FailHere(ParseCode::ExpectedFaces);
        return false;
    }
    return true;
}

// "[lo..hi]", spaces allowed inside.
bool Parser::ReadRange(DiceTerm& t) {
    const std::size_t open = pos_++;
    SkipSpaces();
    // Both positions are kept because the limits are checked only after the ']', so a fault in the
    // form is reported before one in the values.
    const std::size_t lowAt = pos_;
    if (!ReadSigned(t.low, ParseCode::ExpectedRangeLow)) return false;
    SkipSpaces();
    if (Peek() != '.' || Peek(1) != '.') {
        FailHere(ParseCode::ExpectedRangeDots);
        return false;
    }
    pos_ += 2;
    SkipSpaces();
    const std::size_t highAt = pos_;
    if (!ReadSigned(t.high, ParseCode::ExpectedRangeHigh)) return false;
    SkipSpaces();
    if (Peek() != ']') {
        FailHere(ParseCode::ExpectedRangeClose);
        return false;
    }
    ++pos_;
    if (t.low < -kFaceLimit || t.low > kFaceLimit) {
        return Refuse(lowAt, ParseCode::FaceOutOfRange, kFaceLimit);
    }
    if (t.high < -kFaceLimit || t.high > kFaceLimit) {
        return Refuse(highAt, ParseCode::FaceOutOfRange, kFaceLimit);
    }
    // Equal ends pass: "[3..3]" is a die with one face, which SettleComparePoints will not let
    // explode.
    if (t.low > t.high) return Refuse(open, ParseCode::RangeBackwards);
    return true;
}

// The modifier spelt at pos_, the longest spelling first ("ro" before "r").
const Spelling* Parser::MatchSpelling() const {
    // Looks through the whole list, so the result does not depend on the spellings being sorted by
    // length. pos_ stays where it is.
    const Spelling* found = nullptr;
    for (const Spelling& spelling : Spellings()) {
        if (!SpeltHere(spelling.symbol)) continue;
        if (found == nullptr || spelling.symbol.size() > found->symbol.size()) found = &spelling;
    }
    return found;
}

// Modifiers follow the faces in any order, each family once; of them only `f`, the critical
// marks and sorting may follow a success count.
bool Parser::ReadModifiers(DiceTerm& t, WrittenModifiers& written) {
    // No spaces are skipped between modifiers, so "4d6 kh3" ends the term at the space and then
    // fails for want of an operator.
    for (;;) {
        const std::size_t at = pos_;
        const Spelling* spelling = IsCompareSign(Peek()) ? nullptr : MatchSpelling();
        if (spelling == nullptr && !IsCompareSign(Peek())) {
            // No spelling matched, so this 'd' lacks its side, as in "4d6d1".
            if (Lower(Peek()) == 'd') return Refuse(at, ParseCode::DropWithoutSide);
            return true;
        }
        const ModifierInfo& info = Describe(spelling ? spelling->modifier : Modifier::Success);
        Written& w = Of(written, info.family);
        if (w.present) {
            if (const std::optional<ParseCode> code = RepeatedCode(info.family)) {
                return Refuse(at, *code);
            }
            // spelling is not null here: only a success count comes without one, and RepeatedCode
            // has a code for that family.
            FailWord(at, ParseCode::RepeatedModifier, spelling->symbol.size());
            return false;
        }
        // What acts before a success count is taken is written before it.
        if (t.success && info.order < Describe(Modifier::Success).order) {
            return Refuse(at, ParseCode::SuccessNotLast);
        }
        if (info.family == ModifierFamily::Failure && !t.success) {
            return Refuse(at, ParseCode::FailureWithoutSuccess);
        }
        w.present = true;
        w.at = at;
        // A success count has no symbol, so pos_ stays on its sign for ReadComparePoint.
        if (spelling != nullptr) pos_ += spelling->symbol.size();
        if (!ReadModifier(t, info, w)) return false;
        t.modifiers.push_back(info.modifier);
    }
}

bool Parser::ReadKeep(KeepRule& keep, std::int64_t& count, Modifier modifier) {
    keep = modifier == Modifier::KeepHighest   ? KeepRule::KeepHighest
           : modifier == Modifier::KeepLowest  ? KeepRule::KeepLowest
           : modifier == Modifier::DropHighest ? KeepRule::DropHighest
                                               : KeepRule::DropLowest;
    // "kh" alone keeps one die.
    count = 1;
    // Without this, "4d6kh-1" would read as keep one, then minus 1. With a space before the sign
    // it is plain arithmetic.
    if (Peek() == '-' || Peek() == '+') return Refuse(pos_, ParseCode::KeepCountSigned);
    return !IsDigit(Peek()) || ReadNumber(count);
}

bool Parser::ReadModifier(DiceTerm& t, const ModifierInfo& info, Written& w) {
    switch (info.modifier) {
        case Modifier::KeepHighest:
        case Modifier::KeepLowest:
        case Modifier::DropHighest:
        case Modifier::DropLowest:
            return ReadKeep(t.keep, t.keepCount, info.modifier);
        case Modifier::Min:
        case Modifier::Max: {
            std::int64_t limit = 0;
            // A clamp has no default, so its number is required. It may be negative, for faces
            // below zero.
            if (!ReadSigned(limit, ParseCode::ExpectedClampNumber)) return false;
            (info.modifier == Modifier::Min ? t.clampLow : t.clampHigh) = limit;
            return true;
        }
        case Modifier::SortAscending:
        case Modifier::SortDescending:
            t.sort = info.modifier == Modifier::SortAscending ? SortRule::Ascending
                                                              : SortRule::Descending;
            return true;
        case Modifier::Reroll:
        case Modifier::RerollOnce:
            t.reroll = info.modifier == Modifier::Reroll ? RerollRule::UntilMiss : RerollRule::Once;
            break;
        case Modifier::Explode:
            t.explode = ExplodeRule::Separate;
            break;
        case Modifier::Compound:
            t.explode = ExplodeRule::Compound;
            break;
        case Modifier::Penetrate:
            t.explode = ExplodeRule::Penetrate;
            break;
        case Modifier::Success:
            // The caller comes here only with a compare sign at pos_, so a point is read or a
            // fault raised.
            return ReadComparePoint(t.success);
        case Modifier::Failure:
            if (!ReadComparePoint(t.failure)) return false;
            return t.failure || Refuse(pos_, ParseCode::ExpectedCompareNumber);
        case Modifier::CritSuccess:
        case Modifier::CritFailure:
            break;
    }
    // Rerolls, explosions and critical marks may leave their point out. It goes into w, not the
    // term, until SettleComparePoints can fill in the default and check it.
    return ReadComparePoint(w.point);
}

// "[fire]" after the modifiers: any text but a control character, kept as written.
bool Parser::ReadLabel(DiceTerm& t) {
    if (Peek() != '[') return true;
    const std::size_t open = pos_;
    // The first ']' ends the label, so a label cannot hold one.
    const std::size_t close = s_.find(']', open);
    if (close == std::string_view::npos) return Refuse(open, ParseCode::LabelWithoutClose);
    for (std::size_t i = open + 1; i < close; ++i) {
        if (IsControl(s_[i])) {
            return RefuseAt(i, ParseCode::NotNotation);
        }
    }
    const std::string_view label = TrimSpaces(s_.substr(open + 1, close - open - 1));
    if (label.empty()) return Refuse(open, ParseCode::EmptyLabel);
    t.label.assign(label);
    // The range runs from the '[' to just past the ']', and Finish keeps the spaces inside it.
    labels_.emplace_back(open, close + 1);
    pos_ = close + 1;
    return true;
}

// After the modifiers: nothing that looks like one more.
bool Parser::CheckTermEnd(const DiceTerm& t) {
    const char after = Lower(Peek());
    // Catches modifiers after a label: "4d6>4[fire]r1" gives SuccessNotLast, while "4d6[fire]r1"
    // gives UnknownModifier.
    if (t.success &&
        (after == 'r' || after == '!' || after == 'k' || after == 'd' || IsCompareSign(after))) {
        return Refuse(pos_, ParseCode::SuccessNotLast);
    }
    if (IsLetter(after) || after == '!') return RefuseAt(pos_, ParseCode::UnknownModifier);
    return true;
}

// The compare points of rerolls, explosions and the critical marks, written or the modifier's
// own default, checked against the faces as they count.
bool Parser::SettleComparePoints(DiceTerm& t, const WrittenModifiers& written) {
    const std::int64_t low = t.LowestCount();
    const std::int64_t high = t.HighestCount();
    if (low > high) {
        const Written& min = Of(written, ModifierFamily::ClampLow);
        const Written& max = Of(written, ModifierFamily::ClampHigh);
        // With both clamps written, the fault points at the later one; with one, at that one.
        const std::size_t at = min.present && (!max.present || min.at > max.at) ? min.at : max.at;
        return Refuse(at, ParseCode::ClampLeavesNoFace);
    }
    for (Modifier m : t.modifiers) {
        const ModifierFamily family = Describe(m).family;
        const Written& w = Of(written, family);
        if (family == ModifierFamily::Reroll) {
            t.rerollAt = w.point.value_or(DefaultAt(t, m));
            // Rerolling while the face matches would not end if all faces matched. Reroll once is
            // held to the same rule.
            if (EveryFaceMatches(t.rerollAt, low, high)) {
                return Refuse(w.at, ParseCode::RerollMatchesEveryFace);
            }
            if (!SomeFaceMatches(t.rerollAt, low, high)) {
                return Refuse(w.at, ParseCode::RerollMatchesNoFace);
            }
        } else if (family == ModifierFamily::Explode) {
            // With one face the compare point could only match always or never, so this has its
            // own code and is tested first.
            if (low == high) return Refuse(w.at, ParseCode::ExplodeOneFace);
            t.explodeAt = w.point.value_or(DefaultAt(t, m));
            // If all faces exploded, the added rolls would not end.
            if (EveryFaceMatches(t.explodeAt, low, high)) {
                return Refuse(w.at, ParseCode::ExplodeMatchesEveryFace);
            }
            if (!SomeFaceMatches(t.explodeAt, low, high)) {
                return Refuse(w.at, ParseCode::ExplodeMatchesNoFace);
            }
        } else if (family == ModifierFamily::CritSuccess || family == ModifierFamily::CritFailure) {
            std::optional<ComparePoint>& mark =
                family == ModifierFamily::CritSuccess ? t.critSuccess : t.critFailure;
            mark = w.point.value_or(DefaultAt(t, m));
            // A critical mark adds no rolls, so it may match all the faces; only one that can
            // match none is refused.
            if (!SomeFaceMatches(*mark, low, high)) {
                return Refuse(w.at, ParseCode::CriticalMatchesNoFace);
            }
        }
    }
    return true;
}

int Parser::AddTerm(DiceTerm t, const WrittenModifiers& written) {
    data_.rerollsOrExplosions = data_.rerollsOrExplosions ||
                                Of(written, ModifierFamily::Reroll).present ||
                                Of(written, ModifierFamily::Explode).present;
    // Dice are numbered through the whole expression: in "2d6+3d8" the second term starts two
    // slots after the first.
    t.firstSlot = data_.diceCount;
    data_.diceCount += t.count;
    const Interval bounds = TermBounds(t);
    Node node;
    node.kind = Node::Kind::Dice;
    // Taken before the push, this is the index the term is about to get. The term is moved away
    // last, after its count and bounds have been read.
    node.term = static_cast<int>(data_.terms.size());
    node.minimum = bounds.from;
    node.maximum = bounds.to;
    data_.terms.push_back(std::move(t));
    return AddNode(node);
}

}  // namespace velmora::notation::detail
