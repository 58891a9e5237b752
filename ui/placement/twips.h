// SPDX-License-Identifier: MIT
#pragma once
// Twips (1/1440 inch) to pixels through a screen's logical DPI.

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace velmora::ui {

inline constexpr int kTwipsPerInch = 1440;

// Converts between twips and device-independent pixels for one screen. At 96 DPI a pixel is
// 15 twips.
class Twips {
  public:
    explicit Twips(double dpiX = 96.0, double dpiY = 96.0) : dpiX_(dpiX), dpiY_(dpiY) {}
    static Twips ForScreen(const QScreen* screen);
    static Twips ForWidget(const QWidget* widget);  // its screen, or the primary one

    int X(int twips) const;  // horizontal length or position, rounded to the nearest pixel
    int Y(int twips) const;
    // The same in device pixels at scale device pixels a logical pixel, rounded once there.
    int DeviceX(int twips, double scale) const;
    int DeviceY(int twips, double scale) const;
    int ToTwipsX(int px) const;
    int ToTwipsY(int px) const;
    QRect Rect(int left, int top, int width, int height) const;
    QSize Size(int width, int height) const { return {X(width), Y(height)}; }
    QPoint Point(int left, int top) const { return {X(left), Y(top)}; }

  private:
    double dpiX_;
    double dpiY_;
};

}  // namespace velmora::ui
