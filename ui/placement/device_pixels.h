// SPDX-License-Identifier: MIT
#pragma once
// Window frames and places in the window system's device pixels. At a fractional scale Qt gives a
// frame in whole logical pixels, rounded, which cannot tell a 1 pixel border from a 2 pixel one;
// the rules that state an outer size or an offset in twips work on device pixels instead.

#include <QMargins>
#include <QPoint>

class QWidget;

namespace velmora::ui {

// Device pixels per logical pixel for window (its screen's when it has no platform window yet).
double DeviceScale(const QWidget* window);

// The window system's frame around window in device pixels: its own once it has a platform
// window that is shown, else that of another shown top-level window, else none.
QMargins DeviceFrameMargins(const QWidget* window);

// The top-left corner of window's frame in device pixels; needs a platform window.
QPoint DeviceFramePosition(const QWidget* window);

// The whole logical length that Qt turns into the device length nearest to devicePixels.
int LogicalLengthFor(int devicePixels, double scale);

// The logical position of a top-level window's corner that Qt places nearest to the device one.
QPoint LogicalPositionFor(const QWidget* window, QPoint device);

}  // namespace velmora::ui
