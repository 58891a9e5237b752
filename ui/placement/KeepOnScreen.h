// SPDX-License-Identifier: MIT
#pragma once
// Window placement in twips on the whole screen, and the rules that keep windows reachable and
// apart.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace velmora::ui {

// Moves window back inside the screen when its right or bottom edge lies beyond it: left becomes
// screen width - outer width - 500 twips, and independently top likewise. Nothing else moves.
void KeepOnScreen(QWidget* window);

// Places dialog's frame at the main window's frame corner + dxTwips, dyTwips, counted in device
// pixels, then KeepOnScreen.
void PlaceDialog(QWidget* dialog, const QWidget* mainWindow, int dxTwips, int dyTwips);

// The outer (frame) size of a top-level window in pixels, estimated from the main window's frame
// while the window has not been shown yet.
QSize OuterSize(const QWidget* window);

// After the main window took a new outer size (in twips), moves it so that its top left corner,
// and as much of it as fits, lie in its screen's available area: KeepOnScreen's rule on that
// area, then the corner moved onto it where the rule left it outside (a window larger than the
// area). A window that lies inside stays where it is. Returns the frame it will have, in pixels.
QRect KeepReachable(QWidget* window, int outerWidthTwips, int outerHeightTwips);

// KeepOnScreen's rule within area, in any one unit: a window beyond the area's right edge moves
// to margin left of it, and independently one beyond its bottom to margin above it. Returns the
// window's new top left corner.
QPoint PulledInside(const QRect& window, const QRect& area, int margin);

// PulledInside, then the top left corner moved onto the area where it lies outside it.
QPoint ReachablePlace(const QRect& window, const QRect& area, int margin);

// Where a tool window of outer size tool goes so that it leaves main uncovered: gap right of
// main, else gap left of it, else gap below it, the first of them that lies within area (the
// top, or the left below, as main's, slid into the area). When none does, the one of them that
// covers least of main once slid into the area, its top left corner first.
QPoint PlaceBeside(const QRect& main, const QSize& tool, const QRect& area, int gap);

}  // namespace velmora::ui
