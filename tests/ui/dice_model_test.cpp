// SPDX-License-Identifier: MIT
#include "ui/board/dice_model.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/words/notation_words.h"

namespace velmora::ui {
namespace {

// Gives the queued values, then 0.
class QueuedRandom : public RandomSource {
  public:
    float Next() override {
        if (values.empty()) return 0.0f;
        const float r = values.front();
        values.pop_front();
        return r;
    }
    void SeedFromClock() override {}
    std::deque<float> values;
};

class FakeTimer : public DiceTimer {
  public:
    void SetOn(bool on) override {
        on_ = on;
        ++switches;
    }
    bool IsOn() const override { return on_; }
    int switches = 0;

  private:
    bool on_ = false;
};

class FakeFeedback : public DiceFeedback {
  public:
    void Beep() override { ++beeps; }
    void Quit() override { ++quits; }
    std::int64_t LocalTime() override { return 3723; }  // 1970-01-01 01:02:03
    int beeps = 0;
    int quits = 0;
};

class DiceModelTest : public testing::Test {
  protected:
    DiceModelTest() : model(app, random, timer, feedback) {
        QObject::connect(&model, &DiceModel::changed, [this] { ++changes; });
        QObject::connect(&model, &DiceModel::stopped, [this] { ++stops; });
    }

    void Use(int lo, int hi, int count, int sound = 0) {
        DiceSettings& s = app.CurrentSettings;
        s = BuiltInDefaults();
        s.MinFace = static_cast<std::int16_t>(lo);
        s.MaxFace = static_cast<std::int16_t>(hi);
        s.DiceCount = static_cast<std::int16_t>(count);
        s.Sound = static_cast<std::int16_t>(sound);
    }

    // Queues the draws that give these faces for the bounds lo..hi.
    void Draw(const std::vector<int>& faces) {
        const DiceSettings& s = app.CurrentSettings;
        const int span = s.MaxFace - s.MinFace + 1;
        for (int f : faces) {
            random.values.push_back(static_cast<float>((f - s.MinFace + 0.5) / span));
        }
    }

    // B rebuild roll, P press, R release, T tick, U unlock all, a digit: toggle that die's lock.
    void Run(const std::string& script) {
        for (char c : script) {
            switch (c) {
                case 'B':
                    model.RebuildRoll();
                    break;
                case 'P':
                    model.Press();
                    break;
                case 'R':
                    model.Release();
                    break;
                case 'T':
                    model.Tick();
                    break;
                case 'U':
                    model.UnlockAll();
                    break;
                default:
                    model.ToggleLock(c - '0');
            }
        }
    }

    AppState app;
    QueuedRandom random;
    FakeTimer timer;
    FakeFeedback feedback;
    DiceModel model;
    int changes = 0;
    int stops = 0;
};

// Eleven ticks after the release, the last of which stops the dice.
const std::string kRollOut(11, 'T');

struct TableCase {
    const char* name;
    int lo, hi, count;
    std::vector<int> first;  // drawn first; the rolls between draw the lowest face
    std::string script;
    std::vector<int> last;  // drawn by the script's last step
    const char* result;     // the last stopped result
    const char* total;      // the total text
    int stops;
};

class DiceModelTableTest : public DiceModelTest, public testing::WithParamInterface<TableCase> {};

TEST_P(DiceModelTableTest, RollsLocksAndStopsAsTheTableDoes) {
    const TableCase& c = GetParam();
    Use(c.lo, c.hi, c.count);
    Draw(c.first);
    Run(c.script.substr(0, c.script.size() - 1));
    Draw(c.last);
    Run(c.script.substr(c.script.size() - 1));
    EXPECT_EQ(model.Result().toStdString(), c.result);
    EXPECT_EQ(model.TotalText().toStdString(), c.total);
    EXPECT_EQ(stops, c.stops);
    EXPECT_EQ(model.Stops(), c.stops);
    EXPECT_FALSE(timer.IsOn());
    EXPECT_TRUE(random.values.empty()) << "the last roll drew once for each unlocked die";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiceModelTableTest,
    testing::Values(
        TableCase{"Defaults", 1, 6, 2, {}, "B", {3, 5}, "3, 5 = 8", "8", 1},
        TableCase{"SameBounds", 5, 5, 3, {}, "B", {5, 5, 5}, "5, 5, 5 = 15", "15", 1},
        TableCase{"TotalZero", 0, 0, 2, {}, "B", {0, 0}, "0, 0 = 0", "0", 1},
        TableCase{"NoDice", 1, 6, 0, {}, "B", {}, " = 0", "0", 1},
        TableCase{"PressAndRollOut", 1, 6, 2, {}, "BPTR" + kRollOut, {6, 6}, "6, 6 = 12", "12", 2},
        TableCase{"LockedDieKeepsItsFace",
                  1,
                  6,
                  3,
                  {3, 4, 6},
                  "B1PR" + kRollOut,
                  {2, 5},
                  "2, [4], 5 = 11",
                  "11",
                  2},
        TableCase{"LockedInTheMiddleOfARoll",
                  1,
                  6,
                  2,
                  {3, 4, 2, 6},
                  "BPT1R" + kRollOut,
                  {5},
                  "5, [6] = 11",
                  "11",
                  2},
        TableCase{"UnlockedAgainDrawsAgain",
                  1,
                  6,
                  2,
                  {3, 4},
                  "B11PR" + kRollOut,
                  {2, 5},
                  "2, 5 = 7",
                  "7",
                  2},
        TableCase{"UnlockAll", 1, 6, 2, {3, 4}, "B01UPR" + kRollOut, {2, 5}, "2, 5 = 7", "7", 2},
        TableCase{"RebuildEndsTheLocks", 1, 6, 2, {3, 4}, "B0B", {6, 6}, "6, 6 = 12", "12", 2},
        TableCase{"DieNotInUseCannotLock", 1, 6, 2, {3, 4}, "B5B", {6, 6}, "6, 6 = 12", "12", 2}),
    [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

TEST_F(DiceModelTest, AFaceRangeOffTheBoundsDrawsTheSpansFaces) {
    const struct {
        int lo, hi;
        float r;
        int face;
    } cases[] = {
        {10, 20, 1.0f - 0x1p-24f, 20},  // the largest draw stays below 21
        {4, 3, 0.7f, 4},                // span 0
        {6, 1, 0.5f, 4},                // high to low: hi + 1..lo - 1
    };
    for (const auto& c : cases) {
        Use(c.lo, c.hi, 1);
        random.values = {c.r};
        model.RebuildRoll();
        EXPECT_EQ(model.Face(0), c.face) << c.lo << ".." << c.hi;
        EXPECT_EQ(model.Faces()[0], c.face);
    }
}

TEST_F(DiceModelTest, StoppedComesOnceAStopAfterTheLastRollOutTick) {
    Use(1, 6, 2);
    model.RebuildRoll();
    EXPECT_EQ(stops, 1) << "the rebuild's roll is a stop";
    model.Reset();
    EXPECT_EQ(stops, 1) << "a reset with the timer off stops nothing";

    model.Press();
    model.Press();  // key repeat
    EXPECT_TRUE(timer.IsOn());
    EXPECT_EQ(timer.switches, 1) << "a running timer keeps its schedule";
    model.Tick();
    model.Release();
    for (int k = 1; k <= 10; ++k) {
        model.Tick();
        EXPECT_EQ(stops, 1) << "still rolling out after tick " << k;
    }
    const int changesBefore = changes;
    model.Tick();
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(changes, changesBefore + 1) << "one change a roll";
    EXPECT_FALSE(timer.IsOn());
    model.Tick();  // a tick already queued when the timer went off
    EXPECT_EQ(stops, 2);
}

TEST_F(DiceModelTest, AReleaseWhileARollTellsItsChangeGivesARollOutOfTenTicks) {
    // changed() comes from inside the roll, so a release from there counts as one that came
    // during the roll's tick.
    Use(1, 6, 1);
    model.Press();
    QMetaObject::Connection release;
    release = QObject::connect(&model, &DiceModel::changed, [this, &release] {
        model.Release();
        QObject::disconnect(release);
    });
    int ticks = 0;
    while (timer.IsOn() && ticks < 100) {
        model.Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(stops, 1);
}

TEST_F(DiceModelTest, AStopWritesTheRecordForTheHistoryWithItsLocksAndTime) {
    Use(1, 6, 3, 1);
    Draw({3, 4, 6, 2, 5});
    model.RebuildRoll();
    model.ToggleLock(1);
    model.Press();
    model.Release();
    for (int k = 0; k < 11; ++k) {
        if (k > 0) Draw({2, 5});
        model.Tick();
    }
    const RollRecord& record = model.LastRecord();
    EXPECT_EQ(FormatRecord(record), "01:02:03 2, [4], 5 = 11");
    EXPECT_EQ(record.Table()->count, 3);
    EXPECT_TRUE(record.Table()->locked.Locked(1));
    EXPECT_EQ(model.DrawnRange().low, 1);
    EXPECT_EQ(model.DrawnRange().high, 6);
    EXPECT_EQ(model.CurrentResult(), "2, 4, 5 = 11");
    EXPECT_EQ(feedback.beeps, 12) << "one beep a roll, with Sound 1";
}

TEST_F(DiceModelTest, ALockTakesTheFaceShownAndADieNeverShownHasNone) {
    Use(1, 6, 2);
    EXPECT_FALSE(model.ToggleLock(0)) << "nothing shown yet";
    EXPECT_FALSE(model.ToggleLock(-1));
    EXPECT_FALSE(model.ToggleLock(kDiceSlots));
    Draw({3, 4});
    model.RebuildRoll();
    const int before = changes;
    EXPECT_TRUE(model.ToggleLock(0));
    EXPECT_EQ(changes, before + 1);
    EXPECT_TRUE(model.Locks().Locked(0));
    model.UnlockAll();
    model.UnlockAll();  // nothing left to unlock
    EXPECT_EQ(changes, before + 2);
}

TEST_F(DiceModelTest, AFailedRollKeepsTheDiceBeforeItAndLeavesNoResult) {
    // A hand-edited file: 101 dice, and then faces without a picture.
    Use(1, 6, 101);
    EXPECT_THROW(model.RebuildRoll(), RollError);
    EXPECT_EQ(changes, 1) << "the dice drawn before the failure are shown";
    EXPECT_EQ(stops, 0) << "a failed rebuild has not stopped";
    EXPECT_EQ(model.Face(99), 1);
    EXPECT_TRUE(model.TotalText().isEmpty()) << "the total text is not written";
    EXPECT_FALSE(model.LastRollComplete());

    Use(21, 21, 2);
    model.Press();
    model.Tick();  // the animation stops on the failure and the program goes on
    EXPECT_FALSE(timer.IsOn());
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(model.Result().isEmpty()) << "no result from a failed roll";
    EXPECT_EQ(model.Face(0), 1) << "no face beyond 20 is shown";
}

notation::Expression Parsed(const char* text) {
    notation::ParseResult parsed = notation::Parse(text);
    if (!parsed) ADD_FAILURE() << text << ": " << ui::ParseErrorText(parsed.error).toStdString();
    return *parsed.expression;
}

// The sum of the dice that count, as the board shows them.
std::int64_t KeptSum(const DiceModel& model) {
    std::int64_t sum = 0;
    for (int i = 0; i < model.ShownDice(); ++i) {
        if (!model.Look(i).dropped) sum += model.Look(i).face;
    }
    return sum;
}

// A check of keep or drop over `dice` dice that leaves out `dropped`: each die left out is no
// higher than every die kept when the highest are kept, no lower when the lowest are.
std::function<void(const DiceModel&)> Keeps(int dice, int dropped, bool highest) {
    return [=](const DiceModel& m) {
        ASSERT_EQ(m.ShownDice(), dice);
        int out = 0;
        for (int i = 0; i < dice; ++i) {
            if (!m.Look(i).dropped) continue;
            ++out;
            for (int k = 0; k < dice; ++k) {
                if (m.Look(k).dropped) continue;
                EXPECT_TRUE(highest ? m.Look(i).face <= m.Look(k).face
                                    : m.Look(i).face >= m.Look(k).face)
                    << "die " << i << " left out beside die " << k
                    << " kept: " << m.Result().toStdString();
            }
        }
        EXPECT_EQ(out, dropped) << m.Result().toStdString();
        EXPECT_EQ(KeptSum(m), m.ExpressionRoll().total);
    };
}

struct ExpressionCase {
    const char* name;
    const char* text;
    std::function<void(const DiceModel&)> check;  // after each of many rolls
};

class DiceModelExpressionTest : public DiceModelTest,
                                public testing::WithParamInterface<ExpressionCase> {};

TEST_P(DiceModelExpressionTest, RollsTheExpressionAndShowsItsDice) {
    const ExpressionCase& c = GetParam();
    Use(1, 6, 2);
    model.SeedExpressionDice(20261226);
    model.UseExpression(Parsed(c.text));
    for (int roll = 0; roll < 50; ++roll) {
        SCOPED_TRACE(roll);
        model.RebuildRoll();
        ASSERT_TRUE(model.LastRollComplete());
        EXPECT_EQ(model.TotalText(), QString::number(model.ExpressionRoll().total));
        EXPECT_TRUE(model.Result().startsWith(QString::fromLatin1(c.text) + QStringLiteral(": ")))
            << model.Result().toStdString();
        EXPECT_TRUE(model.Result().endsWith(QStringLiteral(" = ") + model.TotalText()));
        c.check(model);
    }
    EXPECT_EQ(stops, 50);
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, DiceModelExpressionTest,
    testing::Values(ExpressionCase{"KeepHighest", "4d6kh3", Keeps(4, 1, true)},
                    ExpressionCase{"KeepLowest", "4d6kl3", Keeps(4, 1, false)},
                    ExpressionCase{"DropHighest", "5d6dh2", Keeps(5, 2, false)},
                    ExpressionCase{"DropLowest", "5d6dl2", Keeps(5, 2, true)},
                    // Pools of more than 16 dice are kept by another way than small ones.
                    ExpressionCase{"KeepHighestOfTwenty", "20d6kh3", Keeps(20, 17, true)},
                    ExpressionCase{"KeepLowestOfHundred", "100d20kl10", Keeps(100, 90, false)},
                    ExpressionCase{"Constant", "2d6+3",
                                   [](const DiceModel& m) {
                                       ASSERT_EQ(m.ShownDice(), 2);
                                       EXPECT_EQ(KeptSum(m) + 3, m.ExpressionRoll().total);
                                   }},
                    ExpressionCase{"Fudge", "4dF",
                                   [](const DiceModel& m) {
                                       ASSERT_EQ(m.ShownDice(), 4);
                                       for (int i = 0; i < 4; ++i) {
                                           EXPECT_EQ(m.Look(i).kind, DieKind::Fudge);
                                           EXPECT_GE(m.Look(i).face, -1);
                                           EXPECT_LE(m.Look(i).face, 1);
                                       }
                                   }},
                    ExpressionCase{"Percentile", "d%",
                                   [](const DiceModel& m) {
                                       ASSERT_EQ(m.ShownDice(), 1);
                                       EXPECT_EQ(m.Look(0).kind, DieKind::Percentile);
                                       EXPECT_GE(m.Look(0).face, 1);
                                       EXPECT_LE(m.Look(0).face, 100);
                                   }},
                    ExpressionCase{"Explode", "3d6!",
                                   [](const DiceModel& m) {
                                       ASSERT_GE(m.ShownDice(), 3);
                                       int sixes = 0;
                                       int sparks = 0;
                                       for (int i = 0; i < m.ShownDice(); ++i) {
                                           sixes += m.Look(i).face == 6;
                                           sparks += m.Look(i).added;
                                       }
                                       EXPECT_EQ(sparks, sixes) << "every six added a die";
                                       EXPECT_EQ(m.ShownDice(), 3 + sparks);
                                   }},
                    ExpressionCase{"Successes", "6d10>=8",
                                   [](const DiceModel& m) {
                                       ASSERT_EQ(m.ShownDice(), 6);
                                       int rings = 0;
                                       for (int i = 0; i < 6; ++i) {
                                           EXPECT_EQ(m.Look(i).success, m.Look(i).face >= 8);
                                           rings += m.Look(i).success;
                                       }
                                       EXPECT_EQ(rings, m.ExpressionRoll().total);
                                   }}),
    [](const testing::TestParamInfo<ExpressionCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(DiceModelTest, ALockedDieOfAnExpressionKeepsItsFaceAndKeepOrDropIsDecidedAgain) {
    Use(1, 6, 2);
    model.SeedExpressionDice(7);
    model.UseExpression(Parsed("4d6kh3"));
    // A face between the lowest and the highest is kept beside some rolls of the other three
    // and dropped beside others.
    for (int roll = 0; roll < 50 && (model.Look(2).face < 2 || model.Look(2).face > 5); ++roll) {
        model.RebuildRoll();
    }
    ASSERT_TRUE(model.ToggleLock(2));
    const std::int64_t face = model.Look(2).face;
    bool droppedOnce = false;
    bool keptOnce = false;
    for (int roll = 0; roll < 200; ++roll) {
        model.Roll();
        ASSERT_EQ(model.Look(2).face, face);
        EXPECT_TRUE(model.DieLocked(2));
        int dropped = 0;
        for (int i = 0; i < 4; ++i) dropped += model.Look(i).dropped;
        EXPECT_EQ(dropped, 1);
        (model.Look(2).dropped ? droppedOnce : keptOnce) = true;
    }
    ASSERT_GE(face, 2);
    ASSERT_LE(face, 5);
    EXPECT_TRUE(droppedOnce && keptOnce)
        << "a locked " << face << " counts or not by the faces around it";
    EXPECT_TRUE(model.DieName(2).endsWith(QStringLiteral(", ロック")));
    model.UseTable();
    EXPECT_FALSE(model.Locks().Any()) << "the table starts without locks";
    EXPECT_FALSE(model.UsingExpression());
}

// What a handler of changed() asks of the model after a change of what is rolled is already
// the new one's.
TEST_F(DiceModelTest, AChangeOfWhatIsRolledIsWholeWhenItIsTold) {
    Use(1, 6, 2);
    struct Seen {
        bool expression;
        QString source;
        int dice;
        std::size_t held;
    };
    std::vector<Seen> seen;
    QObject::connect(&model, &DiceModel::changed, [&] {
        seen.push_back({model.UsingExpression(), model.Source(),
                        model.Expression() ? model.Expression()->DiceCount() : -1,
                        model.HeldChains().size()});
    });
    const struct {
        const char* text;  // none: the table
        Seen expected;
    } steps[] = {
        {"2d6", {true, "2d6", 2, 2}},
        {"3d8+1", {true, "3d8+1", 3, 3}},
        {nullptr, {false, "", -1, 0}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text ? step.text : "the table");
        seen.clear();
        if (step.text) {
            model.UseExpression(Parsed(step.text));
        } else {
            model.UseTable();
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].expression, step.expected.expression);
        EXPECT_EQ(seen[0].source, step.expected.source);
        EXPECT_EQ(seen[0].dice, step.expected.dice);
        EXPECT_EQ(seen[0].held, step.expected.held);
    }
}

// An expression needs the face pictures only of the faces its six-sided dice can show.
TEST_F(DiceModelTest, AnExpressionAsksForThePicturesOfItsSixSidedDiceFacesOnly) {
    Use(1, 6, 2);
    EXPECT_EQ(model.PictureFaces().low, 1) << "the table's";
    EXPECT_EQ(model.PictureFaces().high, 6);
    const struct {
        const char* text;
        int low, high;  // low > high: none
    } cases[] = {
        {"3d6", 1, 6},   {"1d20+2d6", 1, 6}, {"d6min3+d8", 3, 6},
        {"2d6!p", 0, 6}, {"d6max4", 1, 4},   {"2d8+d20", 1, 0},
        {"4d6!!", 1, 0}, {"4dF", 1, 0},      {"3", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        model.UseExpression(Parsed(c.text));
        for (int roll = 0; roll < 2; ++roll) {
            const FaceRange faces = model.PictureFaces();
            if (c.low > c.high) {
                EXPECT_GT(faces.low, faces.high) << faces.low << ".." << faces.high;
            } else {
                EXPECT_EQ(faces.low, c.low);
                EXPECT_EQ(faces.high, c.high);
            }
            model.RebuildRoll();  // the same after a roll
        }
    }
}

// The locks are told apart from the rolls: each change of them, and no roll, says so, and the
// held dice read then are the new ones.
TEST_F(DiceModelTest, EveryChangeOfTheLocksIsToldAndNoRollIs) {
    Use(1, 6, 2);
    model.SeedExpressionDice(9);
    model.UseExpression(Parsed("3d6"));
    model.RebuildRoll();
    std::vector<std::size_t> told;  // the locked dice at each telling
    QObject::connect(&model, &DiceModel::locksChanged, [&] {
        std::size_t held = 0;
        for (const auto& chain : model.HeldChains()) held += chain.has_value();
        told.push_back(held);
    });
    const struct {
        const char* name;
        std::function<void()> step;
        std::vector<std::size_t> told;
    } steps[] = {
        {"roll", [&] { model.Roll(); }, {}},
        {"roll out", [&] { Run("PTR" + kRollOut); }, {}},
        {"lock", [&] { model.ToggleLock(1); }, {1}},
        {"lock another", [&] { model.ToggleLock(2); }, {2}},
        {"roll while locked", [&] { Run("PTR" + kRollOut); }, {}},
        {"unlock", [&] { model.ToggleLock(2); }, {1}},
        {"unlock all", [&] { model.UnlockAll(); }, {0}},
        {"unlock all again", [&] { model.UnlockAll(); }, {}},
        {"rebuild",
         [&] {
             model.ToggleLock(0);
             model.RebuildRoll();
         },
         {1, 0}},
        {"rebuild unlocked", [&] { model.RebuildRoll(); }, {}},
        {"another expression", [&] { model.UseExpression(Parsed("2d8")); }, {0}},
        {"the table", [&] { model.UseTable(); }, {0}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        told.clear();
        step.step();
        EXPECT_EQ(told, step.told);
    }
}

TEST_F(DiceModelTest, AnExplosionsDieFollowsItsDieAndCannotBeLocked) {
    Use(1, 6, 2);
    model.SeedExpressionDice(3);
    model.UseExpression(Parsed("1d2!"));
    for (int roll = 0; roll < 100 && model.ShownDice() < 2; ++roll) model.RebuildRoll();
    ASSERT_GE(model.ShownDice(), 2) << "a 2 explodes half the time";
    EXPECT_TRUE(model.Look(1).added);
    EXPECT_FALSE(model.ToggleLock(1));
    EXPECT_TRUE(model.ToggleLock(0));

    // However far a hundred dice explode, the board shows at most its own dice.
    model.UseExpression(Parsed("100d2!"));
    for (int roll = 0; roll < 20; ++roll) {
        model.RebuildRoll();
        EXPECT_LE(model.ShownDice(), kBoardDice);
        EXPECT_GE(model.ShownDice(), std::min<int>(kBoardDice, model.ExpressionRoll().dice.size()));
    }
}

TEST_F(DiceModelTest, ARollThatMovesTheDiceSaysSoBeforeItsChange) {
    Use(1, 6, 2);
    model.SeedExpressionDice(3);
    model.UseExpression(Parsed("1d2!"));
    std::string heard;
    QObject::connect(&model, &DiceModel::arrangementChanged, [&] { heard += 'A'; });
    QObject::connect(&model, &DiceModel::changed, [&] { heard += 'C'; });
    BoardRoom room;
    room.textWidth = [](const QString& text) {
        return static_cast<std::int32_t>(100 * text.size());
    };
    room.textHeight = 200;
    int planned = model.Plan(room).dice;
    EXPECT_EQ(planned, 1) << "before the first roll, as written";
    int moved = 0;
    for (int roll = 0; roll < 40; ++roll) {
        SCOPED_TRACE(roll);
        heard.clear();
        model.RebuildRoll();
        // A 2 explodes and adds a die; the window plans anew each time it is told to.
        const bool moves = model.ShownDice() != planned;
        EXPECT_EQ(heard, moves ? "AC" : "C");
        if (moves) {
            planned = model.Plan(room).dice;
            EXPECT_EQ(planned, model.ShownDice());
            ++moved;
        }
    }
    EXPECT_GT(moved, 2);
    EXPECT_LT(moved, 40);
}

// "6d6!: 2, 2, 5, 4, 6!, 6!, 2, 1 = 28": the fifth die exploded and added the sixth, which
// exploded too and added the seventh; the look and the name mark the same dice as the text.
TEST_F(DiceModelTest, TheDiceThatExplodedAreMarkedWhereTheTextFormMarksThem) {
    Use(1, 6, 2);
    for (const char* text : {"6d6!", "4d6!!", "3d6!p", "3d4!>=3"}) {
        SCOPED_TRACE(text);
        model.SeedExpressionDice(11);
        model.UseExpression(Parsed(text));
        int exploded = 0;
        int added = 0;
        for (int roll = 0; roll < 30; ++roll) {
            model.RebuildRoll();
            const QString result = model.Result();
            const qsizetype from = result.indexOf(QStringLiteral(": ")) + 2;
            const QStringList items =
                result.mid(from, result.lastIndexOf(QStringLiteral(" = ")) - from).split(", ");
            ASSERT_EQ(items.size(), model.ShownDice()) << result.toStdString();
            for (int i = 0; i < model.ShownDice(); ++i) {
                SCOPED_TRACE(result.toStdString() + ", die " + std::to_string(i));
                const DieLook look = model.Look(i);
                const QString name = model.DieName(i);
                EXPECT_EQ(look.exploded, items[i].contains(QLatin1Char('!')));
                EXPECT_EQ(name.contains(QStringLiteral(", 爆発")), look.exploded);
                EXPECT_EQ(name.contains(QStringLiteral(", 追加")), look.added);
                // An added die follows the die that exploded, or the die it added.
                if (look.added) {
                    EXPECT_TRUE(model.Look(i - 1).exploded);
                }
                exploded += look.exploded;
                added += look.added;
            }
        }
        EXPECT_GT(exploded, 0);
        EXPECT_EQ(added == 0, std::string(text) == "4d6!!") << "!! adds rolls, not dice";
    }
}

// 3x2d6[fire]+1 # hits: a row a repetition, each after its label and ending in its total; a
// record a repetition; a lock a die of each repetition.
TEST_F(DiceModelTest, ARepeatedRollHasARowARecordAndLocksForEachRepetition) {
    Use(1, 6, 2);
    model.SeedExpressionDice(5);
    model.UseExpression(Parsed("3x2d6[fire]+1 # hits"));
    BoardRoom room;
    room.textWidth = [](const QString& text) {
        return static_cast<std::int32_t>(100 * text.size());
    };
    room.textHeight = 200;
    EXPECT_EQ(model.Plan(room).dice, 6) << "before the first roll, as written";
    model.RebuildRoll();
    ASSERT_EQ(model.ShownDice(), 6);
    const std::vector<RollRecord>& records = model.LastRecords();
    ASSERT_EQ(records.size(), 3u);
    QStringList totals;
    for (const RollRecord& record : records) {
        ASSERT_NE(record.Expression(), nullptr);
        totals << QString::number(record.Total());
    }
    // A result a line, each named by the comment.
    const QStringList lines = model.Result().split(u'\n');
    ASSERT_EQ(lines.size(), 3) << model.Result().toStdString();
    for (int rep = 0; rep < 3; ++rep) {
        EXPECT_TRUE(lines[rep].startsWith(QStringLiteral("hits: 3x2d6[fire]+1: ")) &&
                    lines[rep].endsWith(QStringLiteral(" = ") + totals[rep]))
            << lines[rep].toStdString();
    }
    EXPECT_EQ(model.TotalText(), totals.join(QStringLiteral(", ")));

    const BoardPlan plan = model.Plan(room);
    QStringList texts;
    for (const BoardPlan::Text& t : plan.texts) texts << t.text;
    EXPECT_EQ(texts, (QStringList{"fire", " + 1 = " + totals[0], "fire", " + 1 = " + totals[1],
                                  "fire", " + 1 = " + totals[2]}));
    ASSERT_EQ(plan.places.size(), 6u);
    EXPECT_GT(plan.places[2]->top, plan.places[1]->top) << "the second repetition's row";
    EXPECT_EQ(plan.places[2]->left, plan.places[0]->left);

    // The second repetition's first die keeps its face; the first repetition's rolls on.
    ASSERT_TRUE(model.ToggleLock(2));
    EXPECT_FALSE(model.DieLocked(0));
    const std::int64_t face = model.Look(2).face;
    for (int roll = 0; roll < 20; ++roll) {
        model.Roll();
        EXPECT_EQ(model.Look(2).face, face);
        EXPECT_TRUE(model.DieName(2).endsWith(QStringLiteral(", ロック")));
    }
}

// Each repetition's texts stand beside its own rows: what stands ahead of its first term leads
// that row, and no row of another repetition.
TEST_F(DiceModelTest, EachRepetitionsTextsAndGreyDiceFollowItsOwnRoll) {
    Use(1, 6, 2);
    const struct {
        const char* text;
        QStringList texts;  // %1: the repetition's total
    } cases[] = {
        {"2x(1d6+1d8)", {"(", "1d6", " + ", "1d8", ") = %1", "(", "1d6", " + ", "1d8", ") = %2"}},
        {"2x-1d6+1d4", {"−", "1d6", " + ", "1d4", " = %1", "−", "1d6", " + ", "1d4", " = %2"}},
        {"2x3+4", {"3 + 4 = %1   3 + 4 = %2"}},
    };
    BoardRoom room;
    room.textWidth = [](const QString& text) {
        return static_cast<std::int32_t>(100 * text.size());
    };
    room.textHeight = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        model.UseExpression(Parsed(c.text));
        model.RebuildRoll();
        const std::vector<RollRecord>& records = model.LastRecords();
        ASSERT_EQ(records.size(), 2u);
        QStringList expected;
        for (QString text : c.texts) {
            expected << text.replace(QStringLiteral("%1"), QString::number(records[0].Total()))
                            .replace(QStringLiteral("%2"), QString::number(records[1].Total()));
        }
        QStringList texts;
        for (const BoardPlan::Text& t : model.Plan(room).texts) texts << t.text;
        EXPECT_EQ(texts.join(u'|').toStdString(), expected.join(u'|').toStdString());
    }

    // A group's dropped first member opens its parentheses ahead of the row, by each
    // repetition's own roll.
    model.SeedExpressionDice(11);
    model.UseExpression(Parsed("2x{1d6,1d8}kh1"));
    const auto leading = [&](int rep) {
        const QString line = model.Result().split(u'\n').value(rep);
        return line.mid(line.indexOf(QStringLiteral(": ")) + 2).startsWith(QStringLiteral("{("))
                   ? QStringLiteral("{(")
                   : QStringLiteral("{");
    };
    for (int roll = 0; roll < 100 && leading(0) == leading(1); ++roll) model.RebuildRoll();
    ASSERT_NE(leading(0), leading(1)) << model.Result().toStdString();
    QStringList texts;
    for (const BoardPlan::Text& t : model.Plan(room).texts) texts << t.text;
    ASSERT_EQ(texts.size(), 10) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts[0], leading(0));
    EXPECT_EQ(texts[5], leading(1)) << texts.join(u'|').toStdString();
    // And greys the dice of the member each repetition dropped.
    ASSERT_EQ(model.ShownDice(), 4);
    for (int rep = 0; rep < 2; ++rep) {
        SCOPED_TRACE(rep);
        const bool firstDropped = leading(rep) == QStringLiteral("{(");
        EXPECT_EQ(model.Look(2 * rep).greyed, firstDropped);
        EXPECT_EQ(model.Look(2 * rep + 1).greyed, !firstDropped);
    }
}

// Critical marks and failures reach the look and the name of each die they mark.
TEST_F(DiceModelTest, CriticalMarksAndFailuresMarkTheirDice) {
    Use(1, 6, 2);
    const struct {
        const char* text;
        bool (*critSuccess)(std::int64_t);
        bool (*critFailure)(std::int64_t);
        bool (*failure)(std::int64_t);
    } cases[] = {
        {"10d20cs>=19cf1", [](std::int64_t f) { return f >= 19; },
         [](std::int64_t f) { return f == 1; }, [](std::int64_t) { return false; }},
        {"10d10>=8f<=2", [](std::int64_t) { return false; }, [](std::int64_t) { return false; },
         [](std::int64_t f) { return f <= 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        model.SeedExpressionDice(17);
        model.UseExpression(Parsed(c.text));
        int marked = 0;
        for (int roll = 0; roll < 20; ++roll) {
            model.RebuildRoll();
            for (int i = 0; i < model.ShownDice(); ++i) {
                const DieLook look = model.Look(i);
                const QString name = model.DieName(i);
                EXPECT_EQ(look.critSuccess, c.critSuccess(look.face)) << look.face;
                EXPECT_EQ(look.critFailure, c.critFailure(look.face)) << look.face;
                EXPECT_EQ(look.failure, c.failure(look.face)) << look.face;
                EXPECT_EQ(name.contains(QStringLiteral(", クリティカル")), look.critSuccess);
                EXPECT_EQ(name.contains(QStringLiteral(", ファンブル")), look.critFailure);
                EXPECT_EQ(name.contains(QStringLiteral(", 失敗")), look.failure);
                marked += look.critSuccess + look.critFailure + look.failure;
            }
        }
        EXPECT_GT(marked, 0);
    }
}

TEST_F(DiceModelTest, AnExpressionStopsOnceAfterItsRollOut) {
    Use(1, 6, 2);
    model.UseExpression(Parsed("2d6"));
    model.Press();
    model.Tick();
    model.Release();
    for (int k = 0; k < 11; ++k) model.Tick();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(timer.IsOn());
    EXPECT_EQ(model.LastRecord().time, 3723) << "the history's time of the stop";
}

}  // namespace
}  // namespace velmora::ui
