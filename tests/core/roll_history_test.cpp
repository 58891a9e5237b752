// SPDX-License-Identifier: MIT
#include "core/roll_history.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace velmora {
namespace {

RollRecord Record(std::int64_t second, std::initializer_list<int> faces,
                  std::initializer_list<int> locked = {}) {
    FaceArray array{};
    int total = 0;
    int i = 0;
    for (int f : faces) {
        array[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(f);
        total += f;
    }
    DiceLocks locks;
    for (int die : locked) locks.Set(die, true);
    return MakeRecord(second, array, locks, i, total, {0, 20});
}

notation::RollResult Rolled(const char* text, std::uint64_t seed) {
    const notation::ParseResult parsed = notation::Parse(text);
    EXPECT_TRUE(parsed) << text;
    notation::DiceRng dice(seed);
    return notation::Roll(*parsed.expression, dice);
}

TEST(RollRecord, TextGivesTimeFacesLockedDiceInBracketsAndTotal) {
    const struct {
        RollRecord record;
        const char* text;
    } cases[] = {
        {Record(0, {3, 4}), "00:00:00 3, 4 = 7"},
        {Record(13 * 3600 + 5 * 60 + 9, {3, 4, 6}, {1}), "13:05:09 3, [4], 6 = 13"},
        {Record(86399, {20, 0}, {0, 1}), "23:59:59 [20], [0] = 20"},
        {Record(86400 * 365 + 45, {}), "00:00:45  = 0"},  // the time of day of any day
    };
    for (const auto& c : cases) EXPECT_EQ(FormatRecord(c.record), c.text);
}

TEST(RollRecord, KeepsOnlyTheDiceInUse) {
    FaceArray faces{};
    faces.fill(5);
    DiceLocks locks;
    locks.Set(2, true);  // beyond the two dice in use
    const RollRecord two = MakeRecord(0, faces, locks, 2, 10, {1, 6});
    EXPECT_EQ(FormatRecord(two), "00:00:00 5, 5 = 10");
    EXPECT_EQ(MakeRecord(0, faces, locks, 500, 0, {1, 6}).Table()->count, 100);
    EXPECT_EQ(MakeRecord(0, faces, locks, -3, 0, {1, 6}).Table()->count, 0);
}

TEST(RollRecord, AnExpressionKeepsItsTextFormItsCommentAndItsWholeTotal) {
    const struct {
        const char* expression;
        const char* named;    // what the text form writes before the dice
        const char* written;  // what rolls it again
        const char* dice;     // how its dice begin
    } cases[] = {
        {"4d6kh3", "4d6kh3: ", "4d6kh3", "5, 3, 6, (1)"},
        {"2d6 + 3", "2d6+3: ", "2d6+3", "{"},
        {"1d1000000*1d1000000", "1d1000000*1d1000000: ", "1d1000000*1d1000000", "{"},
        {"-1d6", "-1d6: ", "-1d6", "-{"},
        // A comment names the roll first; the dice are still only the dice.
        {"1d20+5 # attack", "attack: 1d20+5: ", "1d20+5 # attack", "{"},
        {"3d8+2 # damage", "damage: 3d8+2: ", "3d8+2 # damage", "{"},
        {"1d20 # to hit: AC 15", "to hit: AC 15: 1d20: ", "1d20 # to hit: AC 15", ""},
        {"1d6[a,\"b\"]+1 # he said \"hi\", ok",
         "he said \"hi\", ok: 1d6[a,\"b\"]+1: ", "1d6[a,\"b\"]+1 # he said \"hi\", ok", "{"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        const notation::RollResult roll = Rolled(c.expression, 1315);
        const RollRecord record = MakeRecord(3723, roll);
        ASSERT_NE(record.Expression(), nullptr);
        EXPECT_EQ(record.Table(), nullptr);
        EXPECT_EQ(record.Total(), roll.total);
        EXPECT_EQ(FormatResult(record), roll.Text());
        EXPECT_EQ(FormatCopy(record), roll.Text());
        EXPECT_EQ(FormatRecord(record), "01:02:03 " + roll.Text());
        EXPECT_EQ(FormatExpression(record), c.written);
        EXPECT_EQ(
            std::string(c.named) + FormatDice(record) + " = " + std::to_string(record.Total()),
            roll.Text());
        EXPECT_EQ(std::string(c.named) + FormatDice(record), record.Expression()->Named());
        EXPECT_EQ(FormatDice(record).rfind(c.dice, 0), 0u) << FormatDice(record);
        // What rolls it again is the same expression, its comment too.
        const notation::ParseResult again = notation::Parse(FormatExpression(record));
        ASSERT_TRUE(again);
        EXPECT_EQ(again.expression->Source(), roll.expression->Source());
        EXPECT_EQ(again.expression->Comment(), roll.expression->Comment());
    }
    EXPECT_GT(MakeRecord(0, Rolled("1d1000000*1d1000000", 1315)).Total(), 1LL << 32);
}

TEST(RollRecord, TheTablesExpressionIsItsDiceAndRange) {
    FaceArray faces{};
    EXPECT_EQ(FormatExpression(MakeRecord(0, faces, DiceLocks(), 2, 0, {1, 6})), "2d[1..6]");
    EXPECT_EQ(FormatExpression(MakeRecord(0, faces, DiceLocks(), 100, 0, {0, 20})), "100d[0..20]");
}

TEST(RollRecord, IsoTimeGivesTheDayAndTheTimeOfDay) {
    const struct {
        std::int64_t time;
        const char* iso;
        const char* time_of_day;
    } cases[] = {
        {0, "1970-01-01T00:00:00", "00:00:00"},
        {86399, "1970-01-01T23:59:59", "23:59:59"},
        {951782400, "2000-02-29T00:00:00", "00:00:00"},   // a leap day
        {1798761599, "2026-12-31T23:59:59", "23:59:59"},  // the last second of a year
        {-1, "1969-12-31T23:59:59", "23:59:59"},          // before 1970
        {4102444800 + 13 * 3600 + 5 * 60 + 9, "2100-01-01T13:05:09", "13:05:09"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatIsoTime(c.time), c.iso) << c.time;
        EXPECT_EQ(FormatTime(c.time), c.time_of_day) << c.time;
    }
    // A damaged history may hold any time: the time of day still lies within the day.
    EXPECT_EQ(FormatTime(std::numeric_limits<std::int64_t>::min()), "08:29:52");
    EXPECT_EQ(FormatTime(std::numeric_limits<std::int64_t>::max()), "15:30:07");
}

TEST(FormatResult, FacesInDieOrderThenTheTotal) {
    FaceArray faces{};
    faces[0] = 3;
    faces[1] = 12;
    faces[2] = 1;
    EXPECT_EQ(FormatResult(faces, 2, 15), "3, 12 = 15");
    EXPECT_EQ(FormatResult(faces, 1, 3), "3 = 3");
    EXPECT_EQ(FormatResult(faces, 0, 0), " = 0");
    EXPECT_EQ(FormatResult(faces, 101, 0).size(), FormatResult(faces, 100, 0).size());
}

TEST(RollHistory, NewestFirstAndTheOldestDroppedWhenFull) {
    RollHistory history(3);
    for (int second = 1; second <= 3; ++second) EXPECT_FALSE(history.Add(Record(second, {1})));
    EXPECT_EQ(history.Size(), 3u);
    EXPECT_EQ(history.Newest(0).time, 3);
    EXPECT_EQ(history.Newest(2).time, 1);
    // Round the ring more than once.
    for (int second = 4; second <= 8; ++second) EXPECT_TRUE(history.Add(Record(second, {1})));
    ASSERT_EQ(history.Size(), 3u);
    EXPECT_EQ(history.Newest(0).time, 8);
    EXPECT_EQ(history.Newest(1).time, 7);
    EXPECT_EQ(history.Newest(2).time, 6);
}

TEST(RollHistory, KeepsTenThousandRecordsInBoundedMemory) {
    RollHistory history;
    const std::size_t capacity = RollHistory::kCapacity;
    EXPECT_EQ(capacity, 10'000u);
    for (std::size_t n = 0; n < capacity + 25; ++n) {
        history.Add(Record(static_cast<std::int32_t>(n % 86400), {6, 6, 6}));
    }
    EXPECT_EQ(history.Size(), capacity);
    EXPECT_EQ(history.Newest(0).time, static_cast<std::int64_t>(capacity + 24));
    EXPECT_EQ(history.Newest(capacity - 1).time, 25);
}

}  // namespace
}  // namespace velmora
