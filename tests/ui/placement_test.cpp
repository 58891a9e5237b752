// SPDX-License-Identifier: MIT
// The placement rules on their own: keeping a window reachable and a tool window beside another.

#include <gtest/gtest.h>

#include "printers.h"
#include "ui/placement/KeepOnScreen.h"

namespace velmora::test {
namespace {

using ui::PlaceBeside;
using ui::PulledInside;
using ui::ReachablePlace;

TEST(PlacementRules, PulledBackAsKeepOnScreenThenTheCornerOntoTheArea) {
    // An area that does not start at 0, 0, as a panel on the left or top leaves it.
    const QRect area(100, 50, 1000, 800);
    const struct {
        QRect window;
        QPoint pulled;
        QPoint reachable;
    } cases[] = {
        {{200, 100, 300, 200}, {200, 100}, {200, 100}},     // inside: stays
        {{900, 100, 300, 200}, {790, 100}, {790, 100}},     // beyond the right edge
        {{200, 700, 300, 200}, {200, 640}, {200, 640}},     // beyond the bottom edge
        {{900, 700, 300, 200}, {790, 640}, {790, 640}},     // both
        {{50, 20, 300, 200}, {50, 20}, {100, 50}},          // off the left and top: the rule
                                                            // leaves it, the corner comes back
        {{300, 200, 1400, 1300}, {-310, -460}, {100, 50}},  // larger than the area
        {{300, 200, 1400, 300}, {-310, 200}, {100, 200}},   // wider only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "window at " << c.window.x() << ", " << c.window.y() << " size "
                     << c.window.width() << " x " << c.window.height());
        EXPECT_EQ(PulledInside(c.window, area, 10), c.pulled);
        EXPECT_EQ(ReachablePlace(c.window, area, 10), c.reachable);
    }
}

TEST(PlacementRules, BesideToTheRightElseLeftElseBelowAndOnTheArea) {
    const QRect area(0, 0, 1000, 800);
    const QSize tool(300, 400);
    const struct {
        const char* what;
        QRect main;
        QPoint place;
    } cases[] = {
        {"right", {100, 100, 200, 200}, {305, 100}},
        {"right, slid up to stay on the area", {100, 600, 200, 100}, {305, 400}},
        {"left", {600, 100, 200, 200}, {295, 100}},
        {"below", {300, 100, 500, 200}, {300, 305}},
        {"below, for a main window as wide as the area", {0, 100, 1000, 200}, {0, 305}},
        // No room anywhere: the place that covers least of the main window.
        {"none: on the left, slid onto the area", {200, 0, 700, 700}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint place = PlaceBeside(c.main, tool, area, 5);
        EXPECT_EQ(place, c.place);
        EXPECT_TRUE(area.contains(QRect(place, tool)));
    }
}

}  // namespace
}  // namespace velmora::test
