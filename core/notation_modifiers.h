// SPDX-License-Identifier: MIT
#pragma once
// One description of each modifier of a dice term: how it is written, the compare point it takes
// when none is written, where a roll applies it, and how it marks the dice it touches. The
// parser, the roller and the text form read it; the board and the odds through Describe.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmora::notation {

enum class Modifier : std::uint8_t {
    Min,             // `min3`: a face below 3 counts as 3
    Max,             // `max5`: a face above 5 counts as 5
    Reroll,          // `r`: while the face matches
    RerollOnce,      // `ro`
    Explode,         // `!`: adds a die
    Compound,        // `!!`: adds the roll to the same die
    Penetrate,       // `!p`: adds a die that counts one less
    KeepHighest,     // `kh`, `k`
    KeepLowest,      // `kl`
    DropHighest,     // `dh`
    DropLowest,      // `dl`
    Success,         // a bare compare point: counts the matching kept dice
    Failure,         // `f`, after a success count: takes one off for each matching kept die
    CritSuccess,     // `cs`: marks the matching dice
    CritFailure,     // `cf`
    SortAscending,   // `s`, `sa`: lists the dice from the lowest face up
    SortDescending,  // `sd`
};

// A term takes at most one modifier of each family.
enum class ModifierFamily : std::uint8_t {
    ClampLow,
    ClampHigh,
    Reroll,
    Explode,
    KeepDrop,
    Success,
    Failure,
    CritSuccess,
    CritFailure,
    Sort,
};
inline constexpr std::size_t kModifierFamilies = 10;  // the number of families

// The compare point a modifier takes when none is written.
enum class DefaultPoint : std::uint8_t { None, LowestFace, HighestFace };

// How a roll marks a die: the board's look and the word a screen reader hears follow it.
enum class DieMark : std::uint8_t {
    None,
    Rerolled,  // faces rerolled away before it
    Exploded,  // its face exploded
    Added,     // an explosion added it
    Dropped,   // keep or drop left it out
    Success,   // counted by a success compare point
    Failure,   // counted by a failure compare point
    CritSuccess,
    CritFailure,
};

struct ModifierInfo {
    Modifier modifier;
    ModifierFamily family;
    std::string_view symbol;  // in lower case; its letters are read in either case
    DefaultPoint point;
    int order;                  // a roll applies a term's modifiers in increasing order
    DieMark mark;               // what it marks on a die
    std::string_view textMark;  // the text form's mark of such a die, after its face
};

// Every modifier, in the order a roll applies them.
std::span<const ModifierInfo> Modifiers();
const ModifierInfo& Describe(Modifier modifier);

// The symbols as the parser reads them: an alias ("k" for "kh") beside each own symbol.
struct Spelling {
    std::string_view symbol;
    Modifier modifier;
};
std::span<const Spelling> Spellings();

}  // namespace velmora::notation
