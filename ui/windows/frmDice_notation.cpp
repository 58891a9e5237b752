// SPDX-License-Identifier: MIT
// The notation line, the presets and the board of a dice expression.

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>

#include "core/notation.h"
#include "ui/board/board_area.h"
#include "ui/widgets/history_model.h"
#include "ui/widgets/notation_bar.h"
#include "ui/widgets/result_line.h"
#include "ui/windows/frmDice.h"
#include "ui/windows/presets_menu.h"
#include "ui/windows/windows_logging.h"
#include "ui/words/notation_words.h"

namespace velmora::ui {

void frmDice::BuildNotationFeatures() {
    // Below the board, in the client area's column: an expression's result, then the line. The
    // board keeps its size as the window grows.
    resultLine_ = new ResultLine(*odds_, centralWidget());
    resultLine_->hide();
    resultLine_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (auto* column = qobject_cast<QVBoxLayout*>(centralWidget()->layout())) {
        column->addWidget(resultLine_);
    }
    // A result of more lines leaves the board less of the screen.
    connect(resultLine_, &ResultLine::heightChanged, this, &frmDice::FitLines);
    // A lock changes the odds given the locked dice at once, not at the next stop.
    connect(model_, &DiceModel::locksChanged, resultLine_,
            [this] { resultLine_->FollowHeld(model_->HeldChains()); });
    notation_ = new NotationBar(centralWidget());
    notation_->hide();
    // The line takes only its own height; every pixel the window grows by beyond it is the board's.
    notation_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (auto* column = qobject_cast<QVBoxLayout*>(centralWidget()->layout())) {
        column->addWidget(notation_);
    }
    connect(notation_, &NotationBar::submitted, this, &frmDice::NotationSubmitted);
    connect(notation_, &NotationBar::closed, this, &frmDice::CloseNotationLine);
    connect(notation_, &NotationBar::heightChanged, this, &frmDice::FitLines);

    boardMenu_->addSeparator();
    menuNotation_ = boardMenu_->addAction(tr("ダイスの式…"));
    menuNotation_->setObjectName(QStringLiteral("menuNotation"));
    menuNotation_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    menuNotation_->setShortcutContext(Qt::WindowShortcut);
    // Reached from anywhere in the window, not only from the open menu.
    addAction(menuNotation_);
    connect(menuNotation_, &QAction::triggered, this, &frmDice::ShowNotationLine);

    menuPresets_ = boardMenu_->addMenu(tr("プリセット"));
    menuPresets_->setObjectName(QStringLiteral("menuPresets"));
    presets_ = new PresetsMenu(ctx_, menuPresets_, this);
    connect(presets_, &PresetsMenu::chosen, this, [this](const QString& expression) {
        ShowNotationLine();
        notation_->SetText(expression);
        NotationSubmitted(expression);
    });
    connect(presets_, &PresetsMenu::dialogOpening, this, &frmDice::EndHold);
    connect(notation_, &NotationBar::saveAsPresetRequested, presets_, &PresetsMenu::SaveAs);

    menuBackToTable_ = boardMenu_->addAction(tr("設定のダイスに戻る"));
    menuBackToTable_->setObjectName(QStringLiteral("menuBackToTable"));
    menuBackToTable_->setEnabled(false);
    connect(menuBackToTable_, &QAction::triggered, this, &frmDice::menuBackToTable_Click);
}

int frmDice::NotationLineHeight(int width) const {
    if (notation_ == nullptr || notation_->isHidden()) return 0;
    // A long error wraps: its height follows the window's width.
    return notation_->hasHeightForWidth() ? notation_->heightForWidth(width)
                                          : notation_->sizeHint().height();
}

void frmDice::FitLines() {
    // The lines below the board take their room from the board's share of the screen, and the
    // window that grew by them is pulled back onto it.
    PlaceDice();
    ApplyOuterSize();
    if (!tmrDice_->isActive()) KeepInSightAfterRebuild();
}

void frmDice::FixLineHeights(int width) {
    // Each line is as high as its text needs at the window's width, and the board takes the
    // rest: a line's own size hint wraps its text at a width of its own choosing.
    if (resultLine_ != nullptr) resultLine_->setFixedHeight(ResultLineHeight(width));
    if (notation_ != nullptr) notation_->setFixedHeight(NotationLineHeight(width));
}

int frmDice::ResultLineHeight(int width) const {
    if (resultLine_ == nullptr || resultLine_->isHidden()) return 0;
    return resultLine_->hasHeightForWidth() ? resultLine_->heightForWidth(width)
                                            : resultLine_->sizeHint().height();
}

bool frmDice::CloseLineOnEscape(const QWidget* widget, const QKeyEvent& key) {
    // The field itself closes the line on its own Escape.
    if (key.key() != Qt::Key_Escape || notation_ == nullptr || notation_->isHidden() ||
        widget == notation_->Line()) {
        return false;
    }
    // The press closes the line; its key repeat and its release end nothing.
    if (key.type() == QEvent::KeyPress) CloseNotationLine();
    return true;
}

bool frmDice::InNotationLine(const QWidget* widget) const {
    return notation_ != nullptr && widget != nullptr &&
           (widget == notation_ || notation_->isAncestorOf(widget));
}

void frmDice::ShowNotationLine() {
    if (!notationHistoryLoaded_) {
        notationHistoryLoaded_ = true;
        notation_->SetHistory(presets_->Store().ReadHistory());
    }
    if (notation_->isHidden()) {
        EndHold();
        notation_->show();
        FitLines();
    }
    notation_->Line()->setFocus(Qt::ShortcutFocusReason);
    notation_->Line()->selectAll();
}

void frmDice::CloseNotationLine() {
    if (notation_->isHidden()) return;
    notation_->ClearError();
    notation_->hide();
    FitLines();
    client_->setFocus(Qt::OtherFocusReason);
}

void frmDice::NotationSubmitted(const QString& text) {
    if (!UseExpressionText(text)) return;
    // Kept with what other running copies typed meanwhile; the line goes on without the file.
    QStringList history;
    if (presets_->Store().AddTyped(text, history)) {
        history = files::WithTyped(notation_->History(), text.trimmed());
    }
    notation_->SetHistory(history);
}

bool frmDice::UseExpressionText(const QString& text) {
    const notation::ParseResult parsed = notation::Parse(text.toStdString());
    if (!parsed) {
        // The board and the typed text stay as they were.
        notation_->ShowError(parsed.error.column, ParseErrorText(parsed.error));
        return false;
    }
    notation_->ClearError();
    EndHold();
    model_->UseExpression(*parsed.expression);
    history_->FollowExpression(model_->Expression());
    menuBackToTable_->setEnabled(true);
    rebuildRolls_ = true;  // Return rolls it once: that roll is History's
    FormRefresh();
    return true;
}

void frmDice::menuBackToTable_Click() {
    BackToTable();
}

void frmDice::BackToTable() {
    EndHold();
    resultLine_->hide();
    // No expression is on the board: the line holds none that Return would roll instead.
    notation_->ClearError();
    notation_->SetText(QString());
    model_->UseTable();
    history_->FollowExpression(model_->Expression());
    menuBackToTable_->setEnabled(false);
    FormRefresh();
}

}  // namespace velmora::ui
