#pragma once
// Placeholder until the dialog is built.

#include "app_context.h"
#include "dialog_base.h"

namespace velmora::ui {

class frmSelectFile : public DialogBase {
    Q_OBJECT
  public:
    frmSelectFile(AppContext& context, QWidget* mainWindow);
};

}  // namespace velmora::ui
