// SPDX-License-Identifier: MIT
#pragma once
// Code page 932 (Shift_JIS in its Windows form), the encoding of the settings files and of file
// names that come out of archives made on Windows.
//
// A byte that is no part of a character that reads and writes back as the same bytes is kept as
// a byte escape: the private-use character U+F700 + byte. Text decoded here therefore encodes
// back to exactly the bytes it came from, and the escapes show as a substitute (ShownText).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace velmora::files {

// The bytes of text: every character in its code page 932 form, every byte escape as its byte.
// Empty when a character has no code page 932 form that reads back as the same character (the
// encoder would write a substitute, or a one-way mapping such as U+F86F, written as 87 82 and
// read back as U+2116).
std::optional<QByteArray> EncodeCp932(const QString& text);

// True when text encodes and holds no byte escape: it can be written as a name on Windows.
bool IsCp932Text(const QString& text);

// The text of bytes. Never fails: bytes that are not a character, a lead byte at the end
// included, and the second of two code page 932 forms of one character, become byte escapes.
// Every ASCII byte that is not the second byte of a character ('=', CR and LF among them) stays
// the same character at the same place.
QString DecodeCp932(QByteArrayView bytes);

// True when c is a byte escape.
bool IsByteEscape(QChar c);

// text with every byte escape shown as U+FFFD, for lists and message texts.
QString ShownText(const QString& text);

// The text of a file name: unchanged for valid UTF-8, else the code page 932 reading with
// U+FFFD for the bytes that are no character. It never holds a byte escape it made itself, so
// nothing built from it can turn back into a byte the name does not hold.
QString NameOfFileBytes(QByteArrayView bytes);

}  // namespace velmora::files
