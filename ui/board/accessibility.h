// SPDX-License-Identifier: MIT
#pragma once
// What assistive technology reads from the board.

namespace velmora::ui {

class BoardArea;

// The board reads as a pane whose children are the dice shown, then its controls. A die reads
// as an image named by its face ("4", or "4, locked" while locked) with one action, "Lock" or
// "Unlock"; the focused die and the board describe the last stopped result. Installed once.
void InstallAccessibility();

// Tells assistive technology that die's name changed (its lock).
void NotifyDieNameChanged(BoardArea& board, int die);
// Tells assistive technology that die has the focus, the board having the keyboard focus.
void NotifyDieFocused(BoardArea& board, int die);
// Tells assistive technology that the result changed: for the focused die while the board has
// the keyboard focus, else for the board.
void NotifyResultChanged(BoardArea& board);
// Drops the dice's accessible objects; the board calls it as it goes.
void ReleaseDieInterfaces(BoardArea& board);

}  // namespace velmora::ui
