// SPDX-License-Identifier: MIT
#include "ui/windows/app_context.h"

#include <cstdlib>

namespace velmora::ui {

void EndProgramNow() {
    std::_Exit(0);
}

}  // namespace velmora::ui
