// SPDX-License-Identifier: MIT
#pragma once
// The presets window: lists the presets, and saves, renames and deletes them through the store,
// asking before it deletes or replaces one as the load dialog asks before it deletes a file.
// Opened to save an expression, it offers the expression under a name, and Return saves it.

#include <QString>
#include <optional>

#include "files/presets_store.h"
#include "ui/windows/app_context.h"
#include "ui/windows/dialog_base.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora::ui {

class ListBox;

struct PresetsControls {
    ListBox* lstPresets;
    QLabel* lblName;
    QLineEdit* txtName;
    QLabel* lblExpression;
    QLineEdit* txtExpression;
    QLabel* lblProblem;
    QPushButton* cmdSave;
    QPushButton* cmdRename;
    QPushButton* cmdDelete;
    QPushButton* cmdClose;
    QGroupBox* fraPresets;
};

class frmPresets : public DialogBase {
    Q_OBJECT
  public:
    // The presets of store, managed; with toSave, that expression offered for saving under a
    // name, with 保存 the default button.
    frmPresets(AppContext& context, QWidget* mainWindow, files::PresetsStore& store,
               std::optional<QString> toSave = std::nullopt);

    // Fills the list anew from the store's presets. The chosen preset stays chosen by its name
    // wherever it went; once it is gone (another copy deleted or renamed it) none is, and the
    // boxes keep what they hold.
    void Refresh();
    // "The preset could not be saved.", said here and by the menu that opens the window.
    static QString SaveFailedText();

  signals:
    // This window changed the presets file.
    void presetsChanged();

  private:
    // The preset chosen in the list, or null.
    const files::Preset* Chosen() const;
    int SelectedRow() const;
    void Choose(int row);
    // Refresh, choosing row instead (the one after a preset this window deleted, or the new
    // last) where the chosen preset is gone.
    void Fill(int instead);
    void ShowProblem();
    void cmdSave_Click();
    void cmdRename_Click();
    void cmdDelete_Click();
    // After a change, filled as Fill(instead) does: empty, or its failure told with why under
    // the words failed.
    bool Changed(const std::error_code& error, const QString& failed, int instead = -1);

    AppContext& ctx_;
    files::PresetsStore& store_;
    PresetsControls controls_;
    QString chosen_;       // the name of the preset chosen in the list
    bool saving_ = false;  // opened to save an expression
};

}  // namespace velmora::ui
