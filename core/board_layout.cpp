// SPDX-License-Identifier: MIT
#include "core/board_layout.h"

#include <algorithm>
#include <limits>
#include <string>

namespace velmora {

namespace {

constexpr std::int64_t kMarginTop = 180;
constexpr std::int64_t kMarginLeft = 180;
constexpr std::int64_t kGap = 60;
constexpr std::int64_t kRightAllowance = 1500;
constexpr std::int64_t kBottomAllowance = 800;
constexpr std::int64_t kMinWidth = 3000;
constexpr std::int64_t kMinHeight = 1800;
constexpr std::int64_t kMaxExtent = 32767;

std::int16_t Clamp16(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return static_cast<std::int16_t>(std::clamp(v, lo, hi));
}

}  // namespace

std::int16_t DieSizeFor(std::int16_t sizeCode) {
    switch (sizeCode) {
        case 0:
            return 240;
        case 1:
            return 480;
        case 2:
            return 960;
        case 3:
            return 1920;
        default:
            return 480;
    }
}

// Every sum is formed in 64 bits and clamped, so no 16-bit input can make this fail.
//
// Values only a hand-edited settings file can hold:
// - Columns is min(DiceCount, PerRow) in every case, so a negative DiceCount or PerRow gives
//   a negative column count; the width sum then falls below 3000 and is lifted to it.
// - Rows is 1 whenever everything fits in one row (DiceCount <= PerRow) or there are no dice
//   (DiceCount <= 0); with dice but PerRow <= 0 the rows cannot be counted and Rows is 0.
// - Places are produced only when PerRow is not 0 and Columns is not negative; otherwise no
//   die gets a place and the window keeps the dice where they were.
// - DieLeft beyond the 16-bit range (only with far more than 10 columns) is clamped.
BoardLayout ComputeBoardLayout(const DiceSettings& s) {
    BoardLayout out;
    out.DieSize = DieSizeFor(s.SizeCode);
    const std::int64_t pitch = std::int64_t{out.DieSize} + kGap;
    const std::int64_t count = s.DiceCount;
    const std::int64_t perRow = s.PerRow;

    const std::int64_t columns = std::min(count, perRow);
    std::int64_t rows = 1;
    if (count > perRow && count >= 1) {
        rows = perRow >= 1 ? (count - 1) / perRow + 1 : 0;
    }
    out.Columns = static_cast<std::int16_t>(columns);
    out.Rows = static_cast<std::int16_t>(rows);

    out.PlacesProduced = perRow != 0 && columns >= 0;
    if (out.PlacesProduced) {
        out.PlacedCount = static_cast<int>(std::clamp<std::int64_t>(count, 0, kDiceSlots));
        // PlacedCount >= 1 implies columns >= 1.
        for (int i = 0; i < out.PlacedCount; ++i) {
            const std::int64_t left = (i % columns) * pitch + kMarginLeft;
            const std::int64_t top = (i / columns) * pitch + kMarginTop;
            out.DieLeft[i] = Clamp16(left, std::numeric_limits<std::int16_t>::min(),
                                     std::numeric_limits<std::int16_t>::max());
            out.DieTop[i] = static_cast<std::int32_t>(top);
        }
    }

    out.WindowWidth =
        Clamp16(pitch * columns + kMarginLeft + kRightAllowance, kMinWidth, kMaxExtent);
    out.WindowHeight =
        Clamp16(pitch * rows + kMarginTop + kBottomAllowance, kMinHeight, kMaxExtent);

    out.Caption = "( " + std::to_string(s.MinFace) + " to " + std::to_string(s.MaxFace) + " ) x " +
                  std::to_string(s.DiceCount);
    return out;
}

}  // namespace velmora
