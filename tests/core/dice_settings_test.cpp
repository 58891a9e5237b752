// SPDX-License-Identifier: MIT
#include "core/dice_settings.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Pins the default settings to literal values, then checks that DiceIni and BuiltInDefaults agree,
// so a change to either one shows up here.
TEST(DiceSettings, DiceIniFillsTheBuiltInDefaults) {
    AppState app;
    DiceIni(app);
    const DiceSettings& d = app.DefaultSettings;
    EXPECT_EQ(d.Name, "");
    EXPECT_EQ(d.MinFace, 1);
    EXPECT_EQ(d.MaxFace, 6);
    EXPECT_EQ(d.DiceCount, 2);
    EXPECT_EQ(d.PerRow, 10);
    EXPECT_EQ(d.ShowTotal, 0);
    EXPECT_EQ(d.Sound, 1);
    EXPECT_EQ(d.SizeCode, 1);
    // The position is the face value: 1 to 6 use sai names, while 0 and 7 to 20 use num names.
    const std::array<std::string, kFaceValues> icons = {
        "num00", "sai01", "sai02", "sai03", "sai04", "sai05", "sai06",
        "num07", "num08", "num09", "num10", "num11", "num12", "num13",
        "num14", "num15", "num16", "num17", "num18", "num19", "num20"};
    EXPECT_EQ(d.FaceIcon, icons);
    EXPECT_EQ(d, BuiltInDefaults());
}

}  // namespace
}  // namespace velmora
