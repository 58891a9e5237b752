/*
 * Declares a dialog on DialogBase that keeps its controls in a Controls member.
 */
#pragma once
// The version dialog.

#include "app_context.h"
#include "dialog_base.h"

namespace velmora::ui {

class frmVer : public DialogBase {
    Q_OBJECT
  public:
    frmVer(AppContext& context, QWidget* mainWindow);

  private:
    Controls controls_;
};

}  // namespace velmora::ui
