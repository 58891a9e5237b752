// SPDX-License-Identifier: MIT
#pragma once
// Pixel checks shared by the picture tests.

#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

namespace velmora::assets::testing {

// Empty when a and b hold the same pixels in the same format, else where they first differ.
inline QString PixelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) {
        return QStringLiteral("%1x%2 format %3 against %4x%5 format %6")
            .arg(a.width())
            .arg(a.height())
            .arg(a.format())
            .arg(b.width())
            .arg(b.height())
            .arg(b.format());
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return QStringLiteral("(%1, %2): %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(b.pixel(x, y), 8, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}

// The 8-connected regions of the pixels for which take holds, each as its list of pixels.
inline std::vector<std::vector<QPoint>> Regions(const QImage& image,
                                                const std::function<bool(QRgb)>& take) {
    const int w = image.width();
    const int h = image.height();
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    std::vector<std::vector<QPoint>> regions;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[static_cast<std::size_t>(y0 * w + x0)] || !take(image.pixel(x0, y0))) continue;
            std::vector<QPoint> region;
            std::vector<QPoint> todo{{x0, y0}};
            seen[static_cast<std::size_t>(y0 * w + x0)] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                region.push_back(p);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = p.x() + dx;
                        const int y = p.y() + dy;
                        if (x < 0 || y < 0 || x >= w || y >= h) continue;
                        char& s = seen[static_cast<std::size_t>(y * w + x)];
                        if (s || !take(image.pixel(x, y))) continue;
                        s = 1;
                        todo.push_back({x, y});
                    }
                }
            }
            regions.push_back(std::move(region));
        }
    }
    return regions;
}

inline bool Contains(const std::vector<QPoint>& region, QPoint p) {
    for (const QPoint q : region) {
        if (q == p) return true;
    }
    return false;
}

// The regions of take that lie inside the die, without the outline: the outline is the region
// through the middle of the die's top edge at row edgeRow.
inline int InnerRegionCount(const QImage& image, const std::function<bool(QRgb)>& take,
                            int edgeRow) {
    const auto regions = Regions(image, take);
    int count = 0;
    for (const auto& r : regions) {
        if (!Contains(r, QPoint(image.width() / 2, edgeRow))) ++count;
    }
    return count;
}

}  // namespace velmora::assets::testing
