// SPDX-License-Identifier: MIT
#pragma once
// The die face pictures: the 32 x 32 16-colour built-ins and the vector faces of the icon files.

#include <QtGui/qrgb.h>

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

namespace velmora::assets {

// The standard 16-colour VGA palette, index order 0 (black) to 15 (white).
const std::array<QRgb, 16>& Vga16Palette();

// Side of the built-in pictures in pixels.
inline constexpr int kBuiltInPixels = 32;

// The built-in picture of a face value: 32 x 32, Format_ARGB32, every opaque pixel one of the
// 16 palette colours, fully transparent outside the die. A white rounded square with a black
// outline; face 1 one red pip in the middle, faces 2 to 9 that many black pips, every other value
// (0, 10 to 20, anything out of range) the blank face.
QImage BuiltInFace(int face);

// The window icon and the version dialog's picture: the built-in face 6.
QImage DieSixPicture();

enum class FaceStyle { Pips, Number };

// Largest side RenderFace draws.
inline constexpr int kMaxRenderPixels = 1024;

// A face drawn at any size in the look of the built-ins, pixels x pixels, Format_ARGB32,
// transparent outside the die. The die is an antialiased vector shape; pips below 48 pixels and
// digits below 24 are set on whole pixels (digits from a 4 x 7 pixel font) to stay sharp. Pips
// draws the pips of faces 1 to 9 and the number of the other values, which have no pip layout;
// Number draws the digits of the face value. A face outside 0 to 20 gives the blank face; pixels
// outside 1 to kMaxRenderPixels a null image. Same output on every machine: no fonts are used.
QImage RenderFace(int face, FaceStyle style, int pixels);

// A face showing any whole number (a minus sign before a negative one) in the digits of
// RenderFace, made smaller where many digits must fit; the same sizes and format.
QImage RenderValue(std::int64_t value, int pixels);
// A fudge die's face: a minus for a face below 0, a plus above it, blank for 0.
QImage RenderFudge(int face, int pixels);
// The face with this text of digits, '-' and '+' (none: blank).
QImage RenderText(const QString& text, int pixels);

// The entry sizes of the shipped icon files, in the order they are written.
inline constexpr std::array<int, 8> kIconSizes{256, 128, 96, 64, 48, 32, 24, 16};

// The program's application icon, pixels x pixels, Format_ARGB32_Premultiplied, transparent
// around the dice: from 32 pixels up a five lying behind a six, below that the six alone (two
// dice would be too small to read). Pixels outside 1 to kMaxRenderPixels give a null image.
QImage ApplicationIcon(int pixels);

// The sizes of the application icon the desktop's icon theme gets.
inline constexpr std::array<int, 7> kApplicationIconSizes{16, 24, 32, 48, 64, 128, 256};

// The shipped icon file name of a face value without ".ico": "sai07" (Pips), "num12" (Number).
QString IconFileName(int face, FaceStyle style);

}  // namespace velmora::assets
