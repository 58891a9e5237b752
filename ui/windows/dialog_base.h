// SPDX-License-Identifier: MIT
#pragma once
// The program's modal dialogs: fixed tool windows sized in twips, with no default and no cancel
// button unless a dialog names one, so Escape never closes them.

#include <QColor>
#include <QDialog>

#include "ui/widgets/controls.h"

class QPushButton;

namespace velmora::ui {

class DialogBase : public QDialog {
    Q_OBJECT
  public:
    // clientWidth/Height in twips; background invalid = the system's dialog background.
    DialogBase(QWidget* mainWindow, const QString& caption, int clientWidth, int clientHeight,
               const QColor& background = QColor());

    const Twips& TwipsOf() const { return twips_; }
    QWidget* MainWindow() const { return mainWindow_; }

  protected:
    // Builds the rows with the dialog's 9 pt "ＭＳ ゴシック" font.
    template <typename Set, std::size_t N>
    Set Build(const ControlRow<Set> (&rows)[N]) {
        return BuildControls(this, rows, twips_, JapaneseFont(FontFace::Gothic, 9));
    }
    // The one button that Enter presses (none unless set).
    void SetDefaultButton(QPushButton* button);
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* mainWindow_;
    Twips twips_;
    QPushButton* defaultButton_ = nullptr;
};

}  // namespace velmora::ui
