// SPDX-License-Identifier: MIT
// The Presets menu as the presets file changes under it, and the window's size when an expression
// explodes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <map>

#include "files/presets_store.h"
#include "files/problems.h"
#include "gui_fixture.h"
#include "main_window_parts.h"
#include "modal_driver.h"
#include "ui/widgets/notation_bar.h"
#include "ui/windows/frmDice.h"

namespace velmora::test {
namespace {

class PresetsTest : public GuiFixture {
  protected:
    ui::NotationBar* Bar() { return Main().findChild<ui::NotationBar*>("notationBar"); }
    // History, Copy, Notation…, then into Presets; the submenu is left open.
    QMenu* OpenPresets() {
        QTest::keyClick(BoardOf(Main()), Qt::Key_Menu);
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) {
            QMenu* menu = OpenMenu();
            if (menu == nullptr) return nullptr;
            QTest::keyClick(menu, key);
        }
        return OpenMenu();
    }
    QStringList PresetNames() {
        QMenu* presets = OpenPresets();
        if (presets == nullptr) return {QStringLiteral("no Presets submenu")};
        QStringList names;
        for (QAction* action : presets->actions()) names << action->text();
        QTest::keyClick(presets, Qt::Key_Escape);
        if (QMenu* board = OpenMenu()) QTest::keyClick(board, Qt::Key_Escape);
        return names;
    }
    static QStringList Rows(const QListWidget* list) {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
        return rows;
    }
};

// Another running copy changes the file: the open menu, and the manager, show it at once.
TEST_F(PresetsTest, AnotherCopysChangeShowsInTheOpenMenuAndTheManager) {
    OpenActiveMain();
    QMenu* presets = OpenPresets();
    ASSERT_NE(presets, nullptr);
    const auto names = [](const QWidget* w) {
        QStringList texts;
        for (const QAction* action : w->actions()) texts << action->text();
        for (const QListWidget* list : w->findChildren<QListWidget*>()) texts << Rows(list);
        return texts;
    };
    ASSERT_FALSE(names(presets).contains(QStringLiteral("Theirs")));
    files::PresetsStore other(ctx_.folder);
    ASSERT_FALSE(other.Save({QStringLiteral("Theirs"), QStringLiteral("1d12")}));
    // A wait on the menu as it stands: QTRY_* would end the test silently, not fail it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(presets).contains(QStringLiteral("Theirs")); }))
        << "the open menu did not follow the file";
    ASSERT_TRUE(WhileModal<QDialog>(
        [&] {
            QTest::keyClick(presets, Qt::Key_Up);
            QTest::keyClick(presets, Qt::Key_Return);
        },
        [&](QDialog& dialog) {
            ASSERT_FALSE(other.Remove(QStringLiteral("Theirs")));
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return !names(&dialog).contains(QStringLiteral("Theirs — 1d12"));
            })) << "the open window did not follow the file";
            EXPECT_EQ(names(&dialog).size(), 5);
        }));
}

// A presets file that cannot be read whole (a sparse 1 GiB file here) is never written over: a
// save says why before it asks for a name, and the menu says why it is empty.
TEST_F(PresetsTest, AFileThatCannotBeReadIsNotWrittenOverAndTheSaveSaysWhy) {
    {
        QFile file(Root() + QStringLiteral("/presets.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64{1} << 30));
    }
    ui::frmDice& w = OpenActiveMain();
    QTest::keyClick(BoardOf(w), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClicks(Bar()->Line(), QStringLiteral("3d6"));
    auto* save = Bar()->findChild<QPushButton*>(QStringLiteral("cmdSavePreset"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    const QString tooLarge = files::ReasonOf(files::Problem::PresetsTooLarge);
    EXPECT_EQ(feedback_.calls,
              QStringList{"tell:プリセットを保存できませんでした。\r\n" + tooLarge});
    EXPECT_EQ(QFileInfo(Root() + QStringLiteral("/presets.txt")).size(), qint64{1} << 30);
    QTest::keyClick(Bar()->Line(), Qt::Key_Escape);
    EXPECT_EQ(PresetNames(),
              (QStringList{"プリセットの管理…", "presets.txt を読めません。" + tooLarge}));
}

// While the dice tumble the window only grows, so explosions coming and going do not shake it;
// at the stop it fits the dice shown then, as a plain expression of that many dice does.
TEST_F(PresetsTest, AfterAnExplodingRollTheWindowFitsTheDiceShownAtTheStop) {
    ui::frmDice& w = OpenActiveMain();
    // Settings of three dice a row, taken up when the expression is put on the board: an
    // explosion opens a row.
    state_.CurrentSettings.PerRow = 3;
    ui::DiceModel& dice = DiceOf(w);
    dice.SeedExpressionDice(20261226);
    QSize tumbleMax;
    QObject::connect(&dice, &ui::DiceModel::changed, &w, [&] {
        if (TimerOf(w).isActive()) tumbleMax = tumbleMax.expandedTo(w.size());
    });
    const auto type = [&](const QString& text) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
        QTest::keyClicks(Bar()->Line(), text);
        QTest::keyClick(Bar()->Line(), Qt::Key_Return);
        QTest::keyClick(Bar()->Line(), Qt::Key_Escape);
    };
    type(QStringLiteral("3d6!"));
    ASSERT_TRUE(dice.UsingExpression());

    // Dice shown at a stop, and the window's size then, less the term's text ahead of the dice.
    const auto board = [&] { return w.size() - QSize(BoardOf(w)->DieRect(0).left(), 0); };
    std::map<int, QSize> atStop;
    bool exploded = false;
    bool shrank = false;  // the tumble had grown the window beyond what the stop needs
    for (int roll = 0; roll < 60 && !(exploded && shrank); ++roll) {
        tumbleMax = QSize();
        QTest::keyPress(BoardOf(w), Qt::Key_Space);
        QTest::keyRelease(BoardOf(w), Qt::Key_Space);
        ASSERT_TRUE(WaitForStop());
        const int shown = dice.ShownDice();
        ASSERT_EQ(BoardOf(w)->DiceShown(), shown);
        const auto [at, added] = atStop.emplace(shown, board());
        EXPECT_EQ(at->second, board()) << "two stops with " << shown << " dice";
        if (shown > 3) {
            exploded = true;
            EXPECT_GT(BoardOf(w)->DieRect(3).top(), BoardOf(w)->DieRect(2).bottom());
        }
        shrank = shrank || (tumbleMax.isValid() && tumbleMax != w.size());
    }
    ASSERT_TRUE(exploded) << "no roll exploded; try another seed";
    ASSERT_TRUE(shrank) << "no tumble outgrew its stop; try another seed";

    for (const auto& [shown, size] : atStop) {
        type(QStringLiteral("%1d6").arg(shown));
        ASSERT_EQ(BoardOf(w)->DiceShown(), shown);
        EXPECT_EQ(size, board()) << shown << " dice";
    }
}

}  // namespace
}  // namespace velmora::test
