// SPDX-License-Identifier: MIT
#include "files/cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace velmora::files {

namespace {

// Qt (with ICU) knows code page 932 under this name; "～" is 81 60 and "①" 87 40.
constexpr const char* kCodec = "Shift_JIS";

constexpr char16_t kFirstEscape = 0xF700;

bool IsLeadByte(unsigned b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsTrailByte(unsigned b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Every byte sequence of code page 932 that Qt reads as one character and writes back as the
// same bytes, both ways. Kept as our own table because Qt's converter cannot say which bytes
// it has replaced, and byte-exact round trips need exactly that.
class Table {
  public:
    Table() {
        QStringDecoder decoder(kCodec, QStringConverter::Flag::Stateless);
        QStringEncoder encoder(kCodec, QStringConverter::Flag::Stateless);
        if (!decoder.isValid() || !encoder.isValid()) {
            for (unsigned b = 0; b < 0x80; ++b) Add(b, 1, static_cast<char16_t>(b));
            return;
        }
        // The error flags of Qt's converters stay set once raised, so a sequence counts by what
        // comes out: one real character, and the same bytes back.
        auto tryAdd = [&](unsigned code, int length) {
            QByteArray bytes;
            if (length == 2) bytes.append(static_cast<char>(code >> 8));
            bytes.append(static_cast<char>(code & 0xFF));
            const QString text = decoder.decode(bytes);
            if (text.size() != 1 || text[0] == QChar::ReplacementCharacter ||
                IsByteEscape(text[0]) || text[0].isSurrogate()) {
                return;
            }
            if (text[0] == u'\x1A' && bytes != "\x1A") return;  // the converter's own substitute
            if (encoder.encode(text) == bytes) Add(code, length, text[0].unicode());
        };
        for (unsigned b = 0; b < 0x100; ++b) {
            if (!IsLeadByte(b)) tryAdd(b, 1);
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(lead)) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (IsTrailByte(trail)) tryAdd(lead << 8 | trail, 2);
            }
        }
    }

    // The character of the bytes, or 0 with found false.
    bool Single(unsigned b, char16_t& c) const {
        c = single_[b];
        return singleFound_[b];
    }
    bool Double(unsigned code, char16_t& c) const {
        c = double_[code];
        return c != 0;
    }
    // 0 when c has no form; else length << 16 | bytes.
    std::uint32_t Reverse(char16_t c) const { return reverse_[c]; }

  private:
    void Add(unsigned code, int length, char16_t c) {
        if (reverse_[c] != 0) return;  // one form per character: the first, as the encoder chose
        if (length == 1) {
            single_[code] = c;
            singleFound_[code] = true;
        } else {
            double_[code] = c;
        }
        reverse_[c] = static_cast<std::uint32_t>(length) << 16 | code;
    }

    std::array<char16_t, 0x100> single_{};
    std::array<bool, 0x100> singleFound_{};
    std::array<char16_t, 0x10000> double_{};
    std::array<std::uint32_t, 0x10000> reverse_{};
};

const Table& TheTable() {
    static const auto table = std::make_unique<Table>();
    return *table;
}

QChar Escape(unsigned byte) {
    return QChar(static_cast<char16_t>(kFirstEscape + byte));
}

}  // namespace

bool IsByteEscape(QChar c) {
    return c.unicode() >= kFirstEscape && c.unicode() <= kFirstEscape + 0xFF;
}

namespace {

// Printable ASCII that every Shift_JIS reads as itself: JIS X 0201 differs only at 5C and 7E.
bool IsPlainAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() <= 0x7D && c.unicode() != 0x5C;
    });
}

}  // namespace

std::optional<QByteArray> EncodeCp932(const QString& text) {
    // The icon names of a start are plain ASCII: they need not wait for the whole table.
    if (IsPlainAscii(text)) return text.toLatin1();
    const Table& table = TheTable();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        if (IsByteEscape(c)) {
            bytes.append(static_cast<char>(c.unicode() - kFirstEscape));
            continue;
        }
        const std::uint32_t form = table.Reverse(c.unicode());
        if (form == 0) return std::nullopt;
        if ((form >> 16) == 2) bytes.append(static_cast<char>((form >> 8) & 0xFF));
        bytes.append(static_cast<char>(form & 0xFF));
    }
    return bytes;
}

bool IsCp932Text(const QString& text) {
    for (QChar c : text) {
        if (IsByteEscape(c)) return false;
    }
    return EncodeCp932(text).has_value();
}

QString DecodeCp932(QByteArrayView bytes) {
    const Table& table = TheTable();
    QString text;
    text.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char16_t c = 0;
        if (IsLeadByte(b) && i + 1 < n) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            if (table.Double(static_cast<unsigned>(b) << 8 | trail, c)) {
                text.append(QChar(c));
                i += 2;
                continue;
            }
        }
        text.append(table.Single(b, c) ? QChar(c) : Escape(b));
        ++i;
    }
    return text;
}

QString ShownText(const QString& text) {
    QString shown = text;
    for (QChar& c : shown) {
        if (IsByteEscape(c)) c = QChar::ReplacementCharacter;
    }
    return shown;
}

QString NameOfFileBytes(QByteArrayView bytes) {
    if (bytes.isValidUtf8()) return QString::fromUtf8(bytes);
    return ShownText(DecodeCp932(bytes));
}

}  // namespace velmora::files
