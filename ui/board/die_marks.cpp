// SPDX-License-Identifier: MIT
#include "ui/board/die_marks.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/board/lock_mark.h"

namespace velmora::ui {

namespace {

QColor Opaque(QRgb rgb) {
    return QColor::fromRgb(rgb | 0xff000000u);
}

// True when no pixel of the face that the marks keep lies in rect.
bool Free(const QImage& picture, const QRect& rect) {
    const QRect inside = rect.intersected(picture.rect());
    if (inside != rect) return false;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (LockMarkKeeps(line[x])) return false;
        }
    }
    return true;
}

// A four-pointed star, a fifth of the side, in the first free place of the face: the top left
// corner, then the middles of the top and the left edge, then the bottom left corner, else the
// very corner. Never so small that it blurs away.
void PaintSpark(QPainter& painter, const QImage& face, qreal ratio) {
    const int side = std::min(face.width(), face.height());
    const qreal r = std::max(side * 0.1, 3.0 * ratio);
    const qreal near = std::max(side * 0.22, r + ratio);
    const QPointF places[] = {
        {near, near}, {side / 2.0, near}, {near, side / 2.0}, {near, side - near}};
    // A full face leaves the very corner, across the rounded outline, which stays whole.
    QPointF c(r + ratio, r + ratio);
    for (const QPointF& at : places) {
        const QRect box = QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r).toAlignedRect();
        if (Free(face, box)) {
            c = at;
            break;
        }
    }
    const qreal waist = std::max(r * 0.3, ratio);
    QPainterPath star;
    star.moveTo(c.x(), c.y() - r);
    star.lineTo(c.x() + waist, c.y() - waist);
    star.lineTo(c.x() + r, c.y());
    star.lineTo(c.x() + waist, c.y() + waist);
    star.lineTo(c.x(), c.y() + r);
    star.lineTo(c.x() - waist, c.y() + waist);
    star.lineTo(c.x() - r, c.y());
    star.lineTo(c.x() - waist, c.y() - waist);
    star.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Opaque(kSparkColour));
    painter.drawPath(star);
}

}  // namespace

QImage MarkDie(const QImage& picture, DieMarks marks, qreal devicePixelRatio) {
    if (picture.isNull() || !marks.Any()) return picture;
    const QImage original = picture.convertToFormat(QImage::Format_ARGB32);
    QImage marked = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int side = std::min(marked.width(), marked.height());
    const qreal stroke = std::max<qreal>(
        1.0, std::round(std::max<qreal>(1.5, side / devicePixelRatio / 16) * devicePixelRatio));
    // The marks are drawn apart and laid only where the picture lets them.
    QImage overlay(marked.size(), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    {
        QPainter painter(&overlay);
        painter.setRenderHint(QPainter::Antialiasing);
        if (marks.ring) {
            painter.setPen(QPen(Opaque(kSuccessColour), stroke));
            painter.setBrush(Qt::NoBrush);
            const qreal inset = side * 0.14 + stroke / 2;
            painter.drawEllipse(QRectF(inset, inset, side - 2 * inset, side - 2 * inset));
        }
        if (marks.spark) PaintSpark(painter, original, devicePixelRatio);
        if (marks.dropped) {
            painter.setPen(QPen(Opaque(0x505050), stroke, Qt::SolidLine, Qt::RoundCap));
            const qreal inset = side * 0.12;
            painter.drawLine(QPointF(inset, inset), QPointF(side - inset, side - inset));
        }
    }
    for (int y = 0; y < marked.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(marked.scanLine(y));
        const auto* over = reinterpret_cast<const QRgb*>(overlay.constScanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(original.constScanLine(y));
        for (int x = 0; x < marked.width(); ++x) {
            if (LockMarkKeeps(in[x])) continue;
            QRgb d = out[x];
            if (marks.dropped && qAlpha(d) == 255) {
                // Greyed: the light face halfway to grey.
                d = qRgb((qRed(d) + qRed(kDroppedGrey)) / 2, (qGreen(d) + qGreen(kDroppedGrey)) / 2,
                         (qBlue(d) + qBlue(kDroppedGrey)) / 2);
            }
            const int a = qAlpha(over[x]);
            const int keep = 255 - a;
            out[x] = qRgba(qRed(over[x]) + qRed(d) * keep / 255,
                           qGreen(over[x]) + qGreen(d) * keep / 255,
                           qBlue(over[x]) + qBlue(d) * keep / 255, a + qAlpha(d) * keep / 255);
        }
    }
    if (picture.format() == QImage::Format_RGB32)
        marked = marked.convertToFormat(QImage::Format_RGB32);
    marked.setDevicePixelRatio(picture.devicePixelRatio());
    return marked;
}

}  // namespace velmora::ui
