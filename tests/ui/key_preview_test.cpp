// SPDX-License-Identifier: MIT
// The window's key preview: keys of every widget in the window, before the widget, and of no
// other window.

#include "ui/widgets/key_preview.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include "printers.h"

namespace velmora::test {
namespace {

TEST(KeyPreviewTest, SeesTheKeysOfEveryWidgetInTheWindowBeforeTheWidget) {
    QWidget window;
    auto* early = new QLineEdit(&window);
    early->setObjectName(QStringLiteral("early"));
    QStringList seen;
    new ui::KeyPreview(&window, [&](QWidget* receiver, QEvent* event) {
        if (event->type() != QEvent::KeyPress) return false;
        seen << receiver->objectName();
        return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;  // Space is the window's
    });
    // Added after the preview, and one level deeper.
    auto* frame = new QWidget(&window);
    frame->setObjectName(QStringLiteral("frame"));
    auto* late = new QLineEdit(frame);
    late->setObjectName(QStringLiteral("late"));
    // A window of its own, and a widget moved out of the window.
    QWidget other;
    auto* elsewhere = new QLineEdit(&other);
    elsewhere->setObjectName(QStringLiteral("elsewhere"));
    auto* movedOut = new QLineEdit(&window);
    movedOut->setObjectName(QStringLiteral("movedOut"));
    movedOut->setParent(&other);

    for (QLineEdit* box : {early, late, elsewhere, movedOut}) {
        QTest::keyClick(box, Qt::Key_Space);
        QTest::keyClick(box, Qt::Key_A);
    }
    // Space stops at the preview; a key it leaves goes on to the widget.
    EXPECT_EQ(seen, (QStringList{"early", "early", "late", "late"}));
    EXPECT_EQ(early->text(), QStringLiteral("a"));
    EXPECT_EQ(late->text(), QStringLiteral("a"));
    EXPECT_EQ(elsewhere->text(), QStringLiteral(" a"));
    EXPECT_EQ(movedOut->text(), QStringLiteral(" a"));
}

}  // namespace
}  // namespace velmora::test
