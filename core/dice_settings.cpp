// SPDX-License-Identifier: MIT
#include "core/dice_settings.h"

#include <string>

namespace velmora {

namespace {

// "00".."20": the two-digit form used in the icon names.
std::string TwoDigits(int v) {
    return std::string{char('0' + v / 10), char('0' + v % 10)};
}

}  // namespace

DiceSettings BuiltInDefaults() {
    DiceSettings s;
    s.MinFace = 1;
    s.MaxFace = 6;
    s.DiceCount = 2;
    s.PerRow = 10;
    s.ShowTotal = 0;
    s.Sound = 1;
    s.SizeCode = 1;
    for (int v = 0; v < kFaceValues; ++v) {
        // Faces 1..6 have pip pictures; 0 and 7..20 have numbered ones.
        s.FaceIcon[v] = (v >= 1 && v <= 6 ? "sai" : "num") + TwoDigits(v);
    }
    return s;
}

void DiceIni(AppState& app) {
    app.DefaultSettings = BuiltInDefaults();
}

}  // namespace velmora
