// SPDX-License-Identifier: MIT
#pragma once
// How a die on the board looks: the shape its kind is drawn as, the colour of its dice term and
// the marks a roll left on it. The model fills it; the board's pictures are made from it.

#include <cstdint>

#include "core/notation.h"

namespace velmora::ui {

enum class DieKind : std::uint8_t {
    Picture,     // the settings' face pictures: the table's dice, and a d6 that compounds not
    Plain,       // a rounded square with the number: any range without a shape of its own
    D4,          // a triangle
    D8,          // a diamond
    D10,         // a kite
    D12,         // a pentagon
    D20,         // a triangle in a hexagon
    Percentile,  // d%: the number of 1..100
    Fudge,       // -, blank or +
};

struct DieLook {
    std::int64_t face = 0;
    DieKind kind = DieKind::Picture;
    int colour = 0;            // the dice term's index into the board's palette
    bool dropped = false;      // keep or drop left it out of the total
    bool greyed = false;       // a roll group dropped its member: grey, without a strike
    bool exploded = false;     // its face exploded and added a die
    bool added = false;        // an explosion added it
    bool success = false;      // counted by a success compare point
    bool failure = false;      // counted against the successes
    bool critSuccess = false;  // a critical success
    bool critFailure = false;  // a critical failure
    bool operator==(const DieLook&) const = default;
};

// The shape a dice term's dice are drawn as, by its faces and how it was written.
DieKind KindOf(const notation::DiceTerm& term);

}  // namespace velmora::ui
