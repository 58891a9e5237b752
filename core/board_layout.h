// SPDX-License-Identifier: MIT
#pragma once
// Board geometry in twips from a configuration.

#include <array>
#include <cstdint>
#include <string>

#include "core/dice_settings.h"

namespace velmora {

struct BoardLayout {
    std::int16_t DieSize = 480;
    std::int16_t Columns = 0;
    std::int16_t Rows = 0;
    // Dice 0..PlacedCount-1 have places; PlacedCount is 0..100. When PlacesProduced is false
    // (PerRow 0 or a negative column count) no die gets a place and PlacedCount is 0.
    int PlacedCount = 0;
    bool PlacesProduced = false;
    std::array<std::int16_t, kDiceSlots> DieLeft{};  // clamped to -32768..32767
    std::array<std::int32_t, kDiceSlots> DieTop{};
    std::int16_t WindowWidth = 3000;   // 3000..32767, outer width
    std::int16_t WindowHeight = 1800;  // 1800..32767, outer height
    std::string Caption;               // "( min to max ) x count"
};

// Twips of a die for SizeCode 0..3 (240, 480, 960, 1920); 480 for any other code.
std::int16_t DieSizeFor(std::int16_t sizeCode);

// Never fails and never places a die beyond 99, for any 16-bit inputs.
BoardLayout ComputeBoardLayout(const DiceSettings& s);

}  // namespace velmora
