#pragma once
// Placeholder until the dialog is built.

#include "app_context.h"
#include "dialog_base.h"

namespace velmora::ui {

class frmSelectIcon : public DialogBase {
    Q_OBJECT
  public:
    frmSelectIcon(AppContext& context, QWidget* mainWindow);
};

}  // namespace velmora::ui
