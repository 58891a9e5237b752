// SPDX-License-Identifier: MIT
#pragma once
// The windows' logging category, defined in frmDice.cpp: "velmora.ui.main".

#include <QLoggingCategory>

namespace velmora::ui {

Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)

}  // namespace velmora::ui
