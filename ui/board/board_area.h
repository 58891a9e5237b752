// SPDX-License-Identifier: MIT
#pragma once
// The board: the main window's client area, where the dice stand.

#include <QHash>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <array>
#include <vector>

#include "core/roll.h"
#include "ui/board/dice_model.h"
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

    // Every shown die takes its look again, as after a change of the die size.
    void RetakeLooks();

    // The dice the board paints and speaks for; it follows their changes from now on. A die
    // takes its picture when it rolls, so a later change of a face's picture reaches it only with
    // its next roll.
    void SetModel(const DiceModel* model);
    const DiceModel* Model() const { return model_; }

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

    // The face die i shows, -1 for none; and its picture (null for none).
    int FaceValue(int die) const;
    const QPixmap& Picture(int die) const;

    // Whether the model holds die i locked; a locked die carries the lock mark.
    bool DieLocked(int die) const;
    // What assistive technology calls die i; empty for a die that shows nothing.
    QString DieName(int die, const QString& also = {}) const;
    // Whether die i is painted with the lock mark.
    bool LockMarkShown(int die) const {
        return die >= 0 && die < kBoardDice && dice_[static_cast<std::size_t>(die)].marked;
    }

    // Texts the board shows beside the dice (an expression's constants and operators), in the
    // board's font; none for the table.
    struct Text {
        QRect rect;
        QString text;
        bool operator==(const Text&) const = default;
    };
    void SetTexts(const std::vector<Text>& texts);
    const std::vector<Text>& Texts() const { return texts_; }

    // The die with the focus ring while the board has the keyboard focus.
    int FocusedDie() const { return focused_; }
    void SetFocusedDie(int die);

    // The last stopped result ("3, [4], 6 = 13"), the board's accessible description and that
    // of its focused die; each new one is told to assistive technology.
    const QString& Result() const;

    // Drawn under the dice on every repaint; made once per rebuild.
    void SetPersistent(const QPixmap& pixmap);

    // What a click on die i does, asked for by assistive technology: dieActivated(die) for a
    // shown die, nothing for another.
    void ActivateDie(int die);

  signals:
    // A left click on die i, a double click's second press, Return or Enter on the focused die, or
    // ActivateDie.
    void dieActivated(int die);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Die {
        QRect rect;
        QPixmap picture;
        int face = -1;
        std::uint32_t roll = 0;  // the model's ShownRoll when the die took its face
        bool marked = false;     // painted with the lock mark
        bool look = false;       // the picture is an expression's die's, not a face picture
    };
    // Takes the model's new faces and locks and asks for their repaint.
    void FollowModel();
    // The board's font and its key, for the looks drawn from now on.
    void TakeFont();
    void FollowStop();
    // Die i shows face's picture as the cache holds it now; a face without a picture changes
    // nothing.
    void ShowFace(int die, int face);
    // Die i shows an expression's die as it looks.
    void ShowLook(int die, const DieLook& look);
    void ShowPicture(int die, const QPixmap& picture, int face);
    // Asks at once for the repaint of the faces shown since the last call.
    void FlushUpdates();
    // Repaints the dice whose mark no longer follows their lock; a change of the lock of a die
    // is also told to assistive technology.
    void ShowLockMarks();
    // The focus ring stands in the gap around the die, over no pixel of it.
    QRect FocusRing(int die) const;
    int Neighbour(int die, int key) const;
    void NotifyFocus();

    DiePictures pictures_;
    DieCanvas canvas_;  // FollowModel's, for the looks it shows
    std::array<Die, kBoardDice> dice_{};
    std::vector<Text> texts_;
    int shown_ = 1;
    const DiceModel* model_ = nullptr;
    int focused_ = 0;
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
    bool diceRegionValid_ = false;
    // The dice by square cells of the largest die's side, to find the dice a rectangle touches.
    void IndexDice();
    int CellColumn(int x) const;
    int CellRow(int y) const;
    std::vector<std::vector<int>> cells_;
    int cellSide_ = 1;
    int cellColumns_ = 1;
    int cellRows_ = 1;
};

}  // namespace velmora::ui
