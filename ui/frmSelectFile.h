#pragma once
// The load dialog: lists the saved settings files, loads or deletes one.

#include <optional>

#include "app_context.h"
#include "dialog_base.h"

class QListWidget;

namespace velmora::ui {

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
    // The selected entry's text as listed; empty when nothing is selected.
    std::optional<QString> SelectedName() const;

    AppContext& ctx_;
    Controls controls_;
    QListWidget* lstFile_ = nullptr;
};

}  // namespace velmora::ui
