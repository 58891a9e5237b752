// SPDX-License-Identifier: MIT
// The program's message boxes and hourglass, answered by key and mouse while they are up.

#include "ui/windows/message_feedback.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace velmora::test {
namespace {

using ui::MessageFeedback;

// What the box showed, seen from inside its exec.
struct Seen {
    // Stays false when no message box was up as the timer fired, so the tests assert it before
    // they trust the other fields.
    bool shown = false;
    QString title;
    QString text;
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::CursorShape pointer = Qt::BitmapCursor;  // BitmapCursor: no override pointer
};

// Runs act(box) on the next message box to come up, after recording what it shows.
void OnNextBox(Seen& seen, const std::function<void(QMessageBox&)>& act) {
    // Must be called before the box is raised, because raising it blocks the caller; the timer
    // then fires in the box's event loop. act is copied, as this function has returned by then,
    // while seen is held by reference and has to outlive the timer.
    QTimer::singleShot(0, [&seen, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* b : box->buttons()) seen.buttons << box->standardButton(b);
        // The layout order of the buttons depends on the platform. Sorting by enum value puts Ok
        // before Cancel, the order the tests compare with.
        std::sort(seen.buttons.begin(), seen.buttons.end());
        if (box->defaultButton() != nullptr) {
            seen.defaultButton = box->standardButton(box->defaultButton());
        }
        if (const QCursor* c = QApplication::overrideCursor()) seen.pointer = c->shape();
        // Comes last, because act closes the box and the fields have to be read while it is up.
        act(*box);
    });
}

void PressKey(QMessageBox& box, Qt::Key key) {
    // QTest delivers the key to the widget it is given, so the focused button has to be the target
    // for Enter to press it.
    QWidget* target = box.focusWidget() != nullptr ? box.focusWidget() : &box;
    QTest::keyClick(target, key);
}

void ClickButton(QMessageBox& box, QMessageBox::StandardButton which) {
    // which must be among the box's standard buttons, since button() returns null for any other.
    QTest::mouseClick(box.button(which), Qt::LeftButton);
}

// One way to answer the question and the result it must give. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct AskCase {
    const char* name;
    std::function<void(QMessageBox&)> answer;
    bool expected;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const AskCase& c, std::ostream* out) {
    *out << c.name;
}

class AskTest : public ::testing::TestWithParam<AskCase> {};

// Runs once for each answer. The box's look is checked every time, and only the returned value
// depends on the case.
TEST_P(AskTest, OkAndCancelWithCancelTheDefault) {
    MessageFeedback feedback;
    Seen seen;
    OnNextBox(seen, GetParam().answer);
    const bool ok = feedback.AskOkCancel(QStringLiteral("このﾌｧｲﾙを削除しますか？"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(ok, GetParam().expected);
    // Trimmed, so a title made of blanks passes as empty.
    EXPECT_EQ(seen.title.trimmed(), QString()) << "a title bar with nothing in it";
    EXPECT_EQ(seen.text, QStringLiteral("このﾌｧｲﾙを削除しますか？"));
    EXPECT_EQ(seen.buttons, (QList{QMessageBox::Ok, QMessageBox::Cancel}));
    EXPECT_EQ(seen.defaultButton, QMessageBox::Cancel);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Enter gives false because it presses the default button, which is Cancel; only the click on OK
// gives true.
INSTANTIATE_TEST_SUITE_P(
    Answers, AskTest,
    ::testing::Values(
        AskCase{"EnterAnswersCancel", [](QMessageBox& b) { PressKey(b, Qt::Key_Return); }, false},
        AskCase{"EscapeAnswersCancel", [](QMessageBox& b) { PressKey(b, Qt::Key_Escape); }, false},
        AskCase{"ClickOnOk", [](QMessageBox& b) { ClickButton(b, QMessageBox::Ok); }, true},
        AskCase{"ClickOnCancel", [](QMessageBox& b) { ClickButton(b, QMessageBox::Cancel); },
                false}),
    [](const auto& info) { return info.param.name; });

TEST(TellTest, OnlyOkAndAnEmptyTitle) {
    MessageFeedback feedback;
    Seen seen;
    OnNextBox(seen, [](QMessageBox& b) { PressKey(b, Qt::Key_Return); });
    feedback.Tell(QStringLiteral("セーブしました。"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title.trimmed(), QString()) << "a title bar with nothing in it";
    EXPECT_EQ(seen.text, QStringLiteral("セーブしました。"));
    EXPECT_EQ(seen.buttons, QList{QMessageBox::Ok});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(TellTest, TwoLineMessageBreaksWithoutShowingTheCarriageReturn) {
    MessageFeedback feedback;
    Seen seen;
    // With a single button in the box, Qt lets Escape press it, so this closes the box just as
    // Enter does.
    OnNextBox(seen, [](QMessageBox& b) { PressKey(b, Qt::Key_Escape); });
    feedback.Tell(QStringLiteral("セーブされませんでした。\r\nﾌｧｲﾙ名等を確認してください。"));
    ASSERT_TRUE(seen.shown);
    // The "\r\n" passed in comes out as a bare "\n" in the box's text.
    EXPECT_EQ(seen.text, QStringLiteral("セーブされませんでした。\nﾌｧｲﾙ名等を確認してください。"));
}

TEST(TellTest, MarkupIsShownAsTyped) {
    MessageFeedback feedback;
    Seen seen;
    OnNextBox(seen, [](QMessageBox& b) {
        // In the automatic text format Qt could take the tags for rich text and show a bold x
        // without them.
        EXPECT_EQ(b.textFormat(), Qt::PlainText);
        PressKey(b, Qt::Key_Return);
    });
    feedback.Tell(QStringLiteral("<b>x</b>"));
    ASSERT_TRUE(seen.shown);
}

class BusyTest : public ::testing::Test {
  protected:
    // Override pointers form a stack that belongs to the application, so whatever a failed test
    // leaves there is popped before the next one starts.
    ~BusyTest() override {
        while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
    }
    // Gives BitmapCursor when no override is set, the same convention as Seen::pointer.
    static Qt::CursorShape Pointer() {
        const QCursor* c = QApplication::overrideCursor();
        return c != nullptr ? c->shape() : Qt::BitmapCursor;
    }
};

TEST_F(BusyTest, HourglassOnAndBackNested) {
    MessageFeedback feedback;
    // The calls nest: on, on, off leaves one level, so the hourglass stays until the second off.
    feedback.SetBusy(true);
    EXPECT_EQ(Pointer(), Qt::WaitCursor);
    feedback.SetBusy(true);
    feedback.SetBusy(false);
    EXPECT_EQ(Pointer(), Qt::WaitCursor) << "the outer call still holds it";
    feedback.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyTest, SurplusOffLeavesAnotherPointerAlone) {
    // Stands for a pointer set by other code. An off without a matching on must not pop it from
    // the stack.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    MessageFeedback feedback;
    feedback.SetBusy(false);
    EXPECT_EQ(Pointer(), Qt::CrossCursor);
    feedback.SetBusy(true);
    feedback.SetBusy(false);
    // The second off is the surplus one, this time after a balanced pair, so the count must not
    // have gone below zero.
    feedback.SetBusy(false);
    EXPECT_EQ(Pointer(), Qt::CrossCursor);
}

TEST_F(BusyTest, BoxShownWhileBusyHasTheArrowAndTheHourglassReturns) {
    MessageFeedback feedback;
    feedback.SetBusy(true);
    Seen seen;
    OnNextBox(seen, [](QMessageBox& b) { ClickButton(b, QMessageBox::Ok); });
    EXPECT_TRUE(feedback.AskOkCancel(QStringLiteral("上書きしますか？")));
    ASSERT_TRUE(seen.shown);
    // Recorded inside the box's exec; the hourglass checked next is read after it has closed.
    EXPECT_EQ(seen.pointer, Qt::ArrowCursor);
    EXPECT_EQ(Pointer(), Qt::WaitCursor);
    feedback.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The same again with nothing busy: showing a box must not leave an override behind.
    OnNextBox(seen, [](QMessageBox& b) { ClickButton(b, QMessageBox::Ok); });
    feedback.Tell(QStringLiteral("セーブしました。"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no pointer is set when none was";
}

}  // namespace
}  // namespace velmora::test
