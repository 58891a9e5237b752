/*
 * Places windows so that their right and bottom edges stay on the screen. Pixels are turned into
 * twips, compared there and turned back for the move. Sizes include the window frame, and
 * PlaceDialog sets a dialog's offset from the main window before handing it to the same check.
 */
#include "KeepOnScreen.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "twips.h"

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
    // With no shown window to measure, the frame counts as nothing.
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
    // Taken relative to the screen's own corner, which need not be 0,0 with several monitors.
    int left = tw.ToTwipsX(pos.x() - screenPx.x());
    int top = tw.ToTwipsY(pos.y() - screenPx.y());
    // With a screen 15000 wide, a window 6000 wide at 10000 would end at 16000, so it moves to
    // 8500, leaving 500 twips free.
    if (left + width > screenW) left = screenW - width - 500;
    if (top + height > screenH) top = screenH - height - 500;
    window->move(screenPx.x() + tw.X(left), screenPx.y() + tw.Y(top));
}

void PlaceDialog(QWidget* dialog, const QWidget* mainWindow, int dxTwips, int dyTwips) {
    const Twips tw = Twips::ForWidget(mainWindow);
    const QPoint origin = mainWindow->pos();
    dialog->move(origin.x() + tw.X(dxTwips), origin.y() + tw.Y(dyTwips));
    KeepOnScreen(dialog);
}

}  // namespace velmora::ui
