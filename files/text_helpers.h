// SPDX-License-Identifier: MIT
#pragma once
// The text helpers of the settings file reader and the windows: trimming, numbers, splitting.

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace velmora::files {

// Removes the ordinary spaces (U+0020) at both ends; other blanks stay.
QString TrimSpaces(const QString& text);

// The 16-bit integer written in text, halves rounded to even; 0 when there is none. Never fails.
// Accepted: blanks (space, tab), an optional '-' or '+', decimal digits with an optional fraction
// ("5.", ".5" and "5.25" too), blanks. Exact: "2.5" is 2, "3.5" is 4, "-32768.5" is -32768.
// 0 for everything else: a result outside -32768..32767, exponents ("1e1"), hexadecimal,
// thousands separators, full-width digits or spaces, a blank after the sign, other whitespace.
std::int16_t ToInteger(const QString& text);

// SplitText ran out of slots (or met a separator beyond position 32767).
class SplitError : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

// Cuts text at every sep into parts[0..count-1]; slots from count on keep their content. Throws
// SplitError before storing a piece that has no slot; pieces stored before stay. Positions count
// UTF-16 code units.
void SplitText(const QString& text, QChar sep, std::vector<QString>& parts, std::int16_t& count);

}  // namespace velmora::files
