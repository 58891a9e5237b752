// SPDX-License-Identifier: MIT
#pragma once
// What every window of the program shares: the application-wide state and the platform hooks.

#include <functional>

#include "core/dice_settings.h"
#include "core/roll.h"
#include "files/program_folder.h"
#include "files/user_feedback.h"
#include "ui/windows/dialog_exchange.h"

namespace velmora::ui {

struct AppContext {
    AppState& state;
    files::ProgramFolder folder;
    RandomSource& random;
    files::UserFeedback& feedback;
    std::function<void()> beep;   // one beep; returns at once, since a tick calls it
    std::function<void()> quit;   // ends the program at once; the program's own does not return
    DialogExchange dialogs = {};  // the answer of the dialog that closed last
};

// Ends the process at once: no close handling, no event loop, nothing after it runs.
[[noreturn]] void EndProgramNow();

}  // namespace velmora::ui
