// SPDX-License-Identifier: MIT
// Outer sizes and dialog offsets in the window system's device pixels. The same tests run once per
// scale factor (QT_SCALE_FACTOR, one ctest entry each): whatever the factor, a length in twips
// becomes the device pixels it converts to, wherever Qt's whole logical pixels can reach them.

#include <QtGui/qpa/qplatformwindow.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QWindow>
#include <cmath>
#include <cstdlib>

#include "core/board_layout.h"
#include "file_dialog_support.h"
#include "gui_fixture.h"
#include "ui/windows/frmDice.h"
#include "ui/windows/frmSaveFile.h"
#include "ui/windows/frmSelectFile.h"
#include "ui/windows/frmVer.h"

namespace velmora::test {
namespace {

// The frame's rectangle in device pixels, as the window system has it.
QRect DeviceFrame(const QWidget& window) {
    const QPlatformWindow* native = window.windowHandle()->handle();
    return native->geometry().marginsAdded(native->frameMargins());
}

QMargins DeviceMargins(const QWidget& window) {
    return window.windowHandle()->handle()->frameMargins();
}

// Whether some whole logical length or position (from 0) lands on device exactly.
bool Reachable(int device, double scale) {
    const int guess = static_cast<int>(device / scale);
    for (int logical = guess - 1; logical <= guess + 2; ++logical) {
        if (qRound(logical * scale) == device) return true;
    }
    return false;
}

// Exact where the device grid allows, else the neighbouring device pixel.
void ExpectDevice(int actual, int expected, bool reachable, const char* what) {
    if (reachable) {
        EXPECT_EQ(actual, expected) << what;
    } else {
        EXPECT_LE(std::abs(actual - expected), 1) << what << ": " << actual << " for " << expected;
    }
}

class ScaleTest : public GuiFixture {
  protected:
    double Scale() { return Main().devicePixelRatioF(); }
    int DeviceX(int twips) { return static_cast<int>(std::lround(twips * Scale() / 15.0)); }
    int DeviceY(int twips) { return DeviceX(twips); }
};

TEST_F(ScaleTest, TheOuterSizeOfEveryBoardIsItsTwipsInDevicePixels) {
    // The outer sizes in twips are the board layout's, tested with it.
    const struct {
        std::int16_t sizeCode, count, perRow;
    } cases[] = {
        {1, 2, 10},  // the default board
        {0, 7, 3},  {1, 6, 10}, {2, 4, 2}, {3, 1, 10},
    };
    ui::frmDice& w = OpenMain();
    SCOPED_TRACE(::testing::Message() << "scale " << Scale());
    EXPECT_EQ(DeviceFrame(w).size(), QSize(DeviceX(3000), DeviceY(1800)));
    for (const auto& c : cases) {
        DiceSettings& s = state_.CurrentSettings;
        s.SizeCode = c.sizeCode;
        s.DiceCount = c.count;
        s.PerRow = c.perRow;
        w.FormRefresh();
        Spin(20);
        const int width = ComputeBoardLayout(state_.CurrentSettings).WindowWidth;
        const int height = ComputeBoardLayout(state_.CurrentSettings).WindowHeight;
        SCOPED_TRACE(::testing::Message() << width << " x " << height << " twips");
        const QRect frame = DeviceFrame(w);
        const QMargins margins = DeviceMargins(w);
        ExpectDevice(frame.width(), DeviceX(width),
                     Reachable(DeviceX(width) - margins.left() - margins.right(), Scale()),
                     "width");
        ExpectDevice(frame.height(), DeviceY(height),
                     Reachable(DeviceY(height) - margins.top() - margins.bottom(), Scale()),
                     "height");
    }
}

TEST_F(ScaleTest, DialogsStandAtTheirTwipsOffsetInDevicePixels) {
    ui::frmDice& w = OpenMain();
    SCOPED_TRACE(::testing::Message() << "scale " << Scale());
    const auto expectOffset = [&](const QWidget& dialog, int dxTwips, int dyTwips) {
        const QRect main = DeviceFrame(w);
        const QRect frame = DeviceFrame(dialog);
        const QMargins margins = DeviceMargins(dialog);
        const QPoint want = main.topLeft() + QPoint(DeviceX(dxTwips), DeviceY(dyTwips));
        ExpectDevice(frame.left() - main.left(), want.x() - main.left(),
                     Reachable(want.x() + margins.left(), Scale()), "left");
        ExpectDevice(frame.top() - main.top(), want.y() - main.top(),
                     Reachable(want.y() + margins.top(), Scale()), "top");
    };
    // In the screen's corner, so that no dialog reaches beyond the small offscreen screen and
    // is moved back inside it.
    w.move(0, 0);
    Spin(20);
    EXPECT_TRUE(OpenFromMenu<ui::frmVer>(
        w, QStringLiteral("menuVer"), [&](ui::frmVer& dialog) { expectOffset(dialog, 300, 650); }));
    EXPECT_TRUE(OpenFromMenu<ui::frmSaveFile>(
        w, QStringLiteral("menuSave"), [&](ui::frmSaveFile& d) { expectOffset(d, 300, 650); }));
    EXPECT_TRUE(OpenFromMenu<ui::frmSelectFile>(
        w, QStringLiteral("menuLoad"), [&](ui::frmSelectFile& d) { expectOffset(d, 300, 650); }));
}

}  // namespace
}  // namespace velmora::test
