// SPDX-License-Identifier: MIT
#pragma once
// The load dialog: lists the saved settings files, loads or deletes one. exec() gives
// QDialog::Accepted once a file has been loaded into CurrentSettings, QDialog::Rejected otherwise.

#include "ui/windows/app_context.h"
#include "ui/windows/dialog_base.h"

class QPushButton;

namespace velmora::ui {

class ListBox;

struct SelectFileControls {
    ListBox* lstFile;
    QPushButton* cmdReadMap;
    QPushButton* cmdDelete;
    QPushButton* cmdCansel;
    QGroupBox* fraSelectMaze;
};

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
    AppContext& ctx_;
    SelectFileControls controls_;
};

}  // namespace velmora::ui
