// SPDX-License-Identifier: MIT
#pragma once
// The rolls that came to a stop, newest first, in a bounded ring.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/roll.h"

namespace velmora {

// One stopped roll: when, the faces of the dice in use and which of them were locked.
struct RollRecord {
    std::int32_t secondOfDay = 0;  // local time, 0..86399
    std::int16_t total = 0;
    std::uint8_t count = 0;  // dice in use, 0..100
    FaceArray faces{};       // entries 0..count - 1
    DiceLocks locked;
    // Not 0 for the roll of a dice expression: its key in the store of the texts that the
    // history keeps beside the records. Such a record has no faces (count 0).
    std::uint32_t text = 0;
};

// Makes a record of the first diceCount dice (clamped to 0..100).
RollRecord MakeRecord(std::int32_t secondOfDay, const FaceArray& faces, const DiceLocks& locks,
                      int diceCount, std::int16_t total);

// "HH:MM:SS 3, [4], 6 = 13": the faces in die order, a locked die in brackets, then the total.
std::string FormatRecord(const RollRecord& record);
// The parts of that text: "HH:MM:SS" (the second clamped to 0..86399) and "3, [4], 6".
std::string FormatTime(std::int32_t secondOfDay);
std::string FormatFaces(const RollRecord& record);

// "3, 4, 6 = 13": the first diceCount faces (clamped to 0..100) and the total.
std::string FormatResult(const FaceArray& faces, int diceCount, int total);

// Keeps the newest `capacity` records; adding to a full history drops the oldest. Fixed-size
// records in one block reserved at the first add, so memory stays bounded whatever is rolled.
class RollHistory {
  public:
    static constexpr std::size_t kCapacity = 10'000;

    explicit RollHistory(std::size_t capacity = kCapacity) : capacity_(capacity) {}

    // True when the oldest record was dropped to make room.
    bool Add(const RollRecord& record);
    std::size_t Size() const { return ring_.size(); }
    std::size_t Capacity() const { return capacity_; }
    // Record i counted from the newest (0); i < Size().
    const RollRecord& Newest(std::size_t i) const;
    // Bytes held by the records, reserved room included.
    std::size_t Bytes() const { return ring_.capacity() * sizeof(RollRecord); }

  private:
    std::size_t capacity_;
    std::vector<RollRecord> ring_;
    std::size_t next_ = 0;  // where the next record goes once the ring is full
};

}  // namespace velmora
