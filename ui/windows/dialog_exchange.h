// SPDX-License-Identifier: MIT
#pragma once
// What a modal dialog hands back to the window that opened it.

#include <string>

namespace velmora::ui {

struct DialogExchange {
    int DialogResult = 0;        // 1: the dialog that just closed replaced CurrentSettings
    std::string PickedIconName;  // icon name handed between the editor and the icon picker
};

}  // namespace velmora::ui
