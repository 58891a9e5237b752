// SPDX-License-Identifier: MIT
// ToInteger and SplitText on any text. ToInteger is checked against a plain reading of the forms
// it accepts, SplitText against the pieces joined back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "files/program_folder.h"
#include "files/text_helpers.h"

namespace {

using namespace velmora::files;

// Drives the text helpers with one fuzz input: its first byte picks how many slots SplitText gets,
// its second the separator, and the rest is the text handed to both checks. The checks keep no
// state between inputs, so a failing input reproduces alone. A broken rule ends in abort(), which
// the fuzzer records as a crash.
void CheckToInteger(const std::string& utf8, const QString& text) {
    const std::int16_t value = ToInteger(text);
    if (ToInteger(QString::number(value)) != value) std::abort();
    // Malformed UTF-8 changes on its way through QString, so the regex, which reads the bytes,
    // would then judge a different text from the one ToInteger saw.
    if (utf8.size() > 40 || text.toStdString() != utf8) return;  // keep the regex cheap

    static const std::regex kForm(R"([ \t]*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)[ \t]*)");
    if (!std::regex_match(utf8, kForm)) {
        if (value != 0) std::abort();
        return;
    }
    // Up to 18 significant digits a long double tells a half from its neighbours exactly.
    std::size_t digits = 0;
    for (char c : utf8) digits += (c >= '0' && c <= '9') ? 1 : 0;
    if (digits > 18) return;
    const long double rounded = std::nearbyint(std::strtold(utf8.c_str(), nullptr));  // to even
    // Halves go to the even neighbour before the range test: "2.5" expects 2, "-32768.5" expects
    // -32768, but "32767.5" becomes 32768 and so expects 0.
    const long double expected = (rounded < -32768.0L || rounded > 32767.0L) ? 0.0L : rounded;
    if (static_cast<long double>(value) != expected) std::abort();
}

void CheckSplitText(const QString& text, QChar sep, std::size_t slotCount) {
    const QString keep = QStringLiteral("keep");
    std::vector<QString> parts(slotCount, keep);
    std::int16_t count = 0;
    const qsizetype separators = text.count(sep);
    try {
        SplitText(text, sep, parts, count);
    } catch (const SplitError&) {
        // A throw is accepted when the pieces outnumber the slots, or when a separator sits at
        // index 32767 or later. Two separators make three pieces, so three slots must do for a
        // short text.
        if (static_cast<std::size_t>(separators) + 1 <= slotCount &&
            text.lastIndexOf(sep) < 32767) {
            std::abort();
        }
        return;
    }
    if (count != separators + 1 || parts.size() != slotCount) std::abort();
    QStringList pieces;
    for (std::int16_t i = 0; i < count; ++i) pieces.append(parts[static_cast<std::size_t>(i)]);
    if (pieces.join(sep) != text) std::abort();
    for (std::size_t i = static_cast<std::size_t>(count); i < slotCount; ++i) {
        if (parts[i] != keep) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t slotCount = data[0] % 6;
    // An odd byte gives '=', an even one a character from 0 to 127.
    const QChar sep = (data[1] & 1) ? QChar(u'=') : QChar(static_cast<char16_t>(data[1] >> 1));
    const std::string utf8(reinterpret_cast<const char*>(data + 2), size - 2);
    const QString text = QString::fromStdString(utf8);

    CheckToInteger(utf8, text);
    CheckSplitText(text, sep, slotCount);
    (void)IsPortableName(text);
    if (TrimSpaces(text).startsWith(u' ') || TrimSpaces(text).endsWith(u' ')) std::abort();
    return 0;
}
