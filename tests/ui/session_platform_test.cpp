// SPDX-License-Identifier: MIT
#include "ui/desktop/session_platform.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace velmora::ui {
namespace {

struct PlatformCase {
    const char* name;
    SessionEnvironment env;
    std::optional<std::string> platform;
};

void PrintTo(const PlatformCase& c, std::ostream* os) {
    *os << c.name;
}

class ChoosePlatformTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(ChoosePlatformTest, PicksXWaylandOnWaylandAndLeavesEverythingElseToQt) {
    EXPECT_EQ(ChoosePlatform(GetParam().env), GetParam().platform);
}

const std::string kX = "xcb;wayland";

INSTANTIATE_TEST_SUITE_P(
    Sessions, ChoosePlatformTest,
    ::testing::Values(
        PlatformCase{"WaylandSessionWithXWayland", {"", "wayland", "wayland-0", ":0"}, kX},
        PlatformCase{"WaylandDisplayAloneMarksTheSession", {"", "", "wayland-0", ":1"}, kX},
        PlatformCase{"SessionTypeAloneMarksTheSession", {"", "wayland", "", ":1"}, kX},
        PlatformCase{"NoXWaylandStaysNative", {"", "wayland", "wayland-0", ""}, std::nullopt},
        PlatformCase{
            "UserChoiceWinsOnWayland", {"wayland", "wayland", "wayland-0", ":0"}, std::nullopt},
        PlatformCase{
            "UserChoiceOfOffscreenWins", {"offscreen", "wayland", "wayland-0", ":0"}, std::nullopt},
        PlatformCase{"X11SessionIsLeftAlone", {"", "x11", "", ":0"}, std::nullopt},
        PlatformCase{"TtyWithoutAnyDisplay", {"", "tty", "", ""}, std::nullopt},
        PlatformCase{"NothingSet", {"", "", "", ""}, std::nullopt}),
    [](const ::testing::TestParamInfo<PlatformCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmora::ui
