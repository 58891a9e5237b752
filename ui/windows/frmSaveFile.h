// SPDX-License-Identifier: MIT
#pragma once
// The save dialog: writes CurrentSettings under a typed name.

#include "ui/windows/app_context.h"
#include "ui/windows/dialog_base.h"

class QLineEdit;

namespace velmora::ui {

class frmSaveFile : public DialogBase {
    Q_OBJECT
  public:
    frmSaveFile(AppContext& context, QWidget* mainWindow);

  private:
    void cmdSave_Click();

    AppContext& ctx_;
    Controls controls_;
    QLineEdit* txtFileName_ = nullptr;
};

}  // namespace velmora::ui
