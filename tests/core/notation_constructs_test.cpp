// SPDX-License-Identifier: MIT
// Repeats, sorting, clamps, failures, critical marks, roll groups, functions, labels and
// comments: their bounds, their rolls and their text form.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "case_names.h"
#include "core/notation.h"
#include "core/quotient.h"
#include "must_parse.h"

namespace velmora::notation {
namespace {

// ---- Bounds: proven at parse time, never left by a roll, and reached where a roll can

struct BoundsCase {
    // The notation to parse. It also serves as the printed parameter and as the source of the
    // generated test name.
    std::string expr;
    // The bounds of one repetition's total, not of all repetitions summed: 6x4d6kh3 gives 3 to 18,
    // since each of its six results is checked by itself.
    std::int64_t minimum;
    std::int64_t maximum;
    bool reached;  // whether seeded rolls meet both ends often enough to see them
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BoundsCase. Failures then show the expression rather than the raw bytes of the struct.
void PrintTo(const BoundsCase& c, std::ostream* os) {
    *os << c.expr;
}

class BoundsTest : public ::testing::TestWithParam<BoundsCase> {};

// Compares the parsed bounds with the table first, then rolls 4000 times from a fixed seed, so a
// failure repeats on each run. The loop tracks the extremes seen across all repetitions for the
// check at the end.
TEST_P(BoundsTest, AreExactAndRollsStayWithinThem) {
    const BoundsCase& c = GetParam();
    const Expression e = MustParse(c.expr);
    EXPECT_EQ(e.Minimum(), c.minimum);
    EXPECT_EQ(e.Maximum(), c.maximum);
    DiceRng rng(61);
    // Both trackers start at the opposite end of the range, so the first total replaces both.
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    std::int64_t most = std::numeric_limits<std::int64_t>::min();
    std::vector<RollResult> each;
    for (int i = 0; i < 4000; ++i) {
        RollEach(e, rng, each);
        for (const RollResult& r : each) {
            // ASSERT rather than EXPECT: the first total out of bounds ends the case instead of
            // repeating the message for thousands of rolls.
            ASSERT_GE(r.total, c.minimum) << r.Text();
            ASSERT_LE(r.total, c.maximum) << r.Text();
            least = std::min(least, r.total);
            most = std::max(most, r.total);
        }
    }
    // Skipped where an end is too rare or cannot occur. 6d10>=8f1 reaches -6 only when six dice
    // all show 1, once in a million rolls, and 1d6min3r3 has the bound 3 although a standing 3 is
    // rerolled.
    if (c.reached) {
        EXPECT_EQ(least, c.minimum);
        EXPECT_EQ(most, c.maximum);
    }
}

// The table's bounds can be worked out by hand. In {1d6, 2d6}>=7f<=2 the single die never makes 7,
// so at most one member succeeds, while both can total 2 or less: -2 to 1. In round(1d6/-4) the
// quotients run from -0.25 to -1.5, which round to 0 and -2.
INSTANTIATE_TEST_SUITE_P(
    Constructs, BoundsTest,
    ::testing::Values(
        BoundsCase{"6x4d6kh3", 3, 18, false}, BoundsCase{"4d6s", 4, 24, false},
        BoundsCase{"3d4sd", 3, 12, true}, BoundsCase{"4d6min3", 12, 24, true},
        BoundsCase{"4d6max3", 4, 12, true}, BoundsCase{"1d6min2max5", 2, 5, true},
        BoundsCase{"2dFmin0", 0, 2, true}, BoundsCase{"1d6min3r3", 3, 6, false},
        BoundsCase{"6d10>=8f1", -6, 6, false}, BoundsCase{"3d4>=3f1", -3, 3, true},
        // A die that matches both is a success: every die counts +1 or -1.
        BoundsCase{"3d6>=4f<=6", -3, 3, true}, BoundsCase{"3d6=7f1", -3, 0, true},
        BoundsCase{"1d20cs>=19cf1", 1, 20, true}, BoundsCase{"{4d6+2d8, 3d20}kh1", 6, 60, false},
        BoundsCase{"{1d4, 1d6}kh1", 1, 6, true}, BoundsCase{"{2d6, 1d4}kl1", 1, 4, true},
        BoundsCase{"{1d6, 1d6, 1d6}dl1", 2, 12, true}, BoundsCase{"{3d6, 3d6}>=10", 0, 2, true},
        BoundsCase{"{1d6, 2d6}>=7f<=2", -2, 1, true}, BoundsCase{"{1d6}kh1", 1, 6, true},
        BoundsCase{"abs(1d6-4)", 0, 3, true}, BoundsCase{"abs(-1d6)", 1, 6, true},
        BoundsCase{"min(1d6, 1d8)", 1, 6, true}, BoundsCase{"max(1d6, 1d8)", 1, 8, true},
        BoundsCase{"floor(1d6/4)", 0, 1, true}, BoundsCase{"ceil(1d6/4)", 1, 2, true},
        BoundsCase{"round(1d6/4)", 0, 2, true}, BoundsCase{"round(1d6/-4)", -2, 0, true},
        BoundsCase{"round((1d6)/(4))", 0, 2, true}, BoundsCase{"ceil(1d6)", 1, 6, true},
        BoundsCase{"1d20+5 # attack", 6, 25, true},
        BoundsCase{"2d6[fire]+1d8[cold]", 3, 20, false}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) {
        // GoogleTest needs unique names of letters, digits and underscores, so the expression with
        // its braces and operators cannot be the name as it stands.
        return test::TextCaseName(info.param.expr);
    });

// ---- The rounding of quotients, and a total that a rounding could push past 64 bits

TEST(Quotient, RoundsTheExactQuotientEachWay) {
    // Signs are mixed because C++ integer division truncates toward zero: -7 / 2 is -3 there,
    // while the floor is -4. The rows at the ends of int64 need exact integer arithmetic, as a
    // double cannot hold all their digits and adding half the divisor to the greatest value would
    // overflow.
    const struct {
        std::int64_t a;
        std::int64_t b;
        std::int64_t floor;
        std::int64_t ceil;
        // Halves go away from zero: 7 / 2 gives 4, -7 / 2 gives -4 and -2 / 4 gives -1.
        std::int64_t round;
    } cases[] = {
        {7, 2, 3, 4, 4},
        {-7, 2, -4, -3, -4},
        {7, -2, -4, -3, -4},
        {-7, -2, 3, 4, 4},
        {5, 3, 1, 2, 2},
        {4, 3, 1, 2, 1},
        {-4, 3, -2, -1, -1},
        {6, 3, 2, 2, 2},
        {0, -5, 0, 0, 0},
        {1, 4, 0, 1, 0},
        {3, 4, 0, 1, 1},
        {-2, 4, -1, 0, -1},
        {std::numeric_limits<std::int64_t>::max(), 2, 4611686018427387903, 4611686018427387904,
         4611686018427387904},
        {std::numeric_limits<std::int64_t>::min(), 3, -3074457345618258603, -3074457345618258602,
         -3074457345618258603},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloorDiv(c.a, c.b), c.floor) << c.a << " / " << c.b;
        EXPECT_EQ(CeilDiv(c.a, c.b), c.ceil) << c.a << " / " << c.b;
        EXPECT_EQ(RoundDiv(c.a, c.b), c.round) << c.a << " / " << c.b;
    }
    // No dice here, so each expression has one possible value and its two bounds must meet.
    for (const char* text : {"floor(7/2)", "ceil(7/2)", "round(7/2)", "round(-7/2)", "ceil(-7/2)",
                             "round(5/2)", "round(-5/2)", "7/2"}) {
        const Expression e = MustParse(text);
        EXPECT_EQ(e.Minimum(), e.Maximum()) << text;
    }
    // The functions must see the exact quotient, not one already floored. For -7/2 the ceiling of
    // -3.5 is -3, but flooring first would leave -4.
    EXPECT_EQ(MustParse("round(-5/2)").Minimum(), -3);
    EXPECT_EQ(MustParse("ceil(-7/2)").Minimum(), -3);
    EXPECT_EQ(MustParse("(7/2)").Minimum(), 3) << "/ alone still floors";
}

// ---- Rolls

TEST(Repeat, RollsEachRepetitionOnSlotsOfItsOwn) {
    // DiceCount is for one repetition and SlotCount for all of them: 6 times 4 is 24, the length
    // the held vector is given below.
    const Expression e = MustParse("6x4d6kh3");
    EXPECT_EQ(e.Repeats(), 6);
    EXPECT_EQ(e.DiceCount(), 4);
    EXPECT_EQ(e.SlotCount(), 24);
    EXPECT_EQ(e.Source(), "6x4d6kh3");
    // The third repetition's first die held at 6: no other repetition sees it.
    std::vector<std::optional<HeldChain>> held(24);
    // Held dice are indexed by slot, which is 4 * repetition + die. Repetition 2 (counted from
    // zero), die 0, is slot 8.
    held[8] = HeldChain{6};
    DiceRng rng(67);
    std::vector<RollResult> each;
    for (int i = 0; i < 50; ++i) {
        RollEach(e, rng, each, held);
        ASSERT_EQ(each.size(), 6U);
        for (int r = 0; r < 6; ++r) {
            const RollResult& result = each[static_cast<std::size_t>(r)];
            EXPECT_EQ(result.repetition, r);
            ASSERT_EQ(result.dice.size(), 4U);
            for (int d = 0; d < 4; ++d)
                EXPECT_EQ(result.dice[static_cast<std::size_t>(d)].slot, 4 * r + d);
            EXPECT_EQ(result.dice[0].held, r == 2) << result.Text();
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix. Each repetition's text names the whole source, including the 6x.
            EXPECT_EQ(result.Text().rfind("6x4d6kh3: ", 0), 0U) << result.Text();
        }
        EXPECT_EQ(each[2].dice[0].face, 6);
    }
    // The dice of every repetition count toward the limit.
    EXPECT_TRUE(Parse("25x4d6"));
    // 25 repetitions of four dice make 100 and parse; 26 make 104 and are refused, although one
    // repetition alone has just four.
    EXPECT_EQ(Parse("26x4d6").error.code, ParseCode::TooManyDice);
}

TEST(Sort, ListsTheDiceInOrderAfterKeepAndDropChoseThem) {
    DiceRng rng(71);
    for (int i = 0; i < 200; ++i) {
        for (const char* text : {"6d6kh3s", "6d6kh3sd", "3d6!sa"}) {
            const RollResult r = Roll(MustParse(text), rng);
            // A bare s and sa both sort upward; only sd sorts downward.
            const bool down = std::string_view(text).ends_with("sd");
            EXPECT_TRUE(std::is_sorted(r.dice.begin(), r.dice.end(),
                                       [down](const DieRecord& a, const DieRecord& b) {
                                           return down ? a.face > b.face : a.face < b.face;
                                       }))
                << r.Text();
            // The kept dice are still the highest, however they are listed.
            std::int64_t lowestKept = std::numeric_limits<std::int64_t>::max();
            std::int64_t highestDropped = std::numeric_limits<std::int64_t>::min();
            // The conditional on the left picks which variable is assigned, and the one on the
            // right computes its new value. With nothing dropped, as in 3d6!sa, highestDropped
            // stays at the least int64 and the comparison below holds.
            for (const DieRecord& d : r.dice) {
                (d.kept ? lowestKept : highestDropped) =
                    d.kept ? std::min(lowestKept, d.face) : std::max(highestDropped, d.face);
            }
            // Equality is allowed because of ties: 5, 5, 5, 5, 2, 1 with kh3 keeps three fives and
            // drops the fourth.
            EXPECT_LE(highestDropped, lowestKept) << r.Text();
        }
    }
}

TEST(Clamp, EveryFaceCountsWithinTheClampsAndRerollsSeeTheClampedFace) {
    DiceRng rng(73);
    for (int i = 0; i < 500; ++i) {
        const RollResult clamped = Roll(MustParse("4d6min3max5"), rng);
        for (const DieRecord& d : clamped.dice) {
            EXPECT_GE(d.face, 3);
            EXPECT_LE(d.face, 5);
        }
        // A drawn 1 or 2 counts as 3, which rerolls: no face of 3 stands.
        const RollResult rerolled = Roll(MustParse("1d6min3r3"), rng);
        EXPECT_GT(rerolled.dice.at(0).face, 3) << rerolled.Text();
        // The earlier faces are recorded after clamping, so a drawn 1 appears as 3. Only a 3
        // triggers the reroll, hence no other value can be listed.
        for (const std::int64_t previous : rerolled.Previous(rerolled.dice.at(0))) {
            EXPECT_EQ(previous, 3);
        }
    }
}

// Recomputes each total from the faces alone, first with ranges that cannot overlap, then with
// overlapping ones, and last with dropped dice.
TEST(Failures, CountSuccessesMinusFailuresAndASuccessIsNoFailure) {
    DiceRng rng(79);
    for (int i = 0; i < 300; ++i) {
        const RollResult r = Roll(MustParse("6d10>=8f<=2"), rng);
        std::int64_t count = 0;
        for (const DieRecord& d : r.dice) {
            EXPECT_EQ(d.success, d.face >= 8);
            EXPECT_EQ(d.failure, d.face <= 2);
            count += (d.face >= 8 ? 1 : 0) - (d.face <= 2 ? 1 : 0);
        }
        EXPECT_EQ(r.total, count);
        const RollResult both = Roll(MustParse("3d6>=4f<=6"), rng);
        std::int64_t balance = 0;
        for (const DieRecord& d : both.dice) {
            // Every face matches f<=6, so a die of 4 or more matches both conditions and must
            // carry the success mark alone. Faces 5, 2, 6 give 1 - 1 + 1 = 1.
            EXPECT_NE(d.success, d.failure);
            balance += d.face >= 4 ? 1 : -1;
        }
        EXPECT_EQ(both.total, balance);
    }
    // Only kept dice count.
    DiceRng again(83);
    for (int i = 0; i < 100; ++i) {
        const RollResult r = Roll(MustParse("4d6kh2>=5f1"), again);
        for (const DieRecord& d : r.dice) {
            // Dice dropped by kh2 carry no mark whatever they show: 6, 5, 1, 1 counts two
            // successes and no failure, for a total of 2 rather than 0.
            if (!d.kept) {
                EXPECT_FALSE(d.success || d.failure) << r.Text();
            }
        }
    }
}

TEST(Critical, MarksTheMatchingDiceAndLeavesTheTotal) {
    const Expression marked = MustParse("3d20cs>=19cf1");
    const Expression plain = MustParse("3d20");
    // Two generators with the same seed stay in step only while both expressions draw the same
    // number of dice. If the marks drew anything, the totals would drift apart from that roll on.
    DiceRng a(89);
    DiceRng b(89);
    // Shows that the marks can occur together in one roll. That happens in nearly 3 % of rolls,
    // about 14 times in 500.
    bool sawBoth = false;
    for (int i = 0; i < 500; ++i) {
        const RollResult r = Roll(marked, a);
        EXPECT_EQ(r.total, Roll(plain, b).total);
        bool success = false;
        bool failure = false;
        for (const DieRecord& d : r.dice) {
            EXPECT_EQ(d.critSuccess, d.face >= 19);
            EXPECT_EQ(d.critFailure, d.face == 1);
            success = success || d.critSuccess;
            failure = failure || d.critFailure;
        }
        sawBoth = sawBoth || (success && failure);
    }
    EXPECT_TRUE(sawBoth);
    // By default the highest face and the lowest.
    const Expression defaults = MustParse("1d8cscf");
    const DiceTerm& t = defaults.Terms().at(0);
    // The defaults come from the die's size and are already filled in by parsing, before any roll.
    EXPECT_EQ(t.critSuccess->value, 8);
    EXPECT_EQ(t.critFailure->value, 1);
}

TEST(Group, KeepsDropsAndCountsItsMembersByTheirTotals) {
    DiceRng rng(97);
    for (int i = 0; i < 300; ++i) {
        const RollResult best = Roll(MustParse("{4d6+2d8, 3d20}kh1"), rng);
        ASSERT_EQ(best.groups.size(), 1U);
        ASSERT_EQ(best.members.size(), 2U);
        const MemberResult& a = best.members[0];
        const MemberResult& b = best.members[1];
        EXPECT_NE(a.kept, b.kept);
        // On equal totals exactly one member may be kept, and it is the first, hence >= and not >.
        EXPECT_EQ(a.kept, a.value >= b.value) << best.Text() << ": the earlier of equal totals";
        EXPECT_EQ(best.total, std::max(a.value, b.value));
        // The terms of a group lie in one flat list in text order: 0 and 1 are the 4d6 and 2d8 of
        // the first member, and 2 is the 3d20.
        EXPECT_EQ(a.value, best.terms[0].value + best.terms[1].value);

        // Here the group's value is a count over members, not a sum. Totals of 12, 4 and 7 give 1
        // - 1 + 0 = 0.
        const RollResult counted = Roll(MustParse("{3d6, 3d6, 2d6}>=10f<5"), rng);
        std::int64_t count = 0;
        for (const MemberResult& m : counted.members) {
            EXPECT_EQ(m.success, m.value >= 10);
            EXPECT_EQ(m.failure, m.value < 5);
            count += (m.value >= 10 ? 1 : 0) - (m.value < 5 ? 1 : 0);
        }
        EXPECT_EQ(counted.total, count) << counted.Text();
    }
}

TEST(Functions, AbsMinMaxAndRoundedQuotientsOfRolledDice) {
    DiceRng rng(101);
    for (int i = 0; i < 300; ++i) {
        // The weights give each function a decimal digit of its own, since none of the three parts
        // exceeds 3. Dice 6, 5 and 1 give 2 + 10 * 2 + 100 * 3 = 322.
        const RollResult r = Roll(MustParse("round(1d6/4) + 10*ceil(1d6/4) + 100*abs(1d6-4)"), rng);
        const std::int64_t x = r.terms[0].value;
        const std::int64_t y = r.terms[1].value;
        const std::int64_t z = r.terms[2].value;
        EXPECT_EQ(r.total, RoundDiv(x, 4) + 10 * CeilDiv(y, 4) + 100 * std::abs(z - 4)) << r.Text();
        const RollResult m = Roll(MustParse("min(1d6, 1d8) + 10*max(1d6, 1d8)"), rng);
        EXPECT_EQ(m.total, std::min(m.terms[0].value, m.terms[1].value) +
                               10 * std::max(m.terms[2].value, m.terms[3].value));
    }
}

// ---- What the text form and the expression say of each construct

TEST(TextForm, NamesCommentsLabelsGroupsAndFunctions) {
    // The texts are exact, so they depend on the faces DiceRng yields for each seed, and a change
    // in drawing order changes them. One star marks a success and one underscore a failure;
    // doubled, they mark criticals. In the 6d10 row four successes less two failures give 2.
    const struct {
        std::uint64_t seed;
        const char* expr;
        const char* source;
        const char* text;
    } cases[] = {
        {3, "1d20+5 # attack", "1d20+5", "attack: 1d20+5: {11} + 5 = 16"},
        {3, "2d6[fire] + 1d8[cold iron]", "2d6[fire]+1d8[cold iron]",
         "2d6[fire]+1d8[cold iron]: {4, 4} [fire] + {4} [cold iron] = 12"},
        {3, "2d6[fire]", "2d6[fire]", "2d6[fire]: 4, 4 [fire] = 8"},
        {3, "{4d6+2d8, 3d20}kh1", "{4d6+2d8,3d20}kh1",
         "{4d6+2d8,3d20}kh1: {({4, 4, 3, 2} + {1, 5}), {9, 7, 8}} = 24"},
        {3, "{3d6, 3d6}>=10", "{3d6,3d6}>=10", "{3d6,3d6}>=10: {{4, 4, 3}*, {2, 1, 4}} = 1"},
        {3, "floor(1d20 / 3)", "floor(1d20/3)", "floor(1d20/3): floor({11} / 3) = 3"},
        {3, "min(1d6, 1d8)", "min(1d6,1d8)", "min(1d6,1d8): min({4}, {5}) = 4"},
        {3, "4d6sd", "4d6sd", "4d6sd: 4, 4, 3, 2 = 13"},
        {3, "6d10>=5f<=3", "6d10>=5f<=3", "6d10>=5f<=3: 6*, 6*, 5*, 2_, 2_, 6* = 2"},
        {2, "2d20cs>=19cf1", "2d20cs>=19cf1", "2d20cs>=19cf1: 1__, 19** = 20"},
    };
    for (const auto& c : cases) {
        const Expression e = MustParse(c.expr);
        EXPECT_EQ(e.Source(), c.source);
        // A new generator for each row keeps its text independent of the rows before it.
        DiceRng rng(c.seed);
        EXPECT_EQ(Roll(e, rng).Text(), c.text);
    }
    // Spaces are trimmed at the ends only; the one inside "sneak attack" stays.
    EXPECT_EQ(MustParse("1d20+5 #  sneak attack  ").Comment(), "sneak attack");
    EXPECT_EQ(MustParse("2d6[ fire ]").Terms().at(0).label, "fire");
}

TEST(Parse, ReadsTheNewPiecesInEitherCase) {
    for (const auto& [shout, quiet] : std::vector<std::pair<std::string, std::string>>{
             {"6X4D6KH3", "6x4d6kh3"},
             {"4D6MIN3MAX5", "4d6min3max5"},
             {"6D10>=8F1", "6d10>=8f1"},
             {"1D20CS>=19CF1", "1d20cs>=19cf1"},
             {"4D6SD", "4d6sd"},
             {"ABS(1D6-4)+FLOOR(7/2)+Round(1d6/4)+MAX(1,2)",
              "abs(1d6-4)+floor(7/2)+round(1d6/4)+max(1,2)"},
             {"{3D6, 3D6}KH1", "{3d6, 3d6}kh1"},
         }) {
        const Expression a = MustParse(shout);
        const Expression b = MustParse(quiet);
        // Compares what the two spellings mean rather than their text. The row of functions must
        // come out as 5 to 10 in both: 0 to 3 from abs, 3 from floor, 0 to 2 from round and 2 from
        // max.
        EXPECT_EQ(a.Minimum(), b.Minimum()) << shout;
        EXPECT_EQ(a.Maximum(), b.Maximum()) << shout;
        EXPECT_EQ(a.Repeats(), b.Repeats()) << shout;
    }
}

}  // namespace
}  // namespace velmora::notation
