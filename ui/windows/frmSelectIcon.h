// SPDX-License-Identifier: MIT
#pragma once
// The icon picker: one face picture from the icons folder. The name to preselect comes in through
// PickedIconName and the answer goes back there: the chosen name after "OK", the empty text after
// "Cansel", the name passed in when the close box closes it.

#include <optional>

#include "assets/ico_file.h"
#include "ui/windows/app_context.h"
#include "ui/windows/dialog_base.h"

class QPushButton;

namespace velmora::ui {

class ImageBox;
class ListBox;

struct SelectIconControls {
    ImageBox* imgSample;
    QGroupBox* fraSelectMaze;
    ListBox* lstFile;
    QPushButton* cmdReadMap;
    QPushButton* cmdCansel;
};

class frmSelectIcon : public DialogBase {
    Q_OBJECT
  public:
    // Places itself at the main window's left + 100, top + 650 twips, lists the icons folder and
    // preselects PickedIconName. owner, when given, is the window the
    // picker stands in front of (the settings editor); placement always follows mainWindow.
    frmSelectIcon(AppContext& context, QWidget* mainWindow, QWidget* owner = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Refills lstFile with the icon names of the icons folder, sorted.
    void setFileList();
    void ShowSample(const std::optional<files::NativePath>& path);
    void lstFile_Click();
    void lstFile_DblClick();
    void cmdReadMap_Click();
    void cmdCansel_Click();

    AppContext& ctx_;
    SelectIconControls controls_;
    assets::IconFileCache icons_;  // each file decoded once while the dialog is open
};

}  // namespace velmora::ui
