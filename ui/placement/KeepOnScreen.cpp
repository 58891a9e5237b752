// SPDX-License-Identifier: MIT
#include "ui/placement/KeepOnScreen.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "ui/placement/device_pixels.h"
#include "ui/placement/twips.h"

namespace velmora::ui {

namespace {

QSize FrameMargins(const QWidget* window) {
    if (window->isVisible()) return window->frameGeometry().size() - window->geometry().size();
    // Not shown yet: a top-level sibling that is shown tells what the window system adds.
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && other->isWindow()) {
            return other->frameGeometry().size() - other->geometry().size();
        }
    }
    return QSize(0, 0);
}

}  // namespace

QSize OuterSize(const QWidget* window) {
    return window->size() + FrameMargins(window);
}

void KeepOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const Twips tw = Twips::ForScreen(screen);
    const QRect screenPx = screen->geometry();
    const int screenW = tw.ToTwipsX(screenPx.width());
    const int screenH = tw.ToTwipsY(screenPx.height());
    const QSize outer = OuterSize(window);
    const int width = tw.ToTwipsX(outer.width());
    const int height = tw.ToTwipsY(outer.height());
    QPoint pos = window->pos();  // frame position of a top-level window
    int left = tw.ToTwipsX(pos.x() - screenPx.x());
    int top = tw.ToTwipsY(pos.y() - screenPx.y());
    const bool beyondRight = left + width > screenW;
    const bool beyondBottom = top + height > screenH;
    if (!beyondRight && !beyondBottom) return;  // a window inside the screen stays where it is
    if (beyondRight) left = screenW - width - 500;
    if (beyondBottom) top = screenH - height - 500;
    window->move(screenPx.x() + tw.X(left), screenPx.y() + tw.Y(top));
}

void PlaceDialog(QWidget* dialog, const QWidget* mainWindow, int dxTwips, int dyTwips) {
    // Kept in device pixels, where logical ones would round the offset and the frame apart. The
    // client area is placed, not the frame, so that Qt adds no rounded frame of its own.
    const Twips tw = Twips::ForWidget(mainWindow);
    const double scale = DeviceScale(mainWindow);
    const QMargins frame = DeviceFrameMargins(dialog);
    const QPoint client = DeviceFramePosition(mainWindow) +
                          QPoint(tw.DeviceX(dxTwips, scale), tw.DeviceY(dyTwips, scale)) +
                          QPoint(frame.left(), frame.top());
    dialog->setGeometry(QRect(LogicalPositionFor(dialog, client), dialog->size()));
    KeepOnScreen(dialog);
}

}  // namespace velmora::ui
