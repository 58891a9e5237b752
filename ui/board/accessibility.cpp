// SPDX-License-Identifier: MIT
#include "ui/board/accessibility.h"

#include <QAccessibleWidget>

#include "ui/board/board_area.h"
#include "ui/board/image_box.h"

namespace velmora::ui {

namespace {

class DieAccessible : public QAccessibleWidget {
  public:
    explicit DieAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}
    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const ImageBox*>(widget());
        if (t == QAccessible::Name && box->FaceValue() >= 0) {
            const QString face = QString::number(box->FaceValue());
            return box->Locked() ? face + QStringLiteral(", locked") : face;
        }
        return QAccessibleWidget::text(t);
    }
};

class BoardAccessible : public QAccessibleWidget {
  public:
    explicit BoardAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Pane) {}
    QString text(QAccessible::Text t) const override {
        const auto* board = static_cast<const BoardArea*>(widget());
        if (t == QAccessible::Description && board->describe) return board->describe();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (className == QLatin1String("velmora::ui::ImageBox")) return new DieAccessible(w);
    if (className == QLatin1String("velmora::ui::BoardArea")) return new BoardAccessible(w);
    // A plain widget would read as a filler: the History tool window is a window, its
    // chart a chart.
    if (className == QLatin1String("velmora::ui::frmHistory")) {
        return new QAccessibleWidget(w, QAccessible::Window);
    }
    if (className == QLatin1String("velmora::ui::FairnessChart")) {
        return new QAccessibleWidget(w, QAccessible::Chart);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

}  // namespace velmora::ui
