// SPDX-License-Identifier: MIT
#pragma once
// The desktop units' logging category, defined in event_sound.cpp: "velmora.ui.sound".

#include <QLoggingCategory>

namespace velmora::ui {

Q_DECLARE_LOGGING_CATEGORY(lcSound)

}  // namespace velmora::ui
