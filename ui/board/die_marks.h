// SPDX-License-Identifier: MIT
#pragma once
// The marks of an expression's dice: dropped (greyed and struck through), added by an explosion
// (a spark) and a success (a ring). Like the lock mark, none covers a dark pixel of the face.

#include <QtGui/qrgb.h>

#include <QImage>

namespace velmora::ui {

inline constexpr QRgb kDroppedGrey = 0x9a9a9a;
inline constexpr QRgb kSparkColour = 0xe07000;
inline constexpr QRgb kSuccessColour = 0x1a8a2a;

struct DieMarks {
    bool dropped = false;
    bool spark = false;
    bool ring = false;
    bool Any() const { return dropped || spark || ring; }
};

// The picture with its marks: a dropped die's light pixels turn grey and a stroke runs from its
// top left to its bottom right corner; a spark stands in the top left corner; a ring runs inside
// the outline. Every mark is laid only over pixels LockMarkKeeps lets go, so the pips, digits and
// outline stay whole. No mark, or a null picture, gives the picture itself.
QImage MarkDie(const QImage& picture, DieMarks marks, qreal devicePixelRatio);

}  // namespace velmora::ui
