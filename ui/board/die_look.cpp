// SPDX-License-Identifier: MIT
#include "ui/board/die_look.h"

namespace velmora::ui {

DieKind KindOf(const notation::DiceTerm& term) {
    switch (term.faces) {
        case notation::Faces::Fudge:
            return DieKind::Fudge;
        case notation::Faces::Percentile:
            return DieKind::Percentile;
        case notation::Faces::Range:
            // A written range is no polyhedral die, whatever its ends.
            return DieKind::Plain;
        case notation::Faces::Numbered:
            break;
    }
    switch (term.high) {
        case 4:
            return DieKind::D4;
        case 6:
            // A compounding die's face is the sum of its rolls, beyond what the pips show.
            return term.explode == notation::ExplodeRule::Compound ? DieKind::Plain
                                                                   : DieKind::Picture;
        case 8:
            return DieKind::D8;
        case 10:
            return DieKind::D10;
        case 12:
            return DieKind::D12;
        case 20:
            return DieKind::D20;
        default:
            return DieKind::Plain;
    }
}

}  // namespace velmora::ui
