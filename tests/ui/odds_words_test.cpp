// SPDX-License-Identifier: MIT
// The words of the odds' refusals in both faces.

#include "ui/words/odds_words.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <vector>

#include "english_face.h"

namespace velmora::test {
namespace {

using notation::Odds;

class OddsWordsTest : public EnglishFaceTest {};

Odds Refused(Odds::Refusal refusal, std::int64_t figure, std::int64_t limit) {
    Odds odds;
    odds.status = Odds::Status::TooLarge;
    odds.refusal = refusal;
    odds.figure = figure;
    odds.limit = limit;
    return odds;
}

constexpr Odds::Refusal kEvery[] = {
    Odds::Refusal::None,
    Odds::Refusal::TooManyTotals,
    Odds::Refusal::TooMuchWork,
    Odds::Refusal::TooMuchMemory,
    Odds::Refusal::KeepOverPenetrating,
    Odds::Refusal::KeepOverEndlessChain,
    Odds::Refusal::TooManyMembers,
};

TEST_F(OddsWordsTest, EveryRefusalHasWordsInBothFacesWithTheirNumbers) {
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    std::vector<QString> japanese;
    for (const Odds::Refusal refusal : kEvery) {
        japanese.push_back(ui::OddsRefusalReason(Refused(refusal, 9, 8)));
        EXPECT_FALSE(japanese.back().isEmpty()) << static_cast<int>(refusal);
        EXPECT_FALSE(japanese.back().contains(placeholder)) << japanese.back().toStdString();
    }
    English();
    for (std::size_t i = 0; i < std::size(kEvery); ++i) {
        const QString english = ui::OddsRefusalReason(Refused(kEvery[i], 9, 8));
        EXPECT_NE(english, japanese[i]) << static_cast<int>(kEvery[i]) << " has no English";
        EXPECT_FALSE(english.contains(placeholder)) << english.toStdString();
    }
}

TEST_F(OddsWordsTest, TheEnglishFaceNamesTheNumbersOfTheRefusal) {
    English();
    const struct {
        Odds odds;
        const char* text;
    } cases[] = {
        {Refused(Odds::Refusal::TooManyTotals, 9000000, 8388608),
         "9,000,000 totals, more than 8,388,608"},
        {Refused(Odds::Refusal::TooMuchMemory, 663408400, 268435456),
         "computing them would take 633 MB, more than 256 MB"},
        {Refused(Odds::Refusal::KeepOverEndlessChain, 8, 10),
         "keep or drop over dice that explode on 8 of their 10 faces"},
        {Refused(Odds::Refusal::TooManyMembers, 17, 16),
         "keep or drop over a roll group of 17 members, more than 16"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::OddsRefusalReason(c.odds).toStdString(), c.text);
}

}  // namespace
}  // namespace velmora::test
