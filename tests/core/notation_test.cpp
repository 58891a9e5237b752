// SPDX-License-Identifier: MIT
#include "core/notation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/odds.h"
#include "core/quotient.h"
#include "must_parse.h"

namespace velmora::notation {
namespace {

// A readable, stable test name for an expression: "4d6kh3" stays, "2d6+3" becomes
// "2d6_plus_3".
std::string NameOf(const std::string& expr) {
    std::string name;
    for (char c : expr) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
            continue;
        }
        switch (c) {
            case '+':
                name += "_plus_";
                break;
            case '-':
                name += "_minus_";
                break;
            case '*':
                name += "_times_";
                break;
            case '/':
                name += "_over_";
                break;
            case '!':
                name += "_x";
                break;
            case '>':
                name += "_gt";
                break;
            case '<':
                name += "_lt";
                break;
            case '=':
                name += "_eq";
                break;
            case '%':
                name += "pct";
                break;
            case '[':
                name += "_from_";
                break;
            case '.':
                name += "_to";
                break;
            case '(':
                name += "_open_";
                break;
            case ')':
                name += "_close_";
                break;
            default:
                name += '_';
        }
    }
    return name;
}

// ---- Minimum, maximum and mean of every kind of expression

struct Exact {
    std::string expr;
    std::int64_t minimum;
    std::int64_t maximum;
    std::int64_t meanNumerator;
    std::int64_t meanDenominator;
};

void PrintTo(const Exact& e, std::ostream* os) {
    *os << e.expr;
}

class ExactTest : public ::testing::TestWithParam<Exact> {};

TEST_P(ExactTest, MinimumMaximumMeanAndOddsThatSumToOne) {
    const Exact& c = GetParam();
    const Expression e = MustParse(c.expr);
    EXPECT_EQ(e.Minimum(), c.minimum);
    EXPECT_EQ(e.Maximum(), c.maximum);

    const Odds odds = ComputeOdds(e);
    ASSERT_TRUE(odds.Computed()) << static_cast<int>(odds.refusal);
    const double mean =
        static_cast<double>(c.meanNumerator) / static_cast<double>(c.meanDenominator);
    // Truncated explosions leave out totals of about 1e-12 in all, far out in the tail.
    const double tolerance = odds.status == Odds::Status::Truncated ? 1e-8 : 1e-12;
    EXPECT_NEAR(odds.Mean(), mean, tolerance * std::max(1.0, std::abs(mean)));
    double sum = 0;
    for (const auto& [total, p] : odds.totals) {
        EXPECT_GT(p, 0) << total;
        sum += p;
    }
    EXPECT_NEAR(sum + odds.missing, 1.0, 1e-13);
    EXPECT_TRUE(std::is_sorted(odds.totals.begin(), odds.totals.end()));
    if (odds.status == Odds::Status::Exact) {
        EXPECT_EQ(odds.missing, 0);
        EXPECT_EQ(odds.Minimum(), c.minimum);
        EXPECT_EQ(odds.Maximum(), c.maximum);
    } else {
        EXPECT_GT(odds.missing, 0);
        EXPECT_LT(odds.missing, Odds::kTruncation);
        EXPECT_GE(odds.Minimum(), c.minimum);
        EXPECT_LE(odds.Maximum(), c.maximum);
    }
}

// Dice that explode stop at 100 explosions, so `1d6!` reaches 6 * 100 + 6.
INSTANTIATE_TEST_SUITE_P(
    Expressions, ExactTest,
    ::testing::Values(
        Exact{"d20", 1, 20, 21, 2}, Exact{"3d6", 3, 18, 21, 2}, Exact{"d%", 1, 100, 101, 2},
        Exact{"4dF", -4, 4, 0, 1}, Exact{"4dF+1", -3, 5, 1, 1}, Exact{"2d[0..20]", 0, 40, 20, 1},
        Exact{"1d[-5..5]", -5, 5, 0, 1}, Exact{"d[7..7]", 7, 7, 7, 1}, Exact{"2d6+3", 5, 15, 10, 1},
        Exact{"2d6-1d4", -2, 11, 9, 2}, Exact{"4d6kh3", 3, 18, 15869, 1296},
        Exact{"4d6k3", 3, 18, 15869, 1296}, Exact{"4d6dl1", 3, 18, 15869, 1296},
        Exact{"2d20kh1", 1, 20, 553, 40}, Exact{"2d20kl1", 1, 20, 287, 40},
        Exact{"2d20dh", 1, 20, 287, 40}, Exact{"3d6dh1", 2, 12, 133, 24},
        Exact{"3d6kh5", 3, 18, 21, 2}, Exact{"3d6kh0", 0, 0, 0, 1}, Exact{"3d6dl3", 0, 0, 0, 1},
        Exact{"10d10kh3", 3, 30, 2596209171, 100000000}, Exact{"5d[-2..3]kl2", -4, 6, -5003, 2592},
        Exact{"1d6ro1", 1, 6, 47, 12}, Exact{"1d6ro<3", 1, 6, 25, 6}, Exact{"1d6r1", 1, 6, 4, 1},
        Exact{"6d10>=8", 0, 6, 9, 5}, Exact{"4d6kh3>=5", 0, 3, 107, 81}, Exact{"3d6=7", 0, 0, 0, 1},
        Exact{"7/2", 3, 3, 3, 1}, Exact{"-7/2", -4, -4, -4, 1}, Exact{"1d6/2", 0, 3, 3, 2},
        Exact{"-1d6/2", -3, -1, -2, 1}, Exact{"1d6/-2", -3, -1, -2, 1},
        Exact{"1d6*1d6", 1, 36, 49, 4}, Exact{"(1d6+1)*2", 4, 14, 9, 1},
        Exact{"2d20/1d4", 0, 40, 17117, 1600}, Exact{"-(2d6)", -12, -2, -7, 1},
        Exact{"3d6!", 3, 1818, 63, 5}, Exact{"1d6!!", 1, 606, 21, 5}, Exact{"1d6!p", 1, 506, 4, 1},
        Exact{"1d6!kh1", 1, 6, 7, 2}, Exact{"3d6!kl1", 1, 6, 9, 5}, Exact{"2d6!kl1", 1, 6, 11, 5},
        Exact{"+3", 3, 3, 3, 1}, Exact{"2*+1d6", 2, 12, 7, 1}, Exact{"3d6!dl1", 2, 1812, 54, 5},
        Exact{"4d6!dl1", 3, 2418, 9521, 625},
        // Clamped dice too many for the faces to be tried die by die, each 500..1000 (1..300).
        Exact{"80d1000min500", 40000, 80000, 50020, 1},
        Exact{"60d1000max300", 60, 18000, 15309, 1}),
    [](const ::testing::TestParamInfo<Exact>& info) { return NameOf(info.param.expr); });

// ---- Bad input

struct Bad {
    std::string name;
    std::string text;
    ParseCode code;
    int column;
    std::string character;   // the character the fault names
    std::int64_t limit = 0;  // the limit it names
};

void PrintTo(const Bad& b, std::ostream* os) {
    *os << b.name;
}

class BadInputTest : public ::testing::TestWithParam<Bad> {};

TEST_P(BadInputTest, NamesTheCodeTheColumnAndWhatItIsAbout) {
    const Bad& c = GetParam();
    const ParseResult r = Parse(c.text);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error.code, c.code) << static_cast<int>(r.error.code);
    EXPECT_EQ(r.error.column, c.column);
    EXPECT_EQ(r.error.character, c.character);
    EXPECT_EQ(r.error.limit, c.limit);
}

INSTANTIATE_TEST_SUITE_P(
    Parse, BadInputTest,
    ::testing::Values(
        Bad{"Empty", "", ParseCode::Empty, 1, "", 0},
        Bad{"Spaces", "   ", ParseCode::Empty, 1, "", 0},
        Bad{"NoFaces", "2d+1", ParseCode::ExpectedFaces, 3, "", 0},
        Bad{"NoFacesAtEnd", "1+4d", ParseCode::ExpectedFaces, 5, "", 0},
        Bad{"ZeroDice", "0d6", ParseCode::NoDice, 1, "", 0},
        Bad{"ZeroFaces", "2d0", ParseCode::NoFaces, 3, "", 0},
        Bad{"TooManyFaces", "d1000001", ParseCode::TooManyFaces, 2, "", kFaceLimit},
        Bad{"TooManyDice", "60d6+41d6", ParseCode::TooManyDice, 6, "", kMaxDice},
        Bad{"RangeBackwards", "2d[3..1]", ParseCode::RangeBackwards, 3, "", 0},
        Bad{"RangeTooWide", "d[-1000001..0]", ParseCode::FaceOutOfRange, 3, "", kFaceLimit},
        Bad{"RangeNoDots", "d[1,6]", ParseCode::ExpectedRangeDots, 4, "", 0},
        Bad{"RangeOpen", "d[1..6", ParseCode::ExpectedRangeClose, 7, "", 0},
        Bad{"RangeNoHigh", "d[1..]", ParseCode::ExpectedRangeHigh, 6, "", 0},
        Bad{"HugeNumber", "1+99999999999999999999", ParseCode::NumberTooLarge, 3, "", 0},
        Bad{"HugeCount", "123456789012345678901234d6", ParseCode::NumberTooLarge, 1, "", 0},
        Bad{"HugeKeep", "4d6kh99999999999999999999", ParseCode::NumberTooLarge, 6, "", 0},
        Bad{"Overflow", "9223372036854775807+1", ParseCode::TotalOverflow, 20, "", 0},
        Bad{"OverflowTimes", "4294967296*4294967296", ParseCode::TotalOverflow, 11, "", 0},
        Bad{"DivideByZero", "1d6/0", ParseCode::DivisorCanBeZero, 4, "", 0},
        Bad{"DivisorCanBeZero", "1d6/(1d3-2)", ParseCode::DivisorCanBeZero, 4, "", 0},
        Bad{"RerollEverything", "1d6r<7", ParseCode::RerollMatchesEveryFace, 4, "", 0},
        Bad{"RerollOneFace", "1d[3..3]r", ParseCode::RerollMatchesEveryFace, 9, "", 0},
        Bad{"ExplodeEverything", "1d6!>=1", ParseCode::ExplodeMatchesEveryFace, 4, "", 0},
        Bad{"ExplodeOneFace", "2d1!", ParseCode::ExplodeOneFace, 4, "", 0},
        Bad{"TwoRerolls", "1d6r1r2", ParseCode::RepeatedReroll, 6, "", 0},
        Bad{"TwoExplosions", "1d6!!!", ParseCode::RepeatedExplode, 6, "", 0},
        Bad{"TwoKeeps", "4d6kh3dl1", ParseCode::RepeatedKeep, 7, "", 0},
        Bad{"DropWithoutSide", "4d6d1", ParseCode::DropWithoutSide, 4, "", 0},
        Bad{"SuccessBeforeKeep", "10d6>=5kh3", ParseCode::SuccessNotLast, 8, "", 0},
        Bad{"TwoSuccessCounts", "6d10>=8<2", ParseCode::SuccessNotLast, 8, "", 0},
        Bad{"UnknownModifier", "4d6x", ParseCode::UnknownModifier, 4, "x", 0},
        Bad{"CompareWithoutNumber", "6d10>=", ParseCode::ExpectedCompareNumber, 7, "", 0},
        Bad{"OpenParenthesis", "(2d6+1", ParseCode::OpenWithoutClose, 1, "", 0},
        Bad{"CloseParenthesis", "2d6)", ParseCode::CloseWithoutOpen, 4, "", 0},
        Bad{"EmptyParentheses", "()", ParseCode::ExpectedOperandBeforeClose, 2, "", 0},
        Bad{"MissingOperand", "2d6+", ParseCode::ExpectedOperandAtEnd, 5, "", 0},
        Bad{"MissingOperator", "2d6 3", ParseCode::ExpectedOperator, 5, "", 0},
        Bad{"Letter", "2d6+x", ParseCode::ExpectedOperand, 5, "x", 0},
        // Tight parsing: a signed keep count, a compare point no face matches, a character
        // foreign to the notation named wherever it stands.
        Bad{"KeepCountMinus", "1d6k-1", ParseCode::KeepCountSigned, 5, "", 0},
        Bad{"KeepCountPlus", "1d6kh+1", ParseCode::KeepCountSigned, 6, "", 0},
        Bad{"DropCountMinus", "4D6DL-1", ParseCode::KeepCountSigned, 6, "", 0},
        Bad{"RerollNoFace", "1d6r7", ParseCode::RerollMatchesNoFace, 4, "", 0},
        Bad{"RerollOnceNoFace", "1d6ro>6", ParseCode::RerollMatchesNoFace, 4, "", 0},
        Bad{"ExplodeNoFace", "1d6!>=7", ParseCode::ExplodeMatchesNoFace, 4, "", 0},
        Bad{"ExplodeNoFudgeFace", "2dF!7kl9", ParseCode::ExplodeMatchesNoFace, 4, "", 0},
        Bad{"DieAfterDice", "2d6\xf0\x9f\x8e\xb2", ParseCode::NotNotation, 4, "\xf0\x9f\x8e\xb2",
            0},
        Bad{"LineEnd", "2d6\n", ParseCode::NotNotation, 4, "\n", 0},
        Bad{"ForeignInRange",
            "d[1\xc3\xa9"
            "6]",
            ParseCode::NotNotation, 4, "\xc3\xa9", 0},
        Bad{"ForeignAfterCompareSign", "1d6r<@", ParseCode::NotNotation, 6, "@", 0},
        Bad{"ForeignOperand", "1+@", ParseCode::NotNotation, 3, "@", 0},
        Bad{"ForeignBeforeClose", "(1;", ParseCode::NotNotation, 3, ";", 0},
        Bad{"UpperCaseUnknownModifier", "4D6X", ParseCode::UnknownModifier, 4, "X", 0},
        Bad{"UpperCaseSuccessNotLast", "6D10>=8KH1", ParseCode::SuccessNotLast, 8, "", 0},
        // The newer notation's faults.
        Bad{"NoRepeats", "0x1d6", ParseCode::NoRepeats, 1, "", 0},
        Bad{"TooManyRepeats", "101x1d6", ParseCode::TooManyRepeats, 1, "", kMaxRepeats},
        Bad{"RepeatsTooManyDice", "11x10d6", ParseCode::TooManyDice, 1, "", kMaxDice},
        Bad{"RepeatedSort", "4d6ssd", ParseCode::RepeatedModifier, 5, "sd", 0},
        Bad{"RepeatedMin", "4d6min2MIN3", ParseCode::RepeatedModifier, 8, "MIN", 0},
        Bad{"FailureFirst", "6d10f1>=8", ParseCode::FailureWithoutSuccess, 5, "", 0},
        Bad{"FailureWithoutPoint", "6d10>=8f", ParseCode::ExpectedCompareNumber, 9, "", 0},
        Bad{"ClampAboveFaces", "1d6min7", ParseCode::ClampLeavesNoFace, 4, "", 0},
        Bad{"ClampsCross", "1d6min4max3", ParseCode::ClampLeavesNoFace, 8, "", 0},
        Bad{"ClampWithoutNumber", "1d6min", ParseCode::ExpectedClampNumber, 7, "", 0},
        Bad{"ClampHidesExplodingFace", "1d6max5!", ParseCode::ExplodeMatchesNoFace, 8, "", 0},
        Bad{"CriticalNoFace", "1d20cs>20", ParseCode::CriticalMatchesNoFace, 5, "", 0},
        Bad{"KeepAfterSuccess", "6d10>=8f1kh2", ParseCode::SuccessNotLast, 10, "", 0},
        Bad{"LabelOpen", "2d6[fire", ParseCode::LabelWithoutClose, 4, "", 0},
        Bad{"LabelEmpty", "2d6[ ]", ParseCode::EmptyLabel, 4, "", 0},
        Bad{"LabelLineEnd", "2d6[a\nb]", ParseCode::NotNotation, 6, "\n", 0},
        Bad{"ModifierAfterLabel", "2d6[fire]kh1", ParseCode::UnknownModifier, 10, "k", 0},
        Bad{"GroupOpen", "{1d6, 2d6", ParseCode::GroupWithoutClose, 1, "", 0},
        Bad{"GroupNoSeparator", "{1d6 2d6}", ParseCode::ExpectedMemberEnd, 6, "", 0},
        Bad{"GroupReroll", "{1d6, 2d6}r1", ParseCode::GroupModifier, 11, "r", 0},
        Bad{"GroupFailureFirst", "{1d6, 2d6}f1", ParseCode::FailureWithoutSuccess, 11, "", 0},
        Bad{"GroupKeepSigned", "{1d6, 2d6}kh-1", ParseCode::KeepCountSigned, 13, "", 0},
        Bad{"CallWithoutArguments", "abs 3", ParseCode::ExpectedArguments, 1, "abs", 0},
        Bad{"CallTooFew", "min(1d6)", ParseCode::ArgumentCount, 1, "min", 2},
        Bad{"CallTooMany", "ABS(1, 2)", ParseCode::ArgumentCount, 1, "ABS", 1},
        Bad{"CallOpen", "max(1, 2", ParseCode::OpenWithoutClose, 4, "", 0},
        Bad{"CallNoSeparator", "max(1 2)", ParseCode::ExpectedArgumentEnd, 7, "", 0},
        Bad{"RoundedDivisorCanBeZero", "round(1d6/(1d3-2))", ParseCode::DivisorCanBeZero, 10, "",
            0},
        Bad{"AbsOfTheLeast", "abs(-9223372036854775807-1)", ParseCode::TotalOverflow, 1, "", 0},
        Bad{"GroupSumOverflows", "{9223372036854775807, 1}", ParseCode::TotalOverflow, 1, "", 0},
        Bad{"OnlyAComment", "  # attack", ParseCode::Empty, 1, "", 0},
        Bad{"CommentControl", "1d6 # a\tb", ParseCode::NotNotation, 8, "\t", 0},
        Bad{"ColumnsCountCharacters", "\xc3\xa9+1", ParseCode::NotNotation, 1, "\xc3\xa9", 0},
        Bad{"ColumnAfterUtf8", "1+\xc3\xa9\xc3\xa9", ParseCode::NotNotation, 3, "\xc3\xa9", 0},
        Bad{"ControlCharacter", "1+\x01", ParseCode::NotNotation, 3, "\x01", 0},
        Bad{"TooLong", std::string(1001, '1'), ParseCode::TooLong, 1001, "", 1000}),
    [](const ::testing::TestParamInfo<Bad>& info) { return info.param.name; });

TEST(Parse, TakesSpacesBetweenTokensAndTheLongestExpression) {
    const Expression e = MustParse("  2d6 +\t3 * ( 1d4 - 1 ) ");
    EXPECT_EQ(e.Source(), "2d6+3*(1d4-1)");
    EXPECT_EQ(e.Terms().at(0).column, 3);
    EXPECT_EQ(e.Terms().at(1).column, 15);
    std::string longest = "1";
    while (longest.size() + 2 <= kMaxLength) longest += "+1";
    EXPECT_EQ(MustParse(longest).Maximum(), 500);
}

// Every modifier has its one description, and the parser reads every symbol that describes one.
TEST(Modifiers, EachHasItsDescriptionAndItsSymbolIsRead) {
    for (int m = 0; m <= static_cast<int>(Modifier::SortDescending); ++m) {
        const auto modifier = static_cast<Modifier>(m);
        const ModifierInfo& info = Describe(modifier);
        EXPECT_EQ(info.modifier, modifier) << "modifier " << m << " has no description";
        if (info.symbol.empty()) continue;
        const auto spelt = std::find_if(Spellings().begin(), Spellings().end(),
                                        [&](const Spelling& s) { return s.symbol == info.symbol; });
        ASSERT_NE(spelt, Spellings().end()) << info.symbol;
        EXPECT_EQ(spelt->modifier, modifier) << info.symbol;
    }
    EXPECT_TRUE(std::is_sorted(
        Modifiers().begin(), Modifiers().end(),
        [](const ModifierInfo& a, const ModifierInfo& b) { return a.order < b.order; }))
        << "listed in the order a roll applies them";
}

TEST(Parse, TakesTheLettersInEitherCase) {
    for (const char* text : {"4d6kh3", "2d20kl1", "4d6dl1", "3d6!p", "3d6!!", "1d6ro1", "1d6r<3",
                             "4df", "d%", "6d10>=8", "2d[0..5]dh1"}) {
        std::string upper = text;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const Expression lower = MustParse(text);
        const Expression shouted = MustParse(upper);
        EXPECT_EQ(shouted.Minimum(), lower.Minimum()) << upper;
        EXPECT_EQ(shouted.Maximum(), lower.Maximum()) << upper;
        DiceRng a(41);
        DiceRng b(41);
        for (int i = 0; i < 20; ++i) {
            const RollResult x = Roll(lower, a);
            const RollResult y = Roll(shouted, b);
            EXPECT_EQ(y.Text().substr(upper.size()), x.Text().substr(lower.Source().size()))
                << upper;
        }
    }
}

// ---- Rolls

TEST(Roll, SeededRollsShowTheTextForm) {
    const Expression e = MustParse("4d6kh3");
    // The seed's faces are fixed by the engine and our own mapping, on every platform.
    DiceRng seeded(1315);
    EXPECT_EQ(Roll(e, seeded).Text(), "4d6kh3: 5, 3, 6, (1) = 14");
    EXPECT_EQ(Roll(e, seeded).Text(), "4d6kh3: 3, (1), 6, 6 = 15");
    DiceRng mixed(1315);
    EXPECT_EQ(Roll(MustParse("(2d20kh1 + 3) * -1"), mixed).Text(),
              "(2d20kh1+3)*-1: ({16, (9)} + 3) * -1 = -19");
}

// Keep and drop choose their dice in one pass where one die is singled out of a pool of up to 16
// (2d20kh1, 4d6kh3, 4d6dl1), by counting in other such pools and by sorting in larger ones: in
// all, the kept dice are the highest (or lowest) and exactly as many as asked, and of equal faces
// the earlier is kept first.
TEST(Roll, KeepAndDropChooseTheRightDiceInPoolsSmallAndLarge) {
    const struct {
        const char* expr;
        int kept;
        bool highest;  // whether the kept dice are the highest
    } cases[] = {
        {"4d6kh3", 3, true},     {"16d6kh3", 3, true},   {"17d6kh3", 3, true},
        {"20d6kh3", 3, true},    {"20d6kl3", 3, false},  {"30d10dh5", 25, false},
        {"25d8dl20", 5, true},   {"17d6kh16", 16, true}, {"100d20kh50", 50, true},
        {"40d4kl39", 39, false}, {"18d6kh30", 18, true}, {"2d20kh1", 1, true},
        {"3d6kl1", 1, false},    {"4d6dl1", 3, true},    {"4d6dh1", 3, false},
        {"5d6kl4", 4, false},    {"16d6kh15", 15, true}, {"6d6kh2", 2, true},
    };
    DiceRng rng(43);
    for (const auto& c : cases) {
        const Expression e = MustParse(c.expr);
        for (int i = 0; i < 200; ++i) {
            const RollResult r = Roll(e, rng);
            int kept = 0;
            std::int64_t sum = 0;
            std::int64_t worstKept = c.highest ? 1'000'000 : -1'000'000;
            std::int64_t bestDropped = c.highest ? -1'000'000 : 1'000'000;
            for (const DieRecord& d : r.dice) {
                if (d.kept) {
                    ++kept;
                    sum += d.face;
                    worstKept =
                        c.highest ? std::min(worstKept, d.face) : std::max(worstKept, d.face);
                } else {
                    bestDropped =
                        c.highest ? std::max(bestDropped, d.face) : std::min(bestDropped, d.face);
                }
            }
            ASSERT_EQ(kept, c.kept) << r.Text();
            ASSERT_EQ(r.total, sum) << r.Text();
            if (kept < static_cast<int>(r.dice.size())) {
                ASSERT_TRUE(c.highest ? worstKept >= bestDropped : worstKept <= bestDropped)
                    << r.Text();
            }
            // Of the dice with the face at the edge, the earlier are chosen first: kept by kh and
            // kl, dropped by dh and dl.
            const std::string_view expr(c.expr);
            const bool dropping = expr.find("dh") != expr.npos || expr.find("dl") != expr.npos;
            bool unchosenSeen = false;
            for (const DieRecord& d : r.dice) {
                if (d.face != worstKept) continue;
                const bool chosen = d.kept != dropping;
                ASSERT_FALSE(chosen && unchosenSeen) << r.Text();
                unchosenSeen = unchosenSeen || !chosen;
            }
        }
    }
}

// Compounding stops at 100 explosions like the others: 101 rolls in one die, marked capped.
TEST(Roll, CompoundingStopsAtTheExplosionCap) {
    DiceRng rng(47);
    const Expression e = MustParse("1d1000000!!>1");
    for (int i = 0; i < 20; ++i) {
        const RollResult r = Roll(e, rng);
        ASSERT_EQ(r.dice.size(), 1U);
        const DieRecord& d = r.dice[0];
        if (d.rolls <= static_cast<std::uint32_t>(kMaxExplosions)) {
            continue;  // a 1 stopped it early, a chance of about 1e-4
        }
        EXPECT_EQ(d.rolls, static_cast<std::uint32_t>(kMaxExplosions) + 1);
        EXPECT_TRUE(d.capped);
        EXPECT_TRUE(r.capped);
        EXPECT_LE(r.total, e.Maximum());
        EXPECT_GE(r.total, 2 * (kMaxExplosions + 1) - 1);
        EXPECT_NE(r.Text().find(" capped"), std::string::npos) << r.Text();
    }
}

// Rolled division floors as the bounds do: -1d6/2 is -3..-1, never the 0 that truncation gives.
TEST(Roll, DivisionOfRolledDiceFloorsWithinItsBounds) {
    for (const char* text : {"-1d6/2", "1d6/-2", "(1d6-7)/3", "-1d6/2/1"}) {
        const Expression e = MustParse(text);
        DiceRng rng(53);
        std::set<std::int64_t> seen;
        for (int i = 0; i < 300; ++i) {
            const RollResult r = Roll(e, rng);
            ASSERT_GE(r.total, e.Minimum()) << r.Text();
            ASSERT_LE(r.total, e.Maximum()) << r.Text();
            seen.insert(r.total);
        }
        EXPECT_EQ(*seen.begin(), e.Minimum()) << text;
        EXPECT_EQ(*seen.rbegin(), e.Maximum()) << text;
    }
    EXPECT_EQ(MustParse("-1d6/2").Maximum(), -1);
    DiceRng rng(59);
    for (int i = 0; i < 100; ++i) {
        const RollResult r = Roll(MustParse("-1d6/2"), rng);
        EXPECT_EQ(r.total, FloorDiv(-r.dice[0].face, 2)) << r.Text();
    }
}

TEST(Roll, TheTextFormMarksRerollsExplosionsAndSuccesses) {
    struct Case {
        std::uint64_t seed;
        const char* expr;
        const char* text;
    };
    for (const Case& c : {
             // Faces rerolled away come first; extra dice follow the die that exploded; the
             // earlier of two fives is kept.
             Case{0, "4d6r1!kh3>=4", "4d6r1!kh3>=4: 5*, 1r, (2), 6!*, 6!*, 1r, (5), (4) = 3"},
             Case{2, "3d6!!", "3d6!!: 1, 9!!, 17!! = 27"},
             Case{2, "2d6!p+1", "2d6!p+1: {1, 6!p, 2} + 1 = 10"},
         }) {
        DiceRng rng(c.seed);
        EXPECT_EQ(Roll(MustParse(c.expr), rng).Text(), c.text);
    }
}

// The text form goes after what the string already holds, whatever its length: a hundred
// dice, and a label longer than the block the text is gathered in.
TEST(Roll, TheTextFormIsAppendedWhateverItsLength) {
    const std::string label(300, 'x');
    std::string hundred = "100d1: 1";
    for (int i = 1; i < 100; ++i) hundred += ", 1";
    const struct {
        std::string expr;
        std::string text;
    } cases[] = {
        {"100d1", hundred + " = 100"},
        {"1d1[" + label + "]+2", "1d1[" + label + "]+2: {1} [" + label + "] + 2 = 3"},
    };
    for (const auto& c : cases) {
        DiceRng rng(1);
        std::string text = "before ";
        Roll(MustParse(c.expr), rng).AppendText(text);
        EXPECT_EQ(text, "before " + c.text);
    }
}

TEST(Roll, RecordsEveryDieConstantAndOperator) {
    const Expression e = MustParse("2d6 + 3 - 1d4");
    DiceRng rng(7);
    const RollResult r = Roll(e, rng);
    ASSERT_EQ(r.dice.size(), 3u);
    ASSERT_EQ(r.terms.size(), 2u);
    EXPECT_EQ(r.dice[2].term, 1);
    EXPECT_EQ(r.dice[2].slot, 2);
    EXPECT_EQ(r.terms[0].value, r.dice[0].face + r.dice[1].face);
    EXPECT_EQ(r.total, r.terms[0].value + 3 - r.terms[1].value);
    std::string kinds;
    for (const RollItem& item : r.items) {
        kinds += item.kind == RollItem::Kind::Dice       ? 'D'
                 : item.kind == RollItem::Kind::Constant ? 'C'
                 : item.op == Operator::Add              ? '+'
                 : item.op == Operator::Subtract         ? '-'
                                                         : '?';
    }
    EXPECT_EQ(kinds, "D+C-D");
}

TEST(Roll, RerollsKeepThePreviousFaces) {
    DiceRng rng(3);
    bool sawReroll = false;
    for (int i = 0; i < 200; ++i) {
        const RollResult r = Roll(MustParse("1d6r<3"), rng);
        const DieRecord& die = r.dice.at(0);
        EXPECT_GE(die.face, 3);
        EXPECT_EQ(die.rerolled, die.previousCount > 0);
        for (std::int64_t previous : r.Previous(die)) EXPECT_LT(previous, 3);
        sawReroll = sawReroll || die.rerolled;
        const RollResult once = Roll(MustParse("1d6ro1"), rng);
        EXPECT_LE(once.dice.at(0).previousCount, 1u);
    }
    EXPECT_TRUE(sawReroll);
}

TEST(Roll, RerollAndExplosionCapsAreReported) {
    DiceRng rng(5);
    // Nearly every face rerolls: 100 rerolls, then the face stands.
    const RollResult rerolled = Roll(MustParse("1d1000000r<1000000"), rng);
    EXPECT_EQ(rerolled.dice.at(0).previousCount, 100u);
    EXPECT_TRUE(rerolled.capped);
    EXPECT_TRUE(rerolled.dice.at(0).capped);

    const RollResult exploded = Roll(MustParse("1d1000000!<1000000"), rng);
    ASSERT_EQ(exploded.dice.size(), 101u);
    EXPECT_TRUE(exploded.capped);
    EXPECT_TRUE(exploded.dice.back().capped);
    EXPECT_TRUE(exploded.dice.back().extra);
    EXPECT_FALSE(exploded.dice.front().extra);
    EXPECT_TRUE(exploded.dice.front().exploded);

    EXPECT_NE(exploded.Text().find(" capped = "), std::string::npos) << exploded.Text();
    const RollResult plain = Roll(MustParse("3d6!"), rng);
    EXPECT_FALSE(plain.capped);
}

TEST(Roll, ExplosionsAddDiceCompoundOrPenetrate) {
    DiceRng rng(11);
    for (int i = 0; i < 300; ++i) {
        const RollResult r = Roll(MustParse("2d6!"), rng);
        std::int64_t sum = 0;
        int originals = 0;
        for (const DieRecord& d : r.dice) {
            sum += d.face;
            originals += d.extra ? 0 : 1;
            EXPECT_EQ(d.exploded, d.face == 6);
        }
        EXPECT_EQ(originals, 2);
        EXPECT_EQ(r.total, sum);

        const RollResult c = Roll(MustParse("1d6!!"), rng);
        ASSERT_EQ(c.dice.size(), 1u);
        EXPECT_EQ(c.dice[0].exploded, c.dice[0].rolls > 1);
        EXPECT_GE(c.dice[0].face, 6 * (c.dice[0].rolls - 1) + 1);
        EXPECT_NE(c.dice[0].face % 6, 0);

        const RollResult p = Roll(MustParse("1d6!p"), rng);
        for (std::size_t k = 1; k < p.dice.size(); ++k) {
            EXPECT_TRUE(p.dice[k].extra);
            EXPECT_LE(p.dice[k].face, 5);  // one less than the face drawn
            EXPECT_GE(p.dice[k].face, 0);
        }
    }
}

TEST(Roll, SuccessesCountTheMatchingKeptDice) {
    DiceRng rng(13);
    for (int i = 0; i < 100; ++i) {
        const RollResult r = Roll(MustParse("6d10>=8"), rng);
        std::int64_t successes = 0;
        for (const DieRecord& d : r.dice) {
            EXPECT_EQ(d.success, d.face >= 8);
            successes += d.success ? 1 : 0;
        }
        EXPECT_EQ(r.total, successes);
    }
}

TEST(Roll, HeldDiceKeepTheirFacesWhileKeepAndDropAreDecidedAgain) {
    const Expression e = MustParse("3d6kh2+1d6!");
    const std::vector<std::optional<HeldChain>> held{HeldChain{1}, std::nullopt, HeldChain{6},
                                                     HeldChain{6}};
    DiceRng rng(17);
    for (int i = 0; i < 200; ++i) {
        const RollResult r = Roll(e, rng, held);
        ASSERT_EQ(r.dice.size(), 4u);  // the held 6 of the last term does not explode
        EXPECT_EQ(r.dice[0].face, 1);
        EXPECT_TRUE(r.dice[0].held);
        EXPECT_FALSE(r.dice[1].held);
        EXPECT_TRUE(r.dice[2].kept);
        EXPECT_EQ(r.dice[0].kept, r.dice[1].face == 1);  // the earlier of equal faces stays
        EXPECT_EQ(r.terms[0].value, 6 + r.dice[1].face);
        EXPECT_EQ(r.total, 12 + r.dice[1].face);
        EXPECT_FALSE(r.dice[3].exploded);
    }
    DiceRng again(17);
    const std::vector<std::optional<HeldChain>> fourFaces{HeldChain{5}, HeldChain{3}, HeldChain{6},
                                                          HeldChain{1}};
    EXPECT_EQ(Roll(MustParse("4d6kh3"), again, fourFaces).Text(),
              "4d6kh3: [5], [3], [6], ([1]) = 14");
}

TEST(Roll, AHeldExplodedDieKeepsItsChainWhileKeepIsDecidedAgainOverAllDice) {
    const Expression e = MustParse("3d6!kh2");
    // The first die exploded once into a 3; the last stays at 1; the middle one rolls.
    const std::vector<std::optional<HeldChain>> held{HeldChain{6, 3}, std::nullopt, HeldChain{1}};
    DiceRng rng(29);
    bool rolledAboveThree = false;
    for (int i = 0; i < 200; ++i) {
        const RollResult r = Roll(e, rng, held);
        ASSERT_GE(r.dice.size(), 4u);
        EXPECT_EQ(r.dice[0].face, 6);
        EXPECT_TRUE(r.dice[0].exploded);
        EXPECT_EQ(r.dice[1].face, 3);
        EXPECT_TRUE(r.dice[1].extra);
        EXPECT_FALSE(r.dice[1].exploded) << "a held chain explodes no further";
        EXPECT_EQ(r.dice.back().face, 1);
        EXPECT_EQ(r.dice.back().slot, 2);
        // The two highest of every die, held or rolled, count; the earlier of equal faces first.
        std::vector<std::int64_t> faces;
        for (const DieRecord& d : r.dice) faces.push_back(d.face);
        std::sort(faces.rbegin(), faces.rend());
        EXPECT_EQ(r.total, faces[0] + faces[1]) << r.Text();
        int kept = 0;
        for (const DieRecord& d : r.dice) kept += d.kept ? 1 : 0;
        EXPECT_EQ(kept, 2) << r.Text();
        rolledAboveThree = rolledAboveThree || faces[1] > 3;
        EXPECT_EQ(r.dice[1].kept, r.dice[2].face <= 3) << r.Text();
    }
    EXPECT_TRUE(rolledAboveThree) << "the rolled die should outdo the held 3 now and then";
}

TEST(Roll, AHeldChainReCreatesTheDiceItsExplosionsAdded) {
    const struct {
        const char* expr;
        std::vector<std::optional<HeldChain>> held;
        const char* text;
    } cases[] = {
        // Added `!p` dice as they count, one less than drawn.
        {"1d6!p", {HeldChain{6, 5, 2}}, "1d6!p: [6!p], [5!p], [2] = 13"},
        // Dice without added dice take the chain's first face alone.
        {"2d6!!", {HeldChain{9}, HeldChain{3}}, "2d6!!: [9], [3] = 12"},
        {"1d6+1", {HeldChain{4, 6}}, "1d6+1: {[4]} + 1 = 5"},
        // The last die of a full chain that still matches reached the cap.
        {"1d2!", {HeldChain(static_cast<std::size_t>(kMaxExplosions) + 1, 2)}, nullptr},
    };
    for (const auto& c : cases) {
        DiceRng rng(31);
        const RollResult r = Roll(MustParse(c.expr), rng, c.held);
        if (c.text != nullptr) {
            EXPECT_EQ(r.Text(), c.text);
            continue;
        }
        EXPECT_EQ(r.dice.size(), static_cast<std::size_t>(kMaxExplosions) + 1) << c.expr;
        EXPECT_TRUE(r.capped) << c.expr;
        EXPECT_TRUE(r.dice.back().capped) << c.expr;
    }
    // An empty chain holds nothing: the die rolls.
    DiceRng rng(31);
    const std::vector<std::optional<HeldChain>> empty{HeldChain{}};
    EXPECT_FALSE(Roll(MustParse("1d6"), rng, empty).dice.at(0).held);
}

// Rolls without a hold list take a short path for a lone term of plain dice; a hold list that
// holds nothing takes the general one. Both draw the same faces and give the same records, marks
// and text, seed for seed, also into storage that a roll of another expression left marked.
TEST(Roll, TheShortPathRollsAsTheGeneralPath) {
    const char* const expressions[] = {
        // Lone terms of plain dice: the short path, with each way of keeping.
        "4d6kh3", "3d6", "d20", "1d1", "2d20kh1", "2d20kl1", "4d6dl1", "4d6dh1", "6d6kh2",
        "16d6kh15", "17d6kh3", "100d20kh50", "2d6kh5", "3d6kh0", "d%", "4dF", "2d[-5..5]kh1",
        "3d[-1000000..1000000]kl2", "3x4d6kh3", "2d6[fire]", "4d6kh3 # stats",
        // Near them, but not plain or not alone: the general path either way.
        "4d6r1kh3", "3d6!", "4d6min2kh3", "4d6>=5", "1d20cs", "4d6s", "4d6kh3+1", "(4d6kh3)",
        "-4d6kh3", "{4d6}kh1"};
    const Expression marked = MustParse("20d6r1!kh3>=4cs");
    for (const char* text : expressions) {
        SCOPED_TRACE(text);
        const Expression e = MustParse(text);
        const std::vector<std::optional<HeldChain>> none(static_cast<std::size_t>(e.SlotCount()));
        for (const std::uint64_t seed :
             {std::uint64_t{0}, std::uint64_t{1315}, ~std::uint64_t{0}}) {
            DiceRng other(seed + 1);
            std::vector<RollResult> fast;
            std::vector<RollResult> general;
            RollEach(marked, other, fast);
            DiceRng fastRng(seed);
            DiceRng generalRng(seed);
            for (int i = 0; i < 50; ++i) {
                RollEach(e, fastRng, fast);
                RollEach(e, generalRng, general, none);
                ASSERT_EQ(fast.size(), general.size());
                for (std::size_t r = 0; r < fast.size(); ++r) {
                    ASSERT_EQ(fast[r].Text(), general[r].Text());
                    ASSERT_EQ(fast[r].dice, general[r].dice) << fast[r].Text();
                    ASSERT_EQ(fast[r].terms, general[r].terms) << fast[r].Text();
                    ASSERT_EQ(fast[r].previousFaces, general[r].previousFaces);
                    ASSERT_EQ(fast[r].total, general[r].total);
                    ASSERT_EQ(fast[r].capped, general[r].capped);
                    ASSERT_EQ(fast[r].repetition, general[r].repetition);
                }
            }
            EXPECT_EQ(fastRng.Uniform(1, 1'000'000), generalRng.Uniform(1, 1'000'000))
                << "the two paths drew a different number of faces";
        }
    }
}

TEST(Roll, ResultStorageIsReused) {
    const Expression a = MustParse("10d6");
    const Expression b = MustParse("2d4kh1");
    DiceRng rng(19);
    RollResult r;
    Roll(a, rng, r);
    Roll(b, rng, r);
    EXPECT_EQ(r.dice.size(), 2u);
    EXPECT_EQ(r.terms.size(), 1u);
    EXPECT_EQ(r.expression->Source(), "2d4kh1");
    EXPECT_TRUE(r.Text().rfind("2d4kh1: ", 0) == 0) << r.Text();
}

// Our twister gives the standard engine's outputs, over several refills of its state, so that
// a seed rolls the same on every platform; the standard fixes its 10000th output.
TEST(DiceRng, TheTwisterGivesTheStandardEnginesOutputs) {
    for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{5489}, std::uint64_t{1315},
                                     std::uint64_t{1} << 63, ~std::uint64_t{0}}) {
        MersenneTwister64 ours(seed);
        std::mt19937_64 standard(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours(), standard()) << seed << ", output " << i;
    }
    MersenneTwister64 fixed(5489);
    for (int i = 1; i < 10000; ++i) fixed();
    EXPECT_EQ(fixed(), 9981545732273789042U);
}

TEST(DiceRng, DrawsEveryFaceOfTheRangeWithinItsBounds) {
    DiceRng rng(23);
    std::map<std::int64_t, int> seen;
    for (int i = 0; i < 6000; ++i) ++seen[rng.Uniform(-2, 3)];
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.begin()->first, -2);
    EXPECT_EQ(seen.rbegin()->first, 3);
    for (const auto& [face, count] : seen) EXPECT_GT(count, 800) << face;
    EXPECT_EQ(rng.Uniform(5, 5), 5);
}

}  // namespace
}  // namespace velmora::notation
