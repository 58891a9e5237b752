// SPDX-License-Identifier: MIT
#include "ui/placement/device_pixels.h"

#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/qpa/qplatformwindow.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>

namespace velmora::ui {

namespace {

// Null only when the window has no screen and there is no primary one either.
const QScreen* ScreenOf(const QWidget* window) {
    const QScreen* screen = window->screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

const QPlatformWindow* ShownPlatformWindow(const QWidget* window) {
    // A hidden window gives null even if its platform window already exists, so callers fall back
    // to another source for the frame.
    if (!window->isVisible() || window->windowHandle() == nullptr) return nullptr;
    return window->windowHandle()->handle();
}

}  // namespace

double DeviceScale(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle()) return QHighDpiScaling::factor(handle);
    return QHighDpiScaling::factor(ScreenOf(window));
}

QMargins DeviceFrameMargins(const QWidget* window) {
    if (const QPlatformWindow* own = ShownPlatformWindow(window)) return own->frameMargins();
    // Not shown yet: a shown top-level window tells what the window system adds.
    for (QWidget* other : QApplication::topLevelWidgets()) {
        // The window itself was tried above, and only real top-level windows have a frame to learn
        // from.
        if (other == window || !other->isWindow()) continue;
        if (const QPlatformWindow* shown = ShownPlatformWindow(other)) return shown->frameMargins();
    }
    return {};
}

QPoint DeviceFramePosition(const QWidget* window) {
    const QPlatformWindow* own = ShownPlatformWindow(window);
    // Falls back to Qt's logical frame corner turned into device pixels, which carries the logical
    // rounding.
    if (own == nullptr) {
        return QHighDpi::toNativePixels(window->frameGeometry().topLeft(), ScreenOf(window));
    }
    // The platform geometry is the client area without the frame, so the margins are taken off: a
    // client corner at 108, 130 with margins of 8 left and 30 top gives 100, 100.
    const QMargins frame = own->frameMargins();
    return own->geometry().topLeft() - QPoint(frame.left(), frame.top());
}

int LogicalLengthFor(int devicePixels, double scale) {
    // Qt rounds a logical length times the scale to the nearest device pixel; of the lengths
    // around the quotient, the one that lands nearest wins, the shorter one on a tie.
    const int guess = static_cast<int>(std::floor(devicePixels / scale));
    // For 101 device pixels at scale 1.5 the guess is 67. The lengths 66 to 69 land on 99, 101,
    // 102 and 104, so 67 wins. At scale 2 both 50 and 51 miss 101 by one, and 50 is kept.
    int best = guess - 1;
    for (int length = guess - 1; length <= guess + 2; ++length) {
        const int lands = qRound(length * scale);
        if (std::abs(lands - devicePixels) < std::abs(qRound(best * scale) - devicePixels)) {
            best = length;
        }
    }
    return best;
}

QPoint LogicalPositionFor(const QWidget* window, QPoint device) {
    const QScreen* screen = ScreenOf(window);
    const QPoint guess = QHighDpi::fromNativePixels(device, screen);
    QPoint best = guess;
    // Negative means that no candidate has been measured yet, so the first one is always taken.
    int bestMiss = -1;
    // The guess is rounded and may not lead back to device, so it and its eight neighbours are
    // converted forward again and the smallest summed x and y miss wins. On a tie the first one
    // tried stays.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint candidate = guess + QPoint(dx, dy);
            const int miss =
                (QHighDpi::toNativePixels(candidate, screen) - device).manhattanLength();
            if (bestMiss < 0 || miss < bestMiss) {
                best = candidate;
                bestMiss = miss;
            }
        }
    }
    return best;
}

}  // namespace velmora::ui
