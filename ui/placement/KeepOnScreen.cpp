// SPDX-License-Identifier: MIT
#include "ui/placement/KeepOnScreen.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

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

QPoint PulledInside(const QRect& window, const QRect& area, int margin) {
    // Measured from the area's corner, as the rule is stated for the screen.
    int left = window.left() - area.left();
    int top = window.top() - area.top();
    if (left + window.width() > area.width()) left = area.width() - window.width() - margin;
    if (top + window.height() > area.height()) top = area.height() - window.height() - margin;
    return area.topLeft() + QPoint(left, top);
}

QPoint ReachablePlace(const QRect& window, const QRect& area, int margin) {
    const QPoint pulled = PulledInside(window, area, margin);
    return {std::max(pulled.x(), area.left()), std::max(pulled.y(), area.top())};
}

namespace {

// A window's frame in twips from the corner of the screen's whole geometry.
QRect TwipsFrom(const Twips& tw, const QRect& px, const QPoint& origin) {
    return {tw.ToTwipsX(px.x() - origin.x()), tw.ToTwipsY(px.y() - origin.y()),
            tw.ToTwipsX(px.width()), tw.ToTwipsY(px.height())};
}

const QScreen* ScreenOf(const QWidget* window) {
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

}  // namespace

void KeepOnScreen(QWidget* window) {
    const QScreen* screen = ScreenOf(window);
    if (screen == nullptr) return;
    const Twips tw = Twips::ForScreen(screen);
    const QRect screenPx = screen->geometry();
    const QRect frame = TwipsFrom(tw, QRect(window->pos(), OuterSize(window)), screenPx.topLeft());
    const QRect area(0, 0, tw.ToTwipsX(screenPx.width()), tw.ToTwipsY(screenPx.height()));
    const QPoint place = PulledInside(frame, area, 500);
    if (place == frame.topLeft()) return;  // a window inside the screen stays where it is
    window->move(screenPx.x() + tw.X(place.x()), screenPx.y() + tw.Y(place.y()));
}

QRect KeepReachable(QWidget* window, int outerWidthTwips, int outerHeightTwips) {
    const QScreen* screen = ScreenOf(window);
    const Twips tw = screen ? Twips::ForScreen(screen) : Twips();
    const QSize outer = tw.Size(outerWidthTwips, outerHeightTwips);
    if (screen == nullptr) return {window->pos(), outer};
    const QPoint origin = screen->geometry().topLeft();
    const QRect frame(tw.ToTwipsX(window->pos().x() - origin.x()),
                      tw.ToTwipsY(window->pos().y() - origin.y()), outerWidthTwips,
                      outerHeightTwips);
    const QRect area = TwipsFrom(tw, screen->availableGeometry(), origin);
    const QPoint place = ReachablePlace(frame, area, 500);
    if (place == frame.topLeft()) return {window->pos(), outer};
    const QPoint moved = origin + tw.Point(place.x(), place.y());
    window->move(moved);
    return {moved, outer};
}

QPoint PlaceBeside(const QRect& main, const QSize& tool, const QRect& area, int gap) {
    auto within = [&](int value, int length, int low, int span) {
        return std::clamp(value, low, std::max(low, low + span - length));
    };
    const int top = within(main.top(), tool.height(), area.top(), area.height());
    const QPoint right(main.right() + 1 + gap, top);
    const QPoint left(main.left() - gap - tool.width(), top);
    const QPoint below(within(main.left(), tool.width(), area.left(), area.width()),
                       main.bottom() + 1 + gap);
    const QPoint places[] = {right, left, below};
    for (const QPoint& place : places) {
        if (area.contains(QRect(place, tool))) return place;
    }
    // No side has room: each place slid into the area, and the one that covers least of main.
    QPoint best;
    qint64 bestCovered = -1;
    for (const QPoint& place : places) {
        const QPoint kept(within(place.x(), tool.width(), area.left(), area.width()),
                          within(place.y(), tool.height(), area.top(), area.height()));
        const QRect covered = QRect(kept, tool) & main;
        const qint64 size = qint64{covered.width()} * covered.height();
        if (bestCovered < 0 || size < bestCovered) {
            best = kept;
            bestCovered = size;
        }
    }
    return best;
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
