// SPDX-License-Identifier: MIT
#include "ui/windows/frmHistory.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>

#include "ui/placement/KeepOnScreen.h"
#include "ui/board/accessibility.h"
#include "ui/widgets/fairness_chart.h"
#include "ui/desktop/fonts.h"
#include "ui/widgets/history_model.h"

namespace velmora::ui {

namespace {

constexpr int kClientWidth = 5400;
constexpr int kClientHeight = 6300;

// The controls in twips at the window's first size. The list takes any room the user adds;
// the chart and its text keep their height at the bottom.
struct Place {
    int left, top, width, height;
};
constexpr Place kList{120, 120, 5160, 3600};
constexpr Place kChart{120, 3840, 5160, 1680};
constexpr Place kText{120, 5580, 5160, 600};

// Ctrl+C copies every selected entry, not only the current one as a list view does by default.
class HistoryList : public QListView {
  public:
    using QListView::QListView;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event != QKeySequence::Copy) {
            QListView::keyPressEvent(event);
            return;
        }
        QList<int> rows;
        for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows << index.row();
        const auto* history = static_cast<const HistoryModel*>(model());
        if (!rows.isEmpty()) QGuiApplication::clipboard()->setText(history->TextOfRows(rows));
        event->accept();
    }
};

}  // namespace

frmHistory::frmHistory(HistoryModel& model, QWidget* mainWindow)
    : QWidget(mainWindow,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      model_(model),
      twips_(Twips::ForWidget(mainWindow)) {
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("History"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(JapaneseFont(FontFace::Gothic, 9));
    InstallAccessibility();

    auto* list = new HistoryList(this);
    list->setObjectName(QStringLiteral("lstHistory"));
    list->setAccessibleName(QStringLiteral("History"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);  // no per-row layout for 10,000 rows
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setModel(&model_);
    lstHistory_ = list;

    picChart_ = new FairnessChart(model_.Tally(), this);
    picChart_->setObjectName(QStringLiteral("picChart"));

    lblFairness_ = new QLabel(this);
    lblFairness_->setObjectName(QStringLiteral("lblFairness"));
    lblFairness_->setWordWrap(true);
    lblFairness_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblFairness_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    connect(&model_, &HistoryModel::TallyChanged, this, &frmHistory::TallyChanged);
    TallyChanged();

    const QSize client = twips_.Size(kClientWidth, kClientHeight);
    setMinimumSize(client);
    resize(client);
}

void frmHistory::ShowBeside(QWidget* mainWindow, int mainOuterWidthTwips) {
    if (!isVisible()) {
        PlaceDialog(this, mainWindow, mainOuterWidthTwips + 60, 0);
        show();
    }
    raise();
}

void frmHistory::TallyChanged() {
    picChart_->Refresh();
    lblFairness_->setText(QString::fromStdString(model_.Tally().Text()));
}

void frmHistory::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmHistory::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize design = twips_.Size(kClientWidth, kClientHeight);
    const int dx = std::max(0, width() - design.width());
    const int dy = std::max(0, height() - design.height());
    // The list grows with the window; the chart and its text move down with its bottom edge.
    auto place = [&](QWidget* w, const Place& p, bool grows) {
        const QRect r = twips_.Rect(p.left, p.top, p.width, p.height);
        w->setGeometry(r.left(), r.top() + (grows ? 0 : dy), r.width() + dx,
                       r.height() + (grows ? dy : 0));
    };
    place(lstHistory_, kList, true);
    place(picChart_, kChart, false);
    place(lblFairness_, kText, false);
}

}  // namespace velmora::ui
