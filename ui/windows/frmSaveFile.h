// SPDX-License-Identifier: MIT
#pragma once
// The save dialog: writes CurrentSettings under a typed name.

#include "ui/windows/app_context.h"
#include "ui/windows/dialog_base.h"

class QLineEdit;
class QPushButton;

namespace velmora::ui {

struct SaveFileControls {
    QLineEdit* txtFileName;
    QPushButton* cmdSave;
    QPushButton* cmdCansel;
    QGroupBox* Frame4;
};

class frmSaveFile : public DialogBase {
    Q_OBJECT
  public:
    frmSaveFile(AppContext& context, QWidget* mainWindow);

  private:
    void cmdSave_Click();

    AppContext& ctx_;
    SaveFileControls controls_;
};

}  // namespace velmora::ui
