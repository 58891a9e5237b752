// SPDX-License-Identifier: MIT
// The chart of an expression's totals in the History window: an axis that covers what matters,
// labelled ticks and a scale for the counts, and a cursor that reads a total's odds.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <string>

#include "gui_fixture.h"
#include "history_rows.h"
#include "odds_gate.h"
#include "printers.h"
#include "ui/widgets/fairness_chart.h"
#include "ui/widgets/history_model.h"
#include "ui/windows/frmHistory.h"
#include "ui/words/fairness_words.h"

namespace velmora::test {
namespace {

using ui::FairnessChart;
using ui::HistoryModel;

class HistoryChartTest : public GuiFixture {
  protected:
    // History of rolls of expression, its odds known, the window shown.
    void RollAndShow(const std::string& expression, int rolls) {
        for (int n = 0; n < rolls; ++n) FollowAndRoll(model_, Parsed(expression), n);
        ASSERT_TRUE(SpinUntil([&] { return model_.FollowedOdds() != nullptr; }, 10000));
        window_.show();
        QApplication::processEvents();
    }
    FairnessChart& Chart() { return *window_.Chart(); }

    HistoryModel model_;
    QWidget main_;
    ui::frmHistory window_{model_, &main_};
};

TEST_F(HistoryChartTest, ExplodingDiceSpreadTheirBarsOverTheWidthWithTheTailInAnEndBin) {
    for (const char* expression : {"3d6!", "3d6!+6d10>=8"}) {
        SCOPED_TRACE(expression);
        RollAndShow(expression, 40);
        const notation::Odds& odds = *model_.FollowedOdds();
        const TotalBins& bins = *Chart().Bins();
        EXPECT_EQ(bins.width, 1) << "a bar for every total";
        EXPECT_EQ(bins.bins.back().kind, TotalBin::Kind::AtLeast) << "the tail in an end bin";
        // The totals that hold 99 % of the odds take most of the width; on an axis to the
        // greatest total they took a tenth of it.
        std::int64_t low = odds.Minimum();
        while (odds.AtMost(low) < 0.005) ++low;
        std::int64_t high = odds.Maximum();
        while (odds.AtLeast(high) < 0.005) --high;
        const double spread = Chart().TotalBarRect(high).right() - Chart().TotalBarRect(low).left();
        EXPECT_GT(spread, 0.5 * Chart().width());
        // Labelled ticks: round totals in order, and the end bin's own label at the right.
        const std::vector<FairnessChart::Tick> ticks = Chart().TotalTicks();
        ASSERT_GE(ticks.size(), 4u);
        for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_LT(ticks[i - 1].x, ticks[i].x);
        EXPECT_TRUE(ticks.back().label.startsWith(QStringLiteral("≥ ")))
            << ticks.back().label.toStdString();
        EXPECT_LE(ticks.back().x, Chart().width());
        // A scale for the counts, from 0 past the tallest bar.
        const std::vector<std::int64_t> counts = Chart().CountTicks();
        ASSERT_GE(counts.size(), 2u);
        EXPECT_EQ(counts.front(), 0);
        std::int64_t tallest = 0;
        for (const TotalBin& bin : bins.bins) tallest = std::max(tallest, bin.observed);
        EXPECT_GE(counts.back() + counts[1], tallest);
    }
}

// Totals far past what a double holds exactly: the axis still finds round steps and ends.
TEST_F(HistoryChartTest, TotalsOfEighteenDigitsGetAnAxisWithTicksInOrder) {
    for (const char* expression :
         {"1d6*1000000000000000000", "(1d3-2)*4000000000000000000", "1d1000*9000000000000000"}) {
        SCOPED_TRACE(expression);
        RollAndShow(expression, 12);
        ASSERT_NE(Chart().Bins(), nullptr);
        const std::vector<FairnessChart::Tick> ticks = Chart().TotalTicks();
        ASSERT_FALSE(ticks.empty());
        for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_LT(ticks[i - 1].x, ticks[i].x);
    }
}

TEST_F(HistoryChartTest, TheCursorReadsTheOddsOfATotalAndMovesByKeysAndTheMouse) {
    RollAndShow("2d6", 12);
    FairnessChart& chart = Chart();
    QSignalSpy moved(&chart, &FairnessChart::cursorMoved);
    chart.setFocus();
    const auto cursorTotal = [&] { return chart.Bins()->bins[chart.CursorBin()].low; };
    const struct {
        Qt::Key key;
        std::int64_t total;
        const char* line;
    } steps[] = {
        {Qt::Key_Home, 2, "2: 2.8 % · 2 以上: 100.0 % · 2 以下: 2.8 %"},
        {Qt::Key_Right, 3, "3: 5.6 % · 3 以上: 97.2 % · 3 以下: 8.3 %"},
        {Qt::Key_Left, 2, "2: 2.8 % · 2 以上: 100.0 % · 2 以下: 2.8 %"},
        {Qt::Key_Left, 2, "2: 2.8 % · 2 以上: 100.0 % · 2 以下: 2.8 %"},  // stays at the end
        {Qt::Key_End, 12, "12: 2.8 % · 12 以上: 2.8 % · 12 以下: 100.0 %"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.total);
        QTest::keyClick(&chart, step.key);
        EXPECT_EQ(cursorTotal(), step.total);
        EXPECT_EQ(chart.CursorLine().toStdString(), step.line);
        EXPECT_EQ(window_.CursorText()->text(), chart.CursorLine()) << "the line under the chart";
        EXPECT_EQ(chart.accessibleDescription(), chart.CursorLine()) << "what is read of it";
    }
    EXPECT_EQ(moved.count(), 5) << "every key tells where the cursor stands, at an end too";

    // A click on a bar puts the cursor there, and a new roll leaves it where the user put it.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.TotalBarRect(7).center().toPoint());
    EXPECT_EQ(cursorTotal(), 7);
    EXPECT_EQ(chart.CursorLine().toStdString(), "7: 16.7 % · 7 以上: 58.3 % · 7 以下: 58.3 %");
    FollowAndRoll(model_, Parsed("2d6"), 99);
    EXPECT_EQ(cursorTotal(), 7);
    EXPECT_EQ(window_.CursorText()->text(), chart.CursorLine());
}

// A click on the chart gives it the keyboard, so that the arrow keys then move its cursor.
TEST_F(HistoryChartTest, AClickOnTheChartGivesItTheKeys) {
    RollAndShow("2d6", 12);
    window_.activateWindow();
    ASSERT_TRUE(SpinUntil([&] { return QApplication::activeWindow() == &window_; }));
    window_.List()->setFocus();
    FairnessChart& chart = Chart();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.TotalBarRect(7).center().toPoint());
    EXPECT_TRUE(chart.hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(chart.Bins()->bins[static_cast<std::size_t>(chart.CursorBin())].low, 8);
    EXPECT_EQ(window_.CursorText()->text(), chart.CursorLine());
}

// The bins follow the chart's width; the line under it always reads the bin the cursor stands
// on, from the first showing on and after every change of size.
TEST_F(HistoryChartTest, TheCursorsLineReadsTheBarItStandsOnAtEverySize) {
    for (const char* expression : {"1d100+7", "100d6"}) {
        SCOPED_TRACE(expression);
        RollAndShow(expression, 1);
        const std::int64_t last = model_.LastTotal(QString::fromLatin1(expression)).value();
        for (const int width : {0, 2 * window_.width(), window_.minimumWidth()}) {
            SCOPED_TRACE(width);
            if (width > 0) window_.resize(width, window_.height());
            QApplication::processEvents();
            const FairnessChart& chart = Chart();
            ASSERT_GE(chart.CursorBin(), 0);
            const TotalBin& bin = chart.Bins()->bins[static_cast<std::size_t>(chart.CursorBin())];
            EXPECT_TRUE(bin.low <= last && last <= bin.high) << "on the last total's bar";
            EXPECT_TRUE(chart.CursorLine().startsWith(ui::BinLabel(bin) + QLatin1Char(':')))
                << chart.CursorLine().toStdString();
            EXPECT_EQ(window_.CursorText()->text(), chart.CursorLine());
        }
        window_.resize(window_.minimumSize());
    }
}

TEST_F(HistoryChartTest, TheCursorStartsOnTheLastTotalAndTheTableHasNone) {
    RollAndShow("4d6kh3", 1);
    const std::int64_t last = model_.LastTotal(QStringLiteral("4d6kh3")).value();
    EXPECT_EQ(Chart().Bins()->bins[Chart().CursorBin()].low, last);
    EXPECT_TRUE(window_.CursorText()->isVisible());
    // Back on the table, the chart counts faces and has no cursor line.
    model_.FollowExpression(std::nullopt);
    EXPECT_FALSE(Chart().ShowingTotals());
    EXPECT_EQ(Chart().CursorBin(), -1);
    EXPECT_FALSE(window_.CursorText()->isVisible());
}

// Pixels of colour in the chart as painted.
int PixelsOf(QWidget& chart, QRgb colour) {
    const QImage image = chart.grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xffffff) == colour;
    }
    return n;
}

TEST_F(GuiFixture, WhileDiceAreLockedTheChartShowsTheOddsGivenThemToo) {
    // 2d6 with its first die held at 6: 7 to 12, each once in six.
    const auto gate = std::make_shared<OddsGate>();
    gate->answer = [](const notation::Expression& expression, notation::HeldFaces held) {
        notation::Odds odds = notation::ComputeOdds(expression);
        if (held.empty() || !held[0]) return odds;
        odds.totals.clear();
        for (int face = 1; face <= 6; ++face) {
            odds.totals.emplace_back((*held[0])[0] + face, 1.0 / 6);
        }
        return odds;
    };
    gate->Open();
    ui::OddsService odds(nullptr, ui::OddsService::kBudget, gate->Compute());
    HistoryModel model(nullptr, RollHistory::kCapacity, &odds);
    QWidget main;
    ui::frmHistory window(model, &main);
    window.show();
    for (int n = 0; n < 20; ++n) FollowAndRoll(model, Parsed("2d6"), n);
    ASSERT_TRUE(SpinUntil([&] { return model.FollowedOdds() != nullptr; }, 10000));
    FairnessChart& chart = *window.Chart();
    EXPECT_EQ(chart.TotalHeldY(7), -1) << "nothing locked";
    EXPECT_EQ(PixelsOf(chart, FairnessChart::kHeldColour), 0);

    model.FollowHeld({notation::HeldChain{6}, std::nullopt});
    EXPECT_TRUE(window.CursorText()->text().endsWith(
        QStringLiteral("\n固定したダイスでは: 確率を計算しています…")))
        << window.CursorText()->text().toStdString();
    ASSERT_TRUE(SpinUntil([&] { return model.HeldOdds() != nullptr; }, 10000));
    chart.setFocus();
    QTest::keyClick(&chart, Qt::Key_End);  // 12
    EXPECT_EQ(chart.CursorLine().toStdString(),
              "12: 2.8 % · 12 以上: 2.8 % · 12 以下: 100.0 %\n"
              "固定したダイスでは: 平均 9.50、12 以上: 16.7 %");
    EXPECT_EQ(window.CursorText()->text(), chart.CursorLine());
    EXPECT_LT(chart.TotalHeldY(12), chart.TotalExpectedY(12)) << "a sixth against a 36th";
    EXPECT_EQ(chart.TotalHeldY(2), chart.TotalBarRect(2).bottom()) << "none of 2 with a 6 held";
    EXPECT_GT(PixelsOf(chart, FairnessChart::kHeldColour), 20) << "the second line is drawn";

    model.FollowHeld({std::nullopt, std::nullopt});  // unlocked
    EXPECT_EQ(chart.TotalHeldY(12), -1);
    EXPECT_FALSE(window.CursorText()->text().contains(QLatin1Char('\n')));
}

}  // namespace
}  // namespace velmora::test
