// SPDX-License-Identifier: MIT
#pragma once
// The board: the main window's client area, where the dice stand.

#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <array>
#include <vector>

#include "core/roll.h"
#include "ui/board/die_pictures.h"

namespace velmora::ui {

// Paints every die in one paint event and repaints only what changed: a die whose face changed
// repaints only where the two pictures differ, a die whose lock changed repaints whole. It takes
// the keyboard focus: the arrow keys move a focus ring among the dice and Return or Enter asks
// for the focused die's lock to change, as a left click on a die does. Its accessible children
// are the dice shown.
class BoardArea : public QWidget {
    Q_OBJECT
  public:
    explicit BoardArea(QWidget* parent = nullptr);
    ~BoardArea() override;

    // The face pictures; the board shows them through ShowFace.
    DiePictures& Pictures() { return pictures_; }
    const DiePictures& Pictures() const { return pictures_; }

    // Die i's place and size in logical pixels; shown dice are 0..count - 1, and die 0 always.
    void SetDieGeometry(int die, const QRect& rect);
    QRect DieRect(int die) const;
    void ShowDice(int count);
    int DiceShown() const { return shown_; }
    bool DieShown(int die) const { return die >= 0 && die < shown_; }
    // The shown die under a point of the board, or -1.
    int DieAt(const QPoint& point) const;

    // Die i shows face's picture as the cache holds it now; a later change of the cache reaches
    // the die only with its next face. A face without a picture changes nothing.
    void ShowFace(int die, int face);
    // Asks at once for the repaint of the faces shown since the last call; a roll calls it
    // at its end, else it runs from the event loop.
    void FlushUpdates();
    // The face die i shows, -1 for none; and its picture (null for none).
    int FaceValue(int die) const;
    const QPixmap& Picture(int die) const;

    // The locks of the dice; a locked die carries the lock mark.
    const DiceLocks& Locks() const { return locks_; }
    DiceLocks& Locks() { return locks_; }
    // Repaints the dice whose mark no longer follows their lock; a change of the lock of a die
    // is also told to assistive technology.
    void ShowLockMarks();
    // Whether die i is painted with the lock mark.
    bool LockMarkShown(int die) const {
        return die >= 0 && die < kDiceSlots && dice_[static_cast<std::size_t>(die)].marked;
    }

    // The die with the focus ring while the board has the keyboard focus.
    int FocusedDie() const { return focused_; }
    void SetFocusedDie(int die);

    // The last stopped result ("3, [4], 6 = 13"), the board's accessible description and that
    // of its focused die; SetResult tells assistive technology that the description changed.
    const QString& Result() const { return result_; }
    void SetResult(const QString& text);

    // Drawn under the dice on every repaint; made once per rebuild.
    void SetPersistent(const QPixmap& pixmap);

    // What a click on die i does, asked for by assistive technology: DieActivated(die) for a
    // shown die, nothing for another.
    void ActivateDie(int die);

    // Assistive technology's handle of die i, made when first asked for (see accessibility.h).
    std::array<unsigned, kDiceSlots>& AccessibleIds() { return accessibleIds_; }

  signals:
    // A left click on die i, a double click's second press, Return or Enter on the focused die, or
    // ActivateDie.
    void DieActivated(int die);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    struct Die {
        QRect rect;
        QPixmap picture;
        int face = -1;
        bool marked = false;  // painted with the lock mark
    };
    // The focus ring stands in the gap around the die, over no pixel of it.
    QRect FocusRing(int die) const;
    int Neighbour(int die, int key) const;
    void NotifyFocus();

    DiePictures pictures_;
    std::array<Die, kDiceSlots> dice_{};
    int shown_ = 1;
    DiceLocks locks_;
    int focused_ = 0;
    QString result_;
    QPixmap persistent_;
    // The shown dice with an opaque picture, which need nothing painted under them.
    QRegion diceRegion_;
    std::vector<std::vector<QRect>> parts_;  // paintEvent's dirty parts of each die
    // What ShowFace changed, not yet asked to be repainted, by the top of its die's row.
    struct Damage {
        int row;
        QRect rect;
    };
    std::vector<Damage> pending_;
    std::vector<QRect> band_;  // FlushUpdates' rectangles of one row
    bool flushPosted_ = false;
    bool diceRegionValid_ = false;
    // The dice by square cells of the largest die's side, to find the dice a rectangle touches.
    void IndexDice();
    int CellColumn(int x) const;
    int CellRow(int y) const;
    std::vector<std::vector<int>> cells_;
    int cellSide_ = 1;
    int cellColumns_ = 1;
    int cellRows_ = 1;
    std::array<unsigned, kDiceSlots> accessibleIds_{};
};

}  // namespace velmora::ui
