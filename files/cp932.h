#pragma once
// Code page 932 (Shift_JIS in its Windows form), the encoding of the settings files.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace velmora::files {

// The bytes of text, or empty when any character has no exact code page 932 form. The encoder
// would write a substitute and only raise a flag; a decode back catches the one-way mappings
// that raise none (U+F86F is written as 87 82, which reads back as U+2116).
std::optional<QByteArray> EncodeCp932(const QString& text);

// True when EncodeCp932 gives bytes.
bool IsCp932Text(const QString& text);

// The text of bytes; empty only when this Qt has no code page 932 converter. A byte sequence that
// is not code page 932, a lead byte at the end included, becomes a substitute character (U+FFFD
// or U+001A); nothing is dropped and every ASCII byte ('=' among them) stays where it is.
std::optional<QString> DecodeCp932(QByteArrayView bytes);

}  // namespace velmora::files
