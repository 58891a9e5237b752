// SPDX-License-Identifier: MIT
// The shape each dice term's dice are drawn as.

#include "ui/board/die_look.h"

#include <gtest/gtest.h>

#include "case_names.h"

namespace velmora::test {
namespace {

struct KindCase {
    const char* text;
    ui::DieKind kind;
};

class DieKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(DieKindTest, FollowsTheFacesAndHowTheTermIsWritten) {
    const notation::ParseResult parsed = notation::Parse(GetParam().text);
    ASSERT_TRUE(parsed) << "parse code " << static_cast<int>(parsed.error.code);
    ASSERT_EQ(parsed.expression->Terms().size(), 1U);
    EXPECT_EQ(ui::KindOf(parsed.expression->Terms()[0]), GetParam().kind);
}

// d100 and d% roll alike but are written apart, and a written range is no fudge die nor a d6.
INSTANTIATE_TEST_SUITE_P(
    Terms, DieKindTest,
    testing::Values(
        KindCase{"d4", ui::DieKind::D4}, KindCase{"3d6", ui::DieKind::Picture},
        KindCase{"4d6kh3", ui::DieKind::Picture}, KindCase{"2d8!", ui::DieKind::D8},
        KindCase{"8d10>=6", ui::DieKind::D10}, KindCase{"d12", ui::DieKind::D12},
        KindCase{"2d20dl1", ui::DieKind::D20}, KindCase{"d%", ui::DieKind::Percentile},
        KindCase{"d100", ui::DieKind::Plain}, KindCase{"4dF", ui::DieKind::Fudge},
        KindCase{"4df", ui::DieKind::Fudge}, KindCase{"d[-1..1]", ui::DieKind::Plain},
        KindCase{"d[1..6]", ui::DieKind::Plain}, KindCase{"d2", ui::DieKind::Plain},
        KindCase{"d7", ui::DieKind::Plain}, KindCase{"d1000000", ui::DieKind::Plain},
        // A d6 shows a face picture only while each die is one roll: a compounding one adds them.
        KindCase{"4d6!", ui::DieKind::Picture}, KindCase{"4d6!!", ui::DieKind::Plain},
        KindCase{"d6min3", ui::DieKind::Picture}, KindCase{"d6!p", ui::DieKind::Picture}),
    [](const testing::TestParamInfo<KindCase>& info) { return TextCaseName(info.param.text); });

}  // namespace
}  // namespace velmora::test
