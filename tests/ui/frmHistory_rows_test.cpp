// SPDX-License-Identifier: MIT
// What a History row does: roll again, its menu, and the export of every row as CSV.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTranslator>
#include <QUrl>

#include "files/problems.h"
#include "gui_fixture.h"
#include "history_rows.h"
#include "main_window_parts.h"
#include "modal_driver.h"
#include "printers.h"
#include "ui/board/board_area.h"
#include "ui/widgets/history_model.h"
#include "ui/widgets/notation_bar.h"
#include "ui/windows/frmDice.h"
#include "ui/windows/frmHistory.h"

namespace velmora::test {
namespace {

using ui::HistoryModel;

class HistoryRowsTest : public GuiFixture {
  protected:
    HistoryRowsTest() {
        qRegisterMetaType<RollRecord>();
        model_.Add(Roll(3600, {1, 2}));
        FollowAndRoll(model_, Parsed("4d6kh3"), 3601);
        model_.Add(Roll(3602, {5, 6}, {1}));
        window_.UseFiles(folder_, feedback_);
        window_.show();
        QApplication::processEvents();
    }
    QRect RowRect(int row) { return window_.List()->visualRect(model_.index(row)); }
    QStringList MenuItems() {
        QStringList items;
        for (const QAction* action : window_.RowMenu()->actions()) items << action->text();
        return items;
    }

    HistoryModel model_;
    QWidget main_;
    ui::frmHistory window_{model_, &main_};
    files::ProgramFolder folder_{Root()};
};

TEST_F(HistoryRowsTest, ReturnADoubleClickOrTheMenuRollsARowAgain) {
    QSignalSpy again(&window_, &ui::frmHistory::rollAgainRequested);
    QListView* list = window_.List();
    list->setFocus();
    list->setCurrentIndex(model_.index(1));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(again.count(), 1);
    const auto expression = again.takeFirst().at(0).value<RollRecord>();
    ASSERT_NE(expression.Expression(), nullptr);
    EXPECT_EQ(expression.Expression()->expression.Source(), "4d6kh3");

    // A double-click as the window system gives it: a click, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowRect(2).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowRect(2).center());
    ASSERT_EQ(again.count(), 1);
    const auto table = again.takeFirst().at(0).value<RollRecord>();
    ASSERT_NE(table.Table(), nullptr);
    EXPECT_EQ(table.time, 3600);

    // A right click on a row opens its menu on it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowRect(0).center());
    list->customContextMenuRequested(RowRect(1).center());
    ASSERT_TRUE(SpinUntil([&] { return window_.RowMenu()->isVisible(); }));
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(MenuItems(), (QStringList{"もう一度振る", "コピー", "プリセットとして保存…"}));
    QTest::keyClick(window_.RowMenu(), Qt::Key_Down);
    QTest::keyClick(window_.RowMenu(), Qt::Key_Return);
    ASSERT_EQ(again.count(), 1);
    EXPECT_NE(again.takeFirst().at(0).value<RollRecord>().Expression(), nullptr);
    EXPECT_EQ(again.count(), 0) << "Return in the menu is not Return in the list";
}

TEST_F(HistoryRowsTest, TheRowMenuCopiesTheSelectedRowsAndKeepsARowAsAPreset) {
    QSignalSpy preset(&window_, &ui::frmHistory::saveAsPresetRequested);
    QListView* list = window_.List();
    const struct {
        int row;
        const char* expression;
    } cases[] = {{1, "4d6kh3"}, {0, "2d[1..6]"}};  // the table's dice as notation
    for (const auto& c : cases) {
        list->setCurrentIndex(model_.index(c.row));
        window_.RowMenu()->findChild<QAction*>(QStringLiteral("menuSaveAsPreset"))->trigger();
        ASSERT_EQ(preset.count(), 1);
        EXPECT_EQ(preset.takeFirst().at(0).toString(), QString::fromLatin1(c.expression));
    }
    list->selectionModel()->select(model_.index(0), QItemSelectionModel::ClearAndSelect);
    list->selectionModel()->select(model_.index(2), QItemSelectionModel::Select);
    window_.RowMenu()->findChild<QAction*>(QStringLiteral("menuCopyRows"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("01:00:02 5, [6] = 11\n01:00:00 1, 2 = 3"));
}

TEST_F(HistoryRowsTest, ExportWritesEveryRowOldestFirstAsCsv) {
    const QString path = Root() + QStringLiteral("/rolls.csv");
    // A damaged file in the way is replaced whole.
    WriteBytes(QStringLiteral("rolls.csv"), QByteArray(5000, '\xff'));
    ASSERT_TRUE(window_.ExportTo(Root() + QStringLiteral("/rolls.csv")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8, marked as such";
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5) << "a header, three rows and the end of the last line";
    EXPECT_EQ(lines[0], QStringLiteral("time,expression,dice,total"));
    const QRegularExpression iso(QStringLiteral("^1970-01-01T01:00:0[0-2],"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(iso.match(lines[i]).hasMatch()) << lines[i].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("1970-01-01T01:00:00,2d[1..6],\"1, 2\",3"));
    const RollRecord& expression = model_.Record(1);
    EXPECT_EQ(lines[2].toStdString(), "1970-01-01T01:00:01,4d6kh3,\"" + FormatDice(expression) +
                                          "\"," + std::to_string(expression.Total()));
    EXPECT_EQ(lines[3], QStringLiteral("1970-01-01T01:00:02,2d[1..6],\"5, [6]\",11"));
    EXPECT_TRUE(lines[4].isEmpty());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".temp"))) << "no copy left behind";
    EXPECT_TRUE(feedback_.calls.isEmpty());
    // A file format is no face: the English face writes the same bytes, its header too.
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/velmora_en.qm")));
    QCoreApplication::installTranslator(&english);
    ASSERT_EQ(QCoreApplication::translate("velmora::ui::frmHistory", "履歴"), "History");
    EXPECT_EQ(model_.Csv(), bytes);
    QCoreApplication::removeTranslator(&english);
}

// A comment names the roll: the row, its copy, its line of the CSV and what rolls it again keep
// it, and the dice stay the dice. Its quotes and commas are quoted in the CSV.
TEST_F(HistoryRowsTest, ANamedRowKeepsItsNameInTheListTheCopyTheCsvAndTheRollAgain) {
    FollowAndRoll(model_, Parsed(R"(1d6[a,"b"]+1 # he said "hi", ok)"), 3603);
    const QString total = QString::number(model_.Record(0).Total());
    const QString face = QString::number(model_.Record(0).Total() - 1);
    QListView* list = window_.List();
    list->setFocus();
    list->setCurrentIndex(model_.index(0));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral(R"(01:00:03 he said "hi", ok: 1d6[a,"b"]+1: {%1} [a,"b"] + 1 = %2)")
                  .arg(face, total));
    EXPECT_EQ(model_.data(model_.index(0), HistoryModel::FacesRole).toString(),
              QStringLiteral(R"(he said "hi", ok: 1d6[a,"b"]+1: {%1} [a,"b"] + 1)").arg(face));

    ASSERT_TRUE(window_.ExportTo(Root() + QStringLiteral("/named.csv")));
    QFile file(Root() + QStringLiteral("/named.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[4],
              QStringLiteral(R"(1970-01-01T01:00:03,"1d6[a,""b""]+1 # he said ""hi"", ok",)"
                             R"("{%1} [a,""b""] + 1",%2)")
                  .arg(face, total));

    QSignalSpy again(&window_, &ui::frmHistory::rollAgainRequested);
    QSignalSpy preset(&window_, &ui::frmHistory::saveAsPresetRequested);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(again.count(), 1);
    EXPECT_EQ(FormatExpression(again.takeFirst().at(0).value<RollRecord>()),
              R"(1d6[a,"b"]+1 # he said "hi", ok)");
    window_.RowMenu()->findChild<QAction*>(QStringLiteral("menuSaveAsPreset"))->trigger();
    ASSERT_EQ(preset.count(), 1);
    EXPECT_EQ(preset.takeFirst().at(0).toString(),
              QStringLiteral(R"(1d6[a,"b"]+1 # he said "hi", ok)"));
}

TEST_F(HistoryRowsTest, AnExportThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    ASSERT_TRUE(QDir(Root()).mkdir(QStringLiteral("taken.csv")));
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {Root() + QStringLiteral("/taken.csv"),
         files::ReasonOf(files::make_error_code(files::Problem::NotARegularFile))},
        {Root() + QStringLiteral("/no such folder/rolls.csv"),
         files::ReasonOf(std::make_error_code(std::errc::no_such_file_or_directory))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        feedback_.calls.clear();
        EXPECT_FALSE(window_.ExportTo(c.path));
        ASSERT_EQ(feedback_.calls.size(), 1);
        EXPECT_EQ(feedback_.calls.front(),
                  QStringLiteral("tell:履歴を書き出せませんでした。\r\n") + c.reason);
    }
    EXPECT_EQ(QDir(Root()).entryList(QDir::Files).filter(QStringLiteral(".temp")), QStringList());
}

TEST_F(HistoryRowsTest, ExportAsksForTheFileInADialog) {
    const QString path = Root() + QStringLiteral("/chosen.csv");
    ASSERT_TRUE(window_.ExportButton()->isEnabled());
    EXPECT_TRUE(WhileModal<QFileDialog>([&] { window_.ExportButton()->click(); },
                                        [&](QFileDialog& dialog) {
                                            auto* name = dialog.findChild<QLineEdit*>(
                                                QStringLiteral("fileNameEdit"));
                                            ASSERT_NE(name, nullptr);
                                            name->clear();
                                            QTest::keyClicks(name, path);
                                            QTest::keyClick(name, Qt::Key_Return);
                                        }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), model_.Csv());
    // Without files to write into, Export is off.
    HistoryModel model;
    ui::frmHistory bare(model, &main_);
    EXPECT_FALSE(bare.ExportButton()->isEnabled());
}

// A spreadsheet reads all 10,000 rows of a full History: LibreOffice, run headless, turns the
// CSV into its own CSV, which has every row and every field.
TEST_F(HistoryRowsTest, ASpreadsheetOpensTenThousandRowsWithEveryRow) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    HistoryModel model;
    const notation::Expression expression = Parsed("3d6!+2");
    notation::DiceRng dice(2027);
    for (int n = 0; n < static_cast<int>(RollHistory::kCapacity); ++n) {
        model.Add(n % 2 == 0 ? MakeRecord(1'800'000'000 + n, notation::Roll(expression, dice))
                             : Roll(1'800'000'000 + n, {n % 6 + 1, 3}, {1}));
    }
    ui::frmHistory window(model, &main_);
    window.UseFiles(folder_, feedback_);
    const QString csv = Root() + QStringLiteral("/full.csv");
    ASSERT_TRUE(window.ExportTo(csv));
    const QString out = Root() + QStringLiteral("/converted");
    QProcess lo;
    lo.setProcessEnvironment([&] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), Root());  // its profile goes there
        return env;
    }());
    // Comma, quote, UTF-8 (76), from line 1; written back the same way.
    // The profile named outright: for a user without a passwd entry LibreOffice finds no home
    // of its own and cannot start.
    const QString profile = QStringLiteral("-env:UserInstallation=") +
                            QUrl::fromLocalFile(Root() + QStringLiteral("/lo")).toString();
    lo.start(office, {QStringLiteral("--headless"), QStringLiteral("--norestore"), profile,
                      QStringLiteral("--infilter=CSV:44,34,76,1"), QStringLiteral("--convert-to"),
                      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                      QStringLiteral("--outdir"), out, csv});
    ASSERT_TRUE(lo.waitForFinished(120000)) << "LibreOffice did not finish";
    ASSERT_EQ(lo.exitCode(), 0) << lo.readAllStandardError().toStdString();
    QFile converted(out + QStringLiteral("/full.csv"));
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly)) << lo.readAllStandardOutput().toStdString();
    QList<QByteArray> lines = converted.readAll().split('\n');
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
    ASSERT_EQ(lines.size(), 1 + static_cast<int>(RollHistory::kCapacity));
    // Each row came back as four fields: the time read as a date and time (written back as a
    // number, unquoted), the dice whole in the third.
    const QRegularExpression row(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d,[^,]+,\"[^\"]*\",-?\\d+\\r?$"));
    int whole = 0;
    for (int i = 1; i < lines.size(); ++i)
        whole += row.match(QString::fromUtf8(lines[i])).hasMatch();
    EXPECT_EQ(whole, static_cast<int>(RollHistory::kCapacity));
    EXPECT_EQ(lines[0].trimmed(), R"("time","expression","dice","total")")
        << "the header as written";
}

// The main window rolls a row again: its expression goes back on the board and rolls once, as
// Return in the notation line does; a table row brings back the table and rolls it.
TEST_F(GuiFixture, ARowOfHistoryRollsItsExpressionOrTheTableAgain) {
    ui::frmDice& w = OpenMain();
    QTest::keyClick(&w, Qt::Key_Space);
    ASSERT_TRUE(SpinUntil([&] { return !TimerOf(w).isActive(); }, 5000));
    BoardMenuOf(w)->findChild<QAction*>(QStringLiteral("menuNotation"))->trigger();
    auto* bar = w.findChild<ui::NotationBar*>(QStringLiteral("notationBar"));
    ASSERT_NE(bar, nullptr);
    QTest::keyClicks(bar->Line(), QStringLiteral("2d6+3 # damage"));
    QTest::keyClick(bar->Line(), Qt::Key_Return);
    ASSERT_TRUE(DiceOf(w).UsingExpression());
    BoardMenuOf(w)->findChild<QAction*>(QStringLiteral("menuHistory"))->trigger();
    ui::frmHistory* history = HistoryWindowOf(w);
    ASSERT_NE(history, nullptr);
    const HistoryModel& rows = HistoryOf(w);
    ASSERT_EQ(rows.rowCount(), 2);

    const struct {
        int row;
        bool expression;  // what is on the board after
    } steps[] = {{1, false}, {1, true}, {1, false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        const int before = rows.rowCount();
        const std::string again = FormatExpression(rows.Record(step.row));
        history->List()->setCurrentIndex(rows.index(step.row));
        QTest::keyClick(history->List(), Qt::Key_Return);
        EXPECT_EQ(DiceOf(w).UsingExpression(), step.expression);
        EXPECT_FALSE(TimerOf(w).isActive()) << "rolled at once";
        ASSERT_EQ(rows.rowCount(), before + 1) << "one roll";
        EXPECT_EQ(FormatExpression(rows.Record(0)), again);
        EXPECT_EQ(rows.Record(0).Expression() != nullptr, step.expression);
        if (step.expression) {
            EXPECT_EQ(again, "2d6+3 # damage");
            EXPECT_TRUE(FormatResult(rows.Record(0)).starts_with("damage: 2d6+3: {"))
                << "rolled again, it keeps its name";
        }
    }
    // On the table already, a table row rolls it as the roll button does, locks kept.
    QTest::mouseClick(BoardOf(w), Qt::LeftButton, {}, BoardOf(w)->DieRect(0).center());
    ASSERT_TRUE(DiceOf(w).Locks().Any());
    history->List()->setCurrentIndex(rows.index(0));
    QTest::keyClick(history->List(), Qt::Key_Return);
    ASSERT_TRUE(SpinUntil([&] { return !TimerOf(w).isActive(); }, 5000));
    EXPECT_EQ(rows.rowCount(), 6);
    EXPECT_TRUE(rows.Record(0).Table()->locked.Locked(0));
}

// A lock on the board's expression reaches History, which asks the odds given the locked dice.
TEST_F(GuiFixture, LockingADieOfTheExpressionAsksTheOddsGivenIt) {
    ui::frmDice& w = OpenMain();
    BoardMenuOf(w)->findChild<QAction*>(QStringLiteral("menuNotation"))->trigger();
    auto* bar = w.findChild<ui::NotationBar*>(QStringLiteral("notationBar"));
    ASSERT_NE(bar, nullptr);
    QTest::keyClicks(bar->Line(), QStringLiteral("4d6kh3"));
    QTest::keyClick(bar->Line(), Qt::Key_Return);
    const HistoryModel& history = HistoryOf(w);
    EXPECT_FALSE(history.FollowsHeld());
    QTest::mouseClick(BoardOf(w), Qt::LeftButton, {}, BoardOf(w)->DieRect(0).center());
    ASSERT_TRUE(DiceOf(w).DieLocked(0));
    EXPECT_TRUE(history.FollowsHeld());
    ASSERT_TRUE(SpinUntil([&] { return history.HeldOdds() != nullptr; }, 10000));
    QTest::mouseClick(BoardOf(w), Qt::LeftButton, {}, BoardOf(w)->DieRect(0).center());
    EXPECT_FALSE(history.FollowsHeld()) << "unlocked";
    EXPECT_EQ(history.HeldOdds(), nullptr);
}

// A stop tells History once, however many records it adds: the chart and its words are built
// again at each telling.
TEST_F(GuiFixture, AStopTellsHistoryOnceForAllItsRecords) {
    ui::frmDice& w = OpenMain();
    auto* bar = w.findChild<ui::NotationBar*>(QStringLiteral("notationBar"));
    ASSERT_NE(bar, nullptr);
    QWidget* roll = w.findChild<QWidget*>(QStringLiteral("cmdStop"));
    ASSERT_NE(roll, nullptr);
    auto& history = const_cast<HistoryModel&>(HistoryOf(w));
    for (const char* expression : {"", "5x1d6", "3x4d6kh3", "2d6"}) {
        SCOPED_TRACE(expression);
        if (*expression != '\0') {
            BoardMenuOf(w)->findChild<QAction*>(QStringLiteral("menuNotation"))->trigger();
            bar->SetText(QString::fromLatin1(expression));
            QTest::keyClick(bar->Line(), Qt::Key_Return);
            ASSERT_TRUE(DiceOf(w).UsingExpression());
            // The odds answer on their own time, a telling of their own.
            ASSERT_TRUE(SpinUntil([&] { return history.FollowedOdds() != nullptr; }, 10000));
        }
        const int rows = history.rowCount();
        QSignalSpy told(&history, &HistoryModel::tallyChanged);
        QTest::mousePress(roll, Qt::LeftButton);
        QTest::mouseRelease(roll, Qt::LeftButton);
        ASSERT_TRUE(WaitForStop());
        EXPECT_GT(history.rowCount(), rows);
        EXPECT_EQ(told.count(), 1);
    }
}

}  // namespace
}  // namespace velmora::test
