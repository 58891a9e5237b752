// SPDX-License-Identifier: MIT
#include "ui/ui_logging.h"

namespace velmora::ui {

Q_LOGGING_CATEGORY(lcUi, "velmora.ui")

}  // namespace velmora::ui
