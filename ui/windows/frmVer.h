// SPDX-License-Identifier: MIT
#pragma once
// The version dialog.

#include "ui/windows/app_context.h"
#include "ui/windows/dialog_base.h"

namespace velmora::ui {

class frmVer : public DialogBase {
    Q_OBJECT
  public:
    frmVer(AppContext& context, QWidget* mainWindow);

  private:
    Controls controls_;
};

}  // namespace velmora::ui
