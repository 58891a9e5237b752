// SPDX-License-Identifier: MIT
#include "ui/board/lock_mark.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace velmora::ui {

namespace {

// A padlock shorter than this many device pixels would be a blob.
constexpr int kSmallestPadlock = 12;

// Wide enough to show inside a face's outline, which the frame leaves as it is.
int FrameWidth(int side, qreal ratio) {
    const qreal logical = side / ratio;
    return std::max(1, static_cast<int>(std::lround(std::max<qreal>(3.0, logical / 12.0) * ratio)));
}

// The padlock's sizes, largest first, as parts of the side: a smaller one fits beside digits.
constexpr double kPadlockHeights[] = {0.22, 0.19, 0.16};

QSize PadlockSize(int side, double part) {
    const int height = static_cast<int>(std::lround(side * part));
    return {static_cast<int>(std::lround(height * 0.8)), height};
}

// True when no kept pixel lies in rect or within grow pixels of it.
bool Free(const QImage& picture, const QRect& rect, int grow) {
    const QRect around = rect.adjusted(-grow, -grow, grow, grow).intersected(picture.rect());
    for (int y = around.top(); y <= around.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = around.left(); x <= around.right(); ++x) {
            if (LockMarkKeeps(line[x])) return false;
        }
    }
    return true;
}

void PaintPadlock(QPainter& painter, const QRect& place) {
    const QColor mark = QColor::fromRgb(kLockMarkColour);
    const qreal w = place.width();
    const qreal h = place.height();
    const qreal x = place.x();
    const qreal y = place.y();
    const qreal stroke = std::max<qreal>(1.5, w * 0.16);
    // The shackle: an arch over the upper part, its legs reaching into the body.
    const QRectF arch(x + w * 0.2 + stroke / 2, y + stroke / 2, w * 0.6 - stroke, h * 0.55);
    QPainterPath shackle;
    shackle.moveTo(arch.left(), y + h * 0.5);
    shackle.lineTo(arch.left(), arch.center().y());
    shackle.arcTo(arch, 180, -180);
    shackle.lineTo(arch.right(), y + h * 0.5);
    painter.setPen(QPen(mark, stroke, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shackle);
    // The body, with a light keyhole so the shape reads as a lock.
    const QRectF body(x, y + h * 0.45, w, h * 0.55);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark);
    painter.drawRoundedRect(body, w * 0.12, w * 0.12);
    painter.setBrush(Qt::white);
    const qreal hole = std::max<qreal>(1.0, w * 0.16);
    painter.drawEllipse(QPointF(body.center().x(), body.top() + body.height() * 0.42), hole / 2,
                        hole / 2);
}

}  // namespace

bool LockMarkKeeps(QRgb pixel) {
    // Generous, so that the soft edges of drawn pips and digits stay too.
    return qAlpha(pixel) > 0 && qGray(pixel) < 192;
}

QRect LockPadlockPlace(const QImage& picture, qreal devicePixelRatio) {
    if (picture.isNull()) return {};
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    const int side = std::min(pixels.width(), pixels.height());
    const int inset = FrameWidth(side, devicePixelRatio) + std::max(1, side / 64);
    // Clear of a rounded outline's corners.
    const int corner = inset + side / 32;
    const int grow = std::max(1, side / 48);
    for (const double part : kPadlockHeights) {
        const QSize size = PadlockSize(side, part);
        if (size.height() < kSmallestPadlock) break;
        const int left = inset;
        const int right = side - inset - size.width();
        const int top = inset;
        const int bottom = side - inset - size.height();
        const int cornerLeft = corner;
        const int cornerRight = side - corner - size.width();
        const int cornerTop = corner;
        const int cornerBottom = side - corner - size.height();
        const int midX = (side - size.width()) / 2;
        const int midY = (side - size.height()) / 2;
        // The top right corner first, where a badge is looked for; then the free middles of a
        // face, then the other corners.
        const QPoint places[] = {{cornerRight, cornerTop},
                                 {midX, top},
                                 {midX, midY},
                                 {midX, bottom},
                                 {cornerLeft, cornerTop},
                                 {cornerRight, cornerBottom},
                                 {cornerLeft, cornerBottom},
                                 {right, midY},
                                 {left, midY}};
        for (const QPoint at : places) {
            const QRect rect(at, size);
            if (Free(pixels, rect, grow)) return rect;
        }
    }
    return {};
}

QImage MarkLocked(const QImage& picture, qreal devicePixelRatio) {
    if (picture.isNull()) return {};
    QImage marked = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int side = std::min(marked.width(), marked.height());
    // The mark is drawn apart and laid only where the picture lets it.
    QImage overlay(marked.size(), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    {
        QPainter painter(&overlay);
        const int frame = FrameWidth(side, devicePixelRatio);
        const QColor mark = QColor::fromRgb(kLockMarkColour);
        painter.fillRect(0, 0, marked.width(), frame, mark);
        painter.fillRect(0, marked.height() - frame, marked.width(), frame, mark);
        painter.fillRect(0, 0, frame, marked.height(), mark);
        painter.fillRect(marked.width() - frame, 0, frame, marked.height(), mark);
        const QRect padlock = LockPadlockPlace(picture, devicePixelRatio);
        if (!padlock.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing);
            PaintPadlock(painter, padlock);
        }
    }
    const QImage original = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < marked.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(marked.scanLine(y));
        const auto* over = reinterpret_cast<const QRgb*>(overlay.constScanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(original.constScanLine(y));
        for (int x = 0; x < marked.width(); ++x) {
            const int a = qAlpha(over[x]);
            if (a == 0 || LockMarkKeeps(in[x])) continue;
            // Source over, premultiplied.
            const QRgb d = out[x];
            const int keep = 255 - a;
            out[x] = qRgba(qRed(over[x]) + qRed(d) * keep / 255,
                           qGreen(over[x]) + qGreen(d) * keep / 255,
                           qBlue(over[x]) + qBlue(d) * keep / 255, a + qAlpha(d) * keep / 255);
        }
    }
    if (picture.format() == QImage::Format_RGB32) {
        marked = marked.convertToFormat(QImage::Format_RGB32);
    }
    marked.setDevicePixelRatio(picture.devicePixelRatio());
    return marked;
}

}  // namespace velmora::ui
