// SPDX-License-Identifier: MIT
#pragma once
// The dice configuration record and the application-wide state of the dice.

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

inline constexpr int kFaceValues = 21;  // face values 0..20 have a picture slot
inline constexpr int kDiceSlots = 100;  // the board has dice 0..99

// One configuration. A value type: copies share nothing. Texts are UTF-8.
struct DiceSettings {
    std::string Name;
    std::int16_t MinFace = 0;
    std::int16_t MaxFace = 0;
    std::int16_t DiceCount = 0;
    std::int16_t PerRow = 0;
    std::int16_t ShowTotal = 0;
    std::int16_t Sound = 0;
    std::int16_t SizeCode = 0;
    std::array<std::string, kFaceValues> FaceIcon;

    bool operator==(const DiceSettings&) const = default;
};

// The built-in defaults: faces 1..6, two dice, ten a row, total hidden, sound on, standard size,
// icons num00, sai01..sai06, num07..num20.
DiceSettings BuiltInDefaults();

// Application-wide state; one instance lives for the whole run and every window uses it.
struct AppState {
    DiceSettings CurrentSettings;
    DiceSettings DefaultSettings;
    std::int16_t RollTotal = 0;  // sum of the faces of the last roll
};

// Fills DefaultSettings with the built-in defaults. The window's own DiceIni turns on picture
// stretching first and then calls this.
void DiceIni(AppState& app);

}  // namespace velmora
