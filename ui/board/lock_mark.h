// SPDX-License-Identifier: MIT
#pragma once
// The mark of a locked die: a frame and, where it fits, a padlock, neither over a pip or digit.

#include <QtGui/qrgb.h>

#include <QImage>

namespace velmora::ui {

// The mark's colour.
inline constexpr QRgb kLockMarkColour = 0x0a5bd6;

// Whether the mark leaves this pixel as it is: dark pixels carry a face's pips, digits and outline.
bool LockMarkKeeps(QRgb pixel);

// The locked look of a die picture of device pixels at the given device pixel ratio: a frame a
// twelfth of the side wide (3 logical pixels at least) along the edges and a padlock in the
// first free place of the face, where no pixel kept by LockMarkKeeps lies under it or beside it.
// Both are drawn only over pixels LockMarkKeeps lets go, so every pip and digit stays whole. A
// die too small for a padlock, or a face with no room for one, carries the frame alone. A null
// picture gives a null picture.
QImage MarkLocked(const QImage& picture, qreal devicePixelRatio);

// Where MarkLocked puts the padlock in that picture, in device pixels; empty for the frame alone.
QRect LockPadlockPlace(const QImage& picture, qreal devicePixelRatio);

}  // namespace velmora::ui
