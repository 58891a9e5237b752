#include "roll_history.h"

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

std::string FormatRecord(const RollRecord& record) {
    const int s = std::clamp(record.secondOfDay, 0, 86399);
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d ", s / 3600, s / 60 % 60, s % 60);
    std::string text = time;
    for (int i = 0; i < record.count; ++i) {
        if (i > 0) text += ", ";
        const std::string face = std::to_string(record.faces[static_cast<std::size_t>(i)]);
        text += record.locked.Locked(i) ? "[" + face + "]" : face;
    }
    text += " = " + std::to_string(record.total);
    return text;
}

std::string FormatResult(const FaceArray& faces, int diceCount, int total) {
    std::string text;
    const int count = std::clamp(diceCount, 0, kDiceSlots);
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(faces[static_cast<std::size_t>(i)]);
    }
    text += " = " + std::to_string(total);
    return text;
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
    // Before the ring is full the newest is the last pushed; after, the one before next_.
    const std::size_t n = ring_.size();
    const std::size_t newest = ring_.size() < capacity_ ? n - 1 : (next_ + n - 1) % n;
    return ring_[(newest + n - i % n) % n];
}

}  // namespace velmora
