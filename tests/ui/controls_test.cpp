// SPDX-License-Identifier: MIT
// The table of controls: a misspelt name fails where it is used, not later at a null pointer.

#include "ui/widgets/controls.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <stdexcept>

namespace velmora::test {
namespace {

using ui::ControlKind;
using ui::ControlSpec;

constexpr ControlSpec kRows[] = {
    {"fraBox", ControlKind::Frame, "Box", 60, 60, 1500, 900},
    {"cmdGo", ControlKind::Button, "Go", 120, 240, 600, 300, "fraBox"},
    {"lblText", ControlKind::Label, "Text", 60, 1080, 900, 240},
};

class ControlsTest : public ::testing::Test {
  protected:
    QWidget client;
    ui::Controls controls = ui::BuildControls(&client, kRows, ui::Twips(), QFont());
};

TEST_F(ControlsTest, ABuiltNameGivesItsControlInsideItsFrame) {
    auto* go = controls.Get<QPushButton>(QStringLiteral("cmdGo"));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->parentWidget(), controls.Widget(QStringLiteral("fraBox")));
}

TEST_F(ControlsTest, AnUnknownNameOrTheWrongTypeThrowsNamingTheControl) {
    const struct {
        const char* what;
        std::function<void()> lookUp;
    } cases[] = {
        {"Get of a misspelt name", [&] { controls.Get<QPushButton>(QStringLiteral("cmdGO")); }},
        {"Widget of a misspelt name", [&] { controls.Widget(QStringLiteral("cmdGO")); }},
        {"Get with another type", [&] { controls.Get<QLabel>(QStringLiteral("cmdGo")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.lookUp();
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& error) {
            EXPECT_NE(std::string(error.what()).find("cmdG"), std::string::npos) << error.what();
        }
    }
}

TEST(ControlsTable, AContainerThatIsNoControlThrows) {
    constexpr ControlSpec rows[] = {
        {"cmdGo", ControlKind::Button, "Go", 120, 240, 600, 300, "fraMissing"},
    };
    QWidget client;
    EXPECT_THROW(ui::BuildControls(&client, rows, ui::Twips(), QFont()), std::logic_error);
}

}  // namespace
}  // namespace velmora::test
