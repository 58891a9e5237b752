// SPDX-License-Identifier: MIT
#include "core/roll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/checked.h"

namespace velmora {
namespace {

// Checks the draw of a single face, the seeded random source, a whole roll of dice and the locks
// that hold dice back from it. Scripted draws go in through a fake source, and calls on the view
// come out as lines of one log, so a test can compare faces, total and the order of effects
// exactly. The roll tests share a fixture with the application state, face array and view. A test
// calls Set before it rolls, and clears the log before rolling again where it compares a fresh
// log, because the log keeps growing.
constexpr float kTop = 1.0f - 0x1p-24f;  // the largest float below 1

// Hands out the given values in turn, starting over after the last.
class ScriptedSource : public RandomSource {
  public:
    explicit ScriptedSource(std::vector<float> values) : values_(std::move(values)) {}
    // The script needs at least one value, since the index is taken modulo its length. The counter
    // itself does not wrap, so draws() gives the total number of draws even after the script has
    // started over.
    float Next() override { return values_[draws_++ % values_.size()]; }
    // Reseeding does nothing here, so code that asks for it cannot disturb the script.
    void SeedFromClock() override {}
    std::size_t draws() const { return draws_; }

  private:
    std::vector<float> values_;
    std::size_t draws_ = 0;
};

// Beeps, faces, totals and pumps share one list because their order relative to each other is part
// of what the tests check.
class RecordingView : public RollView {
  public:
    void Beep() override { log.push_back("beep"); }
    void ShowFace(int die, int face) override {
        log.push_back("show " + std::to_string(die) + " " + std::to_string(face));
    }
    void SetTotalText(const std::string& text) override { log.push_back("total " + text); }
    void PumpEvents() override { log.push_back("pump"); }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// ---- RandomFace ---------------------------------------------------------------------------

struct FaceCase {
    std::int16_t lo;
    std::int16_t hi;
    float r;
    float face;
};

TEST(RandomFace, FloorOfSpanTimesRPlusLowInDouble) {
    // With bounds 1 and 6 the span is 6, so r = 0.5 gives 6 * 0.5 + 1 = 4. Negative bounds show
    // that the result is floored and not cut towards zero: -5 to -1 at kTop gives a value just
    // below 0, which must become -1. Reversed bounds give a negative span: 20 - 19 * 0.5 = 10.5,
    // so face 10.
    const FaceCase cases[] = {
        {10, 20, kTop, 20},  // x = 21 - 11 * 2^-24; rounded to float first it would be 21
        {10, 20, 0.0f, 10},
        {1, 6, 0.0f, 1},
        {1, 6, 0.5f, 4},
        {1, 6, kTop, 6},
        {0, 20, kTop, 20},
        {5, 5, kTop, 5},
        {5, 4, kTop, 5},  // span 0: always the lower
                          // bound
        {5, 4, 0.0f, 5},
        {20, 0, 0.0f, 20},  // span -19: faces from MaxFace + 1 up to
                            // MinFace
        {20, 0, 0.5f, 10},
        {20, 0, kTop, 1},
        {-5, -1, 0.0f, -5},
        {-5, -1, kTop, -1},
        {0, 32766, kTop, 32766},  // float rounding would give 32767
        {-32768, -2, kTop, -2},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "lo " << c.lo << " hi " << c.hi << " r " << c.r);
        ScriptedSource rng({c.r});
        EXPECT_EQ(RandomFace(c.lo, c.hi, rng), c.face);
    }
}

TEST(RandomFace, SpanOutsideSixteenBitsIsAnOverflow) {
    // Both the difference and the difference plus one must fit in 16 bits. From 0 to 32767 the
    // difference still fits, and adding one makes 32768, which does not. From 1 to -32768 the
    // difference is -32769, too low already. The widest spans that do fit, 0 to 32766 and -32768
    // to -2, are in the test above.
    const std::pair<std::int16_t, std::int16_t> bounds[] = {
        {-1, 32767},      // hi - lo
        {0, 32767},       // hi - lo + 1
        {-32768, -1},     // hi - lo + 1
        {-32768, 0},      // hi - lo
        {1, -32768},      // hi - lo
        {32767, -32768},  // hi - lo
    };
    for (const auto& [lo, hi] : bounds) {
        SCOPED_TRACE(testing::Message() << "lo " << lo << " hi " << hi);
        ScriptedSource rng({0.5f});
        EXPECT_THROW(RandomFace(lo, hi, rng), OverflowError);
    }
}

TEST(RandomFace, DrawnFaceRangeIsWhatTheDrawGivesEquallyOftenAndReachableAddsROfZero) {
    // r steps through (0, 1) in equal steps of 2^-12 (each exact in a float); every face of
    // the drawn range must come out, each as often as the others give or take one step, and
    // nothing else. r = 0 may add one face, which the reachable range holds.
    const struct {
        std::int16_t lo, hi;
        FaceRange drawn;
    } cases[] = {
        {1, 6, {1, 6}}, {5, 5, {5, 5}}, {0, 20, {0, 20}}, {5, 4, {5, 5}},
        {6, 1, {2, 5}}, {5, 3, {4, 4}}, {20, 0, {1, 19}}, {-5, -1, {-5, -1}},
    };
    constexpr int kSteps = 4096;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lo " << c.lo << " hi " << c.hi);
        std::vector<float> grid;
        // The grid starts at k = 1 to keep zero out, because with reversed bounds r = 0 gives a
        // face that no other r does. Bounds 6 and 1 have span -4: r = 0 gives 6, while any larger
        // r gives 2 to 5.
        for (int k = 1; k < kSteps; ++k) grid.push_back(static_cast<float>(k) / kSteps);
        grid.push_back(kTop);
        ScriptedSource rng(grid);
        // The map is ordered by face, so its first and last keys are the lowest and highest faces
        // drawn.
        std::map<int, int> counts;
        for (std::size_t i = 0; i < grid.size(); ++i)
            ++counts[static_cast<int>(RandomFace(c.lo, c.hi, rng))];
        const FaceRange drawn = DrawnFaceRange(c.lo, c.hi);
        EXPECT_EQ(drawn.low, c.drawn.low);
        EXPECT_EQ(drawn.high, c.drawn.high);
        EXPECT_EQ(counts.begin()->first, drawn.low);
        EXPECT_EQ(counts.rbegin()->first, drawn.high);
        // With both ends already matched, an equal number of distinct faces means that there is no
        // gap between them.
        EXPECT_EQ(static_cast<int>(counts.size()), drawn.high - drawn.low + 1);
        const auto [fewest, most] = std::minmax_element(
            counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; });
        // One face may be a step short and another a step over, so the counts may differ by two.
        EXPECT_LE(most->second - fewest->second, 2);

        ScriptedSource zero({0.0f});
        const int atZero = static_cast<int>(RandomFace(c.lo, c.hi, zero));
        const FaceRange reachable = ReachableFaceRange(c.lo, c.hi);
        EXPECT_EQ(reachable.low, drawn.low);
        // Zero widens the range only at the top. For 6 and 1 it gives 6, one above the drawn high
        // of 5; for 1 and 6 it gives 1, which is already in the range.
        EXPECT_EQ(reachable.high, std::max(drawn.high, atZero));
    }
}

struct FairnessCase {
    std::int16_t lo;
    std::int16_t hi;
    double critical;  // chi-square at p = 0.001 for hi - lo degrees of freedom
};

TEST(RandomFace, FacesAreUniformOverTheRange) {
    constexpr int kDraws = 1'000'000;
    const FairnessCase cases[] = {
        {1, 6, 20.515},    // 5 degrees of freedom
        {0, 20, 45.315},   // 20
        {10, 20, 29.588},  // 10
        {5, 5, 0.0},       // a single face: every draw must give it
    };
    // The fixed seed gives the same draws on every run, so the outcome does not vary by chance.
    // The cases share this source, so adding or reordering them changes the draws that later ones
    // see.
    ClockRandomSource rng(0x5eed1234u);
    for (const FairnessCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << " to " << c.hi);
        const int span = c.hi - c.lo + 1;
        std::vector<long> counts(span, 0);
        int outside = 0;
        for (int n = 0; n < kDraws; ++n) {
            const float f = RandomFace(c.lo, c.hi, rng);
            // This check comes before the counting because the face is used as an index into
            // counts, which has room for the faces lo to hi and nothing else.
            if (f < c.lo || f > c.hi || f != std::floor(f)) {
                ++outside;
            } else {
                ++counts[static_cast<int>(f) - c.lo];
            }
        }
        ASSERT_EQ(outside, 0);
        const double expected = static_cast<double>(kDraws) / span;
        double chi2 = 0;
        // Chi-square adds up the squared distance of each count from the expected one, divided by
        // the expected one. For 5 to 5 the single count equals the expected million, so the sum is
        // exactly 0 and meets its limit of 0.
        for (long k : counts) chi2 += (k - expected) * (k - expected) / expected;
        EXPECT_LE(chi2, c.critical);
    }
}

TEST(ClockRandomSource, ValuesAreWholeMultiplesOfTwoToTheMinus24BelowOne) {
    ClockRandomSource rng(7u);
    for (int n = 0; n < 1'000'000; ++n) {
        const float r = rng.Next();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        // Multiplying by a power of two changes only the exponent of the float, so nothing is
        // rounded and the comparison with the floor is exact.
        const float k = r * 0x1p24f;
        ASSERT_EQ(k, std::floor(k)) << r;
    }
}

TEST(ClockRandomSource, ClockSeedingNeverRepeatsAFixedSequence) {
    auto firstValues = [](RandomSource& rng) {
        std::vector<float> v;
        for (int n = 0; n < 8; ++n) v.push_back(rng.Next());
        return v;
    };
    ClockRandomSource fixedA(42u), fixedB(42u);
    const std::vector<float> fixed = firstValues(fixedA);
    // Equal seeds must repeat the sequence; without that, the inequality at the end of the test
    // would say nothing about clock seeding.
    EXPECT_EQ(firstValues(fixedB), fixed);

    // These two are created one right after the other and must still differ. Whole runs of eight
    // values are compared, as a single value could match by chance.
    ClockRandomSource clockA, clockB;
    EXPECT_NE(firstValues(clockA), firstValues(clockB));

    ClockRandomSource reseeded(42u);
    reseeded.SeedFromClock();
    EXPECT_NE(firstValues(reseeded), fixed);
}

// ---- RollDice -----------------------------------------------------------------------------

constexpr std::uint8_t kUntouched = 0xEE;

class RollDiceTest : public testing::Test {
  protected:
    // The total of 99 and the filler in every face slot are values these tests do not expect from
    // a roll, so a total that was not written or a slot that was left alone shows up.
    RollDiceTest() {
        app.CurrentSettings = BuiltInDefaults();
        app.RollTotal = 99;
        faces.fill(kUntouched);
    }
    // Only the four settings that the tests vary are replaced; the rest stay at the built-in
    // defaults. The log, the faces and the total are left as they are, so a test that loops must
    // reset what it compares.
    void Set(std::int16_t minFace, std::int16_t maxFace, std::int16_t count,
             std::int16_t sound = 1) {
        app.CurrentSettings.MinFace = minFace;
        app.CurrentSettings.MaxFace = maxFace;
        app.CurrentSettings.DiceCount = count;
        app.CurrentSettings.Sound = sound;
    }

    AppState app;
    FaceArray faces{};
    RecordingView view;
};

TEST_F(RollDiceTest, BeepThenEachDieThenTotalOnceThenPump) {
    Set(1, 6, 3);
    ScriptedSource rng({0.0f, 0.5f, kTop});
    RollDice(app, faces, rng, view);
    EXPECT_EQ(view.log, (Log{"beep", "show 0 1", "show 1 4", "show 2 6", "total 11", "pump"}));
    EXPECT_EQ(faces[0], 1);
    EXPECT_EQ(faces[1], 4);
    EXPECT_EQ(faces[2], 6);
    EXPECT_EQ(faces[3], kUntouched);  // dice beyond DiceCount keep what they had
    EXPECT_EQ(app.RollTotal, 11);
}

TEST_F(RollDiceTest, TotalTextIsPlainDecimal) {
    struct Case {
        std::int16_t minFace, maxFace, count;
        const char* text;
    };
    const Case cases[] = {{0, 0, 3, "total 0"},
                          {5, 5, 3, "total 15"},
                          {7, 7, 1, "total 7"},
                          {0, 20, 100, "total 2000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Set(c.minFace, c.maxFace, c.count);
        view.log.clear();
        ScriptedSource rng({kTop});
        RollDice(app, faces, rng, view);
        // A successful roll with sound logs a beep, one line per die, a total and a pump, so three
        // dice make six lines and the total stands at index 4.
        ASSERT_EQ(view.log.size(), c.count + 3u);
        EXPECT_EQ(view.log[c.count + 1], c.text);
        EXPECT_EQ(view.log.back(), "pump");
    }
}

TEST_F(RollDiceTest, BeepsOnlyWhenSoundIsOne) {
    // Sound is compared with exactly 1, so other nonzero values, such as -1 and 2, stay silent.
    for (std::int16_t sound : {-1, 0, 1, 2, 32767}) {
        SCOPED_TRACE(sound);
        Set(1, 6, 2, sound);
        view.log.clear();
        ScriptedSource rng({0.0f});
        RollDice(app, faces, rng, view);
        const Log rest{"show 0 1", "show 1 1", "total 2", "pump"};
        Log expected = sound == 1 ? Log{"beep"} : Log{};
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(view.log, expected);
    }
}

TEST_F(RollDiceTest, NoDiceForACountOfZeroOrBelow) {
    for (std::int16_t count : {0, -1, -32768}) {
        SCOPED_TRACE(count);
        Set(1, 6, count);
        view.log.clear();
        // The total is set again on each pass, or the zero left by the previous count would hide a
        // roll that did not write it.
        app.RollTotal = 99;
        ScriptedSource rng({0.5f});
        RollDice(app, faces, rng, view);
        EXPECT_EQ(view.log, (Log{"beep", "total 0", "pump"}));
        EXPECT_EQ(rng.draws(), 0u);
        EXPECT_EQ(app.RollTotal, 0);
        EXPECT_EQ(faces[0], kUntouched);
    }
}

TEST_F(RollDiceTest, ReversedBoundsWithinZeroToTwentyStillRoll) {
    Set(4, 3, 2);  // span 0
    ScriptedSource zero({0.0f, kTop});
    RollDice(app, faces, zero, view);
    EXPECT_EQ(view.log, (Log{"beep", "show 0 4", "show 1 4", "total 8", "pump"}));

    Set(20, 0, 3);  // span -19: faces 1..20
    view.log.clear();
    ScriptedSource spread({0.0f, 0.5f, kTop});
    RollDice(app, faces, spread, view);
    EXPECT_EQ(view.log, (Log{"beep", "show 0 20", "show 1 10", "show 2 1", "total 31", "pump"}));
}

enum class Error { Overflow, Roll };

// Describes a roll that must throw partway. The log and the faces together show how far it got,
// and the expected error tells a value that does not fit its type (Overflow) from a face or die
// that the roll cannot show (Roll).
struct RollFailure {
    const char* name;
    std::int16_t minFace, maxFace, count;
    std::vector<float> script;
    Log log;                          // everything the view saw
    std::vector<std::uint8_t> faces;  // the first entries of the face array afterwards
    Error error;
};

class RollDiceFailure : public RollDiceTest, public testing::WithParamInterface<RollFailure> {};

TEST_P(RollDiceFailure, StopsAtTheFailingStepWithoutTotalOrPump) {
    const RollFailure& c = GetParam();
    Set(c.minFace, c.maxFace, c.count);
    ScriptedSource rng(c.script);
    // EXPECT_THROW takes the exception type at compile time, so the table's enum has to choose
    // between two calls.
    if (c.error == Error::Overflow) {
        EXPECT_THROW(RollDice(app, faces, rng, view), OverflowError);
    } else {
        EXPECT_THROW(RollDice(app, faces, rng, view), RollError);
    }
    EXPECT_EQ(view.log, c.log);
    // Only as many slots are compared as the case lists, so each case needs to name just the dice
    // that matter to it.
    const std::vector<std::uint8_t> head(faces.begin(), faces.begin() + c.faces.size());
    EXPECT_EQ(head, c.faces);
}

// A face is stored before its picture is looked up. Face 256 does not fit a byte, so its slot
// stays untouched, while 255 and 21 fit and are in the array when the roll then fails. From 0 to
// 300, r = 0.01 gives 301 * 0.01 = 3.01, so face 3, and kTop gives 300, which overflows. The names
// become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RollDiceFailure,
    testing::Values(
        RollFailure{"SpanOverflow", -32768, 0, 3, {0.5f}, {"beep"}, {kUntouched}, Error::Overflow},
        RollFailure{"FaceBelowZero", -5, -5, 2, {0.5f}, {"beep"}, {kUntouched}, Error::Overflow},
        RollFailure{"FaceAbove255OnThirdDie",
                    0,
                    300,
                    4,
                    {0.0f, 0.01f, kTop},
                    {"beep", "show 0 0", "show 1 3"},
                    {0, 3, kUntouched, kUntouched},
                    Error::Overflow},
        RollFailure{"Face256", 256, 256, 1, {0.0f}, {"beep"}, {kUntouched}, Error::Overflow},
        RollFailure{
            "Face255HasNoPicture", 255, 255, 2, {0.0f}, {"beep"}, {255, kUntouched}, Error::Roll},
        RollFailure{
            "Face21HasNoPicture", 21, 21, 2, {0.0f}, {"beep"}, {21, kUntouched}, Error::Roll},
        RollFailure{"Face30OnSecondDie",
                    0,
                    30,
                    3,
                    {0.5f, kTop},
                    {"beep", "show 0 15"},
                    {15, 30, kUntouched},
                    Error::Roll}),
    [](const testing::TestParamInfo<RollFailure>& info) { return info.param.name; });

TEST_F(RollDiceTest, DiceBeyondTheHundredthAreNeverTouched) {
    for (std::int16_t count : {101, 32767}) {
        SCOPED_TRACE(count);
        Set(3, 3, count);
        view.log.clear();
        ScriptedSource rng({0.5f});
        // The roll does not reject the count up front: all hundred dice are rolled and shown
        // first, and the error comes at die 100, the first without a slot.
        EXPECT_THROW(RollDice(app, faces, rng, view), RollError);
        Log expected{"beep"};
        for (int i = 0; i < kDiceSlots; ++i) expected.push_back("show " + std::to_string(i) + " 3");
        EXPECT_EQ(view.log, expected);
        for (std::uint8_t f : faces) EXPECT_EQ(f, 3);
    }
}

// ---- Locked dice --------------------------------------------------------------------------

DiceLocks LocksOf(std::initializer_list<int> dice) {
    DiceLocks locks;
    for (int die : dice) locks.Set(die, true);
    return locks;
}

// The expected draws equal the number of unlocked dice in use, while the total also includes the
// faces of locked ones.
struct LockCase {
    const char* name;
    std::int16_t count;
    std::vector<int> locked;
    Log log;
    std::vector<std::uint8_t> faces;  // the first four entries afterwards
    std::size_t draws;
    std::int16_t total;
};

class LockedRoll : public RollDiceTest, public testing::WithParamInterface<LockCase> {};

TEST_P(LockedRoll, LockedDiceDrawNothingKeepTheirFaceAndCountInTheTotal) {
    const LockCase& c = GetParam();
    Set(1, 6, c.count);
    // These are the faces a locked die keeps. With die 1 locked, the draws give 1 and 4 to dice 0
    // and 2, and the kept 3 makes the total 8.
    faces = {2, 3, 5, 4};
    DiceLocks locks;
    for (int die : c.locked) locks.Set(die, true);
    // Draws 1, 4, 6, 1, ... in turn.
    ScriptedSource rng({0.0f, 0.5f, kTop});
    RollDice(app, faces, rng, view, locks);
    EXPECT_EQ(view.log, c.log);
    EXPECT_EQ(std::vector<std::uint8_t>(faces.begin(), faces.begin() + 4), c.faces);
    EXPECT_EQ(rng.draws(), c.draws);
    EXPECT_EQ(app.RollTotal, c.total);
}

// Locked dice produce no show line, since their face does not change. With all three locked, the
// total is the old faces, 2 + 3 + 5 = 10. In the last case only dice 0 and 1 count, 1 + 4 = 5, and
// the locked dice behind them stay out of the total.
INSTANTIATE_TEST_SUITE_P(
    Cases, LockedRoll,
    testing::Values(
        LockCase{"NoneLocked",
                 3,
                 {},
                 {"beep", "show 0 1", "show 1 4", "show 2 6", "total 11", "pump"},
                 {1, 4, 6, 4},
                 3,
                 11},
        // The unlocked dice take the draws in die order: die 2 gets the second draw.
        LockCase{"MiddleLocked",
                 3,
                 {1},
                 {"beep", "show 0 1", "show 2 4", "total 8", "pump"},
                 {1, 3, 4, 4},
                 2,
                 8},
        LockCase{"FirstAndLastLocked",
                 4,
                 {0, 3},
                 {"beep", "show 1 1", "show 2 4", "total 11", "pump"},
                 {2, 1, 4, 4},
                 2,
                 11},
        // Every die locked: still a beep, a total and a pump, and no face changes.
        LockCase{"AllLocked", 3, {0, 1, 2}, {"beep", "total 10", "pump"}, {2, 3, 5, 4}, 0, 10},
        // A lock on a die beyond the dice in use changes nothing.
        LockCase{"LockBeyondTheDiceInUse",
                 2,
                 {2, 3},
                 {"beep", "show 0 1", "show 1 4", "total 5", "pump"},
                 {1, 4, 5, 4},
                 2,
                 5}),
    [](const testing::TestParamInfo<LockCase>& info) { return info.param.name; });

TEST_F(RollDiceTest, WithNoLockEveryRollDrawsWhatThePlainRollDraws) {
    Set(0, 20, 100);
    // Equal seeds give both sources the same sequence, so any difference between the two rolls
    // must come from passing the locks.
    ClockRandomSource plainRng(20261222u), lockedRng(20261222u);
    FaceArray plain{}, withLocks{};
    RecordingView plainView, lockedView;
    const DiceLocks none;
    for (int roll = 0; roll < 50; ++roll) {
        RollDice(app, plain, plainRng, plainView);
        // Both rolls write to the same application state, so the first total has to be saved
        // before the second roll replaces it.
        const std::int16_t plainTotal = app.RollTotal;
        RollDice(app, withLocks, lockedRng, lockedView, none);
        ASSERT_EQ(withLocks, plain) << roll;
        ASSERT_EQ(app.RollTotal, plainTotal) << roll;
    }
    EXPECT_EQ(lockedView.log, plainView.log);
    // Equal faces alone would not reveal an extra draw after the last die; the next value from
    // each source does.
    EXPECT_EQ(lockedRng.Next(), plainRng.Next()) << "both sources at the same place";
}

TEST_F(RollDiceTest, ARebuildsRollEndsEveryLockAndDrawsEveryDie) {
    Set(1, 6, 3);
    faces = {2, 3, 5};
    DiceLocks locks = LocksOf({0, 1, 2});
    ScriptedSource rng({0.0f, 0.5f, kTop});
    // The locks must be cleared before the dice are drawn. Were they still set, the roll would
    // draw nothing and log a total of 2 + 3 + 5 = 10 instead of three new faces and 11.
    RebuildRoll(app, faces, locks, rng, view);
    EXPECT_FALSE(locks.Any());
    for (int die = 0; die < kDiceSlots; ++die) ASSERT_FALSE(locks.Locked(die)) << die;
    EXPECT_EQ(view.log, (Log{"beep", "show 0 1", "show 1 4", "show 2 6", "total 11", "pump"}));
    EXPECT_EQ(rng.draws(), 3u);
}

TEST(DiceLocks, OnlyTheHundredDiceOfTheBoardCanBeLocked) {
    DiceLocks locks;
    // Indexes outside 0 to 99 are ignored when toggled and read as unlocked, so callers may pass
    // them without a check of their own.
    for (int die : {-1, 100, 32767}) {
        locks.Toggle(die);
        EXPECT_FALSE(locks.Locked(die)) << die;
    }
    EXPECT_FALSE(locks.Any());
    // Die 99 is the last that can be locked, and a second toggle releases it again.
    locks.Toggle(99);
    EXPECT_TRUE(locks.Locked(99));
    locks.Toggle(99);
    EXPECT_FALSE(locks.Any());
}

}  // namespace
}  // namespace velmora
