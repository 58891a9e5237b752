// SPDX-License-Identifier: MIT
#pragma once
// The load dialog: lists the saved settings files, loads or deletes one.

#include "ui/windows/app_context.h"
#include "ui/windows/dialog_base.h"

namespace velmora::ui {

class ListBox;

class frmSelectFile : public DialogBase {
    Q_OBJECT
  public:
    frmSelectFile(AppContext& context, QWidget* mainWindow);

    // Refills lstFile from dat/*.sai, sorted, nothing selected.
    void setFileList();

  private:
    void lstFile_DblClick();
    void cmdReadMap_Click();
    void cmdDelete_Click();
    void cmdCansel_Click();
    AppContext& ctx_;
    Controls controls_;
    ListBox* lstFile_ = nullptr;
};

}  // namespace velmora::ui
