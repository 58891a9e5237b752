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
#include "ui/board/dice_model.h"
#include "ui/placement/twips.h"
#include "ui/windows/app_context.h"

class QContextMenuEvent;
class QKeyEvent;
class QLabel;
class QMenu;

namespace velmora::ui {

class BoardArea;
class NotationBar;
class ResultLine;
class HistoryModel;
class OddsService;
class PresetsMenu;
class frmHistory;

// The roll button: any mouse button presses, its release (wherever the pointer is) releases.
class RollButton : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

  signals:
    void mouseDown();
    void mouseUp();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class frmDice : public QMainWindow, private DiceTimer, private DiceFeedback, private StopRecorder {
    Q_OBJECT
  public:
    // Runs the start-up sequence; the caller shows the window.
    explicit frmDice(AppContext& context);
    ~frmDice() override;

    // Rebuilds the board from the current settings; the start-up and the dialogs that changed
    // them run it.
    void FormRefresh();
    void DiceIni();

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // DiceTimer
    void SetOn(bool on) override;
    bool IsOn() const override;
    // DiceFeedback
    void Beep() override;
    void Quit() override;
    std::int64_t LocalTime() override;
    // StopRecorder: the history's rows.
    void Stopped(const RollRecord& record) override;

    // The start-up: the menu bar, then the board, the roll button and the total.
    void BuildMenuBar();
    void BuildClient();
    void CentreOnScreen();
    // The settings with the face range whose pictures the dice on the board need.
    DiceSettings PictureSettings() const;
    void LoadFacePictures();
    // Makes the face pictures for dice of sideTwips, the size the board last planned when none
    // is given.
    void PrepareFacePictures(int sideTwips = 0);
    void SetOuterSize(int widthTwips, int heightTwips);
    void ApplyOuterSize();
    void ReapplyOuterSizeIfFrameChanged();
    void ResizeRule();
    void DrawTitleSeparator();
    // The model's faces reach the total label, a stop the history and assistive technology.
    void ShowTotal();
    void DiceStopped();
    // Whether it laid the window out again (FitLines).
    bool ShowResultLine();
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
    // A row of History rolled again: its expression, or the table.
    void RollAgain(const RollRecord& record);
    void menuCopy_Click();
    void menuUnlockAll_Click();
    // History's hooks: the window kept reachable and History moved aside after a rebuild, and
    // the keyboard-opened menu started on its first item.
    void KeepInSightAfterRebuild();
    static void HighlightFirstItem(QMenu* menu);

    // Where the dice stand: the plan of what is rolled, applied to the board and the window.
    // While the dice tumble the window only grows, so that explosions coming and going do not
    // shake it; the stop fits it again.
    // The room is the screen's available area less the lines below the board, which wrap by
    // the window's width.
    BoardRoom Room() const;
    BoardPlan PlanBoard() const;
    // The plan within room with the lines below it, and whether the whole board fits.
    BoardPlan PlanAbove(BoardRoom room, bool& fits) const;
    void PlaceDice();
    void ApplyPlan(const BoardPlan& plan);
    // The height of the lines below the board (the result, the notation line) at a width of
    // the client area, in logical pixels.
    int LinesHeight(int width) const;
    // What the board leaves the lines below it: the notation line with room for a fault of one
    // line whether one shows or not, so that a fault never lays the board out anew.
    int RoomOfLines(int width) const;

    // The notation line, presets and the board of an expression.
    void BuildNotationFeatures();
    int NotationLineHeight(int width) const;
    int ResultLineHeight(int width) const;
    // A line below the board was shown, hidden or changed its height.
    void FitLines();
    void FixLineHeights(int width);
    // Escape outside the notation line's own field, while the line is open, closes the line.
    bool CloseLineOnEscape(const QWidget* widget, const QKeyEvent& key);
    bool InNotationLine(const QWidget* widget) const;
    void ShowNotationLine();
    void CloseNotationLine();
    void NotationSubmitted(const QString& text);
    // Puts the expression on the board and rolls it once; false (with the fault shown at the
    // line) for a bad one.
    bool UseExpressionText(const QString& text);
    void menuBackToTable_Click();
    // The table's dice on the board again, the line emptied; rebuildRolls_ says whether the
    // rebuild's roll is one.
    void BackToTable();

    AppContext& ctx_;
    Twips twips_;
    BoardArea* client_ = nullptr;
    RollButton* cmdStop_ = nullptr;
    QLabel* lblTotal_ = nullptr;
    QFont totalFont_;  // the total label's own type
    QTimer* tmrDice_ = nullptr;
    DiceModel* model_ = nullptr;
    int outerWidth_ = 0;
    int outerHeight_ = 0;
    QMargins appliedMargins_{-1, -1, -1, -1};  // the frame, in device pixels, last sized for
    OddsService* odds_ = nullptr;
    HistoryModel* history_ = nullptr;
    QMenu* boardMenu_ = nullptr;
    QAction* menuUnlockAll_ = nullptr;
    NotationBar* notation_ = nullptr;
    ResultLine* resultLine_ = nullptr;
    QAction* menuNotation_ = nullptr;
    QAction* menuBackToTable_ = nullptr;
    QMenu* menuPresets_ = nullptr;
    PresetsMenu* presets_ = nullptr;
    bool notationHistoryLoaded_ = false;
    BoardPlan placed_;      // the plan the board and the window last took
    int preparedSide_ = 0;  // the die size in twips the face pictures were made for
    frmHistory* historyWindow_ = nullptr;
    // History lists the stops of rolls: the rebuild's own roll is one only where it puts an
    // expression on the board and rolls it.
    bool recordStops_ = true;
    bool rebuildRolls_ = false;
    bool menuTookEscape_ = false;     // the menu closed on an Escape press not yet released
    bool escapePressedHere_ = false;  // this window had the press of the Escape still down
};

}  // namespace velmora::ui
