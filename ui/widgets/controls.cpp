// SPDX-License-Identifier: MIT
#include "ui/widgets/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <stdexcept>

#include "ui/widgets/image_box.h"
#include "ui/widgets/list_box.h"

namespace velmora::ui {

namespace {

// Frames in the classic look: the caption sits on the top border, and the frame's own
// coordinates start at that border, as the twips places of the controls inside assume.
QStyle* ClassicFrameStyle() {
    static QStyle* const classic = [] {
        QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style != nullptr) style->setParent(qApp);
        return style;
    }();
    return classic;
}

QWidget* Make(ControlKind kind, const QString& caption, QWidget* parent) {
    switch (kind) {
        case ControlKind::Button: {
            auto* b = new QPushButton(caption, parent);
            b->setAutoDefault(false);
            b->setDefault(false);
            return b;
        }
        case ControlKind::Label:
            return new QLabel(caption, parent);
        case ControlKind::TextBox:
            return new QLineEdit(caption, parent);
        case ControlKind::CheckBox:
            return new QCheckBox(caption, parent);
        case ControlKind::Option:
            return new QRadioButton(caption, parent);
        case ControlKind::Frame: {
            auto* frame = new QGroupBox(caption, parent);
            if (QStyle* classic = ClassicFrameStyle()) frame->setStyle(classic);
            return frame;
        }
        case ControlKind::ListBox:
            return new ListBox(parent);
        case ControlKind::Image:
            return new ImageBox(parent);
    }
    return nullptr;
}

}  // namespace

QWidget* Controls::Widget(const QString& name) const {
    QWidget* w = byName_.value(name);
    if (w == nullptr) Fail(name, "control");
    return w;
}

void Controls::Fail(const QString& name, const char* type) {
    throw std::logic_error("no " + std::string(type) + " named " + name.toStdString());
}

Controls BuildControls(QWidget* client, std::span<const ControlSpec> rows, const Twips& twips,
                       const QFont& font) {
    Controls controls;
    auto build = [&](const ControlSpec& row) {
        QWidget* parent = client;
        if (row.container != nullptr) parent = controls.Widget(QString::fromUtf8(row.container));
        QWidget* w = Make(row.kind, QString::fromUtf8(row.caption), parent);
        w->setObjectName(QString::fromUtf8(row.name));
        w->setFont(font);
        w->setGeometry(twips.Rect(row.left, row.top, row.width, row.height));
        controls.Add(w->objectName(), w);
    };
    // Frames may stand after the rows they hold; a frame inside a frame is not needed.
    for (const ControlSpec& row : rows) {
        if (row.kind == ControlKind::Frame) build(row);
    }
    for (const ControlSpec& row : rows) {
        if (row.kind != ControlKind::Frame) build(row);
    }
    QWidget* previous = nullptr;
    for (const ControlSpec& row : rows) {
        QWidget* w = controls.Widget(QString::fromUtf8(row.name));
        if (w->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    return controls;
}

void SetFixedSingleBorder(QLabel* label) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
    label->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace velmora::ui
