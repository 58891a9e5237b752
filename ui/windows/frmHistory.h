// SPDX-License-Identifier: MIT
#pragma once
// The History tool window: the stopped rolls, newest first, and the fairness chart.

#include <QWidget>

#include "ui/placement/twips.h"

class QLabel;
class QListView;

namespace velmora::ui {

class FairnessChart;
class HistoryModel;

class frmHistory : public QWidget {
    Q_OBJECT
  public:
    // Shows model, which must outlive the window. The window belongs to mainWindow and never
    // takes the focus from it: not when shown, not when the history grows.
    frmHistory(HistoryModel& model, QWidget* mainWindow);

    // Places the window beside the main window, kept on the screen, and shows it.
    void ShowBeside(QWidget* mainWindow, int mainOuterWidthTwips);

    QListView* List() const { return lstHistory_; }
    FairnessChart* Chart() const { return picChart_; }
    QLabel* FairnessText() const { return lblFairness_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Escape closes the window, as it does a tool window on the desktop; without a window
    // manager it is the only way to close it.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void TallyChanged();

    HistoryModel& model_;
    Twips twips_;
    QListView* lstHistory_ = nullptr;
    FairnessChart* picChart_ = nullptr;
    QLabel* lblFairness_ = nullptr;
};

}  // namespace velmora::ui
