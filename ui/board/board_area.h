// SPDX-License-Identifier: MIT
#pragma once
// The main window's client area.

#include <QPixmap>
#include <QWidget>
#include <functional>

namespace velmora::ui {

// The board the dice stand on; its accessible description lists the faces shown.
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

}  // namespace velmora::ui
