// SPDX-License-Identifier: MIT
#include "core/notation_modifiers.h"

#include <array>

namespace velmora::notation {

namespace {

using enum Modifier;
using F = ModifierFamily;
using enum DefaultPoint;

// Clamps, rerolls and explosions act on each die as it is drawn (clamps first, so that the
// others see the face as it counts), keep and drop on the term's pool, success and failure
// counts on the dice kept, the critical marks on every die, and sorting last.
constexpr std::array kModifiers{
    ModifierInfo{Min, F::ClampLow, "min", None, 5, DieMark::None, ""},
    ModifierInfo{Max, F::ClampHigh, "max", None, 5, DieMark::None, ""},
    ModifierInfo{Reroll, F::Reroll, "r", LowestFace, 10, DieMark::Rerolled, "r"},
    ModifierInfo{RerollOnce, F::Reroll, "ro", LowestFace, 10, DieMark::Rerolled, "r"},
    ModifierInfo{Explode, F::Explode, "!", HighestFace, 20, DieMark::Exploded, "!"},
    ModifierInfo{Compound, F::Explode, "!!", HighestFace, 20, DieMark::Exploded, "!!"},
    ModifierInfo{Penetrate, F::Explode, "!p", HighestFace, 20, DieMark::Exploded, "!p"},
    ModifierInfo{KeepHighest, F::KeepDrop, "kh", None, 30, DieMark::Dropped, ""},
    ModifierInfo{KeepLowest, F::KeepDrop, "kl", None, 30, DieMark::Dropped, ""},
    ModifierInfo{DropHighest, F::KeepDrop, "dh", None, 30, DieMark::Dropped, ""},
    ModifierInfo{DropLowest, F::KeepDrop, "dl", None, 30, DieMark::Dropped, ""},
    ModifierInfo{Modifier::Success, F::Success, "", None, 40, DieMark::Success, "*"},
    ModifierInfo{Modifier::Failure, F::Failure, "f", None, 41, DieMark::Failure, "_"},
    ModifierInfo{CritSuccess, F::CritSuccess, "cs", HighestFace, 50, DieMark::CritSuccess, "**"},
    ModifierInfo{CritFailure, F::CritFailure, "cf", LowestFace, 51, DieMark::CritFailure, "__"},
    ModifierInfo{SortAscending, F::Sort, "sa", None, 60, DieMark::None, ""},
    ModifierInfo{SortDescending, F::Sort, "sd", None, 60, DieMark::None, ""},
};

constexpr std::array kSpellings{
    Spelling{"r", Reroll},
    Spelling{"ro", RerollOnce},
    Spelling{"!", Explode},
    Spelling{"!!", Compound},
    Spelling{"!p", Penetrate},
    Spelling{"kh", KeepHighest},
    Spelling{"k", KeepHighest},
    Spelling{"kl", KeepLowest},
    Spelling{"dh", DropHighest},
    Spelling{"dl", DropLowest},
    Spelling{"min", Min},
    Spelling{"max", Max},
    Spelling{"f", Modifier::Failure},
    Spelling{"cs", CritSuccess},
    Spelling{"cf", CritFailure},
    Spelling{"s", SortAscending},
    Spelling{"sa", SortAscending},
    Spelling{"sd", SortDescending},
};

}  // namespace

std::span<const ModifierInfo> Modifiers() {
    return kModifiers;
}

// Each row stands at its modifier's number, so that Describe reads it directly.
constexpr bool RowsInModifierOrder() {
    for (std::size_t i = 0; i < kModifiers.size(); ++i) {
        if (static_cast<std::size_t>(kModifiers[i].modifier) != i) return false;
    }
    return true;
}
static_assert(RowsInModifierOrder());
static_assert(static_cast<std::size_t>(F::Sort) + 1 == kModifierFamilies);

const ModifierInfo& Describe(Modifier modifier) {
    const auto row = static_cast<std::size_t>(modifier);
    return row < kModifiers.size() ? kModifiers[row] : kModifiers.front();
}

std::span<const Spelling> Spellings() {
    return kSpellings;
}

}  // namespace velmora::notation
