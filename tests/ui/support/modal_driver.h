// SPDX-License-Identifier: MIT
#pragma once
// Acting inside a modal dialog from a test, and typing into text boxes by keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <type_traits>

#include "printers.h"

namespace velmora::test {

struct ModalWatch {
    bool ran = false;
    bool stopped = false;
    int result = -1;  // what a QDialog finished with; -1 while it has not
};

namespace detail {

template <typename T>
void PollModal(std::shared_ptr<ModalWatch> watch, std::function<void(T&)> act,
               QDeadlineTimer deadline) {
    QTimer::singleShot(5, [watch, act, deadline] {
        if (watch->stopped) return;
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible()) {
            // The window system activates a new dialog a moment after showing it; keys and the
            // focus follow then.
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); }, 2000));
            watch->ran = true;
            if constexpr (std::is_base_of_v<QDialog, T>) {
                QObject::connect(dialog, &QDialog::finished, dialog,
                                 [watch](int result) { watch->result = result; });
            }
            act(*dialog);
            if (dialog->isVisible()) dialog->close();  // the close box
            return;
        }
        if (deadline.hasExpired()) {
            watch->stopped = true;
            ADD_FAILURE() << "the expected modal dialog did not open";
            // Whatever opened instead must not hold the test forever.
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        PollModal<T>(watch, act, deadline);
    });
}

}  // namespace detail

// Runs trigger (a click that opens a modal dialog and returns when it has closed) and, from the
// dialog's own event loop, act(dialog) once a visible modal T is up and active. A dialog that act
// leaves open is closed by its close box. Returns whether act ran; result, when given, receives
// what the dialog finished with (QDialog::Accepted or QDialog::Rejected, -1 if it did not).
template <typename T>
bool WhileModal(const std::function<void()>& trigger, std::function<void(T&)> act,
                int timeoutMs = 5000, int* result = nullptr) {
    auto watch = std::make_shared<ModalWatch>();
    detail::PollModal<T>(watch, std::move(act), QDeadlineTimer(timeoutMs));
    trigger();
    watch->stopped = true;
    if (result != nullptr) *result = watch->result;
    return watch->ran;
}

// Replaces the text of box the way a user does: a click into it, Ctrl+A, then the keys of text
// (Delete for the empty text).
inline void TypeInto(QLineEdit* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Delete);
    } else {
        QTest::keyClicks(box, text);
    }
}

// A double click as the window system delivers it: press, release, press, release, from which Qt
// makes a press, a release, a double click and a release for the widget at pos (its centre when
// null).
inline void DoubleClick(QWidget* widget, QPoint pos = QPoint()) {
    if (pos.isNull()) pos = widget->rect().center();
    QWidget* window = widget->window();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, pos));
}

// A key pressed and released on the window, delivered as the window system does: to the control
// that has the focus, or to the window itself when none has.
inline void KeyOnWindow(QWidget* window, Qt::Key key) {
    QTest::keyClick(window->windowHandle(), key);
}

}  // namespace velmora::test
