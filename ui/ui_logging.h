// SPDX-License-Identifier: MIT
#pragma once
// The windows' logging category, "velmora.ui".

#include <QLoggingCategory>

namespace velmora::ui {

Q_DECLARE_LOGGING_CATEGORY(lcUi)

}  // namespace velmora::ui
