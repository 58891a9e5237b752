// SPDX-License-Identifier: MIT
#include "ui/board/board_area.h"

#include <QPainter>

namespace velmora::ui {

void BoardArea::paintEvent(QPaintEvent*) {
    if (persistent.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, persistent);
}

}  // namespace velmora::ui
