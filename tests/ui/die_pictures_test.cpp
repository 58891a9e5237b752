// SPDX-License-Identifier: MIT
// An expression's dice on the main window's board, drawn as their kind and in their term's
// colour, typed as a player types them.

#include <gtest/gtest.h>
#include <qpa/qplatformbackingstore.h>

#include <QApplication>
#include <QBackingStore>
#include <QHash>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTest>

#include "gui_fixture.h"
#include "main_window_parts.h"
#include "ui/board/die_shapes.h"
#include "ui/widgets/notation_bar.h"
#include "ui/windows/frmDice.h"

namespace velmora::test {
namespace {

class DiePicturesTest : public GuiFixture {
  protected:
    // Ctrl+L, the text and Return.
    void Type(const QString& text) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
        auto* bar = Main().findChild<ui::NotationBar*>("notationBar");
        ASSERT_NE(bar, nullptr);
        QTest::keyClicks(bar->Line(), text);
        QTest::keyClick(bar->Line(), Qt::Key_Return);
        ASSERT_TRUE(DiceOf(Main()).UsingExpression());
    }
    // Rolls until check holds for the dice shown, at most 300 times.
    bool RollUntil(const std::function<bool()>& check) {
        for (int roll = 0; roll < 300; ++roll) {
            if (check()) return true;
            DiceOf(Main()).Roll();
            QApplication::processEvents();
        }
        return check();
    }
    std::int64_t FaceOf(int die) {
        return DiceOf(Main()).ExpressionRoll().dice[static_cast<std::size_t>(die)].face;
    }
};

// The colour most of a die's picture has, the board's background aside: its body.
QRgb BodyColour(const QPixmap& picture, QRgb background) {
    const QImage image = picture.toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xffffffU];
    }
    counts.remove(background & 0xffffffU);
    QRgb most = 0;
    int mostCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return most;
}

TEST_F(DiePicturesTest, TenSidedDiceShowTheirNumbersWhereASixShowsItsPips) {
    ui::frmDice& w = OpenActiveMain();
    ui::BoardArea* board = BoardOf(w);
    Type(QStringLiteral("1d6+1d10"));
    ASSERT_EQ(board->DiceShown(), 2);
    ASSERT_TRUE(RollUntil([&] { return FaceOf(0) == FaceOf(1); }))
        << "a d6 and a d10 show the same face a tenth of the time";
    const int face = static_cast<int>(FaceOf(0));
    SCOPED_TRACE(face);
    EXPECT_EQ(board->Picture(0).cacheKey(), board->Pictures().Picture(face).cacheKey())
        << "the d6 shows the table's own picture of its face";
    EXPECT_NE(board->Picture(1).toImage(), board->Picture(0).toImage());
    EXPECT_EQ(board->Picture(1).deviceIndependentSize(), board->Picture(0).deviceIndependentSize());
}

TEST_F(DiePicturesTest, SuccessesOfTenSidedDiceShowDigitsOnlyAndEachTermHasItsColour) {
    ui::frmDice& w = OpenActiveMain();
    ui::BoardArea* board = BoardOf(w);
    Type(QStringLiteral("8d10>=6+2d8"));
    ASSERT_EQ(board->DiceShown(), 10);
    const QRgb background = board->palette().color(QPalette::Window).rgb();
    for (int roll = 0; roll < 20; ++roll) {
        for (int die = 0; die < 10; ++die) {
            const QImage shown = board->Picture(die).toImage();
            for (int face = 0; face <= 20; ++face) {
                const QPixmap& table = board->Pictures().Picture(face);
                if (!table.isNull()) {
                    EXPECT_NE(shown, table.toImage())
                        << "die " << die << " shows face " << face << "'s picture of the table";
                }
            }
        }
        DiceOf(w).Roll();
        QApplication::processEvents();
    }
    // An unmarked die of each term: a d10 that failed and a d8.
    ASSERT_TRUE(RollUntil([&] { return FaceOf(0) < 6; }));
    const QRgb tens = BodyColour(board->Picture(0), background);
    const QRgb eights = BodyColour(board->Picture(8), background);
    EXPECT_NE(tens, eights);
    const auto inPalette = [](QRgb colour) {
        for (const QRgb c : ui::TermPalette()) {
            if ((c & 0xffffffU) == colour) return true;
        }
        return false;
    };
    EXPECT_TRUE(inPalette(tens)) << std::hex << tens;
    EXPECT_TRUE(inPalette(eights)) << std::hex << eights;
}

// A compounding d6 adds its rolls into one die: its sum is a number in the term's colour, never
// the picture of another face.
TEST_F(DiePicturesTest, ACompoundingSixSidedDieShowsItsSumAsANumber) {
    ui::frmDice& w = OpenActiveMain();
    ui::BoardArea* board = BoardOf(w);
    Type(QStringLiteral("4d6!!"));
    ASSERT_EQ(board->DiceShown(), 4);
    ASSERT_TRUE(RollUntil([&] { return FaceOf(0) > 6; })) << "a six compounds a sixth of the time";
    const QRgb background = board->palette().color(QPalette::Window).rgb();
    for (int die = 0; die < 4; ++die) {
        SCOPED_TRACE(FaceOf(die));
        EXPECT_EQ(BodyColour(board->Picture(die), background), ui::TermPalette()[0] & 0xffffffU);
        const QImage shown = board->Picture(die).toImage();
        for (int face = 0; face <= 20; ++face) {
            const QPixmap& table = board->Pictures().Picture(face);
            if (!table.isNull()) {
                EXPECT_NE(shown, table.toImage()) << "face " << face;
            }
        }
    }
    // Nor does any face beyond the pictures take the nearest one.
    const ui::DieCanvas canvas{32, 1.0, QColor(background), board->font(), {}};
    const auto look = [&](std::int64_t face, ui::DieKind kind) {
        ui::DieLook l;
        l.face = face;
        l.kind = kind;
        return board->Pictures().LookPicture(l, canvas).toImage();
    };
    for (const std::int64_t face : {std::int64_t{-3}, std::int64_t{25}}) {
        SCOPED_TRACE(face);
        EXPECT_EQ(look(face, ui::DieKind::Picture), look(face, ui::DieKind::Plain));
    }
}

// The looks kept and their locked copies stay in the budget however many dice a board draws.
TEST_F(DiePicturesTest, TheKeptLooksAndTheirLockedCopiesStayInTheBudget) {
    ui::DiePictures pictures;
    const ui::DieCanvas canvas{128, 2.0, QColor(0xef, 0xef, 0xef), QFont(), {}};
    ui::DieLook look;
    look.kind = ui::DieKind::Plain;
    for (int face = 1; face <= 300; ++face) {
        look.face = face;
        pictures.Locked(pictures.LookPicture(look, canvas));
        ASSERT_LE(pictures.KeptBytes(), ui::DiePictures::kLookBytes) << "face " << face;
    }
}

// A new die size keeps the looks drawn before: a board that goes back to its size, or whose
// dice differ in size, draws none of them again.
TEST_F(DiePicturesTest, ANewDieSizeKeepsTheLooksAlreadyDrawn) {
    ui::DiePictures pictures;
    DiceSettings s = BuiltInDefaults();
    const QColor background(0xef, 0xef, 0xef);
    pictures.Prepare(s, 32, 1.0, background);
    const ui::DieCanvas canvas{32, 1.0, background, QFont(), {}};
    const struct {
        const char* name;
        ui::DieKind kind;
        std::int64_t face;
    } looks[] = {{"d8", ui::DieKind::D8, 7}, {"pips", ui::DieKind::Picture, 4}};
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        ui::DieLook look;
        look.kind = l.kind;
        look.face = l.face;
        look.dropped = true;
        const qint64 drawn = pictures.LookPicture(look, canvas).cacheKey();
        pictures.Prepare(s, 48, 1.0, background);
        EXPECT_EQ(pictures.LookPicture(look, canvas).cacheKey(), drawn);
        pictures.Prepare(s, 32, 1.0, background);
    }
}

// The numbers are set in the board's font: a new font reaches the dice rolled after it.
TEST_F(DiePicturesTest, TheDiceRolledAfterAFontChangeShowItsNumbers) {
    ui::frmDice& w = OpenActiveMain();
    ui::BoardArea* board = BoardOf(w);
    Type(QStringLiteral("1d8"));
    const auto drawnIn = [&](const QFont& font) {
        const ui::DieCanvas canvas{board->DieRect(0).width(),
                                   board->devicePixelRatioF(),
                                   board->palette().color(QPalette::Window),
                                   font,
                                   {}};
        return board->Pictures().LookPicture(DiceOf(w).Look(0), canvas).toImage();
    };
    const QFont before = board->font();
    EXPECT_EQ(board->Picture(0).toImage(), drawnIn(before));
    QFont serif = before;
    serif.setFamily(QStringLiteral("DejaVu Serif"));
    board->setFont(serif);
    DiceOf(w).Roll();
    QApplication::processEvents();
    ASSERT_NE(drawnIn(serif), drawnIn(before)) << "the two fonts draw the numbers apart";
    EXPECT_EQ(board->Picture(0).toImage(), drawnIn(serif));
}

// What the window shows on the screen, in device pixels: its backing store, where pixels a
// repaint left out stay visible.
QImage OnScreen(QWidget& window) {
    return window.backingStore()->handle()->toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(DiePicturesTest, HighDpiAnExpressionRepaintsOnlyWhereFacesDifferAndLeavesNoStalePixel) {
    ui::frmDice& w = OpenActiveMain();
    ui::BoardArea* board = BoardOf(w);
    Type(QStringLiteral("3d20+2d8+1d%+2dF"));
    ASSERT_EQ(board->DiceShown(), 8);
    struct PaintLog : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                painted += static_cast<QPaintEvent*>(event)->region();
            }
            return false;
        }
    } log;
    board->installEventFilter(&log);
    const qreal ratio = w.devicePixelRatioF();
    int partial = 0;
    for (int roll = 0; roll < 12; ++roll) {
        SCOPED_TRACE(roll);
        log.painted = QRegion();
        QRegion whole;
        for (int i = 0; i < 8; ++i) whole += board->DieRect(i);
        DiceOf(w).Roll();
        QApplication::processEvents();
        const auto area = [](const QRegion& r) {
            long a = 0;
            for (const QRect& rect : r) a += static_cast<long>(rect.width()) * rect.height();
            return a;
        };
        partial += area(log.painted & whole) < area(whole);
        const QImage screen = OnScreen(w);
        const QImage fresh = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < 8; ++i) {
            const QRect r = board->DieRect(i).translated(board->mapTo(&w, QPoint()));
            const QRect pixels(QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)),
                               r.size() * ratio);
            ASSERT_EQ(screen.copy(pixels), fresh.copy(pixels)) << "die " << i;
        }
    }
    EXPECT_GT(partial, 0) << "two faces of one kind repaint only where their numbers differ";
    board->removeEventFilter(&log);
}

// The player's own face pictures stay on the six-sided dice of an expression.
TEST_F(DiePicturesTest, ASixSidedDieKeepsTheLoadedFacePictures) {
    WriteIcon(QStringLiteral("sai03"), QColor(0x30, 0xa0, 0x40));
    ui::frmDice& w = OpenActiveMain();
    Type(QStringLiteral("3d6"));
    ASSERT_TRUE(RollUntil([&] { return FaceOf(1) == 3; }));
    EXPECT_EQ(CentreColour(BoardOf(w)->Picture(1)), QColor(0x30, 0xa0, 0x40));
}

}  // namespace
}  // namespace velmora::test
