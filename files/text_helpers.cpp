// SPDX-License-Identifier: MIT
#include "files/text_helpers.h"

#include <algorithm>
#include <limits>
#include <string>

namespace velmora::files {

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

QString TrimSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

std::int16_t ToInteger(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlank(text[i])) ++i;

    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }

    // Whole part, saturated well above the 16-bit range so long digit runs cannot overflow.
    constexpr std::int32_t kSaturated = 1'000'000;
    std::int32_t whole = 0;
    int digits = 0;
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    while (isDigit(i)) {
        whole = std::min(kSaturated, whole * 10 + (text[i].unicode() - u'0'));
        ++digits;
        ++i;
    }

    // Fraction: only its first digit and whether anything non-zero follows decide the rounding.
    int firstFraction = 0;
    bool restNonZero = false;
    if (i < n && text[i] == u'.') {
        ++i;
        if (isDigit(i)) {
            firstFraction = text[i].unicode() - u'0';
            ++digits;
            ++i;
        }
        while (isDigit(i)) {
            restNonZero = restNonZero || text[i] != u'0';
            ++i;
        }
    }
    if (digits == 0) return 0;

    while (i < n && IsBlank(text[i])) ++i;
    if (i != n) return 0;

    // Round half to even on the magnitude; the rule is symmetric, so the sign comes after.
    const bool aboveHalf = firstFraction > 5 || (firstFraction == 5 && restNonZero);
    const bool exactHalf = firstFraction == 5 && !restNonZero;
    if (aboveHalf || (exactHalf && whole % 2 == 1)) ++whole;

    const std::int32_t value = negative ? -whole : whole;
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        return 0;
    }
    return static_cast<std::int16_t>(value);
}

void SplitText(const QString& text, QChar sep, std::vector<QString>& parts, std::int16_t& count) {
    // Positions count from 1 and are 16-bit, as is count.
    constexpr qsizetype kMaxPosition = std::numeric_limits<std::int16_t>::max();
    auto find = [&](qsizetype last) -> qsizetype {
        const qsizetype index = text.indexOf(sep, last);  // 0-based from position last + 1
        if (index < 0) return 0;
        if (index + 1 > kMaxPosition) throw SplitError("separator beyond position 32767");
        return index + 1;
    };
    auto store = [&](qsizetype from, qsizetype to) {  // positions from..to-1, 1-based
        if (static_cast<std::size_t>(count) >= parts.size()) {
            throw SplitError("no slot for piece " + std::to_string(count));
        }
        parts[static_cast<std::size_t>(count)] = text.mid(from - 1, to - from);
        if (count == std::numeric_limits<std::int16_t>::max()) {
            throw SplitError("more than 32767 pieces");
        }
        ++count;
    };

    count = 0;
    qsizetype last = 0;
    qsizetype pos = find(last);
    while (pos != 0) {
        store(last + 1, pos);
        last = pos;
        pos = find(last);
    }
    store(last + 1, text.size() + 1);
}

}  // namespace velmora::files
