// SPDX-License-Identifier: MIT
#include "ui/desktop/language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

namespace velmora::test {
namespace {

TEST(Language, EnglishOnlyWhereTheUserPutsItBeforeJapanese) {
    const struct {
        QStringList languages;
        bool english;
    } cases[] = {
        {{"en"}, true},
        {{"en-US", "ja-JP"}, true},
        {{"en_GB.UTF-8"}, true},
        {{"de-DE", "en-GB", "ja"}, true},
        {{"ja-JP", "en-US"}, false},
        {{"ja"}, false},
        {{"C"}, false},
        {{"POSIX"}, false},
        {{"de-DE"}, false},
        {{"eng"}, false},  // another language's code, not English
        {{}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::PrefersEnglish(c.languages), c.english)
            << c.languages.join(QLatin1Char(':')).toStdString();
    }
}

TEST(Language, TheEnglishTranslationGivesEnglishCaptionsAndWithoutItTheJapaneseStay) {
    EXPECT_EQ(QCoreApplication::translate("velmora::ui::frmDice", "振る"), QStringLiteral("振る"));
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(VELMORA_ENGLISH_QM)));
    QCoreApplication::installTranslator(&english);
    EXPECT_EQ(QCoreApplication::translate("velmora::ui::frmDice", "振る"), QStringLiteral("Roll"));
    EXPECT_EQ(QCoreApplication::translate("Controls", "セット"), QStringLiteral("Set"));
    EXPECT_EQ(QCoreApplication::translate("Controls", "最小値（0～20）"),
              QStringLiteral("Lowest (0-20)"));
    // A screen reader's words: Japanese sources, English in the translation.
    EXPECT_EQ(QCoreApplication::translate("Accessibility", ", ロック"), QStringLiteral(", locked"));
    EXPECT_EQ(QCoreApplication::translate("Accessibility", "ロック解除"), QStringLiteral("Unlock"));
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(QCoreApplication::translate("Controls", "セット"), QStringLiteral("セット"));
}

}  // namespace
}  // namespace velmora::test
