// SPDX-License-Identifier: MIT
#pragma once
// The version dialog.

#include "ui/windows/app_context.h"
#include "ui/windows/dialog_base.h"

class QLabel;
class QPushButton;

namespace velmora::ui {

class ImageBox;

struct VerControls {
    QLabel* lblTitle;
    QLabel* lblVer;
    ImageBox* Image1;
    QLabel* Label1;
    QPushButton* cmdOK;
};

class frmVer : public DialogBase {
    Q_OBJECT
  public:
    frmVer(AppContext& context, QWidget* mainWindow);

  private:
    VerControls controls_;
};

}  // namespace velmora::ui
