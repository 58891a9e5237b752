// SPDX-License-Identifier: MIT
#pragma once
// Window placement in twips on the whole screen.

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

}  // namespace velmora::ui
