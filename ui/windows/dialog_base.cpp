// SPDX-License-Identifier: MIT
#include "ui/windows/dialog_base.h"

#include <QKeyEvent>
#include <QPushButton>

namespace velmora::ui {

DialogBase::DialogBase(QWidget* mainWindow, const QString& caption, int clientWidth,
                       int clientHeight, const QColor& background)
    : QDialog(mainWindow,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow),
      twips_(Twips::ForWidget(mainWindow)) {
    setWindowTitle(caption);
    setModal(true);
    setFont(JapaneseFont(FontFace::Gothic, 9));
    setFixedSize(twips_.Size(clientWidth, clientHeight));
    if (background.isValid()) {
        // The window and its frames take the colour; fields keep the system's field colour.
        QPalette p = palette();
        p.setColor(QPalette::Window, background);
        setPalette(p);
        setAutoFillBackground(true);
    }
}

void DialogBase::SetDefaultButton(QPushButton* button) {
    defaultButton_ = button;
    if (button != nullptr) button->setDefault(true);
}

void DialogBase::keyPressEvent(QKeyEvent* event) {
    // QDialog would close on Escape and press auto-default buttons on Enter; here only a named
    // default button reacts, and Escape does nothing.
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        event->accept();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (defaultButton_ != nullptr && defaultButton_->isVisible() &&
            defaultButton_->isEnabled()) {
            defaultButton_->click();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace velmora::ui
