// SPDX-License-Identifier: MIT
#pragma once
// A configuration unlike the built-in defaults in every number and in one face picture, so that
// a test tells at once whether it was saved, loaded, replaced or kept.

#include <cstdint>

#include "core/dice_settings.h"

namespace velmora::test {

// Faces 0 to 3, dice dice, two a row, the total shown, no sound, size ×2, face 2 named "red".
inline DiceSettings UnlikeDefaults(int dice = 5) {
    DiceSettings s = BuiltInDefaults();
    s.MinFace = 0;
    s.MaxFace = 3;
    s.DiceCount = static_cast<std::int16_t>(dice);
    s.PerRow = 2;
    s.ShowTotal = 1;
    s.Sound = 0;
    s.SizeCode = 2;
    s.FaceIcon[2] = "red";
    return s;
}

}  // namespace velmora::test
