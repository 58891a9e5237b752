// SPDX-License-Identifier: MIT
// The notation line of the main window: typing, rolling, a bad expression, a preset and the way
// back to the table, all by the keys a player presses.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "core/odds.h"
#include "gui_fixture.h"
#include "main_window_parts.h"
#include "modal_driver.h"
#include "printers.h"
#include "ui/widgets/fairness_chart.h"
#include "ui/widgets/history_model.h"
#include "ui/widgets/notation_bar.h"
#include "ui/widgets/result_line.h"
#include "ui/windows/frmDice.h"
#include "ui/windows/frmHistory.h"
#include "ui/words/fairness_words.h"
#include "ui/words/notation_words.h"

namespace velmora::test {
namespace {

class NotationTest : public GuiFixture {
  protected:
    // The main window with the total shown and dice of sizeCode, as the editor would set them.
    ui::frmDice& Open(std::int16_t sizeCode = 1) {
        ui::frmDice& w = OpenMain();
        state_.CurrentSettings.ShowTotal = 1;
        state_.CurrentSettings.SizeCode = sizeCode;
        w.FormRefresh();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    ui::NotationBar* Bar() { return Main().findChild<ui::NotationBar*>("notationBar"); }
    QLineEdit* Line() { return Bar()->Line(); }
    QWidget* Focus() { return QApplication::focusWidget(); }
    // Ctrl+L, typed where the focus is, then the text and Return.
    void Type(const QString& text) {
        QTest::keyClick(Focus(), Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(Bar()->isVisible());
        ASSERT_EQ(Focus(), Line());
        QTest::keyClicks(Line(), text);
        QTest::keyClick(Line(), Qt::Key_Return);
    }
    static ui::ResultLine* ResultOf(const ui::frmDice& w) {
        return &PartOf<ui::ResultLine>(w, "resultLine");
    }
    // The board's menu from the keyboard, then keys in it.
    void MenuKeys(const QList<Qt::Key>& keys, QWidget* at = nullptr) {
        QTest::keyClick(at != nullptr ? at : Focus(), Qt::Key_Menu);
        for (const Qt::Key key : keys) {
            QMenu* menu = OpenMenu();
            ASSERT_NE(menu, nullptr);
            QTest::keyClick(menu, key);
            QApplication::processEvents();
        }
    }
};

TEST_F(NotationTest, ReturnRollsTheExpressionAndSpaceRollsItAgain) {
    ui::frmDice& w = Open();
    const QSize tableSize = w.size();
    const QString tableCaption = w.windowTitle();
    Type(QStringLiteral("2d6 + 3"));
    const ui::DiceModel& dice = DiceOf(w);
    ASSERT_TRUE(dice.UsingExpression());
    EXPECT_EQ(dice.Source(), QStringLiteral("2d6+3"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("2d6+3"));
    EXPECT_EQ(BoardOf(w)->DiceShown(), 2);
    ASSERT_EQ(BoardOf(w)->Texts().size(), 2u);
    EXPECT_EQ(BoardOf(w)->Texts()[0].text, QStringLiteral("2d6"));
    EXPECT_LT(BoardOf(w)->Texts()[0].rect.right(), BoardOf(w)->DieRect(0).left())
        << "the term's text begins its row";
    EXPECT_EQ(BoardOf(w)->Texts()[1].text, QStringLiteral(" + 3"));
    EXPECT_GT(BoardOf(w)->Texts()[1].rect.left(), BoardOf(w)->DieRect(1).right())
        << "the constant follows its row";
    const qint64 total = dice.ExpressionRoll().total;
    EXPECT_EQ(TotalLabelOf(w)->text(), QString::number(total));
    EXPECT_TRUE(dice.Result().startsWith(QStringLiteral("2d6+3: {")))
        << dice.Result().toStdString();
    EXPECT_TRUE(dice.Result().endsWith(QStringLiteral(" + 3 = ") + QString::number(total)));
    ASSERT_EQ(HistoryOf(w).rowCount(), 1) << "the expression's roll; the table's start is none";
    EXPECT_TRUE(HistoryOf(w)
                    .data(HistoryOf(w).index(0), Qt::DisplayRole)
                    .toString()
                    .endsWith(dice.Result()));
    EXPECT_EQ(HistoryOf(w).LastResultText(), dice.Result()) << "Copy gives the same text";
    EXPECT_GT(w.size().width(), tableSize.width()) << "the constant widens the board";
    EXPECT_GT(w.size().height(), tableSize.height()) << "the line stands below the board";

    // Escape closes the line and gives the focus back to the board; the program goes on.
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(Focus(), BoardOf(w));
    EXPECT_EQ(w.size().height(), tableSize.height() + ResultOf(w)->height())
        << "the result stays below the board";
    EXPECT_EQ(quits_, 0);
    EXPECT_NE(w.windowTitle(), tableCaption);

    QTest::keyPress(BoardOf(w), Qt::Key_Space);
    EXPECT_TRUE(TimerOf(w).isActive());
    QTest::keyRelease(BoardOf(w), Qt::Key_Space);
    ASSERT_TRUE(WaitForStop());
    EXPECT_EQ(HistoryOf(w).rowCount(), 2);
    EXPECT_EQ(TotalLabelOf(w)->text(), QString::number(dice.ExpressionRoll().total));

    // The expression typed is kept for the next run, newest first.
    EXPECT_EQ(Bar()->History().value(0), QStringLiteral("2d6 + 3"));
    QFile kept(Root() + QStringLiteral("/notation-history.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("2d6 + 3\n"));
}

// With the settings' total hidden, an expression's result is still in sight below the board:
// the total in large type, uncut however many digits it has, the text form and its odds.
TEST_F(NotationTest, AnExpressionsResultShowsWhateverTheSettingsSayOfTheTotal) {
    ui::frmDice& w = OpenMain();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_FALSE(ResultOf(w)->isVisible()) << "the table has none";
    const struct {
        const char* text;
        bool odds;  // whether the odds are answered, not refused
    } cases[] = {
        {"2d20kh1+5", true}, {"1d1000000*1d1000000", false}, {"-1d1000000*1d1000000", false}};
    for (const auto& [text, odds] : cases) {
        SCOPED_TRACE(text);
        Type(QString::fromLatin1(text));
        const ui::DiceModel& dice = DiceOf(w);
        ASSERT_TRUE(ResultOf(w)->isVisible());
        EXPECT_FALSE(TotalLabelOf(w)->isVisible());
        const QString total = QString::number(dice.ExpressionRoll().total);
        EXPECT_EQ(ResultOf(w)->TotalText(), total);
        EXPECT_EQ(ResultOf(w)->FormText(), dice.Result());
        auto* label = ResultOf(w)->findChild<QLabel*>(QStringLiteral("lblResultTotal"));
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(total),
                  label->contentsRect().width())
            << "every digit shows";
        EXPECT_TRUE(
            w.rect().contains(QRect(ResultOf(w)->mapTo(&w, QPoint()), ResultOf(w)->size())));
        // Until the odds answer, the line says so.
        const QString waiting = QStringLiteral("確率を計算しています…");
        EXPECT_TRUE(QTest::qWaitFor([&] { return ResultOf(w)->OddsText() != waiting; }, 10000));
        const QString line = ResultOf(w)->OddsText();
        if (odds) {
            EXPECT_TRUE(line.startsWith(total + QStringLiteral(" · ")) &&
                        line.endsWith(QStringLiteral(" % より上")))
                << line.toStdString();
        } else {
            EXPECT_EQ(line, QStringLiteral("正確な確率は求められません"));
        }
    }
    // Back on the table, the line goes and the window is the table's again.
    const QSize size = w.size();
    QTest::keyClick(Line(), Qt::Key_Escape);
    MenuKeys({Qt::Key_Up, Qt::Key_Return});
    EXPECT_FALSE(ResultOf(w)->isVisible());
    EXPECT_LT(w.size().height(), size.height());
}

// 100 dice at x4 make a board far larger than the screen: the rows take other lengths and the
// dice are drawn smaller, so that the window, the roll button, the total and the lines below the
// board all stay on the screen.
TEST_F(NotationTest, AnExpressionsBoardFitsTheScreen) {
    ui::frmDice& w = Open(3);
    const QRect area = w.screen()->availableGeometry();
    // A row a term: 33 of them, whose long text form wraps below the board, fewer lines in a
    // wider window.
    QStringList terms;
    for (int i = 0; i < 33; ++i) terms << QStringLiteral("1d6");
    const QString rows = terms.join(u'+');
    for (const QString& text :
         {QStringLiteral("8x3d6"), QStringLiteral("100d6"), QStringLiteral("50d6+50d6"),
          QStringLiteral("20d6!+1d4+1d8+1d10+1d12+1d20"), rows}) {
        SCOPED_TRACE(text.toStdString());
        // From the bottom of the screen, where any growth of the window would leave it.
        w.move(w.x(), area.bottom() + 1 - w.frameGeometry().height());
        Type(text);
        // The odds of each repetition's total take a line each once they are known.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !ResultOf(w)->OddsText().startsWith(QStringLiteral("確率")); }, 10000));
        ui::BoardArea* board = BoardOf(w);
        ASSERT_GE(board->DiceShown(), 24);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_TRUE(area.contains(w.frameGeometry()))
            << "the window, at " << w.width() << "x" << w.height();
        const auto inWindow = [&](const QWidget* part) {
            return w.rect().contains(QRect(part->mapTo(&w, QPoint()), part->size()));
        };
        EXPECT_TRUE(inWindow(StopButtonOf(w)));
        EXPECT_TRUE(inWindow(TotalLabelOf(w)));
        EXPECT_TRUE(inWindow(ResultOf(w)));
        EXPECT_TRUE(inWindow(Bar()));
        const int side = board->DieRect(0).width();
        EXPECT_LT(side, Tw().X(1920)) << "drawn smaller";
        EXPECT_TRUE(board->rect().contains(board->DieRect(board->DiceShown() - 1)))
            << "the last row above the result";
        for (int die = 0; die < board->DiceShown(); ++die) {
            const QRect rect = board->DieRect(die);
            ASSERT_TRUE(board->rect().contains(rect)) << "die " << die;
            ASSERT_EQ(rect.width(), side);
            for (int other = 0; other < die; ++other) {
                ASSERT_FALSE(rect.intersects(board->DieRect(other))) << die << " and " << other;
            }
        }
        EXPECT_EQ(board->Pictures().Picture(1).deviceIndependentSize().toSize(), QSize(side, side))
            << "pictures made for the smaller dice";
    }
}

// Repetitions stand in columns where one below another would leave the screen: every die of
// every repetition shows, whole and apart, and the window with its roll button, the result
// (all totals, and a list of the text forms that scrolls) and the line stays on the screen.
TEST_F(NotationTest, EveryDieOfARepeatedRollShowsOnTheScreen) {
    const struct {
        const char* text;
        std::int16_t size;
        int dice;
    } cases[] = {
        {"20x4d6kh3", 1, 80}, {"30x3d6", 1, 90},   {"100x1d6", 1, 100},
        {"20x4d6kh3", 3, 80}, {"100x1d6", 0, 100}, {"6x4d6kh3", 2, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at size " << c.size);
        main_.reset();
        ui::frmDice& w = Open(c.size);
        const QRect area = w.screen()->availableGeometry();
        Type(QString::fromLatin1(c.text));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !ResultOf(w)->OddsText().startsWith(QStringLiteral("確率")); }, 10000));
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ui::BoardArea* board = BoardOf(w);
        ASSERT_EQ(board->DiceShown(), c.dice);
        for (int die = 0; die < c.dice; ++die) {
            const QRect rect = board->DieRect(die);
            ASSERT_TRUE(board->rect().contains(rect)) << "die " << die;
            for (int other = 0; other < die; ++other) {
                ASSERT_FALSE(rect.intersects(board->DieRect(other))) << die << " and " << other;
            }
        }
        EXPECT_LE(board->DieRect(0).width(), Tw().X(DieSizeFor(c.size)));
        EXPECT_TRUE(area.contains(w.frameGeometry()))
            << "the window, at " << w.width() << "x" << w.height();
        const auto inWindow = [&](const QWidget* part) {
            return w.rect().contains(QRect(part->mapTo(&w, QPoint()), part->size()));
        };
        EXPECT_TRUE(inWindow(StopButtonOf(w)));
        EXPECT_TRUE(inWindow(ResultOf(w)));
        EXPECT_TRUE(inWindow(Bar()));
        const int repeats = DiceOf(w).Expression()->Repeats();
        EXPECT_EQ(ResultOf(w)->TotalText().split(QStringLiteral(", ")).size(), repeats);
        EXPECT_EQ(ResultOf(w)->FormText().count(u'\n') + 1, repeats);
        EXPECT_EQ(ResultOf(w)->OddsText().count(u'\n') + 1, repeats);
        ASSERT_TRUE(ResultOf(w)->List()->isVisible());
        if (repeats > ui::ResultList::kLines) {
            EXPECT_LT(ResultOf(w)->List()->height(), ResultOf(w)->List()->Rows()->height())
                << "a few lines of the list, the rest scrolled";
        }
    }
}

// The settings' total label shows an expression's total too: one too long for it takes a
// smaller type instead of losing digits, and the next that fits takes the label's own again.
TEST_F(NotationTest, TheTotalLabelShrinksItsTypeRatherThanCutATotal) {
    ui::frmDice& w = Open();
    QLabel* label = TotalLabelOf(w);
    const QFont own = label->font();
    const auto fits = [label] {
        return QFontMetrics(label->font()).horizontalAdvance(label->text()) <=
               label->contentsRect().width();
    };
    DiceOf(w).SeedExpressionDice(29);
    Type(QStringLiteral("1d1000000*1d1000000"));
    EXPECT_EQ(label->text(), QString::number(DiceOf(w).ExpressionRoll().total));
    EXPECT_GE(label->text().size(), 6);
    EXPECT_TRUE(fits());
    EXPECT_LT(label->font().pointSizeF(), own.pointSizeF());
    Type(QStringLiteral("2d6"));
    EXPECT_TRUE(fits());
    EXPECT_EQ(label->font(), own);
    // A repeated roll's totals, more than the label holds at its least type, end in "…" after
    // the last whole total that fits; the result line below the board has them all.
    Type(QStringLiteral("20x4d6kh3"));
    EXPECT_TRUE(fits());
    const QString all = ResultOf(w)->TotalText();
    ASSERT_TRUE(label->text().endsWith(QStringLiteral(", …"))) << label->text().toStdString();
    EXPECT_TRUE(all.startsWith(label->text().chopped(1))) << "whole totals, in order";
}

// A repeated roll: its comment names it, each repetition's total and odds show, History lists
// a row a repetition and Copy gives a result a line.
TEST_F(NotationTest, ARepeatedRollShowsEveryRepetitionAndHistoryListsEach) {
    ui::frmDice& w = Open();
    const int rows = HistoryOf(w).rowCount();
    Type(QStringLiteral("4x2d6 # volley"));
    EXPECT_EQ(HistoryOf(w).rowCount(), rows + 4);
    EXPECT_EQ(BoardOf(w)->DiceShown(), 8);
    EXPECT_EQ(ResultOf(w)->CommentText(), QStringLiteral("volley"));
    EXPECT_EQ(ResultOf(w)->TotalText().split(QStringLiteral(", ")).size(), 4);
    EXPECT_EQ(ResultOf(w)->FormText().count(u'\n'), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultOf(w)->OddsText().count(u'\n') == 3; }, 10000))
        << ResultOf(w)->OddsText().toStdString();
    QTest::keyClick(Line(), Qt::Key_Escape);
    test::PartOf<QAction>(w, "menuCopy").trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().count(u'\n'), 3);
}

TEST_F(NotationTest, ABadExpressionShowsItsFaultAndLeavesTheBoardAndTheText) {
    ui::frmDice& w = Open();
    const QString caption = w.windowTitle();
    const int rows = HistoryOf(w).rowCount();
    Type(QStringLiteral("2d6 + x"));
    EXPECT_FALSE(DiceOf(w).UsingExpression());
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_EQ(HistoryOf(w).rowCount(), rows);
    EXPECT_EQ(Line()->text(), QStringLiteral("2d6 + x"));
    EXPECT_EQ(Bar()->ErrorText(), ui::ParseErrorText(notation::Parse("2d6 + x").error));
    EXPECT_EQ(Line()->selectedText(), QStringLiteral("x")) << "the column is marked";
    EXPECT_TRUE(Bar()->History().isEmpty()) << "a bad expression is not kept";
}

// A pasted expression is never cut short: the line holds all of it, and the fault named is its
// length, as the command line names it.
TEST_F(NotationTest, AnExpressionTooLongIsHeldWholeAndRefusedForItsLength) {
    ui::frmDice& w = Open();
    QStringList terms;
    for (int i = 0; i < 300; ++i) terms << QStringLiteral("1d6");
    const QString text = terms.join(u'+');  // 1,199 characters
    ASSERT_GT(text.size(), 1000);
    QTest::keyClick(Focus(), Qt::Key_L, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line()->text(), text);
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_FALSE(DiceOf(w).UsingExpression());
    const notation::ParseResult parsed = notation::Parse(text.toStdString());
    ASSERT_EQ(parsed.error.code, notation::ParseCode::TooLong);
    EXPECT_EQ(Bar()->ErrorText(), ui::ParseErrorText(parsed.error));
}

// Whatever puts an expression on the board puts it on the line, so that Return there rolls what
// the board shows; the table leaves the line empty.
TEST_F(NotationTest, TheLineFollowsWhatHistoryAndTheMenuPutOnTheBoard) {
    ui::frmDice& w = Open();
    Type(QStringLiteral("2d6+3"));
    QTest::keyClick(Line(), Qt::Key_Escape);
    MenuKeys({Qt::Key_Return});  // History, the first item
    ui::frmHistory* history = HistoryWindowOf(w);
    ASSERT_NE(history, nullptr);
    QListView* list = history->List();
    const auto rowOf = [&](const char* source) {
        for (int row = 0; row < HistoryOf(w).rowCount(); ++row) {
            const ExpressionRoll* e = HistoryOf(w).Record(row).Expression();
            if (e != nullptr && e->expression.Source() == source) return row;
        }
        return -1;
    };
    const std::function<void(int)> ways[] = {
        [&](int row) {
            list->setCurrentIndex(HistoryOf(w).index(row));
            QTest::keyClick(list, Qt::Key_Return);
        },
        [&](int row) {
            const QPoint at = list->visualRect(HistoryOf(w).index(row)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        },
        [&](int row) {
            list->setCurrentIndex(HistoryOf(w).index(row));
            history->RowMenu()->findChild<QAction*>(QStringLiteral("menuRollAgain"))->trigger();
        },
    };
    const auto typeHere = [&](const QString& text) {
        w.activateWindow();  // History took the focus
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }));
        Type(text);
    };
    for (std::size_t way = 0; way < std::size(ways); ++way) {
        SCOPED_TRACE(way);
        typeHere(QStringLiteral("4d6kh3"));
        ways[way](rowOf("2d6+3"));
        ASSERT_EQ(DiceOf(w).Source(), QStringLiteral("2d6+3"));
        EXPECT_EQ(Line()->text(), QStringLiteral("2d6+3"));
        const int rows = HistoryOf(w).rowCount();
        Line()->setFocus();
        QTest::keyClick(Line(), Qt::Key_Return);
        EXPECT_EQ(DiceOf(w).Source(), QStringLiteral("2d6+3")) << "Return rolls the same";
        EXPECT_EQ(HistoryOf(w).rowCount(), rows + 1);
    }
    // Back to the table, and a table row rolled again, empty the line.
    for (const bool menu : {true, false}) {
        SCOPED_TRACE(menu);
        typeHere(QStringLiteral("4d6kh3"));
        if (menu) {
            MenuKeys({Qt::Key_Up, Qt::Key_Return});
        } else {
            int table = 0;
            while (table + 1 < HistoryOf(w).rowCount() &&
                   HistoryOf(w).Record(table).Table() == nullptr) {
                ++table;
            }
            ways[0](table);
        }
        ASSERT_FALSE(DiceOf(w).UsingExpression());
        EXPECT_TRUE(Line()->text().isEmpty());
        // A roll of the table, for a row of its own.
        QTest::keyClick(BoardOf(w), Qt::Key_Space);
        ASSERT_TRUE(WaitForStop());
    }
}

TEST_F(NotationTest, TheBoardKeepsRoomForEveryRowWhileTheLineAndItsErrorStandBelowIt) {
    ui::frmDice& w = Open();
    // Every die shown lies inside the board, and the line (with its error, when shown) lies
    // wholly inside the window, below the board.
    const auto everythingFits = [&] {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ui::BoardArea* board = BoardOf(w);
        QRect dice;
        for (int die = 0; die < board->DiceShown(); ++die) dice |= board->DieRect(die);
        const QRect bar(Bar()->mapTo(&w, QPoint(0, 0)), Bar()->size());
        const QRect boardInWindow(board->mapTo(&w, QPoint(0, 0)), board->size());
        const auto* result = w.findChild<QWidget*>(QStringLiteral("resultLine"));
        const QRect line(result->mapTo(&w, QPoint(0, 0)), result->size());
        return board->rect().contains(dice) && w.rect().contains(bar) && result->isVisible() &&
               line.top() >= boardInWindow.bottom() && bar.top() >= line.bottom() &&
               Bar()->rect().contains(Bar()->childrenRect()) &&
               result->rect().contains(result->childrenRect());
    };
    Type(QStringLiteral("4d6kh3 + 2d6"));
    ASSERT_EQ(BoardOf(w)->DiceShown(), 6);
    EXPECT_TRUE(everythingFits()) << "two rows of dice with the line open";
    const int height = w.height();

    QTest::keyClicks(Line(), QStringLiteral("x"));
    QTest::keyClick(Line(), Qt::Key_Return);
    ASSERT_FALSE(Bar()->ErrorText().isEmpty());
    EXPECT_TRUE(everythingFits()) << "the error line takes room of its own";
    EXPECT_GT(w.height(), height);

    QTest::keyClick(Line(), Qt::Key_Backspace);
    EXPECT_TRUE(Bar()->ErrorText().isEmpty());
    EXPECT_TRUE(everythingFits());
    EXPECT_EQ(w.height(), height) << "the room is given back with the error";
}

// A board that fills the screen keeps its dice where they stand while a fault comes and goes below
// it: the line has its room for one whether it shows or not, and the window stays on the screen.
TEST_F(NotationTest, AFaultAtTheLineNeverLaysTheBoardOutAnew) {
    ui::frmDice& w = Open(3);
    const QRect area = w.screen()->availableGeometry();
    Type(QStringLiteral("100d6"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !ResultOf(w)->OddsText().startsWith(QStringLiteral("確率")); }, 10000));
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto dice = [&] {
        std::vector<QRect> rects;
        for (int die = 0; die < BoardOf(w)->DiceShown(); ++die) {
            rects.push_back(BoardOf(w)->DieRect(die));
        }
        return rects;
    };
    const std::vector<QRect> before = dice();
    ASSERT_EQ(before.size(), 100u);
    ASSERT_LT(before.front().width(), Tw().X(1920)) << "drawn smaller to fit the screen";
    const QRect frame = w.frameGeometry();
    for (const bool fault : {true, false}) {
        SCOPED_TRACE(fault);
        if (fault) {
            QTest::keyClicks(Line(), QStringLiteral("+"));
            QTest::keyClick(Line(), Qt::Key_Return);
        } else {
            QTest::keyClick(Line(), Qt::Key_Backspace);
        }
        ASSERT_EQ(Bar()->ErrorText().isEmpty(), !fault);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(dice(), before);
        EXPECT_EQ(w.frameGeometry().left(), frame.left());
        EXPECT_EQ(w.frameGeometry().width(), frame.width());
        EXPECT_TRUE(area.contains(w.frameGeometry()));
    }
}

TEST_F(NotationTest, APresetFromTheMenuRollsAndDropsTheLowerDie) {
    ui::frmDice& w = Open();
    EXPECT_FALSE(QFile::exists(Root() + QStringLiteral("/presets.txt")));
    // History, Copy, (Unlock all is off), Notation…, Presets, and into its first entry.
    MenuKeys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return});
    const ui::DiceModel& dice = DiceOf(w);
    ASSERT_TRUE(dice.UsingExpression());
    EXPECT_EQ(dice.Source(), QStringLiteral("2d20kh1"));
    ASSERT_EQ(dice.ShownDice(), 2);
    ASSERT_NE(dice.Look(0).dropped, dice.Look(1).dropped) << "one of the two is dropped";
    const int low = dice.Look(0).dropped ? 0 : 1;
    EXPECT_LE(dice.Look(low).face, dice.Look(1 - low).face) << "the lower one";
    EXPECT_TRUE(BoardOf(w)->DieName(low).endsWith(QStringLiteral(", 除外")));
    EXPECT_TRUE(QFile::exists(Root() + QStringLiteral("/presets.txt"))) << "shipped on first use";
}

TEST_F(NotationTest, ADamagedPresetsFileGivesItsGoodEntriesAndSaysWhichLinesWereSkipped) {
    {
        QFile file(Root() + QStringLiteral("/presets.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Mine\t3d6\nno tab\n\xff\t1d4\nOther\t1d8\n");
    }
    ui::frmDice& w = Open();
    // History, Copy, Notation…, Presets, and into it.
    MenuKeys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right});
    QMenu* presets = OpenMenu();
    ASSERT_NE(presets, nullptr);
    QStringList names;
    for (QAction* action : presets->actions()) names << action->text();
    EXPECT_EQ(names, (QStringList{"Mine", "Other", "", "プリセットの管理…",
                                  "presets.txt の 2, 3 行目を読み飛ばしました"}));
    EXPECT_TRUE(feedback_.calls.isEmpty()) << "no message box over the open menu";
    QTest::keyClick(presets, Qt::Key_Return);
    EXPECT_EQ(DiceOf(w).Source(), QStringLiteral("3d6"));
}

TEST_F(NotationTest, SaveAsPresetNamesTheTypedExpressionAndTheMenuOffersIt) {
    ui::frmDice& w = Open();
    Type(QStringLiteral("3d6 + 1"));
    auto* save = Bar()->findChild<QPushButton*>(QStringLiteral("cmdSavePreset"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(WhileModal<QDialog>([&] { QTest::mouseClick(save, Qt::LeftButton); },
                                    [](QDialog& dialog) {
                                        auto* name =
                                            dialog.findChild<QLineEdit*>(QStringLiteral("txtName"));
                                        ASSERT_NE(name, nullptr);
                                        TypeInto(name, QStringLiteral("Mine"));
                                        QTest::keyClick(name, Qt::Key_Return);
                                    }));
    QFile file(Root() + QStringLiteral("/presets.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        file.readAll().endsWith("有利\t2d20kh1\n不利\t2d20kl1\n能力値\t4d6kh3\nファッジ\t4dF\n"
                                "パーセンタイル\td%\nMine\t3d6 + 1\n"))
        << "after the shipped presets";
    QTest::keyClick(Line(), Qt::Key_Escape);
    MenuKeys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}, BoardOf(w));
    QMenu* presets = OpenMenu();
    ASSERT_NE(presets, nullptr);
    QStringList names;
    for (QAction* action : presets->actions()) names << action->text();
    EXPECT_EQ(names.value(5), QStringLiteral("Mine"));
    presets->close();
}

TEST_F(NotationTest, BackToTheTableGivesTheSettingsDiceAgain) {
    ui::frmDice& w = Open();
    const QSize tableSize = w.size();
    const QString caption = w.windowTitle();
    Type(QStringLiteral("12d6"));
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_EQ(BoardOf(w)->DiceShown(), 12);
    EXPECT_GT(w.size().height(), tableSize.height()) << "two rows of ten";
    // Up from the first item wraps round to the last.
    MenuKeys({Qt::Key_Up, Qt::Key_Return});
    EXPECT_FALSE(DiceOf(w).UsingExpression());
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_EQ(w.size(), tableSize);
    EXPECT_EQ(BoardOf(w)->DiceShown(), 2);
    EXPECT_TRUE(BoardOf(w)->Texts().empty());
    EXPECT_EQ(DiceOf(w).Result().count(QLatin1Char(',')), 1) << "two dice again";
    EXPECT_TRUE(HistoryOf(w).LastResultText().startsWith(QStringLiteral("12d6: ")))
        << "the table's faces are no roll";
}

TEST_F(NotationTest, HistoryChartsTheExpressionsTotalsAgainstItsOddsAndFollowsTheBoard) {
    ui::frmDice& w = Open();
    Type(QStringLiteral("4d6kh3"));
    QTest::keyClick(Line(), Qt::Key_Escape);
    MenuKeys({Qt::Key_Return});  // History, the first item
    ui::frmHistory* history = HistoryWindowOf(w);
    ASSERT_NE(history, nullptr);
    auto* chart = history->findChild<ui::FairnessChart*>(QStringLiteral("picChart"));
    auto* words = history->findChild<QLabel*>(QStringLiteral("lblFairness"));
    ASSERT_TRUE(chart != nullptr && words != nullptr);
    EXPECT_TRUE(chart->ShowingTotals());
    ASSERT_TRUE(SpinUntil([&] { return HistoryOf(w).FollowedOdds() != nullptr; }))
        << "the odds come from a worker";
    const std::int64_t total = DiceOf(w).ExpressionRoll().total;
    EXPECT_GT(chart->TotalBarRect(total).height(), 0) << "the roll's bar";
    EXPECT_GE(chart->TotalExpectedY(total), 0) << "the exact odds' line";
    const QString text = chart->accessibleDescription();
    EXPECT_TRUE(text.startsWith(QStringLiteral("4d6kh3: 1 回、p 値にはまだ回数が足りません")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n%1: ").arg(total))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("% より上")));
    EXPECT_EQ(QString(words->text()).replace(QChar(0x00a0), u' '), text)
        << "the words say what screen readers hear";

    // Back on the table, the chart counts its faces again.
    MenuKeys({Qt::Key_Up, Qt::Key_Return}, BoardOf(w));
    EXPECT_FALSE(DiceOf(w).UsingExpression());
    EXPECT_FALSE(chart->ShowingTotals());
}

// Keep and drop over the locked die are the model's; here the click, the mark and the text form.
TEST_F(NotationTest, AClickLocksADieOfAnExpressionThatKeepsItsFaceAndMarkThroughRolls) {
    ui::frmDice& w = Open();
    Type(QStringLiteral("4d6kh3"));
    QTest::keyClick(Line(), Qt::Key_Escape);
    const ui::DiceModel& dice = DiceOf(w);
    const std::int64_t face = dice.Look(0).face;
    QTest::mouseClick(BoardOf(w), Qt::LeftButton, {}, BoardOf(w)->DieRect(0).center());
    ASSERT_TRUE(dice.DieLocked(0));
    EXPECT_TRUE(BoardOf(w)->LockMarkShown(0));
    EXPECT_TRUE(dice.DieName(0).endsWith(QStringLiteral(", ロック")));
    for (int roll = 0; roll < 3; ++roll) {
        QTest::keyPress(BoardOf(w), Qt::Key_Space);
        QTest::keyRelease(BoardOf(w), Qt::Key_Space);
        ASSERT_TRUE(WaitForStop());
        EXPECT_EQ(dice.Look(0).face, face);
        EXPECT_TRUE(BoardOf(w)->LockMarkShown(0));
        EXPECT_TRUE(dice.Result().contains(QLatin1Char('['))) << "the held die in brackets";
    }
}

// A roll group on the board reads as its text form does: its modifiers after its closing brace,
// a dropped member in parentheses, and that member's dice grey, though no keep of their own
// struck them.
TEST_F(NotationTest, ARollGroupShowsItsModifiersAndGreysItsDroppedMember) {
    ui::frmDice& w = Open();
    Type(QStringLiteral("{2d7, 3d7}kh1"));
    const ui::DiceModel& dice = DiceOf(w);
    const notation::RollResult& roll = dice.ExpressionRoll();
    ASSERT_EQ(roll.members.size(), 2u);
    ASSERT_NE(roll.members[0].kept, roll.members[1].kept) << "one member kept";
    QStringList texts;
    for (const ui::BoardArea::Text& t : BoardOf(w)->Texts()) texts << t.text;
    EXPECT_TRUE(texts.value(texts.size() - 1).endsWith(QStringLiteral("}kh1")))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.join(QString()).count(u'('), 1);
    EXPECT_EQ(texts.join(QString()).count(u')'), 1);
    for (int die = 0; die < 5; ++die) {
        SCOPED_TRACE(die);
        const bool inDropped = !roll.members[die < 2 ? 0 : 1].kept;
        EXPECT_EQ(dice.Look(die).greyed, inDropped);
        EXPECT_FALSE(dice.Look(die).dropped) << "no keep of the die's own";
        // The die's colour beside its number, on the board.
        const QImage picture = BoardOf(w)->Picture(die).toImage();
        const QColor beside = picture.pixelColor(picture.width() * 12 / 100, picture.height() / 2);
        EXPECT_EQ(beside.red() == beside.green() && beside.green() == beside.blue(), inDropped)
            << beside.name().toStdString();
    }
}

// A die locked changes the odds the result line gives at once: beside the total's chance stand
// those of a roll given the locked dice, at least as high as the total on the board; unlocked,
// they go.
TEST_F(NotationTest, TheResultLineGivesTheOddsOfTheLockedDice) {
    ui::frmDice& w = Open();
    Type(QStringLiteral("4d6kh3"));
    QTest::keyClick(Line(), Qt::Key_Escape);
    const ui::DiceModel& dice = DiceOf(w);
    const auto held = [&] {
        const std::vector<std::optional<notation::HeldChain>> chains = dice.HeldChains();
        notation::OddsOptions options;
        options.held = chains;
        return notation::ComputeOdds(*dice.Expression(), options);
    };
    const auto heldLine = [&] {
        const notation::Odds odds = held();
        return ui::HeldLine(&odds, dice.ExpressionRoll().total);
    };
    const auto lines = [&] { return ResultOf(w)->OddsText().split(u'\n'); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines().value(0).contains(u'%'); }, 10000));
    EXPECT_EQ(lines().size(), 1) << "nothing locked";
    auto* history = w.findChild<ui::HistoryModel*>(QStringLiteral("historyModel"));
    ASSERT_NE(history, nullptr);
    EXPECT_FALSE(history->FollowsHeld());
    QTest::mouseClick(BoardOf(w), Qt::LeftButton, {}, BoardOf(w)->DieRect(0).center());
    ASSERT_TRUE(dice.DieLocked(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines().value(1) == heldLine(); }, 10000))
        << ResultOf(w)->OddsText().toStdString();
    EXPECT_TRUE(history->FollowsHeld()) << "History charts the odds given the lock too";
    // Rolled with the die locked, the line follows the new total.
    for (int roll = 0; roll < 3; ++roll) {
        QTest::keyClick(BoardOf(w), Qt::Key_Space);
        ASSERT_TRUE(WaitForStop());
        EXPECT_TRUE(QTest::qWaitFor([&] { return lines().value(1) == heldLine(); }, 10000))
            << ResultOf(w)->OddsText().toStdString();
    }
    QTest::mouseClick(BoardOf(w), Qt::LeftButton, {}, BoardOf(w)->DieRect(0).center());
    ASSERT_FALSE(dice.DieLocked(0));
    EXPECT_EQ(lines().size(), 1) << "unlocked";
    EXPECT_FALSE(history->FollowsHeld());
}

}  // namespace
}  // namespace velmora::test
