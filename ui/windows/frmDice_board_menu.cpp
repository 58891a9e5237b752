// SPDX-License-Identifier: MIT
// The board's context menu: the history of stopped rolls, copying the result, unlocking every die.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "ui/board/board_area.h"
#include "ui/placement/KeepOnScreen.h"
#include "ui/widgets/history_model.h"
#include "ui/widgets/notation_bar.h"
#include "ui/widgets/odds_service.h"
#include "ui/widgets/result_line.h"
#include "ui/windows/frmDice.h"
#include "ui/windows/frmHistory.h"
#include "ui/windows/presets_menu.h"

namespace velmora::ui {

void frmDice::BuildTableFeatures() {
    // One odds service for History and the board's result line.
    odds_ = new OddsService(this);
    odds_->setObjectName(QStringLiteral("oddsService"));
    history_ = new HistoryModel(this, RollHistory::kCapacity, odds_);
    // The locked dice of an expression: History charts the odds given them too.
    connect(model_, &DiceModel::locksChanged, history_,
            [this] { history_->FollowHeld(model_->HeldChains()); });
    history_->setObjectName(QStringLiteral("historyModel"));

    boardMenu_ = new QMenu(this);
    boardMenu_->setObjectName(QStringLiteral("mnuBoard"));
    const struct {
        const char* name;
        const char* caption;
        void (frmDice::*run)();
    } items[] = {
        {"menuHistory", QT_TR_NOOP("履歴"), &frmDice::menuHistory_Click},
        {"menuCopy", QT_TR_NOOP("コピー"), &frmDice::menuCopy_Click},
        {"menuUnlockAll", QT_TR_NOOP("すべてのロックを解除"), &frmDice::menuUnlockAll_Click},
    };
    for (const auto& item : items) {
        QAction* action = boardMenu_->addAction(tr(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        connect(action, &QAction::triggered, this, item.run);
    }
    menuUnlockAll_ = boardMenu_->actions().back();
    BuildNotationFeatures();
}

void frmDice::RecordStop() {
    if (!recordStops_) return;                   // the faces a rebuild shows were not rolled
    const HistoryModel::Batch batch(*history_);  // a repeated roll's records, told once
    model_->RecordStop(*this);  // nothing after a failed roll, which left no result
}

void frmDice::Stopped(const RollRecord& record) {
    history_->Add(record);
}

bool frmDice::BoardContextMenu(QWidget* widget, QContextMenuEvent* event) {
    if (widget->window() != this) return false;
    // The keys open the menu on their own press; a second opening from the platform is dropped.
    if (event->reason() == QContextMenuEvent::Keyboard) return true;
    // Every mouse button on the roll button rolls; it has no menu.
    if (widget == cmdStop_) return true;
    // The notation line keeps its own menu.
    if (InNotationLine(widget)) return false;
    if (widget != centralWidget() && !centralWidget()->isAncestorOf(widget)) return false;
    ShowBoardMenu(event->globalPos());
    return true;
}

bool frmDice::BoardMenuEscape(const QWidget* widget, const QKeyEvent& key) {
    if (key.key() != Qt::Key_Escape) return false;
    // Escape closes the open menu on its press, and its release (with the key repeat of a held
    // key before it) then reaches the main window: none of that may end the program.
    if (widget->window() == boardMenu_) {
        menuTookEscape_ = key.type() == QEvent::KeyPress;
        return false;  // the menu handles it
    }
    if (widget->window() != this || !menuTookEscape_) return false;
    if (key.isAutoRepeat()) return true;
    menuTookEscape_ = false;
    return key.type() == QEvent::KeyRelease;
}

bool frmDice::IsBoardMenuKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

QPoint frmDice::KeyboardMenuPlace() const {
    return client_->mapToGlobal(client_->DieRect(0).center());
}

void frmDice::ShowBoardMenu(const QPoint& globalPos) {
    // The menu takes the keys while open, so a held Space would never see its release.
    EndHold();
    menuUnlockAll_->setEnabled(model_->Locks().Any());
    boardMenu_->popup(globalPos);
}

void frmDice::menuHistory_Click() {
    if (historyWindow_ == nullptr) {
        historyWindow_ = new frmHistory(*history_, this);
        // Space in History is the roll button's press and release, as in this window.
        connect(historyWindow_, &frmHistory::rollPressed, this, [this] { model_->Press(); });
        connect(historyWindow_, &frmHistory::rollReleased, this, [this] { model_->Release(); });
        connect(historyWindow_, &frmHistory::rollAgainRequested, this, &frmDice::RollAgain);
        connect(historyWindow_, &frmHistory::saveAsPresetRequested, presets_, &PresetsMenu::SaveAs);
        historyWindow_->UseFiles(ctx_.folder, ctx_.feedback);
    }
    historyWindow_->ShowBeside(this, outerWidth_);
}

void frmDice::RollAgain(const RollRecord& record) {
    // As Return in the notation line: the expression goes on the board and rolls once.
    if (record.Expression() != nullptr) {
        const QString source = QString::fromStdString(FormatExpression(record));  // its comment too
        // The line shows what is on the board, so that its Return rolls the same again.
        if (UseExpressionText(source)) notation_->SetText(source);
        return;
    }
    // The table: back to it from an expression, rolled once; on it already, one roll as the
    // roll button gives, which keeps the locked dice.
    if (model_->UsingExpression()) {
        rebuildRolls_ = true;
        BackToTable();
        return;
    }
    EndHold();
    model_->Press();
    model_->Release();
}

void frmDice::KeepInSightAfterRebuild() {
    // A grown board keeps its window's corner and the dice on the screen, and History off them.
    if (!isVisible()) return;  // the start-up centres the window itself
    // The lines below the board are part of the window too.
    const int lines = twips_.ToTwipsY(LinesHeight(width()));
    const QRect frame = KeepReachable(this, outerWidth_, outerHeight_ + lines);
    if (historyWindow_ != nullptr) historyWindow_->MoveAsideOf(frame);
}

void frmDice::HighlightFirstItem(QMenu* menu) {
    // Opened from the keyboard, the menu starts on its first item, which a screen reader
    // then speaks.
    for (QAction* action : menu->actions()) {
        if (action->isEnabled() && !action->isSeparator()) {
            menu->setActiveAction(action);
            return;
        }
    }
}

void frmDice::menuCopy_Click() {
    // While the dice move, the faces on the board are no result yet: Copy gives the last
    // stopped one (a rebuild's too), which is also what the board shows once it stands still.
    std::string text;
    if (model_->Result().isEmpty()) {
        text = model_->CurrentResult();
    } else {
        // A repeated roll's results, one a line.
        for (const RollRecord& record : model_->LastRecords()) {
            if (!text.empty()) text += '\n';
            text += FormatCopy(record);
        }
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void frmDice::menuUnlockAll_Click() {
    model_->UnlockAll();
}

}  // namespace velmora::ui
