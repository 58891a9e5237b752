// SPDX-License-Identifier: MIT
#include "ui/board/board_area.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/board/accessibility.h"
#include "ui/board/die_marks.h"
#include "ui/board/icon_pictures.h"

namespace velmora::ui {

namespace {

// The focus ring's width in logical pixels; the 60-twip gap between dice holds two rings.
constexpr int kRingWidth = 2;

}  // namespace

BoardArea::BoardArea(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every pixel it is asked for: the dice opaque, the rest in the window's
    // colour, so nothing needs drawing below the board.
    setAttribute(Qt::WA_OpaquePaintEvent);
    TakeFont();
}

void BoardArea::TakeFont() {
    // Its key names every look drawn in it; made once, not for each die that rolls.
    canvas_.font = font();
    canvas_.fontKey = canvas_.font.key();
}

void BoardArea::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) TakeFont();
    QWidget::changeEvent(event);
}

BoardArea::~BoardArea() {
    ReleaseDieInterfaces(*this);
}

void BoardArea::SetDieGeometry(int die, const QRect& rect) {
    if (die < 0 || die >= kBoardDice) return;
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
    if (die < 0 || die >= kBoardDice) return {};
    return dice_[static_cast<std::size_t>(die)].rect;
}

void BoardArea::ShowDice(int count) {
    const int shown = std::clamp(count, 1, kBoardDice);  // die 0 is never hidden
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

void BoardArea::SetModel(const DiceModel* model) {
    if (model_ != nullptr) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (model_ == nullptr) return;
    connect(model_, &DiceModel::changed, this, &BoardArea::FollowModel);
    connect(model_, &DiceModel::stopped, this, &BoardArea::FollowStop);
    FollowModel();
}

void BoardArea::FollowModel() {
    // What every look of this turn is drawn on, taken once; the font is kept as it changes.
    canvas_.ratio = devicePixelRatioF();
    canvas_.background = palette().color(QPalette::Window);
    for (int i = 0; i < kBoardDice; ++i) {
        Die& d = dice_[static_cast<std::size_t>(i)];
        const std::uint32_t roll = model_->ShownRoll(i);
        if (d.roll == roll) continue;
        d.roll = roll;
        ShowLook(i, model_->Look(i));
    }
    ShowLockMarks();
    FlushUpdates();
}

void BoardArea::RetakeLooks() {
    if (model_ == nullptr) return;
    for (Die& d : dice_) d.roll = 0;  // the model counts its rolls from 1
    FollowModel();
}

void BoardArea::FollowStop() {
    if (model_->LastRollComplete()) NotifyResultChanged(*this);
}

bool BoardArea::DieLocked(int die) const {
    return model_ != nullptr && model_->DieLocked(die);
}

QString BoardArea::DieName(int die, const QString& also) const {
    return model_ != nullptr ? model_->DieName(die, also) : QString();
}

const QString& BoardArea::Result() const {
    static const QString none;
    return model_ != nullptr ? model_->Result() : none;
}

void BoardArea::SetTexts(const std::vector<Text>& texts) {
    if (texts == texts_) return;
    for (const Text& t : texts_) update(t.rect);
    texts_ = texts;
    for (const Text& t : texts_) update(t.rect);
}

void BoardArea::ShowLook(int die, const DieLook& look) {
    const bool marked = look.dropped || look.greyed || HasRing(look) || HasBadges(look);
    const int face = look.face >= 0 && look.face < kFaceValues ? static_cast<int>(look.face) : -1;
    // An unmarked face picture is the table's own, repainted only where it differs.
    if (look.kind == DieKind::Picture && !marked && face >= 0 &&
        !pictures_.Picture(face).isNull()) {
        ShowFace(die, face);
        return;
    }
    canvas_.side = std::max(1, DieRect(die).width());
    ShowPicture(die, pictures_.LookPicture(look, canvas_), face);
}

void BoardArea::ShowPicture(int die, const QPixmap& picture, int face) {
    if (die < 0 || die >= kBoardDice) return;
    Die& d = dice_[static_cast<std::size_t>(die)];
    if (d.picture.cacheKey() == picture.cacheKey()) return;
    if (DieShown(die)) {
        // Two faces of one kind and colour differ only where their numbers do.
        const bool partial = !d.marked && !d.picture.isNull() && d.look &&
                             d.picture.deviceIndependentSize() == picture.deviceIndependentSize() &&
                             picture.deviceIndependentSize().toSize() == d.rect.size();
        pending_.push_back({d.rect.top(), partial ? pictures_.LookDifference(d.picture, picture)
                                                        .boundingRect()
                                                        .translated(d.rect.topLeft())
                                                  : d.rect});
    }
    if (d.picture.isNull() != picture.isNull() ||
        d.picture.hasAlphaChannel() != picture.hasAlphaChannel()) {
        diceRegionValid_ = false;
    }
    d.picture = picture;
    d.face = face;
    d.look = true;
}

void BoardArea::ShowFace(int die, int face) {
    if (die < 0 || die >= kBoardDice) return;
    Die& d = dice_[static_cast<std::size_t>(die)];
    const QPixmap& picture = pictures_.Picture(face);
    if (d.face == face && d.picture.cacheKey() == picture.cacheKey()) return;
    if (DieShown(die)) {
        // Two pictures of the same making differ only in part; with the mark or another frame
        // the whole die is painted again.
        const bool partial = !d.marked && d.face >= 0 && !picture.isNull() &&
                             d.picture.cacheKey() == pictures_.Picture(d.face).cacheKey() &&
                             picture.deviceIndependentSize().toSize() == d.rect.size();
        pending_.push_back(
            {d.rect.top(),
             partial
                 ? pictures_.Difference(d.face, face).boundingRect().translated(d.rect.topLeft())
                 : d.rect});
    }
    if (d.picture.isNull() != picture.isNull() ||
        d.picture.hasAlphaChannel() != picture.hasAlphaChannel()) {
        diceRegionValid_ = false;
    }
    d.picture = picture;
    d.face = face;
    d.look = false;
}

void BoardArea::FlushUpdates() {
    if (pending_.empty()) return;
    // Dice of one row (the same top) are repainted in one band as high as the highest change
    // among them: a few rectangles a row keep the window system's requests few and short.
    std::sort(pending_.begin(), pending_.end(), [](const Damage& a, const Damage& b) {
        return a.row != b.row ? a.row < b.row : a.rect.left() < b.rect.left();
    });
    QRegion region;
    std::vector<QRect>& band = band_;
    for (std::size_t first = 0; first < pending_.size();) {
        std::size_t last = first;
        int top = pending_[first].rect.top();
        int bottom = pending_[first].rect.bottom();
        while (last + 1 < pending_.size() && pending_[last + 1].row == pending_[first].row) {
            ++last;
            top = std::min(top, pending_[last].rect.top());
            bottom = std::max(bottom, pending_[last].rect.bottom());
        }
        band.clear();
        for (std::size_t i = first; i <= last; ++i) {
            const QRect& r = pending_[i].rect;
            if (!band.empty() && r.left() <= band.back().right() + 1) {
                band.back().setRight(std::max(band.back().right(), r.right()));
            } else {
                band.push_back(QRect(QPoint(r.left(), top), QPoint(r.right(), bottom)));
            }
        }
        QRegion row;
        row.setRects(band.data(), static_cast<int>(band.size()));
        region += row;
        first = last + 1;
    }
    pending_.clear();
    update(region);
}

int BoardArea::FaceValue(int die) const {
    if (die < 0 || die >= kBoardDice) return -1;
    return dice_[static_cast<std::size_t>(die)].face;
}

const QPixmap& BoardArea::Picture(int die) const {
    static const QPixmap none;
    if (die < 0 || die >= kBoardDice) return none;
    return dice_[static_cast<std::size_t>(die)].picture;
}

void BoardArea::ShowLockMarks() {
    for (int i = 0; i < kBoardDice; ++i) {
        Die& d = dice_[static_cast<std::size_t>(i)];
        const bool locked = DieLocked(i);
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
    // At a fractional scale a part's edges need not fall on device pixels; there a die is drawn
    // whole under the dirty region's own clip.
    const qreal ratio = devicePixelRatioF();
    const bool wholeRatio = std::abs(ratio - std::round(ratio)) < 1e-9;
    for (int i = 0; i < shown_; ++i) {
        const Die& d = dice_[static_cast<std::size_t>(i)];
        const std::vector<QRect>& dieParts = parts[static_cast<std::size_t>(i)];
        if (d.picture.isNull() || dieParts.empty()) continue;
        const QPixmap& picture = d.marked ? pictures_.Locked(d.picture) : d.picture;
        const QSizeF own = picture.deviceIndependentSize();
        const bool ownSize = std::abs(own.width() - d.rect.width()) < 0.01 &&
                             std::abs(own.height() - d.rect.height()) < 0.01;
        if (ownSize && wholeRatio) {
            // Clipped to one rectangle the painter copies the pixels straight, where under the
            // dirty region's many rectangles it would blend them span by span.
            for (const QRect& part : dieParts) {
                painter.setClipRect(part);
                painter.drawPixmap(d.rect.topLeft(), picture);
            }
            painter.setClipping(false);
        } else if (ownSize) {
            painter.drawPixmap(d.rect.topLeft(), picture);
        } else {
            // Scaled to the die where the picture was made for another size.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawPixmap(d.rect, picture);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        }
    }

    if (!texts_.empty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        for (const Text& t : texts_) {
            if (dirty.intersects(t.rect)) painter.drawText(t.rect, Qt::AlignCenter, t.text);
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

void BoardArea::ActivateDie(int die) {
    if (DieShown(die)) emit dieActivated(die);
}

void BoardArea::mousePressEvent(QMouseEvent* event) {
    const int die = DieAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || die < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    SetFocusedDie(die);
    emit dieActivated(die);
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
            if (!event->isAutoRepeat()) emit dieActivated(focused_);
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
