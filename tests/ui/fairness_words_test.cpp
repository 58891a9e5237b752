// SPDX-License-Identifier: MIT
// The words of the fairness tally and of the chart's totals, in both faces.

#include "ui/words/fairness_words.h"

#include <gtest/gtest.h>

#include "english_face.h"
#include "printers.h"

namespace velmora::test {
namespace {

notation::Odds OddsOf(const char* text) {
    return notation::ComputeOdds(*notation::Parse(text).expression);
}

FaceTally Counted(int lo, int hi, std::initializer_list<int> faces) {
    FaceTally tally;
    tally.Reset(lo, hi);
    for (const int face : faces) tally.Add(face);
    return tally;
}

class FairnessWordsTest : public EnglishFaceTest {};

TEST_F(FairnessWordsTest, TheTallySaysItsCountsAndWhatTheyTellInEitherFace) {
    FaceTally tested;
    tested.Reset(1, 2);
    for (int n = 0; n < 10; ++n) tested.Add(n % 2 + 1);
    const struct {
        FaceTally tally;
        QChar glue;
        const char* japanese;
        const char* english;
    } cases[] = {
        {Counted(1, 6, {1, 1, 2, 6}), u' ',
         "1: 2、2: 1、3: 0、4: 0、5: 0、6: 1 (4 個)、p 値にはまだ回数が足りません",
         "1: 2, 2: 1, 3: 0, 4: 0, 5: 0, 6: 1 (4 faces), too few rolls yet for a p-value"},
        {Counted(1, 3, {}), u' ', "1: 0、2: 0、3: 0 (0 個)、p 値にはまだ回数が足りません",
         "1: 0, 2: 0, 3: 0 (0 faces), too few rolls yet for a p-value"},
        {Counted(3, 3, {3}), u' ', "3: 1 (1 個)", "3: 1 (1 face)"},  // nothing to test
        {Counted(5, 4, {}), u' ', "出目の範囲に値がありません", "No face values in range"},
        // The glue joins what belongs together, never the pieces.
        {tested, u'_', "1:_5、2:_5 (10_個)、カイ二乗_p_=_1.000",
         "1:_5, 2:_5 (10_faces), chi-square_p_=_1.000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::FaceTallyText(c.tally, c.glue).toStdString(), c.japanese);
    }
    English();
    for (const auto& c : cases) {
        EXPECT_EQ(ui::FaceTallyText(c.tally, c.glue).toStdString(), c.english);
    }
}

TEST_F(FairnessWordsTest, AnExpressionsTotalsSayTheirFitAndTheLastTotalsChance) {
    const notation::Odds odds = OddsOf("4d6kh3");
    TotalCounts even;
    for (const auto& [total, p] : odds.totals) even[total] = std::llround(p * 12960);
    notation::Odds refused;
    refused.status = notation::Odds::Status::TooLarge;
    refused.refusal = notation::Odds::Refusal::TooMuchWork;
    const TotalCounts one{{14, 1}};
    const struct {
        QString text;
        const char* japanese;
    } japanese[] = {
        {ui::TotalsFitText(QStringLiteral("4d6kh3"), FitTotals(even, odds), odds),
         "4d6kh3: 12960 回、カイ二乗 p = 1.000"},
        {ui::TotalsFitText(QStringLiteral("4d6kh3"), FitTotals(one, odds), odds),
         "4d6kh3: 1 回、p 値にはまだ回数が足りません"},
        {ui::TotalsFitText(QStringLiteral("9d9"), FitTotals(one, refused), refused),
         "9d9: 1 回、正確な確率はありません (計算に時間がかかりすぎます)"},
        // 160 of 1296 rolls give 14, and 836 give less.
        {ui::TotalLineText(14, odds), "14: 12.3 %、出目の 65 % より上"},
        {ui::TotalLineText(14, refused), ""},
    };
    for (const auto& c : japanese) EXPECT_EQ(c.text.toStdString(), c.japanese);
    English();
    EXPECT_EQ(ui::TotalsFitText(QStringLiteral("4d6kh3"), FitTotals(even, odds), odds),
              QStringLiteral("4d6kh3: 12960 rolls, chi-square p = 1.000"));
    EXPECT_EQ(ui::TotalsFitText(QStringLiteral("4d6kh3"), FitTotals(one, odds), odds, u'_'),
              QStringLiteral("4d6kh3:_1_roll, too few rolls yet for a p-value"));
    EXPECT_EQ(ui::TotalsFitText(QStringLiteral("9d9"), FitTotals(one, refused), refused),
              QStringLiteral("9d9: 1 roll, no exact odds (computing them would take too long)"));
    EXPECT_EQ(ui::TotalLineText(14, odds), QStringLiteral("14: 12.3 %, higher than 65 % of rolls"));
    EXPECT_EQ(ui::TotalLineText(3, odds, u'_'),
              QStringLiteral("3:_0.077_%, higher_than_0_%_of_rolls"));
}

TEST_F(FairnessWordsTest, TheCursorAndTheLockedDiceReadInEitherFace) {
    const notation::Odds odds = OddsOf("3d6");
    const TotalBins bins = BinTotals({{12, 3}}, &odds, 100);
    const TotalBin& twelve = bins.bins[static_cast<std::size_t>(bins.BinOf(12))];
    notation::Odds held;  // 6 held, two dice to come: 8 to 18
    held.totals = OddsOf("2d6+6").totals;
    EXPECT_EQ(ui::BinLine(twelve, &odds, 3),
              QStringLiteral("12: 11.6 % · 12 以上: 37.5 % · 12 以下: 74.1 %"));
    EXPECT_EQ(ui::BinLine(twelve, nullptr, 3), QStringLiteral("12: 3 / 3 回"));
    EXPECT_EQ(ui::HeldLine(&held, 15),
              QStringLiteral("固定したダイスでは: 平均 13.00、15 以上: 27.8 %"));
    English();
    EXPECT_EQ(ui::BinLine(twelve, &odds, 3),
              QStringLiteral("12: 11.6 % · at least 12: 37.5 % · at most 12: 74.1 %"));
    EXPECT_EQ(ui::BinLine(twelve, nullptr, 3), QStringLiteral("12: 3 of 3 rolls"));
    EXPECT_EQ(ui::HeldLine(&held, 15),
              QStringLiteral("with the locked dice: mean 13.00, at least 15: 27.8 %"));
    EXPECT_EQ(ui::HeldLine(nullptr, 15),
              QStringLiteral("with the locked dice: computing the odds…"));
    // Probabilities in per cent, down to the rarest.
    const std::pair<double, const char*> percents[] = {
        {0.123, "12.3 %"},     {1.0, "100.0 %"},       {0.9999, "> 99.9 %"},
        {0.0, "0.0 %"},        {4.6e-5, "0.0046 %"},   {1e-101, "1.0e-99 %"},
        {4.6e-6, "0.00046 %"}, {4.02e-7, "4.0e-05 %"},  // never "4e-05 %"
    };
    for (const auto& [p, text] : percents) EXPECT_EQ(ui::PercentText(p).toStdString(), text) << p;
}

}  // namespace
}  // namespace velmora::test
