// SPDX-License-Identifier: MIT
#pragma once
// The main window: the board of dice, the roll button, the total and the menu bar.

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <array>

#include "assets/ico_file.h"
#include "core/board_layout.h"
#include "core/roll.h"
#include "core/roll_animation.h"
#include "ui/placement/twips.h"
#include "ui/windows/app_context.h"

class QContextMenuEvent;
class QKeyEvent;
class QLabel;
class QMenu;

namespace velmora::ui {

class BoardArea;
class HistoryModel;
class frmHistory;

// The roll button: any mouse button presses, its release (wherever the pointer is) releases.
class RollButton : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

  signals:
    void MouseDown();
    void MouseUp();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class frmDice : public QMainWindow, private RollView, private AnimationPlatform {
    Q_OBJECT
  public:
    // Runs the start-up sequence; the caller shows the window.
    explicit frmDice(AppContext& context);
    ~frmDice() override;

    void FormRefresh();
    void RollDice();
    void DiceIni();

    // The board: the dice, their pictures, faces and locks.
    BoardArea* Board() const { return client_; }
    QLabel* TotalLabel() const { return lblTotal_; }
    QPushButton* StopButton() const;
    const RollAnimation& Animation() const { return animation_; }
    const FaceArray& Faces() const { return faces_; }
    const QTimer& Timer() const { return tmrDice_; }
    // The picture held for face v (0..20), as loaded (the built-in one at first), and the same
    // made for the die size (null for a face outside the range).
    const QImage& CachedSource(int face) const;
    const QPixmap& CachedPicture(int face) const;
    // Outer width and height in twips as last set by the board layout.
    int OuterWidthTwips() const { return outerWidth_; }
    int OuterHeightTwips() const { return outerHeight_; }
    // How many times a roll stopped (an accessibility notification each).
    int StopNotifications() const { return stopNotifications_; }

    // Locked dice keep their face through the rolls until unlocked or the next rebuild.
    const DiceLocks& Locks() const;
    // The stopped rolls of this run and the tally of their faces.
    const HistoryModel& History() const { return *history_; }
    // The board's context menu, and the History window once it has been opened.
    QMenu* BoardMenu() const { return boardMenu_; }
    frmHistory* HistoryWindow() const { return historyWindow_; }

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // RollView
    void Beep() override;
    void ShowFace(int die, int face) override;
    void SetTotalText(const std::string& text) override;
    void PumpEvents() override;
    // AnimationPlatform
    void SetTimerOn(bool on) override;
    void Roll() override;
    void Quit() override;
    void RollFailed(const char* what) override;

    void LoadFacePictures();
    void PrepareFacePictures();
    void SetOuterSize(int widthTwips, int heightTwips);
    void ApplyOuterSize();
    void ReapplyOuterSizeIfFrameChanged();
    void ResizeRule();
    void DrawTitleSeparator();
    void NotifyStopped();
    // The focused object's accessible description becomes the result just stopped.
    void AnnounceResult();
    // Ends a hold of the roll button or Space as their release would.
    void EndHold();
    void cmdStop_MouseDown();
    void cmdStop_MouseUp();
    void tmrDice_Timer();
    void menuLoad_Click();
    void menuSave_Click();
    void menuEDit_Click();
    void menuVer_Click();

    // Locked dice, the board's context menu, copying and the history.
    void BuildTableFeatures();
    void RebuildRoll();
    void imgDice_Click(int die);
    void RecordStop();
    // The window's key preview: the key and context-menu events of its widgets, ahead of them.
    bool PreviewEvent(QWidget* widget, QEvent* event);
    bool BoardContextMenu(QWidget* widget, QContextMenuEvent* event);
    bool BoardMenuEscape(const QWidget* widget, const QKeyEvent& key);
    static bool IsBoardMenuKey(const QKeyEvent& key);
    QPoint KeyboardMenuPlace() const;
    void ShowBoardMenu(const QPoint& globalPos);
    void menuHistory_Click();
    void menuCopy_Click();
    void menuUnlockAll_Click();
    // History's hooks: the window kept reachable and History moved aside after a rebuild, and
    // the keyboard-opened menu started on its first item.
    void KeepInSightAfterRebuild();
    static void HighlightFirstItem(QMenu* menu);

    AppContext& ctx_;
    Twips twips_;
    BoardArea* client_ = nullptr;
    RollButton* cmdStop_ = nullptr;
    QLabel* lblTotal_ = nullptr;
    QTimer tmrDice_;
    RollAnimation animation_;
    FaceArray faces_{};
    int outerWidth_ = 0;
    int outerHeight_ = 0;
    QMargins appliedMargins_{-1, -1, -1, -1};  // the frame, in device pixels, last sized for
    int stopNotifications_ = 0;
    bool lastRollComplete_ = false;
    HistoryModel* history_ = nullptr;
    QMenu* boardMenu_ = nullptr;
    QAction* menuUnlockAll_ = nullptr;
    frmHistory* historyWindow_ = nullptr;
    bool menuTookEscape_ = false;     // the menu closed on an Escape press not yet released
    bool escapePressedHere_ = false;  // this window had the press of the Escape still down
};

}  // namespace velmora::ui
