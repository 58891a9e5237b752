#pragma once
// Placeholder until the dialog is built.

#include "app_context.h"
#include "dialog_base.h"

namespace velmora::ui {

class frmCustum : public DialogBase {
    Q_OBJECT
  public:
    frmCustum(AppContext& context, QWidget* mainWindow);
};

}  // namespace velmora::ui
