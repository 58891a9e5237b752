// SPDX-License-Identifier: MIT
#include "ui/placement/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace velmora::ui {

Twips Twips::ForScreen(const QScreen* screen) {
    // A null screen means the primary one. Without any screen the default of 96 DPI applies, so
    // callers always get a usable converter.
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return Twips();
    return Twips(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

Twips Twips::ForWidget(const QWidget* widget) {
    return ForScreen(widget != nullptr ? widget->screen() : nullptr);
}

int Twips::X(int twips) const {
    // Computed in double and rounded once, halves away from zero: at 96 DPI, 500 twips are 33.33
    // and give 33 pixels.
    return static_cast<int>(std::lround(twips * dpiX_ / kTwipsPerInch));
}
int Twips::Y(int twips) const {
    return static_cast<int>(std::lround(twips * dpiY_ / kTwipsPerInch));
}
int Twips::DeviceX(int twips, double scale) const {
    // The scale goes in before the rounding. At 96 DPI and scale 1.5, 100 twips are exactly 10
    // device pixels, while rounding to 7 logical pixels first would lead to 10.5.
    return static_cast<int>(std::lround(twips * dpiX_ * scale / kTwipsPerInch));
}
int Twips::DeviceY(int twips, double scale) const {
    return static_cast<int>(std::lround(twips * dpiY_ * scale / kTwipsPerInch));
}
int Twips::ToTwipsX(int px) const {
    // Not an exact inverse of X, which has already rounded: at 96 DPI, 500 twips become 33 pixels,
    // and these come back as 495 twips.
    return static_cast<int>(std::lround(px * kTwipsPerInch / dpiX_));
}
int Twips::ToTwipsY(int px) const {
    return static_cast<int>(std::lround(px * kTwipsPerInch / dpiY_));
}

// At 96 DPI two 100 twip squares at 0 and 100 are both 7 pixels wide; taking widths from the
// rounded edges 0, 7 and 13 would give 7 and 6.
QRect Twips::Rect(int left, int top, int width, int height) const {
    // Sizes are rounded on their own so that equal twips give equal pixels (square dice).
    return QRect(X(left), Y(top), X(width), Y(height));
}

}  // namespace velmora::ui
