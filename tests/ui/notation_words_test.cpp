// SPDX-License-Identifier: MIT
// The words of the notation's parse errors in both faces.

#include "ui/words/notation_words.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <string>

#include "english_face.h"
#include "ui/words/notation_help.h"

namespace velmora::test {
namespace {

using notation::ParseCode;
using notation::ParseError;

class NotationWordsTest : public EnglishFaceTest {};

TEST_F(NotationWordsTest, EveryCodeHasWordsInBothFacesWithTheirPlaceholdersFilled) {
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    std::vector<QString> japanese;
    for (int code = 1; code < notation::kParseCodes; ++code) {
        const ParseError error{static_cast<ParseCode>(code), 2, "x", 7};
        japanese.push_back(ui::ParseReason(error));
        EXPECT_FALSE(japanese.back().isEmpty()) << "code " << code;
        EXPECT_FALSE(japanese.back().contains(placeholder)) << japanese.back().toStdString();
    }
    English();
    for (int code = 1; code < notation::kParseCodes; ++code) {
        const ParseError error{static_cast<ParseCode>(code), 2, "x", 7};
        const QString english = ui::ParseReason(error);
        EXPECT_NE(english, japanese[static_cast<std::size_t>(code - 1)])
            << "code " << code << " has no English";
        EXPECT_FALSE(english.contains(placeholder)) << english.toStdString();
    }
}

TEST_F(NotationWordsTest, TheEnglishFaceWordsErrorsAsTheCommandLinePrintsThem) {
    English();
    const struct {
        ParseError error;
        const char* text;
    } cases[] = {
        {{ParseCode::ExpectedFaces, 3, {}, 0}, "column 3: a die needs a number of faces after 'd'"},
        {{ParseCode::TooManyDice, 6, {}, notation::kMaxDice},
         "column 6: an expression has at most 100 dice"},
        {{ParseCode::FaceOutOfRange, 3, {}, notation::kFaceLimit},
         "column 3: a face lies within -1,000,000 and 1,000,000"},
        {{ParseCode::TooLong, 1001, {}, 1000},
         "column 1001: an expression has at most 1,000 characters"},
        {{ParseCode::ExpectedOperand, 5, "x", 0},
         "column 5: expected a number, a die or '(', not 'x'"},
        // Characters that cannot be read as they are stand as their escapes.
        {{ParseCode::UnknownModifier, 4, "\n", 0},
         "column 4: '\\n' is not a modifier of these dice"},
        {{ParseCode::UnknownModifier, 4, "\x01", 0},
         "column 4: '\\x01' is not a modifier of these dice"},
        {{ParseCode::UnknownModifier, 4, "\xff", 0},
         "column 4: '\\xff' is not a modifier of these dice"},
        {{ParseCode::UnknownModifier, 4, "\xc3\xa9", 0},
         "column 4: '\xc3\xa9' is not a modifier of these dice"},
        {{ParseCode::NotNotation, 4, "\xf0\x9f\x8e\xb2", 0},
         "column 4: '\xf0\x9f\x8e\xb2' is not part of the notation"},
        {{ParseCode::NotNotation, 4, "\n", 0}, "column 4: '\\n' is not part of the notation"},
        {{ParseCode::KeepCountSigned, 5, {}, 0}, "column 5: a keep count is a positive number"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::ParseErrorText(c.error).toStdString(), c.text);
}

// The grammar --help prints names every modifier the parser reads and the limits it enforces,
// in both faces.
TEST_F(NotationWordsTest, TheGrammarInShortNamesEveryModifierAndTheLimits) {
    for (const bool english : {false, true}) {
        if (english) English();
        const QString help = ui::NotationHelp();
        for (const notation::ModifierInfo& info : notation::Modifiers()) {
            if (info.symbol.empty()) continue;
            EXPECT_TRUE(help.contains(QString::fromStdString(std::string(info.symbol))))
                << std::string(info.symbol) << (english ? " in English" : " in Japanese");
        }
        for (const char* limit : {" 100 ", "-1,000,000", "1,000 "}) {
            EXPECT_TRUE(help.contains(QLatin1String(limit))) << limit;
        }
        EXPECT_FALSE(help.contains(QRegularExpression(QStringLiteral("%\\d"))));
    }
    EXPECT_TRUE(ui::NotationHelp().startsWith(
        QStringLiteral("Dice notation (spaces may stand between the pieces):\n  NdM   ")));
}

TEST_F(NotationWordsTest, EveryMarkOfADieHasItsWordsInBothFaces) {
    const notation::DieMark marks[] = {notation::DieMark::Rerolled, notation::DieMark::Exploded,
                                       notation::DieMark::Added, notation::DieMark::Dropped,
                                       notation::DieMark::Success};
    std::vector<QString> japanese;
    for (const notation::DieMark mark : marks) japanese.push_back(ui::MarkWord(mark));
    English();
    for (std::size_t i = 0; i < std::size(marks); ++i) {
        EXPECT_FALSE(japanese[i].isEmpty()) << i;
        EXPECT_NE(ui::MarkWord(marks[i]), japanese[i]) << i << " has no English";
    }
    EXPECT_TRUE(ui::MarkWord(notation::DieMark::None).isEmpty());
}

}  // namespace
}  // namespace velmora::test
