// SPDX-License-Identifier: MIT
#include "ui/windows/frmHistory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <functional>

#include "files/problems.h"
#include "files/safe_replace.h"
#include "files/user_feedback.h"
#include "ui/board/accessibility.h"
#include "ui/desktop/fonts.h"
#include "ui/placement/KeepOnScreen.h"
#include "ui/widgets/fairness_chart.h"
#include "ui/widgets/history_model.h"
#include "ui/widgets/key_preview.h"
#include "ui/windows/message_feedback.h"
#include "ui/words/fairness_words.h"

namespace velmora::ui {

namespace {

// The window's first client size in twips, its controls' margins and the chart's height. The
// list takes any room the user adds, and gives up room to the fairness text when it grows: at
// the least width, the text of 21 values with counts of ten digits needs fewer lines than the
// least height leaves it.
constexpr int kClientWidth = 5400;
constexpr int kClientHeight = 6300;
constexpr int kMargin = 120;
constexpr int kChartHeight = 1680;
constexpr int kListLeast = 1200;
constexpr int kGapBeside = 60;  // between History and the main window

// The words of the fairness text that belong together stay on one line.
constexpr QChar kNoBreakSpace(0x00a0);

// Ctrl+C copies every selected entry, not only the current one as a list view does by default;
// Return rolls the current one again.
class HistoryList : public QListView {
  public:
    using QListView::QListView;

    std::function<void()> copy;
    std::function<void(const QModelIndex&)> rollAgain;

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QListView::focusInEvent(event);
        // The toolkit tells the list's focus after this, and the current row's only when it
        // changes: the row is told after the list, so that a screen reader reads it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!hasFocus() || !currentIndex().isValid()) return;
                QAccessibleEvent focus(this, QAccessible::Focus);
                focus.setChild(currentIndex().row());
                QAccessible::updateAccessibility(&focus);
            },
            Qt::QueuedConnection);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (currentIndex().isValid()) rollAgain(currentIndex());
        } else if (event == QKeySequence::Copy) {
            copy();
        } else {
            QListView::keyPressEvent(event);
            return;
        }
        event->accept();
    }
};

// A plain widget would read as a filler: the History tool window is a window.
QAccessibleInterface* HistoryAccessible(const QString& /*className*/, QObject* object) {
    if (auto* history = qobject_cast<frmHistory*>(object)) {
        return new QAccessibleWidget(history, QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

frmHistory::frmHistory(HistoryModel& model, QWidget* mainWindow)
    : QWidget(mainWindow,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      model_(model),
      twips_(Twips::ForWidget(mainWindow)) {
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(tr("履歴"));
    setFont(JapaneseFont(FontFace::Gothic, 9));
    InstallAccessibility();
    static const bool installed = [] {
        QAccessible::installFactory(HistoryAccessible);
        return true;
    }();
    Q_UNUSED(installed);

    BuildList();

    picChart_ = new FairnessChart(model_.Tally(), this);
    picChart_->setObjectName(QStringLiteral("picChart"));
    picChart_->setFixedHeight(twips_.Y(kChartHeight));

    // The line under the chart reads its cursor; the chart's description says it too, and it
    // is spoken as the cursor moves.
    lblCursor_ = new QLabel(this);
    lblCursor_->setObjectName(QStringLiteral("lblCursor"));
    lblCursor_->setTextFormat(Qt::PlainText);
    lblCursor_->setWordWrap(true);
    connect(picChart_, &FairnessChart::cursorMoved, this, [this](const QString& line) {
        lblCursor_->setText(line);
        if (picChart_->hasFocus()) Announce(line);
    });
    connect(picChart_, &FairnessChart::cursorLineChanged, lblCursor_, &QLabel::setText);

    lblFairness_ = new QLabel(this);
    lblFairness_->setObjectName(QStringLiteral("lblFairness"));
    lblFairness_->setTextFormat(Qt::PlainText);
    lblFairness_->setWordWrap(true);
    lblFairness_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblFairness_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cmdExport_ = new QPushButton(tr("書き出す…"), this);
    cmdExport_->setObjectName(QStringLiteral("cmdExport"));
    cmdExport_->setEnabled(false);  // until the window knows where files are written
    connect(cmdExport_, &QPushButton::clicked, this, &frmHistory::Export);

    auto* layout = new QVBoxLayout(this);
    const QPoint margin = twips_.Point(kMargin, kMargin);
    layout->setContentsMargins(margin.x(), margin.y(), margin.x(), margin.y());
    layout->setSpacing(twips_.Y(kMargin));
    layout->addWidget(lstHistory_, 1);
    layout->addWidget(picChart_);
    layout->addWidget(lblCursor_);
    layout->addWidget(lblFairness_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdExport_);
    layout->addLayout(buttons);

    connect(&model_, &HistoryModel::tallyChanged, this, &frmHistory::TallyChanged);
    TallyChanged();

    const QSize client = twips_.Size(kClientWidth, kClientHeight);
    setMinimumSize(client);
    resize(client);
    // Ahead of the focused control, as the main window takes its keys: the list would take
    // Space to select a row.
    new KeyPreview(this, [this](QWidget* receiver, QEvent* event) {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        if (receiver->window() != this) return false;
        return RollKey(*static_cast<QKeyEvent*>(event));
    });
}

void frmHistory::ShowBeside(QWidget* mainWindow, int mainOuterWidthTwips) {
    const bool opening = !isVisible();
    if (opening) {
        PlaceDialog(this, mainWindow, mainOuterWidthTwips + kGapBeside, 0);
        const QRect mainFrame(mainWindow->pos(), OuterSize(mainWindow));
        const QRect mine(pos(), OuterSize(this));
        if (mine.intersects(mainFrame)) {
            const QScreen* screen = mainWindow->screen();
            const QRect area = screen != nullptr ? screen->availableGeometry() : mine | mainFrame;
            move(PlaceBeside(mainFrame, mine.size(), area, twips_.X(kGapBeside)));
        }
        show();
    }
    raise();
    // Opened by the user, it takes the focus on its newest row, which a screen reader then
    // speaks; a roll that adds a row leaves the focus where it is.
    activateWindow();
    if ((opening || !lstHistory_->currentIndex().isValid()) && model_.rowCount() > 0) {
        lstHistory_->setCurrentIndex(model_.index(0, 0));
    }
    lstHistory_->setFocus(Qt::ActiveWindowFocusReason);
}

void frmHistory::MoveAsideOf(const QRect& mainFrame) {
    if (!isVisible()) return;
    const QRect mine(pos(), OuterSize(this));
    if (!mine.intersects(mainFrame)) return;
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : mine | mainFrame;
    move(PlaceBeside(mainFrame, mine.size(), area, twips_.X(kGapBeside)));
}

void frmHistory::TallyChanged() {
    // The chart follows what is on the board: the table's faces or an expression's totals.
    const QString& source = model_.Followed();
    if (!source.isEmpty()) {
        static const TotalCounts none;
        const TotalCounts* counts = model_.Totals(source);
        const QStringList texts = model_.FollowedTexts({QLatin1Char(' '), kNoBreakSpace});
        picChart_->ShowTotals(source, counts != nullptr ? *counts : none, model_.FollowedOdds(),
                              texts.front(), model_.LastTotal(source),
                              {model_.FollowsHeld(), model_.HeldOdds()});
        lblCursor_->setText(picChart_->CursorLine());
        lblCursor_->setVisible(!lblCursor_->text().isEmpty());
        lblFairness_->setText(texts.back());
        return;
    }
    picChart_->ShowFaces();
    picChart_->Refresh();
    lblCursor_->hide();
    lblFairness_->setText(FaceTallyText(model_.Tally(), kNoBreakSpace));
}

void frmHistory::BuildList() {
    auto* list = new HistoryList(this);
    list->setObjectName(QStringLiteral("lstHistory"));
    list->setAccessibleName(tr("履歴"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);  // no per-row layout for 10,000 rows
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The faces are elided to the list's width, so there is nothing to scroll to sideways.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setItemDelegate(new HistoryRowDelegate(list));
    list->setModel(&model_);
    list->setMinimumHeight(twips_.Y(kListLeast));
    list->copy = [this] { CopySelected(); };
    list->rollAgain = [this](const QModelIndex& index) { RollAgain(index); };
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QListView::doubleClicked, this, &frmHistory::RollAgain);
    connect(list, &QListView::customContextMenuRequested, this, &frmHistory::ShowRowMenu);
    lstHistory_ = list;
    BuildRowMenu();
}

void frmHistory::BuildRowMenu() {
    mnuRow_ = new QMenu(this);
    mnuRow_->setObjectName(QStringLiteral("mnuHistoryRow"));
    QAction* again = mnuRow_->addAction(tr("もう一度振る"));
    again->setObjectName(QStringLiteral("menuRollAgain"));
    connect(again, &QAction::triggered, this, [this] { RollAgain(lstHistory_->currentIndex()); });
    QAction* copy = mnuRow_->addAction(tr("コピー"));
    copy->setObjectName(QStringLiteral("menuCopyRows"));
    connect(copy, &QAction::triggered, this, &frmHistory::CopySelected);
    QAction* preset = mnuRow_->addAction(tr("プリセットとして保存…"));
    preset->setObjectName(QStringLiteral("menuSaveAsPreset"));
    connect(preset, &QAction::triggered, this, [this] {
        const QModelIndex index = lstHistory_->currentIndex();
        if (!index.isValid()) return;
        emit saveAsPresetRequested(
            QString::fromStdString(FormatExpression(model_.Record(index.row()))));
    });
}

void frmHistory::RollAgain(const QModelIndex& index) {
    if (!index.isValid() || index.row() >= model_.rowCount()) return;
    // A copy: the roll adds a row, which may drop this one.
    const RollRecord record = model_.Record(index.row());
    emit rollAgainRequested(record);
}

void frmHistory::CopySelected() {
    QList<int> rows;
    for (const QModelIndex& index : lstHistory_->selectionModel()->selectedIndexes()) {
        rows << index.row();
    }
    if (!rows.isEmpty()) QGuiApplication::clipboard()->setText(model_.TextOfRows(rows));
}

void frmHistory::ShowRowMenu(const QPoint& at) {
    // A click on a row makes it the current one; the Menu key opens the menu of the current
    // row, beside it.
    QModelIndex index = lstHistory_->indexAt(at);
    if (index.isValid() && index != lstHistory_->currentIndex()) {
        lstHistory_->setCurrentIndex(index);
    }
    index = lstHistory_->currentIndex();
    if (!index.isValid()) return;
    const QRect row = lstHistory_->visualRect(index);
    const QPoint place = row.contains(at) ? at : row.center();
    mnuRow_->popup(lstHistory_->viewport()->mapToGlobal(place));
}

void frmHistory::UseFiles(const files::ProgramFolder& folder, files::UserFeedback& feedback) {
    folder_ = &folder;
    feedback_ = &feedback;
    cmdExport_->setEnabled(true);
}

void frmHistory::Export() {
    if (folder_ == nullptr) return;
    // Qt's own dialog, as in every platform: the one a test can drive and the same everywhere.
    QFileDialog dialog(this, tr("履歴を書き出す"));
    dialog.setObjectName(QStringLiteral("dlgExport"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(tr("CSV ファイル (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(QDir::homePath());
    dialog.selectFile(QStringLiteral("velmora-history.csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    ExportTo(dialog.selectedFiles().constFirst());
}

bool frmHistory::ExportTo(const QString& path) {
    if (folder_ == nullptr) return false;
    const std::error_code error =
        files::ReplaceFile(*folder_, files::BesideItself(path), model_.Csv());
    if (!error) return true;
    if (feedback_ != nullptr) {
        feedback_->Tell(FailureText(tr("履歴を書き出せませんでした。"), files::ReasonOf(error)));
    }
    return false;
}

bool frmHistory::RollKey(const QKeyEvent& key) {
    const bool press = key.type() == QEvent::KeyPress;
    if (key.key() == Qt::Key_Escape) {
        // Closed on the release of a press this window received: the release, and the key
        // repeat of a held Escape, then reach no window that takes the keyboard next.
        if (key.isAutoRepeat()) return true;
        if (press) {
            escapeDown_ = true;
        } else if (escapeDown_) {
            escapeDown_ = false;
            close();
        }
        return true;
    }
    if (key.key() != Qt::Key_Space) return false;
    if (press) {
        spaceHeld_ = true;
        emit rollPressed();  // key repeat presses again, which changes nothing
    } else if (!key.isAutoRepeat()) {
        spaceHeld_ = false;
        emit rollReleased();  // X11 sends release/press pairs while a key is held
    }
    return true;
}

void frmHistory::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The release of a Space held here would go to the window that took the keyboard.
    if (event->type() != QEvent::ActivationChange || isActiveWindow()) return;
    escapeDown_ = false;
    if (spaceHeld_) {
        spaceHeld_ = false;
        emit rollReleased();
    }
}

}  // namespace velmora::ui
