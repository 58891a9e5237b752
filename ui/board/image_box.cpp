// SPDX-License-Identifier: MIT
#include "ui/board/image_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "files/file_ops.h"

namespace velmora::ui {

// Shows one pixmap in a widget and lays a lock mark over it while locked. The setters store state
// and request a repaint; paintEvent later draws the picture first and the mark on top. The free
// functions after the widget read icon images and scale them to device pixels, so that a stretched
// box can draw them without scaling again.
ImageBox::ImageBox(QWidget* parent) : QWidget(parent) {}

void ImageBox::SetPicture(const QPixmap& picture) {
    // Equal cache keys mean the same pixmap contents, so no repaint is needed. A null picture
    // skips this shortcut and goes on to the update.
    if (!picture.isNull() && picture.cacheKey() == picture_.cacheKey()) return;
    picture_ = picture;
    UpdateOpaque();
    update();
}

// Depends on both picture_ and stretch_, so it must run after either changes: with a stale opaque
// hint Qt would not clear the background behind a picture that leaves parts of it showing.
void ImageBox::UpdateOpaque() {
    // An opaque picture that fills the box paints every pixel: nothing needs drawing below it.
    setAttribute(Qt::WA_OpaquePaintEvent,
                 stretch_ && !picture_.isNull() && !picture_.hasAlphaChannel());
}

void ImageBox::SetStretch(bool stretch) {
    stretch_ = stretch;
    UpdateOpaque();
    update();
}

void ImageBox::SetLocked(bool locked) {
    if (locked == locked_) return;
    locked_ = locked;
    update();
}

void ImageBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPicture(painter);
    if (locked_) PaintLockMark(painter, rect());
}

void ImageBox::PaintPicture(QPainter& painter) {
    if (picture_.isNull()) return;
    if (stretch_) {
        // Measured in logical pixels: a pixmap 96 pixels wide at ratio 1.5 counts as 64 and
        // matches a box 64 wide.
        const QSizeF own = picture_.deviceIndependentSize();
        // Pixel for pixel when the picture was made for this size; scaled otherwise.
        if (std::abs(own.width() - width()) > 0.01 || std::abs(own.height() - height()) > 0.01) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        painter.drawPixmap(rect(), picture_);
    } else {
        painter.drawPixmap(QPointF(0, 0), picture_);
    }
}

void ImageBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit Clicked();
    QWidget::mousePressEvent(event);
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit DoubleClicked();
    // The base handler calls mousePressEvent, so a left double click emits Clicked again after
    // DoubleClicked.
    QWidget::mouseDoubleClickEvent(event);
}

void PaintLockMark(QPainter& painter, const QRectF& box) {
    const qreal side = std::min(box.width(), box.height());
    if (side <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor mark = QColor::fromRgb(kLockMarkColour);
    // A side of 64 gives a frame of 4; a side of 24 would give 1.5 and is raised to 2.
    const qreal frame = std::max<qreal>(2.0, side / 16.0);
    painter.setPen(QPen(mark, frame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so moving it in by half its width keeps the whole stroke
    // inside box.
    painter.drawRect(box.adjusted(frame / 2, frame / 2, -frame / 2, -frame / 2));

    // A quarter of the side leaves most of a corner pip in view above 16 pixels.
    const qreal badge = std::max<qreal>(7.0, side / 4.0);
    const QRectF corner(box.right() - badge, box.top(), badge, badge);
    painter.fillRect(corner, mark);
    // The padlock in white: a shackle arc over a solid body.
    const qreal u = badge / 10.0;
    // The body on whole pixels, so that even the smallest padlock has a solid white block.
    const QRectF body =
        QRectF(corner.left() + 2 * u, corner.top() + 4.5 * u, 6 * u, 4 * u).toRect().toRectF();
    painter.fillRect(body, Qt::white);
    painter.setPen(QPen(Qt::white, std::max<qreal>(1.0, 1.2 * u)));
    const QRectF shackle(corner.left() + 3.3 * u, corner.top() + 1.5 * u, 3.4 * u, 6 * u);
    // Angles are in sixteenths of a degree, counterclockwise from three o'clock, which makes this
    // the upper half.
    painter.drawArc(shackle, 0, 180 * 16);
    // The arc ends at 1.5u + 3u = 4.5u, the body's top before rounding; these two lines close the
    // gap when rounding moves the body down.
    painter.drawLine(QPointF(shackle.left(), shackle.center().y()),
                     QPointF(shackle.left(), body.top()));
    painter.drawLine(QPointF(shackle.right(), shackle.center().y()),
                     QPointF(shackle.right(), body.top()));
    painter.restore();
}

QPixmap PreparePicture(const QImage& source, int logicalPixels, qreal devicePixelRatio,
                       const QColor& background) {
    if (source.isNull() || logicalPixels <= 0) return QPixmap();
    // 64 logical pixels at ratio 1.5 become 96; the lower bound of 1 keeps a tiny ratio from
    // asking for an empty image.
    const int devicePixels =
        std::max(1, static_cast<int>(std::lround(logicalPixels * devicePixelRatio)));
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.width() != devicePixels || image.height() != devicePixels) {
        const bool wholeMultiple = image.width() > 0 && devicePixels % image.width() == 0 &&
                                   image.height() > 0 && devicePixels % image.height() == 0;
        image = image.scaled(devicePixels, devicePixels, Qt::IgnoreAspectRatio,
                             wholeMultiple ? Qt::FastTransformation : Qt::SmoothTransformation);
    }
    if (background.isValid()) {
        QImage laid(image.size(), QImage::Format_RGB32);
        laid.fill(background);
        QPainter painter(&laid);
        painter.drawImage(0, 0, image);
        // Painting ends before laid is assigned, since copying an image that is still being
        // painted on forces a deep copy.
        painter.end();
        image = laid;
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

std::optional<QImage> ReadIconPicture(assets::IconFileCache& icons,
                                      const std::optional<files::NativePath>& path, int pixels) {
    if (!path) return std::nullopt;
    const QString key = files::FileKey(*path);
    if (key.isEmpty()) return std::nullopt;
    std::optional<QImage> image = icons.Best(
        key, pixels, [&] { return files::ReadSmallFile(*path, assets::kMaxIcoFileBytes); });
    // A missing image and a null one both come back as nullopt, so callers need to test only the
    // optional.
    if (!image || image->isNull()) return std::nullopt;
    return image;
}

}  // namespace velmora::ui
