// SPDX-License-Identifier: MIT
#include "core/roll_history.h"

#include <algorithm>
#include <cstdio>

namespace velmora {

RollRecord MakeRecord(std::int32_t secondOfDay, const FaceArray& faces, const DiceLocks& locks,
                      int diceCount, std::int16_t total) {
    RollRecord record;
    record.secondOfDay = secondOfDay;
    record.total = total;
    record.count = static_cast<std::uint8_t>(std::clamp(diceCount, 0, kDiceSlots));
    record.faces = faces;
    for (int i = 0; i < record.count; ++i) record.locked.Set(i, locks.Locked(i));
    return record;
}

namespace {

// The first count faces joined by ", ", a locked die in brackets when locks are given.
std::string JoinFaces(const FaceArray& faces, int count, const DiceLocks* locks) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        const std::string face = std::to_string(faces[static_cast<std::size_t>(i)]);
        text += locks != nullptr && locks->Locked(i) ? "[" + face + "]" : face;
    }
    return text;
}

}  // namespace

std::string FormatTime(std::int32_t secondOfDay) {
    const int s = std::clamp(secondOfDay, 0, 86399);
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return time;
}

std::string FormatFaces(const RollRecord& record) {
    return JoinFaces(record.faces, record.count, &record.locked);
}

std::string FormatRecord(const RollRecord& record) {
    return FormatTime(record.secondOfDay) + " " + FormatFaces(record) + " = " +
           std::to_string(record.total);
}

std::string FormatResult(const FaceArray& faces, int diceCount, int total) {
    return JoinFaces(faces, std::clamp(diceCount, 0, kDiceSlots), nullptr) + " = " +
           std::to_string(total);
}

bool RollHistory::Add(const RollRecord& record) {
    if (capacity_ == 0) return false;
    if (ring_.size() < capacity_) {
        if (ring_.empty()) ring_.reserve(capacity_);
        ring_.push_back(record);
        return false;
    }
    ring_[next_] = record;
    next_ = (next_ + 1) % capacity_;
    return true;
}

const RollRecord& RollHistory::Newest(std::size_t i) const {
    // next_ stays 0 until the ring is full, so the newest record always stands just before it.
    const std::size_t n = ring_.size();
    return ring_[(next_ + n - 1 - i % n) % n];
}

}  // namespace velmora
