// SPDX-License-Identifier: MIT
#include "core/roll_history.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

RollRecord Record(std::int32_t second, std::initializer_list<int> faces,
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
    return MakeRecord(second, array, locks, i, static_cast<std::int16_t>(total));
}

TEST(RollRecord, TextGivesTimeFacesLockedDiceInBracketsAndTotal) {
    const struct {
        RollRecord record;
        const char* text;
    } cases[] = {
        {Record(0, {3, 4}), "00:00:00 3, 4 = 7"},
        {Record(13 * 3600 + 5 * 60 + 9, {3, 4, 6}, {1}), "13:05:09 3, [4], 6 = 13"},
        {Record(86399, {20, 0}, {0, 1}), "23:59:59 [20], [0] = 20"},
        {Record(45, {}), "00:00:45  = 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatRecord(c.record), c.text);
}

TEST(RollRecord, KeepsOnlyTheDiceInUse) {
    FaceArray faces{};
    faces.fill(5);
    DiceLocks locks;
    locks.Set(2, true);  // beyond the two dice in use
    const RollRecord two = MakeRecord(0, faces, locks, 2, 10);
    EXPECT_EQ(FormatRecord(two), "00:00:00 5, 5 = 10");
    EXPECT_EQ(MakeRecord(0, faces, locks, 500, 0).count, 100);
    EXPECT_EQ(MakeRecord(0, faces, locks, -3, 0).count, 0);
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
    EXPECT_EQ(history.Newest(0).secondOfDay, 3);
    EXPECT_EQ(history.Newest(2).secondOfDay, 1);
    // Round the ring more than once.
    for (int second = 4; second <= 8; ++second) EXPECT_TRUE(history.Add(Record(second, {1})));
    ASSERT_EQ(history.Size(), 3u);
    EXPECT_EQ(history.Newest(0).secondOfDay, 8);
    EXPECT_EQ(history.Newest(1).secondOfDay, 7);
    EXPECT_EQ(history.Newest(2).secondOfDay, 6);
}

TEST(RollHistory, KeepsTenThousandRecordsInBoundedMemory) {
    RollHistory history;
    const std::size_t capacity = RollHistory::kCapacity;
    EXPECT_EQ(capacity, 10'000u);
    for (std::size_t n = 0; n < capacity + 25; ++n) {
        history.Add(Record(static_cast<std::int32_t>(n % 86400), {6, 6, 6}));
    }
    EXPECT_EQ(history.Size(), capacity);
    EXPECT_EQ(history.Newest(0).secondOfDay, static_cast<std::int32_t>(capacity + 24));
    EXPECT_EQ(history.Newest(capacity - 1).secondOfDay, 25);
}

}  // namespace
}  // namespace velmora
