// SPDX-License-Identifier: MIT
#pragma once
// What assistive technology reads from the board.

namespace velmora::ui {

// Dice read as their face value and the board as the list of faces. Installed once.
void InstallAccessibility();

}  // namespace velmora::ui
