// SPDX-License-Identifier: MIT
#pragma once
// Names of parameterised cases that read well in ctest and are the same in every build.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace velmora::test {

// A case name for a text in UTF-8: runs of ASCII letters and digits as they are, every other
// character by a short name (Sp, Dot, Minus, ...) or its code point (UFF11), joined by
// underscores; "Empty" for no text. A byte that starts no UTF-8 character is X and its value.
// Decoded here: Qt's decoder makes such a byte U+FFFD, the name of a case of its own.
inline std::string TextCaseName(std::string_view text) {
    if (text.empty()) return "Empty";
    struct Named {
        char c;
        const char* name;
    };
    static constexpr Named kNamed[] = {
        {' ', "Sp"},    {'\t', "Tab"},     {'\n', "Lf"},   {'\r', "Cr"},     {'.', "Dot"},
        {'-', "Minus"}, {'+', "Plus"},     {'/', "Slash"}, {'\\', "Bslash"}, {':', "Colon"},
        {'*', "Star"},  {'?', "Question"}, {'"', "Quote"}, {'<', "Lt"},      {'>', "Gt"},
        {'|', "Bar"},   {',', "Comma"},    {'&', "Amp"},   {'=', "Eq"},      {'_', "Underscore"},
    };
    std::string name;
    const auto token = [&name](const std::string& t) {
        if (!name.empty()) name += '_';
        name += t;
    };
    const auto hex = [](const char* prefix, std::uint32_t value) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%s%X", prefix, static_cast<unsigned>(value));
        return std::string(buffer);
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= 'a' && byte <= 'z')) {
            std::string run;
            while (i < text.size() &&
                   ((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'Z') ||
                    (text[i] >= 'a' && text[i] <= 'z'))) {
                run += text[i++];
            }
            token(run);
            continue;
        }
        if (byte < 0x80) {
            std::string t = hex("U", byte);
            for (const Named& n : kNamed) {
                if (n.c == static_cast<char>(byte)) t = n.name;
            }
            token(t);
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 0;
        std::uint32_t code = length == 4 ? byte & 0x07u : length == 3 ? byte & 0x0fu : byte & 0x1fu;
        bool valid = length != 0 && byte < 0xf8 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xc0u) == 0x80u;
            code = (code << 6) | (next & 0x3fu);
        }
        if (valid) {
            token(hex("U", code));
            i += length;
        } else {
            token(hex("X", byte));
            ++i;
        }
    }
    return name;
}

}  // namespace velmora::test
