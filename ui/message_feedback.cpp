/*
 * Puts questions and messages in modal boxes over the window in use, and switches the wait cursor.
 * Each box lives on the stack and blocks in exec() until answered, so the caller gets the answer
 * as a return value.
 */
#include "message_feedback.h"

#include <QApplication>
#include <QMessageBox>

namespace velmora::ui {

namespace {

// A modal dialog comes before the active window, so that a box opened from it belongs to it. Null
// when there is neither.
QWidget* Owner() {
    QWidget* w = QApplication::activeModalWidget();
    return w != nullptr ? w : QApplication::activeWindow();
}

}  // namespace

bool MessageFeedback::AskOkCancel(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok | QMessageBox::Cancel,
                    Owner());
    box.setObjectName(QStringLiteral("messageBox"));
    box.setDefaultButton(QMessageBox::Cancel);
    // Escape counts as Cancel, so the caller gets false unless OK was chosen.
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void MessageFeedback::Tell(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, Owner());
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

void MessageFeedback::SetBusy(bool busy) {
    // Qt stacks override cursors, so each true needs its own false. The depth lets a surplus false
    // pass without removing a cursor set elsewhere.
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busyDepth_;
    } else if (busyDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyDepth_;
    }
}

}  // namespace velmora::ui
