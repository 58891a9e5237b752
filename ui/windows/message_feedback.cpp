// SPDX-License-Identifier: MIT
#include "ui/windows/message_feedback.h"

#include <QApplication>
#include <QMessageBox>

namespace velmora::ui {

namespace {

QWidget* Owner() {
    QWidget* w = QApplication::activeModalWidget();
    return w != nullptr ? w : QApplication::activeWindow();
}

// Runs a message box with an empty title and the text as plain text. The pointer over it is the
// ordinary arrow even while a file routine shows the hourglass, as the user has to click there.
int Show(const QString& text, QMessageBox::StandardButtons buttons,
         QMessageBox::StandardButton defaultAndEscape) {
    // Qt fills an empty title with the program's name, so the title is one blank: the title bar
    // shows nothing.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral(" "), QString(), buttons, Owner());
    box.setObjectName(QStringLiteral("messageBox"));
    box.setTextFormat(Qt::PlainText);
    // The messages break their lines with CR LF; a label breaks at LF and would show the CR.
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setDefaultButton(defaultAndEscape);
    box.setEscapeButton(defaultAndEscape);
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (busy) QApplication::restoreOverrideCursor();
    return answer;
}

}  // namespace

QString FailureText(const QString& failed, const QString& reason) {
    return failed + QStringLiteral("\r\n") + reason;
}

bool MessageFeedback::AskOkCancel(const QString& text) {
    return Show(text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

void MessageFeedback::Tell(const QString& text) {
    Show(text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageFeedback::SetBusy(bool busy) {
    // Nested calls pair up; a surplus "off" leaves pointers set by others alone.
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busyDepth_;
    } else if (busyDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyDepth_;
    }
}

}  // namespace velmora::ui
