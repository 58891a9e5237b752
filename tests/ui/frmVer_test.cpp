// SPDX-License-Identifier: MIT
// The version dialog, opened from the menu bar by the mouse.

#include "ui/windows/frmVer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "gui_fixture.h"
#include "ui/placement/KeepOnScreen.h"
#include "ui/widgets/image_box.h"
#include "ui/windows/frmDice.h"

namespace velmora::test {
namespace {

// Drives the modal version dialog from the real menu bar and checks its captions, sizes, keys and
// placement. OpenVer queues a zero-delay timer before it clicks, because the click does not return
// until the dialog is closed; the timer fires in the dialog's own event loop and hands the dialog
// to the test's lambda. The last test does without the dialog and calls KeepOnScreen on a plain
// window.
class VerDialogTest : public GuiFixture {
  protected:
    // Clicks "Ver" in the menu bar and runs inside(dialog) while the modal dialog is open.
    void OpenVer(const std::function<void(ui::frmVer&)>& inside) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ui::frmVer*>(QApplication::activeModalWidget());
            // A failed ASSERT returns from this lambda alone, so ran stays false and the check
            // after the click fails too.
            ASSERT_NE(dialog, nullptr);
            inside(*dialog);
            ran = true;
            if (dialog->isVisible()) dialog->close();
        });
        QMenuBar* bar = Main().menuBar();
        // Taken by position, the fourth action of the bar, so a new entry placed before it would
        // make the test click the wrong one.
        QAction* ver = bar->actions().at(3);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(ver).center());
        EXPECT_TRUE(ran);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
};

TEST_F(VerDialogTest, ShowsTitleAndVersionEnterClosesAndEscapeDoesNot) {
    ui::frmDice& main = OpenMain();
    const DiceSettings before = state_.CurrentSettings;
    OpenVer([&](ui::frmVer& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ver."));
        EXPECT_EQ(dialog.findChild<QLabel*>("lblTitle")->text(), QStringLiteral("Velmora"));
        EXPECT_EQ(dialog.findChild<QLabel*>("lblVer")->text(),
                  QStringLiteral("バージョン ： 20070521版"));
        EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(), QStringLiteral("by.Tavoric"));
        EXPECT_EQ(dialog.size(), Tw().Size(3090, 1650));
        EXPECT_EQ(dialog.findChild<QPushButton*>("cmdOK")->geometry(),
                  Tw().Rect(1140, 1080, 1275, 375));
        auto* image = dialog.findChild<ui::ImageBox*>("Image1");
        EXPECT_EQ(image->Picture().deviceIndependentSize().toSize(), QSize(32, 32));
        EXPECT_EQ(dialog.pos() - main.pos(), Tw().Point(300, 650));

        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << "Escape must not close it";
        // QTest delivers the key to the widget it is given, so it must go where a real key press
        // would, to the widget with the focus.
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible()) << "Enter presses OK";
    });
    EXPECT_EQ(state_.CurrentSettings, before);
    EXPECT_EQ(quits_, 0);
}

TEST_F(VerDialogTest, NearTheRightAndBottomEdgesTheDialogIsPulledBackOnScreen) {
    ui::frmDice& main = OpenMain();
    const QRect screen = main.screen()->geometry();
    // Leaves 600 by 400 twips to the corner. The usual offset plus the dialog's size needs 300 +
    // 3090 across and 650 + 1650 down, so it would overrun both edges.
    main.move(screen.right() - Tw().X(600), screen.bottom() - Tw().Y(400));
    QApplication::processEvents();
    OpenVer([&](ui::frmVer& dialog) {
        const QSize outer = ui::OuterSize(&dialog);
        const int screenW = Tw().ToTwipsX(screen.width());
        const int screenH = Tw().ToTwipsY(screen.height());
        const int expectedLeft = screenW - Tw().ToTwipsX(outer.width()) - 500;
        const int expectedTop = screenH - Tw().ToTwipsY(outer.height()) - 500;
        // One pixel of slack covers the rounding from pixels to twips and back.
        EXPECT_NEAR(dialog.pos().x() - screen.x(), Tw().X(expectedLeft), 1);
        EXPECT_NEAR(dialog.pos().y() - screen.y(), Tw().Y(expectedTop), 1);
    });
}

TEST_F(VerDialogTest, KeepOnScreenLeavesAWindowOffTheLeftAndTopEdgeWhereItIs) {
    OpenMain();
    QWidget window;
    window.resize(100, 80);
    // The far edges come to 50 and 40, so the window overruns the left and top alone.
    window.move(-50, -40);
    ui::KeepOnScreen(&window);
    EXPECT_EQ(window.pos(), QPoint(-50, -40));
}

}  // namespace
}  // namespace velmora::test
