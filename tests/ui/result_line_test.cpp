// SPDX-License-Identifier: MIT
// The result line below the board: the words of a total's chance, and what copying its text
// gives.

#include "ui/widgets/result_line.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "case_names.h"
#include "ui/words/fairness_words.h"

namespace velmora::test {
namespace {

notation::Expression Parsed(const char* text) {
    notation::ParseResult parsed = notation::Parse(text);
    EXPECT_TRUE(parsed) << text;
    return *parsed.expression;
}

// Shows a stopped roll of expression and waits for its odds.
void ShowAnswered(ui::ResultLine& line, const notation::Expression& expression, std::int64_t total,
                  const QString& text) {
    line.ShowResult(expression, {total}, text);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return line.OddsText() != QStringLiteral("確率を計算しています…"); }, 10000));
}

struct ChanceCase {
    const char* expression;
    std::int64_t total;
    const char* line;  // the result line's words
};

class ResultLineChance : public ::testing::TestWithParam<ChanceCase> {};

TEST_P(ResultLineChance, SaysTheTotalsShareAsHistoryDoes) {
    const ChanceCase& c = GetParam();
    ui::OddsService service;
    ui::ResultLine line(service);
    const notation::Expression expression = Parsed(c.expression);
    ShowAnswered(line, expression, c.total, QStringLiteral("-"));
    EXPECT_EQ(line.OddsText().toStdString(), c.line);
    // History's line of the same total says the same share of rolls below it.
    const QString history = ui::TotalLineText(c.total, notation::ComputeOdds(expression));
    const QString share = line.OddsText().section(QStringLiteral(" · "), 2);
    EXPECT_TRUE(history.endsWith(share)) << history.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Totals, ResultLineChance,
                         ::testing::Values(ChanceCase{"2d6", 7, "7 · 16.7 % · 出目の 42 % より上"},
                                           ChanceCase{"1d8", 2, "2 · 12.5 % · 出目の 13 % より上"},
                                           ChanceCase{"1d20", 1, "1 · 5.0 % · 出目の 0 % より上"},
                                           ChanceCase{"3d6", 18,
                                                      "18 · 0.5 % · 出目の 100 % より上"}),
                         [](const auto& info) {
                             return TextCaseName(info.param.expression) + "_" +
                                    std::to_string(info.param.total);
                         });

// The window lays the board out again at each heightChanged: the line tells it once for a stop
// that changes its height, and not at all for one that leaves it as it was.
TEST(ResultLineHeight, IsToldOnceAndOnlyWhenItChanges) {
    ui::OddsService service;
    ui::ResultLine line(service);
    line.resize(300, 200);
    line.show();
    const notation::Expression expression = Parsed("2d6");
    ShowAnswered(line, expression, 7, QStringLiteral("[3, 4]"));
    const ui::HeldChains held{notation::HeldChain{3}, std::nullopt};
    const struct {
        const char* what;
        QString text;
        ui::HeldChains held;
        int told;
    } stops[] = {
        {"a die locked: the line of its odds too", QStringLiteral("[3, 4]"), held, 1},
        {"the same again", QStringLiteral("[3, 4]"), held, 0},
        {"unlocked: that line gone", QStringLiteral("[3, 4]"), {}, 1},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.what);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service.Computing("2d6 held 1=3"); }, 10000));
        QSignalSpy told(&line, &ui::ResultLine::heightChanged);
        line.ShowResult(expression, {7}, stop.text, stop.held);
        EXPECT_EQ(told.count(), stop.told);
    }
}

struct CopyCase {
    const char* name;
    std::vector<std::int64_t> totals;
    const char* label;  // the label whose text is selected and copied
};

class ResultLineCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(ResultLineCopy, GivesTheTextFormAsItIs) {
    const CopyCase& c = GetParam();
    ui::OddsService service;
    ui::ResultLine line(service);
    line.resize(120, 400);  // narrow: the long text form wraps
    line.show();
    // A long run with no space in it, which wraps after its signs and brackets.
    const QString form = QStringLiteral("{3+4+1+6+2+5+6+1+2+3}+(4*2)/2-1");
    QStringList forms;
    for (std::size_t i = 0; i < c.totals.size(); ++i) forms << form;
    line.ShowResult(Parsed("{10*1d6}+(1d4*2)/2-1"), c.totals, forms.join(u'\n'));
    auto* label = line.findChild<QLabel*>(QString::fromLatin1(c.label));
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->isVisible(); }));
    // Selected with the mouse from its first character to past its last.
    const QPoint end(label->width() - 1, label->height() - 1);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseMove(label, end);
    QTest::mouseRelease(label, Qt::LeftButton, {}, end);
    ASSERT_TRUE(label->hasSelectedText());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(form)) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QChar(0x200b))) << "invisible break chances were copied";
}

INSTANTIATE_TEST_SUITE_P(Labels, ResultLineCopy,
                         ::testing::Values(CopyCase{"OneRoll", {20}, "lblResultText"},
                                           CopyCase{"Repeated", {20, 21}, "lblResultRows"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
