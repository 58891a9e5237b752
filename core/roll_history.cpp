// SPDX-License-Identifier: MIT
#include "core/roll_history.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <utility>

#include "core/quotient.h"

namespace velmora {

std::int64_t RollRecord::Total() const {
    if (const ExpressionRoll* expression = Expression()) return expression->total;
    return Table()->total;
}

RollRecord MakeRecord(std::int64_t time, const FaceArray& faces, const DiceLocks& locks,
                      int diceCount, int total, FaceRange drawn) {
    TableRoll table;
    table.count = static_cast<std::uint8_t>(std::clamp(diceCount, 0, kDiceSlots));
    table.faces = faces;
    for (int i = 0; i < table.count; ++i) table.locked.Set(i, locks.Locked(i));
    table.total = total;
    table.low = static_cast<std::int8_t>(std::clamp(drawn.low, -1, kFaceValues));
    table.high = static_cast<std::int8_t>(std::clamp(drawn.high, -1, kFaceValues));
    return {time, table};
}

namespace {

// The text form names the roll as "COMMENT: SOURCE: " (without a comment "SOURCE: ") before its
// dice and ends in " = TOTAL"; the dice are what stands between. A text of another shape is
// kept whole as the dice.
ExpressionRoll OfText(const notation::RollResult& roll) {
    const notation::Expression& expression = *roll.expression;
    ExpressionRoll kept{expression, roll.Text(), 0, 0, roll.total};
    std::string head = expression.Source() + ": ";
    if (!expression.Comment().empty()) head = expression.Comment() + ": " + head;
    const std::string tail = " = " + std::to_string(roll.total);
    const std::string_view text = kept.text;
    const bool shaped =
        text.size() >= head.size() + tail.size() && text.starts_with(head) && text.ends_with(tail);
    kept.diceAt = static_cast<std::uint32_t>(shaped ? head.size() : 0);
    kept.diceEnd = static_cast<std::uint32_t>(shaped ? text.size() - tail.size() : text.size());
    return kept;
}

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

// Whole days and the second within the day, for times before 1970 too.
std::pair<std::int64_t, int> DaysAndSecond(std::int64_t time) {
    constexpr std::int64_t kDay = 86400;
    const std::int64_t days = notation::FloorDiv(time, kDay);
    // Unsigned: the first second of the earliest day lies below the least int64.
    const std::uint64_t second =
        static_cast<std::uint64_t>(time) - static_cast<std::uint64_t>(days) * std::uint64_t{kDay};
    return {days, static_cast<int>(second)};
}

}  // namespace

std::string_view ExpressionRoll::Dice() const {
    return std::string_view(text).substr(diceAt, diceEnd - diceAt);
}

std::string_view ExpressionRoll::Named() const {
    return std::string_view(text).substr(0, diceEnd);
}

RollRecord MakeRecord(std::int64_t time, const notation::RollResult& roll) {
    return {time, OfText(roll)};
}

std::string FormatTime(std::int64_t time) {
    const int s = DaysAndSecond(time).second;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return text;
}

std::string FormatIsoTime(std::int64_t time) {
    const auto [days, s] = DaysAndSecond(time);
    const std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{static_cast<int>(days)}}};
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), s / 3600,
                  s / 60 % 60, s % 60);
    return text;
}

std::string FormatDice(const RollRecord& record) {
    if (const ExpressionRoll* expression = record.Expression()) {
        return std::string(expression->Dice());
    }
    const TableRoll& table = *record.Table();
    return JoinFaces(table.faces, table.count, &table.locked);
}

std::string FormatExpression(const RollRecord& record) {
    if (const ExpressionRoll* expression = record.Expression()) {
        const notation::Expression& e = expression->expression;
        return e.Comment().empty() ? e.Source() : e.Source() + " # " + e.Comment();
    }
    const TableRoll& table = *record.Table();
    return std::to_string(table.count) + "d[" + std::to_string(table.low) + ".." +
           std::to_string(table.high) + "]";
}

std::string FormatResult(const RollRecord& record) {
    if (const ExpressionRoll* expression = record.Expression()) return expression->text;
    return FormatDice(record) + " = " + std::to_string(record.Total());
}

std::string FormatRecord(const RollRecord& record) {
    return FormatTime(record.time) + " " + FormatResult(record);
}

std::string FormatCopy(const RollRecord& record) {
    if (const TableRoll* table = record.Table()) {
        return FormatResult(table->faces, table->count, table->total);
    }
    return FormatResult(record);
}

std::string CsvLine(std::initializer_list<std::string_view> fields) {
    std::string line;
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first) line += ',';
        first = false;
        if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
            line += field;
            continue;
        }
        line += '"';
        for (const char c : field) {
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    }
    return line + "\r\n";
}

std::string FormatResult(const FaceArray& faces, int diceCount, int total) {
    return JoinFaces(faces, std::clamp(diceCount, 0, kDiceSlots), nullptr) + " = " +
           std::to_string(total);
}

bool RollHistory::Add(RollRecord record) {
    if (capacity_ == 0) return false;
    if (ring_.size() < capacity_) {
        if (ring_.empty()) ring_.reserve(capacity_);
        ring_.push_back(std::move(record));
        return false;
    }
    ring_[next_] = std::move(record);
    next_ = (next_ + 1) % capacity_;
    return true;
}

const RollRecord& RollHistory::Newest(std::size_t i) const {
    // next_ stays 0 until the ring is full, so the newest record always stands just before it.
    const std::size_t n = ring_.size();
    return ring_[(next_ + n - 1 - i % n) % n];
}

std::size_t RollHistory::Bytes() const {
    std::size_t bytes = ring_.capacity() * sizeof(RollRecord);
    for (const RollRecord& record : ring_) {
        if (const ExpressionRoll* expression = record.Expression()) {
            bytes += expression->text.capacity();
        }
    }
    return bytes;
}

}  // namespace velmora
