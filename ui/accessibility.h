#pragma once
// What assistive technology reads from the board.

#include <QWidget>
#include <functional>

namespace velmora::ui {

// The main window's client area; its accessible description lists the faces shown.
class BoardArea : public QWidget {
    Q_OBJECT
  public:
    explicit BoardArea(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<QString()> describe;
    // Drawn on every repaint; made once per rebuild.
    QPixmap persistent;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Dice read as their face value and the board as the list of faces. Installed once.
void InstallAccessibility();

}  // namespace velmora::ui
