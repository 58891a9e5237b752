// SPDX-License-Identifier: MIT
#pragma once
// The dice of an expression drawn as their kind: the shape of each kind, the colours of the dice
// terms and the number on each face, all drawn at the device's own pixels.

#include <QtGui/qrgb.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <span>

#include "ui/board/die_look.h"

namespace velmora::ui {

// The colours of the dice terms, one per term in turn: Okabe and Ito's eight, which stay apart
// for the common kinds of colour blindness.
std::span<const QRgb> TermPalette();
// The colour of a term's palette index, counted round the palette.
QColor TermColour(int colour);
// WCAG's contrast ratio of two opaque colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// Black or white, whichever stands out more against fill: the colour of the numbers.
QColor LabelColour(const QColor& fill);
// The grey as light as colour (the same relative luminance), for a dropped die: its number keeps
// its contrast.
QColor GreyOf(const QColor& colour);

// Where a die is drawn: the die's side in logical pixels, the device pixel ratio, the board's
// background and the board's font, whose family sets the numbers.
struct DieCanvas {
    int side = 32;
    qreal ratio = 1.0;
    QColor background = QColor(0xef, 0xef, 0xef);
    QFont font;
    QString fontKey;  // font.key(), where the caller keeps it; else taken from font
    // The picture's side in device pixels.
    int Pixels() const;
};

// The outline of a die of this kind standing in box, in the box's pixels: d4 a triangle, d8 a
// diamond, d10 a kite, d12 a pentagon, d20 a hexagon, d% a disc, the others a rounded square.
QPainterPath DieOutline(DieKind kind, const QRectF& box);
// The lines of the faces round the one on top (d10 and d20 from mid-sized dice up), which no
// number crosses, each stopping clear pixels short of the outline; empty for the other kinds.
QPainterPath DieFacets(DieKind kind, const QRectF& box, qreal clear = 0);
// Where the number may stand in the die: inside its outline, clear of its facet lines.
QPainterPath LabelArea(DieKind kind, const QRectF& box);

// A die drawn without its marks, and what of it the marks leave alone.
struct DrawnDie {
    QImage picture;  // Pixels() square, opaque on the background, in device pixels
    // Format_Alpha8, nonzero where a pip, digit or sign lies or beside one: no mark covers it.
    QImage kept;
    QImage shape;             // Format_Alpha8: how much of each pixel the die covers
    QRectF body;              // where the die's shape stands in the picture
    QColor fill = Qt::white;  // the colour of its face
    QPainterPath outline;     // its outline there (empty for a settings' face picture)
};

// Draws the die a look shows on the canvas: a settings' face picture (face, for the Picture kind:
// the face's picture as loaded) or the kind's shape in its term's colour with its number. A die
// with a ring or badges stands smaller, inside them; a dropped one is grey, as is one of a
// member its roll group dropped. Marks are
// MarkDie's.
DrawnDie DrawDieBody(const DieLook& look, const DieCanvas& canvas, const QImage& face = {});

}  // namespace velmora::ui
