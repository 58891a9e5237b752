#include "cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace velmora::files {

namespace {

// Qt (with ICU) knows code page 932 under this name; "～" is 81 60 and "①" 87 40.
constexpr const char* kCodec = "Shift_JIS";

}  // namespace

std::optional<QByteArray> EncodeCp932(const QString& text) {
    QStringEncoder encoder(kCodec, QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    QStringDecoder decoder(kCodec, QStringConverter::Flag::Stateless);
    const QString back = decoder.decode(bytes);
    if (decoder.hasError() || back != text) return std::nullopt;
    return bytes;
}

bool IsCp932Text(const QString& text) {
    return EncodeCp932(text).has_value();
}

std::optional<QString> DecodeCp932(QByteArrayView bytes) {
    QStringDecoder decoder(kCodec, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) return std::nullopt;
    // A stateless decoder drops a lead byte left at the end; a closing LF makes it a substitute.
    QByteArray closed;
    closed.reserve(bytes.size() + 1);
    closed.append(bytes);
    closed.append('\n');
    QString text = decoder.decode(closed);
    text.chop(1);
    return text;
}

}  // namespace velmora::files
