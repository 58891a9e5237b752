// SPDX-License-Identifier: MIT
#pragma once
// The settings editor: face range, number and arrangement of the dice, die size, total, sound and
// the picture of every face value. It edits its own copy of the settings and hands it back only
// through "セット".

#include <array>
#include <cstdint>

#include "assets/ico_file.h"
#include "core/dice_settings.h"
#include "ui/windows/app_context.h"
#include "ui/windows/dialog_base.h"

class QCheckBox;

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmora::ui {

class ImageBox;

// Control arrays keep their element numbers: of Label4 and Label3 this window holds one element
// each. lblNo and imgSai hold the 21 face cells, cell 0 from the table, the others laid out from
// it.
struct CustumControls {
    QGroupBox* Frame1;
    std::array<QLabel*, 2> Label4;
    QLineEdit* txtMin;
    std::array<QLabel*, 3> Label3;
    QLineEdit* txtMax;
    QGroupBox* Frame3;
    std::array<QLabel*, 2> Label2;
    QLineEdit* txtNum;
    QLineEdit* txtInLine;
    QGroupBox* Frame2;
    std::array<QRadioButton*, 4> optSize;
    QCheckBox* chkTotal;
    QCheckBox* chkSound;
    QPushButton* cmdSet;
    QPushButton* cmdCansel;
    QGroupBox* fraIcon;
    QLabel* Label1;
    std::array<QLabel*, kFaceValues> lblNo;
    std::array<ImageBox*, kFaceValues> imgSai;
};

class frmCustum : public DialogBase {
    Q_OBJECT
  public:
    // Copies CurrentSettings, lays out the face cells, shows the settings and places itself at
    // the main window's left + 300, top + 650 twips. exec() gives QDialog::Accepted once "セット"
    // has replaced CurrentSettings, QDialog::Rejected otherwise.
    frmCustum(AppContext& context, QWidget* mainWindow);

    const DiceSettings& WorkingSettings() const { return working_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Shows CurrentSettings in the controls and loads the 21 face pictures.
    void DispData();
    // Reads the controls into WorkingSettings: 0 when every field is valid, -1 otherwise. Invalid
    // boxes turn red, valid ones white; the focus ends in the failing box nearest the top.
    std::int16_t GetData();
    // Loads the icon file pPath into imgSai(pIdx), pIdx 0..20. Anything that cannot be read (no
    // path, no file, not an icon) leaves the cell without a picture; nothing is shown to the user.
    void LoadPicToImgBox(std::int16_t pIdx, const std::optional<files::NativePath>& pPath);

    void LayOutCells();
    void ShowNumber(QLineEdit* box, int limit, std::int16_t value);
    void lblNo_Click(int face);
    // Only the size option that is on takes the focus from Tab.
    void FollowCheckedSize();
    // The cell the arrow key moves to from face's cell.
    static int NeighbourCell(int face, int key);
    void lblNo_DblClick(int face);
    void cmdSet_Click();
    std::optional<files::NativePath> IconPath(const QString& trimmedName) const;

    AppContext& ctx_;
    CustumControls controls_;
    DiceSettings working_;
    assets::IconFileCache icons_;  // each file decoded once while the dialog is open
};

}  // namespace velmora::ui
