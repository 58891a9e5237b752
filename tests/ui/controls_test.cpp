// SPDX-License-Identifier: MIT
// The table of controls: each row fills its typed member, named after it, inside its frame, and
// the focus follows the rows.

#include "ui/widgets/controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <stdexcept>

namespace velmora::test {
namespace {

// Builds a window's controls from a constant table and checks the result. Each row names a struct
// member, its caption, its placement and, where given, the frame that holds it; BuildControls
// creates the widgets under the client window and returns the struct with its pointers filled. The
// tests then read names, parents and captions back, walk the focus with the Tab key, and try a
// table whose frame has no row.
struct Sample {
    QGroupBox* fraBox;
    QPushButton* cmdGo;
    QLabel* lblText;
    std::array<QRadioButton*, 3> optPick;
    QLineEdit* txtName;
    QLineEdit* txtInside;
};

using S = Sample;
// Two rows name fraBox as their frame before its own row comes, so the builder must not depend on
// a frame being listed ahead of its contents. optPick has a row for index 2 alone.
constexpr ui::ControlRow<S> kRows[] = {
    VELMORA_CONTROL(S, cmdGo, "Go", 120, 240, 600, 300, &S::fraBox),
    VELMORA_CONTROL(S, lblText, "Text", 60, 1080, 900, 240),
    VELMORA_CONTROL_AT(S, optPick, 2, "Two", 60, 1400, 900, 240),
    VELMORA_CONTROL(S, txtName, "", 60, 1700, 900, 240),
    VELMORA_CONTROL(S, txtInside, "", 120, 600, 900, 240, &S::fraBox),
    VELMORA_CONTROL(S, fraBox, "Box", 60, 60, 1500, 900),  // after the rows it holds
};

class ControlsTest : public ::testing::Test {
  protected:
    // Must stay declared before controls: members are initialized in declaration order, and the
    // initializer of controls builds the widgets under this window.
    QWidget client;
    Sample controls = ui::BuildControls(&client, kRows, ui::Twips(), QFont());
};

TEST_F(ControlsTest, EveryRowFillsItsMemberNamedAfterItInsideItsFrame) {
    const struct {
        QWidget* control;
        const char* name;
        const char* caption;
        QWidget* parent;
    } cases[] = {
        {controls.fraBox, "fraBox", "Box", &client},
        {controls.cmdGo, "cmdGo", "Go", controls.fraBox},
        {controls.lblText, "lblText", "Text", &client},
        {controls.optPick[2], "optPick(2)", "Two", &client},
        {controls.txtName, "txtName", "", &client},
        {controls.txtInside, "txtInside", "", controls.fraBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.control, nullptr);
        EXPECT_EQ(c.control->objectName(), QLatin1String(c.name));
        EXPECT_EQ(c.control->parentWidget(), c.parent);
        EXPECT_EQ(client.findChild<QWidget*>(QLatin1String(c.name)), c.control);
    }
    EXPECT_EQ(controls.optPick[0], nullptr) << "no row, no control";
    EXPECT_EQ(controls.optPick[1], nullptr);
    EXPECT_EQ(controls.cmdGo->text(), QStringLiteral("Go"));
    EXPECT_EQ(controls.fraBox->title(), QStringLiteral("Box"));
    EXPECT_FALSE(controls.cmdGo->autoDefault());
    EXPECT_FALSE(controls.cmdGo->isDefault());
}

TEST_F(ControlsTest, TabFollowsTheRows) {
    // Keyboard focus needs an active window, so the test shows it and waits for the activation
    // before the first key.
    client.show();
    client.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&client));
    controls.cmdGo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), controls.cmdGo);
    // The label and the frame take no focus; the chain goes by the table, not by the frames.
    const QWidget* expected[] = {controls.optPick[2], controls.txtName, controls.txtInside,
                                 controls.cmdGo};
    // txtInside shares a frame with cmdGo yet comes after txtName, as its row does; the last Tab
    // wraps round to cmdGo.
    for (const QWidget* next : expected) {
        QTest::keyClick(client.windowHandle(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next)
            << (QApplication::focusWidget() != nullptr
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : "none");
    }
}

struct Framed {
    QGroupBox* fraMissing;
    QPushButton* cmdGo;
};

TEST(ControlsTable, ARowWhoseFrameIsNotInTheTableThrowsNamingTheRow) {
    // This table compiles, since a frame is named by a mere member pointer; that no row builds
    // fraMissing comes out when the controls are built.
    constexpr ui::ControlRow<Framed> rows[] = {
        VELMORA_CONTROL(Framed, cmdGo, "Go", 120, 240, 600, 300, &Framed::fraMissing),
    };
    QWidget client;
    try {
        ui::BuildControls(&client, rows, ui::Twips(), QFont());
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("cmdGo"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace velmora::test
