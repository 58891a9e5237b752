// SPDX-License-Identifier: MIT
#pragma once
// The windows' logging categories, one per unit, each defined in its unit:
// "velmora.ui.main" (frmDice) and "velmora.ui.sound" (event_sound).

#include <QLoggingCategory>

namespace velmora::ui {

Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)
Q_DECLARE_LOGGING_CATEGORY(lcSound)

}  // namespace velmora::ui
