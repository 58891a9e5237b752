// SPDX-License-Identifier: MIT
// The History window on its own: its list model, copying entries and the fairness chart.

#include "ui/windows/frmHistory.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QTest>

#include "ui/widgets/fairness_chart.h"
#include "gui_fixture.h"
#include "ui/widgets/history_model.h"
#include "printers.h"

namespace velmora::test {
namespace {

using ui::HistoryModel;

RollRecord Roll(int second, std::initializer_list<int> faces,
                std::initializer_list<int> locked = {}) {
    FaceArray array{};
    int total = 0;
    int n = 0;
    for (int f : faces) {
        array[static_cast<std::size_t>(n++)] = static_cast<std::uint8_t>(f);
        total += f;
    }
    DiceLocks locks;
    for (int die : locked) locks.Set(die, true);
    return MakeRecord(second, array, locks, n, static_cast<std::int16_t>(total));
}

QString Text(const HistoryModel& model, int row) {
    return model.data(model.index(row), Qt::DisplayRole).toString();
}

// The window's fairness text with its no-break spaces read as spaces.
QString Plain(const QLabel* label) {
    return label->text().replace(QChar(0xa0), QLatin1Char(' '));
}

TEST(HistoryModelTest, RowsAndSignalsStayConsistentWhenTheOldestIsDropped) {
    HistoryModel model(nullptr, 4);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QListView view;
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int n = 0; n < 3; ++n) model.Add(Roll(n, {n + 1}));
    view.selectionModel()->select(model.index(1), QItemSelectionModel::Select);  // "00:00:01"
    for (int n = 3; n < 6; ++n) model.Add(Roll(n, {n + 1}));
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(Text(model, 0), QStringLiteral("00:00:05 6 = 6"));
    EXPECT_EQ(Text(model, 3), QStringLiteral("00:00:02 3 = 3"));
    // The selected roll was dropped with the oldest ones, and with it the selection.
    EXPECT_TRUE(view.selectionModel()->selectedIndexes().isEmpty());
    view.selectionModel()->select(model.index(0), QItemSelectionModel::Select);
    model.Add(Roll(6, {7}));
    const QModelIndexList selected = view.selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(Text(model, selected.front().row()), QStringLiteral("00:00:05 6 = 6"))
        << "the selection moves down with its roll";
}

TEST(HistoryModelTest, KeepsTheNewestTenThousand) {
    HistoryModel model;
    model.UseFaceRange(1, 6);
    const int bound = static_cast<int>(RollHistory::kCapacity);
    for (int n = 0; n < bound + 3; ++n) model.Add(Roll(n % 86400, {n % 6 + 1, 2}));
    EXPECT_EQ(model.rowCount(), bound);
    EXPECT_EQ(Text(model, 0), QStringLiteral("02:46:42 1, 2 = 3"));  // roll 10,002
    EXPECT_EQ(Text(model, bound - 1), QStringLiteral("00:00:03 4, 2 = 6"));
    EXPECT_FALSE(model.data(model.index(bound), Qt::DisplayRole).isValid());
    // The tally counts every roll of the run, not only those still listed.
    EXPECT_EQ(model.Tally().Total(), 2 * (bound + 3));
}

TEST(HistoryModelTest, TheTallyStartsAfreshOnlyForAnotherFaceRange) {
    HistoryModel model;
    model.UseFaceRange(1, 6);
    model.Add(Roll(0, {3, 4}, {1}));
    EXPECT_EQ(model.Tally().Total(), 1) << "the locked die drew nothing";
    model.UseFaceRange(1, 6);
    EXPECT_EQ(model.Tally().Total(), 1);
    model.UseFaceRange(1, 8);
    EXPECT_EQ(model.Tally().Total(), 0);
    EXPECT_EQ(model.rowCount(), 1) << "the list keeps its entries";
}

class HistoryWindowTest : public GuiFixture {
  protected:
    HistoryWindowTest() {
        model_.UseFaceRange(1, 6);
        model_.Add(Roll(3600, {1, 2}));
        model_.Add(Roll(3601, {3, 4}, {0}));
        model_.Add(Roll(3602, {5, 6}));
        window_.show();
        QApplication::processEvents();
    }
    HistoryModel model_;
    QWidget main_;
    ui::frmHistory window_{model_, &main_};
};

TEST_F(HistoryWindowTest, CtrlCCopiesEverySelectedEntryInListOrder) {
    QListView* list = window_.List();
    list->setFocus();
    // Row 0 and row 2, picked the way a user does: a click, then a Ctrl+click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(model_.index(2)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualRect(model_.index(0)).center());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("01:00:02 5, 6 = 11\n01:00:00 1, 2 = 3"));
    // Only the current entry, as the list view would copy by default, is not enough.
    list->clearSelection();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept")) << "nothing selected";
}

TEST_F(HistoryWindowTest, EscapeInTheListClosesTheWindowAndNothingElse) {
    QListView* list = window_.List();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(model_.rowCount(), 3) << "closing keeps the history";
}

TEST_F(HistoryWindowTest, HighDpiChartHasABarPerValueAndTheFairLineAndReadsAsText) {
    ui::FairnessChart* chart = window_.Chart();
    // Faces drawn: 1, 2, 4 (3 was locked), 5, 6.
    const QString text = QStringLiteral(
        "1: 1, 2: 1, 3: 0, 4: 1, 5: 1, 6: 1 (5 faces), too few rolls yet for a p-value");
    EXPECT_EQ(Plain(window_.FairnessText()).toStdString(), text.toStdString());
    EXPECT_EQ(chart->accessibleDescription().toStdString(), text.toStdString());
    EXPECT_EQ(chart->accessibleName(), QStringLiteral("Fairness chart"));
    for (int v = 1; v <= 6; ++v) EXPECT_FALSE(chart->BarRect(v).isEmpty() && v != 3) << v;
    EXPECT_TRUE(chart->BarRect(0).isNull());
    EXPECT_TRUE(chart->BarRect(7).isNull());
    EXPECT_DOUBLE_EQ(chart->BarRect(3).height(), 0.0);
    EXPECT_LT(chart->BarRect(1).left(), chart->BarRect(2).left());
    // The fair count (5 / 6) lies a little below the bars of one.
    EXPECT_GT(chart->ExpectedY(), chart->BarRect(1).top());
    EXPECT_LT(chart->ExpectedY(), chart->BarRect(1).bottom());
    // What is painted: bar colour in bar 1, none in the empty slot of 3.
    const QImage image = chart->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    auto at = [&](QPointF p) { return QColor(image.pixel((p * ratio).toPoint())); };
    EXPECT_EQ(at(chart->BarRect(1).center()).rgb() & 0xffffff, 0x3b6fb6u);
    EXPECT_NE(at(chart->BarRect(3).center() - QPointF(0, 10)).rgb() & 0xffffff, 0x3b6fb6u);

    // A new roll updates the chart and its text.
    model_.Add(Roll(3603, {3, 3}));
    EXPECT_TRUE(Plain(window_.FairnessText()).startsWith(QStringLiteral("1: 1, 2: 1, 3: 2,")));
    EXPECT_GT(chart->BarRect(3).height(), chart->BarRect(1).height());
}

TEST_F(HistoryWindowTest, ScreenReadersReadTheEntriesAndTheChartsText) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window_.List());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("History"));
    QStringList read;
    for (int i = 0; i < list->childCount(); ++i) {
        if (QAccessibleInterface* child = list->child(i)) read << child->text(QAccessible::Name);
    }
    EXPECT_TRUE(read.contains(QStringLiteral("01:00:01 [3], 4 = 7")))
        << read.join('|').toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window_)->role(), QAccessible::Window);
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(window_.Chart());
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_EQ(chart->text(QAccessible::Description), Plain(window_.FairnessText()));
}

}  // namespace
}  // namespace velmora::test
