// SPDX-License-Identifier: MIT
#pragma once
// What the icon picker and the settings editor hand each other; the other dialogs answer through
// QDialog::exec().

#include <string>

namespace velmora::ui {

struct DialogExchange {
    std::string PickedIconName;  // icon name handed between the editor and the icon picker
};

}  // namespace velmora::ui
