// SPDX-License-Identifier: MIT
#include "ui/board/board_area.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <cstring>
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include "ui/board/accessibility.h"

namespace velmora::ui {

namespace {

// The focus ring's width in logical pixels; the 60-twip gap between dice holds two rings.
constexpr int kRingWidth = 2;

// A tick copies rows of 100 dice spread over the whole backing store, a few KB apart: in small
// pages nearly every row costs a page-table walk. Huge pages, where the system grants them on
// request, hold the whole store in a few entries.
void AskForHugePages(uchar* bits, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    // Only whole huge pages inside the store: the first boundary at or after bits, up to the
    // last one before its end, reached from bits itself.
    const auto address = reinterpret_cast<std::uintptr_t>(bits);
    const std::uintptr_t begin = (address + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (address + bytes) & ~(kHuge - 1);
    if (end > begin) madvise(bits + (begin - address), end - begin, MADV_HUGEPAGE);
#else
    (void)bits;
    (void)bytes;
#endif
}

}  // namespace

BoardArea::BoardArea(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every pixel it is asked for: the dice opaque, the rest in the window's
    // colour, so nothing needs drawing below the board.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

BoardArea::~BoardArea() {
    ReleaseDieInterfaces(*this);
}

void BoardArea::SetDieGeometry(int die, const QRect& rect) {
    if (die < 0 || die >= kDiceSlots) return;
    Die& d = dice_[static_cast<std::size_t>(die)];
    if (d.rect == rect) return;
    if (DieShown(die)) {
        update(FocusRing(die));
        update(rect.adjusted(-kRingWidth, -kRingWidth, kRingWidth, kRingWidth));
    }
    d.rect = rect;
    diceRegionValid_ = false;
}

QRect BoardArea::DieRect(int die) const {
    if (die < 0 || die >= kDiceSlots) return {};
    return dice_[static_cast<std::size_t>(die)].rect;
}

void BoardArea::ShowDice(int count) {
    const int shown = std::clamp(count, 1, kDiceSlots);  // die 0 is never hidden
    if (shown == shown_) return;
    for (int i = std::min(shown, shown_); i < std::max(shown, shown_); ++i) update(FocusRing(i));
    shown_ = shown;
    diceRegionValid_ = false;
    if (focused_ >= shown_) SetFocusedDie(shown_ - 1);
}

int BoardArea::DieAt(const QPoint& point) const {
    // The last die drawn lies on top where dice overlap.
    for (int i = shown_ - 1; i >= 0; --i) {
        if (dice_[static_cast<std::size_t>(i)].rect.contains(point)) return i;
    }
    return -1;
}

void BoardArea::ShowFace(int die, int face) {
    if (die < 0 || die >= kDiceSlots) return;
    Die& d = dice_[static_cast<std::size_t>(die)];
    const QPixmap& picture = pictures_.Picture(face);
    if (d.face == face && d.picture.cacheKey() == picture.cacheKey()) return;
    if (DieShown(die)) {
        // Two pictures of the same making differ only in part; with the mark or another frame
        // the whole die is painted again.
        const bool partial = !d.marked && d.face >= 0 && !picture.isNull() &&
                             d.picture.cacheKey() == pictures_.Picture(d.face).cacheKey() &&
                             picture.deviceIndependentSize().toSize() == d.rect.size();
        pending_.push_back(partial ? pictures_.Difference(d.face, face).translated(d.rect.topLeft())
                                   : QRegion(d.rect));
        if (!flushPosted_) {
            // A roll's own event pump flushes first; this is for any other caller.
            flushPosted_ = true;
            QMetaObject::invokeMethod(this, &BoardArea::FlushUpdates, Qt::QueuedConnection);
        }
    }
    if (d.picture.isNull() != picture.isNull() ||
        d.picture.hasAlphaChannel() != picture.hasAlphaChannel()) {
        diceRegionValid_ = false;
    }
    d.picture = picture;
    d.image = pictures_.Image(face);
    d.face = face;
}

void BoardArea::FlushUpdates() {
    flushPosted_ = false;
    if (pending_.empty()) return;
    // The repaint manager is told once for all the dice of a roll; the dice are joined in pairs,
    // then pairs of pairs, so that no union grows with the dice already joined.
    for (std::size_t step = 1; step < pending_.size(); step *= 2) {
        for (std::size_t i = 0; i + step < pending_.size(); i += 2 * step) {
            pending_[i] += pending_[i + step];
        }
    }
    const QRegion region = pending_.front();
    pending_.clear();
    update(region);
}

int BoardArea::FaceValue(int die) const {
    if (die < 0 || die >= kDiceSlots) return -1;
    return dice_[static_cast<std::size_t>(die)].face;
}

const QPixmap& BoardArea::Picture(int die) const {
    static const QPixmap none;
    if (die < 0 || die >= kDiceSlots) return none;
    return dice_[static_cast<std::size_t>(die)].picture;
}

void BoardArea::ShowLockMarks() {
    for (int i = 0; i < kDiceSlots; ++i) {
        Die& d = dice_[static_cast<std::size_t>(i)];
        const bool locked = locks_.Locked(i);
        if (d.marked == locked) continue;
        d.marked = locked;
        if (DieShown(i)) update(d.rect);
        NotifyDieNameChanged(*this, i);
    }
}

void BoardArea::SetFocusedDie(int die) {
    if (die < 0 || die >= shown_ || die == focused_) return;
    update(FocusRing(focused_));
    focused_ = die;
    update(FocusRing(focused_));
    if (hasFocus()) NotifyDieFocused(*this, focused_);
}

void BoardArea::SetResult(const QString& text) {
    result_ = text;
    NotifyResultChanged(*this);
}

void BoardArea::SetPersistent(const QPixmap& pixmap) {
    persistent_ = pixmap;
    update();
}

QRect BoardArea::FocusRing(int die) const {
    return DieRect(die).adjusted(-kRingWidth, -kRingWidth, kRingWidth, kRingWidth);
}

int BoardArea::Neighbour(int die, int key) const {
    switch (key) {
        case Qt::Key_Left:
            return die > 0 ? die - 1 : die;
        case Qt::Key_Right:
            return die + 1 < shown_ ? die + 1 : die;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // The nearest die straight above or below, by the places the dice stand at.
            const QRect from = DieRect(die);
            const bool down = key == Qt::Key_Down;
            int best = die;
            for (int i = 0; i < shown_; ++i) {
                const QRect r = DieRect(i);
                if (i == die || r.left() != from.left()) continue;
                if (down ? r.top() <= from.top() : r.top() >= from.top()) continue;
                if (best == die ||
                    std::abs(r.top() - from.top()) < std::abs(DieRect(best).top() - from.top())) {
                    best = i;
                }
            }
            return best;
        }
        default:
            return die;
    }
}

void BoardArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRegion& dirty = event->region();
    // Most of a tick's repaint lies on the dice, which cover it themselves.
    if (!diceRegionValid_) IndexDice();
    const QColor window = palette().color(QPalette::Window);
    for (const QRect& r : dirty.subtracted(diceRegion_)) painter.fillRect(r, window);
    if (!persistent_.isNull()) painter.drawPixmap(0, 0, persistent_);

    // A die made for its size at a whole device pixel ratio is copied rect by rect of the dirty
    // region without the painter's clip, which a plain copy of pixels is much faster without.
    const qreal ratio = devicePixelRatioF();
    const bool wholeRatio = std::abs(ratio - std::round(ratio)) < 1e-9;
    // Each dirty rectangle is matched to the dice of the grid cells it touches, so a tick costs
    // in proportion to what changed, not to the dice times the rectangles.
    // Kept between paints, so that a tick allocates no list of parts.
    std::vector<std::vector<QRect>>& parts = parts_;
    if (parts.size() < static_cast<std::size_t>(shown_))
        parts.resize(static_cast<std::size_t>(shown_));
    for (std::vector<QRect>& dieParts : parts) dieParts.clear();
    for (const QRect& r : dirty) {
        for (int cy = CellRow(r.top()); cy <= CellRow(r.bottom()); ++cy) {
            for (int cx = CellColumn(r.left()); cx <= CellColumn(r.right()); ++cx) {
                for (const int i : cells_[static_cast<std::size_t>(cy * cellColumns_ + cx)]) {
                    const QRect part = r.intersected(dice_[static_cast<std::size_t>(i)].rect);
                    // A part that lies in several cells is taken in the cell of its top left.
                    if (part.isEmpty() || CellColumn(part.left()) != cx ||
                        CellRow(part.top()) != cy) {
                        continue;
                    }
                    parts[static_cast<std::size_t>(i)].push_back(part);
                }
            }
        }
    }
    // Where the painter draws into an image in the pictures' format, the parts are copied row by
    // row: for a few rectangles of each of 100 dice, QPainter's set-up per call costs more than
    // the copy itself.
    QImage* canvas = nullptr;
    if (QPaintDevice* device = painter.paintEngine()->paintDevice();
        device != nullptr && device->devType() == QInternal::Image) {
        canvas = static_cast<QImage*>(device);
        const QImage::Format f = canvas->format();
        if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied) canvas = nullptr;
    }
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || !wholeRatio) canvas = nullptr;
    // Taken once: each scanLine() of the canvas would check for a copy to detach.
    uchar* canvasBits = canvas != nullptr ? canvas->bits() : nullptr;
    const qsizetype canvasStride = canvas != nullptr ? canvas->bytesPerLine() : 0;
    if (canvasBits != nullptr && canvasBits != hugeCanvas_) {
        hugeCanvas_ = canvasBits;
        AskForHugePages(canvasBits, static_cast<std::size_t>(canvas->sizeInBytes()));
    }
    for (int i = 0; i < shown_; ++i) {
        const Die& d = dice_[static_cast<std::size_t>(i)];
        const std::vector<QRect>& dieParts = parts[static_cast<std::size_t>(i)];
        if (d.picture.isNull() || dieParts.empty()) continue;
        const QPixmap& picture = d.marked ? pictures_.Locked(d.picture) : d.picture;
        const QSizeF own = picture.deviceIndependentSize();
        const bool ownSize = std::abs(own.width() - d.rect.width()) < 0.01 &&
                             std::abs(own.height() - d.rect.height()) < 0.01;
        const QImage& image = d.marked ? pictures_.LockedImage(d.image) : d.image;
        if (ownSize && canvas != nullptr && image.format() == QImage::Format_RGB32 &&
            image.size() == picture.size()) {
            const int scale = qRound(ratio);
            const uchar* imageBits = image.constBits();
            const qsizetype imageStride = image.bytesPerLine();
            for (const QRect& part : dieParts) {
                const QRect to = toDevice.mapRect(QRectF(part)).toAlignedRect();
                const QPoint from((part.left() - d.rect.left()) * scale,
                                  (part.top() - d.rect.top()) * scale);
                const QRect copy = to.intersected(canvas->rect())
                                       .intersected(QRect(to.topLeft() - from, image.size()));
                if (copy.isEmpty()) continue;
                const QPoint at = copy.topLeft() - to.topLeft() + from;
                const auto bytes = static_cast<std::size_t>(copy.width()) * 4;
                uchar* toLine = canvasBits + copy.top() * canvasStride + copy.left() * 4;
                const uchar* fromLine = imageBits + at.y() * imageStride + at.x() * 4;
                for (int y = 0; y < copy.height(); ++y) {
                    std::memcpy(toLine, fromLine, bytes);
                    toLine += canvasStride;
                    fromLine += imageStride;
                }
            }
        } else if (ownSize && wholeRatio) {
            painter.setClipping(false);
            for (const QRect& part : dieParts) {
                const QRect source(QPoint(qRound((part.left() - d.rect.left()) * ratio),
                                          qRound((part.top() - d.rect.top()) * ratio)),
                                   part.size() * qRound(ratio));
                painter.drawPixmap(part, picture, source);
            }
            painter.setClipping(true);
        } else if (ownSize) {
            painter.drawPixmap(d.rect.topLeft(), picture);
        } else {
            // Scaled to the die where the picture was made for another size.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawPixmap(d.rect, picture);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        }
    }

    if (hasFocus() && DieShown(focused_)) {
        const QRect die = DieRect(focused_);
        const QRect ring = FocusRing(focused_);
        // Dark, so that it stands apart from the blue lock mark.
        const QColor colour = palette().color(QPalette::WindowText);
        painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), kRingWidth), colour);
        painter.fillRect(QRect(ring.left(), die.bottom() + 1, ring.width(), kRingWidth), colour);
        painter.fillRect(QRect(ring.left(), die.top(), kRingWidth, die.height()), colour);
        painter.fillRect(QRect(die.right() + 1, die.top(), kRingWidth, die.height()), colour);
    }
}

int BoardArea::CellColumn(int x) const {
    return std::clamp(x / cellSide_, 0, cellColumns_ - 1);
}

int BoardArea::CellRow(int y) const {
    return std::clamp(y / cellSide_, 0, cellRows_ - 1);
}

void BoardArea::IndexDice() {
    diceRegion_ = QRegion();
    int side = 1;
    QRect all;
    for (int i = 0; i < shown_; ++i) {
        const Die& d = dice_[static_cast<std::size_t>(i)];
        if (!d.picture.isNull() && !d.picture.hasAlphaChannel()) diceRegion_ += d.rect;
        side = std::max({side, d.rect.width(), d.rect.height()});
        all |= d.rect;
    }
    cellSide_ = side;
    cellColumns_ = std::max(1, all.right() / side + 1);
    cellRows_ = std::max(1, all.bottom() / side + 1);
    // Dice placed far out (a layout beyond the usual limits) share the last cells.
    cellColumns_ = std::clamp(cellColumns_, 1, 64);
    cellRows_ = std::clamp(cellRows_, 1, 256);
    cells_.assign(static_cast<std::size_t>(cellColumns_ * cellRows_), {});
    for (int i = 0; i < shown_; ++i) {
        const QRect r = dice_[static_cast<std::size_t>(i)].rect;
        if (r.isEmpty()) continue;
        for (int cy = CellRow(r.top()); cy <= CellRow(r.bottom()); ++cy) {
            for (int cx = CellColumn(r.left()); cx <= CellColumn(r.right()); ++cx) {
                cells_[static_cast<std::size_t>(cy * cellColumns_ + cx)].push_back(i);
            }
        }
    }
    diceRegionValid_ = true;
}

void BoardArea::mousePressEvent(QMouseEvent* event) {
    const int die = DieAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || die < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    SetFocusedDie(die);
    emit DieActivated(die);
}

void BoardArea::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a click like any other, as on a check box.
    mousePressEvent(event);
}

void BoardArea::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            SetFocusedDie(Neighbour(focused_, event->key()));
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!event->isAutoRepeat()) emit DieActivated(focused_);
            event->accept();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void BoardArea::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update(FocusRing(focused_));
    NotifyBoardFocused(*this);
}

void BoardArea::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update(FocusRing(focused_));
}

}  // namespace velmora::ui
