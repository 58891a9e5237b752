// SPDX-License-Identifier: MIT
#include "ui/words/language.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QTranslator>
#include <memory>

#include "case_names.h"
#include "files/presets_store.h"
#include "gui_fixture.h"
#include "main_window_parts.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/result_line.h"
#include "ui/windows/frmCustum.h"
#include "ui/windows/frmDice.h"
#include "ui/windows/frmHistory.h"
#include "ui/windows/frmPresets.h"
#include "ui/windows/frmSaveFile.h"
#include "ui/windows/frmSelectFile.h"
#include "ui/windows/frmSelectIcon.h"
#include "ui/windows/frmVer.h"

namespace velmora::test {
namespace {

// The windows are English only where the user puts English before Japanese; the command line is
// Japanese only where the user puts Japanese before English.
TEST(Language, EachPartFallsBackToItsOwnFaceWhereNeitherLanguageIsNamed) {
    const struct {
        QStringList languages;
        bool windows;
        bool commandLine;
    } cases[] = {
        {{"en"}, true, true},
        {{"en-US", "ja-JP"}, true, true},
        {{"en_GB.UTF-8"}, true, true},
        {{"de-DE", "en-GB", "ja"}, true, true},
        {{"ja-JP", "en-US"}, false, false},
        {{"ja"}, false, false},
        {{"de-DE", "ja_JP.UTF-8", "en"}, false, false},
        {{"C"}, false, true},
        {{"POSIX"}, false, true},
        {{"de-DE"}, false, true},
        {{"eng"}, false, true},  // another language's code, not English
        {{}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages.join(QLatin1Char(':')).toStdString());
        EXPECT_EQ(ui::PrefersEnglish(c.languages), c.windows);
        EXPECT_EQ(ui::PrefersEnglish(c.languages, ui::Otherwise::English), c.commandLine);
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
    // Messages keep their line break.
    EXPECT_EQ(QCoreApplication::translate(
                  "Messages", "セーブされませんでした。\r\nﾌｧｲﾙ名等を確認してください。"),
              QStringLiteral("Not saved.\r\nCheck the file name."));
    // A screen reader's words: Japanese sources, English in the translation.
    EXPECT_EQ(QCoreApplication::translate("Accessibility", "ロック", "a die's state"),
              QStringLiteral("locked"));
    EXPECT_EQ(QCoreApplication::translate("Accessibility", "ロック解除"), QStringLiteral("Unlock"));
    EXPECT_EQ(QCoreApplication::translate("Fairness", "出目の %1 % より上").arg(65),
              QStringLiteral("higher than 65 % of rolls"));
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(QCoreApplication::translate("Controls", "セット"), QStringLiteral("セット"));
}

TEST(Language, AnEnglishCaptionThatDoesNotFitIsCutAndGivenWholeAsItsTooltip) {
    const char* caption = "ﾀﾞﾌﾞﾙｸﾘｯｸでｱｲｺﾝ変更";
    const QString english = QStringLiteral("Double-click to edit");
    QWidget window;
    const QFont font = window.font();
    const auto make = [&](int width) {
        return static_cast<QLabel*>(ui::detail::MakeControl(
            ui::ControlKind::Label, "Label1", caption, &window, QRect(0, 0, width, 20), font));
    };
    // The program's own caption is never cut, however narrow its place.
    QLabel* japanese = make(10);
    EXPECT_EQ(japanese->text(), QString::fromUtf8(caption));
    EXPECT_TRUE(japanese->toolTip().isEmpty());

    QTranslator translation;
    ASSERT_TRUE(translation.load(QStringLiteral(VELMORA_ENGLISH_QM)));
    QCoreApplication::installTranslator(&translation);
    const int whole = QFontMetrics(font).horizontalAdvance(english);
    QLabel* fits = make(whole + 4);
    EXPECT_EQ(fits->text(), english);
    EXPECT_TRUE(fits->toolTip().isEmpty());
    QLabel* cut = make(whole / 2);
    EXPECT_TRUE(cut->text().endsWith(QChar(0x2026))) << cut->text().toStdString();
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(cut->text()), whole / 2);
    EXPECT_EQ(cut->toolTip(), english);
    EXPECT_EQ(cut->accessibleName(), english);
    QCoreApplication::removeTranslator(&translation);
}

// Every window in English: each caption either fits its control or is cut with an ellipsis and
// carries the whole text as its tooltip.
class EnglishWindowsTest : public GuiFixture {};

TEST_F(EnglishWindowsTest, NoCaptionIsCutWithoutItsTooltip) {
    QTranslator translation;
    ASSERT_TRUE(translation.load(QStringLiteral(VELMORA_ENGLISH_QM)));
    QCoreApplication::installTranslator(&translation);
    ui::frmDice& main = OpenMain();
    EXPECT_EQ(main.findChild<QPushButton*>(QStringLiteral("cmdStop"))->text(),
              QStringLiteral("Roll"));
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.emplace_back(std::make_unique<ui::frmCustum>(ctx_, &main));
    windows.emplace_back(std::make_unique<ui::frmSaveFile>(ctx_, &main));
    windows.emplace_back(std::make_unique<ui::frmSelectFile>(ctx_, &main));
    windows.emplace_back(std::make_unique<ui::frmSelectIcon>(ctx_, &main, nullptr));
    windows.emplace_back(std::make_unique<ui::frmVer>(ctx_, &main));
    files::PresetsStore presets(ctx_.folder);
    windows.emplace_back(std::make_unique<ui::frmPresets>(ctx_, &main, presets));
    for (const std::unique_ptr<QWidget>& window : windows) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            QString text;
            int room = w->width();
            const QStyle* style = w->style();
            if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && !label->wordWrap()) {
                text = label->text();
            } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
                text = check->text();
                room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
            } else if (auto* option = qobject_cast<QRadioButton*>(w)) {
                text = option->text();
                room -= style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w);
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                text = button->text();
            } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
                text = frame->title();
            }
            if (text.isEmpty()) continue;
            SCOPED_TRACE(window->objectName().toStdString() + " " + w->objectName().toStdString());
            const bool fits = QFontMetrics(w->font()).horizontalAdvance(text) <= room;
            const bool cut = text.endsWith(QChar(0x2026)) && !w->toolTip().isEmpty();
            EXPECT_TRUE(fits || cut) << text.toStdString();
        }
    }
    windows.clear();
    QCoreApplication::removeTranslator(&translation);
}

// Each face speaks one language: every text a window shows, its menus hold or a screen reader
// reads, with an expression rolled, a die locked, an error shown and History open.
struct Face {
    const char* name;
    bool english;
};

class OneLanguageTest : public GuiFixture, public ::testing::WithParamInterface<Face> {
  protected:
    // Each face's translations as the windows install them: Qt's own Japanese, or the English.
    void SetUp() override {
        if (!GetParam().english) {
            ASSERT_TRUE(ui::LoadQtJapanese(translation_)) << "Qt's own Japanese is installed";
        } else {
            ASSERT_TRUE(translation_.load(QStringLiteral(VELMORA_ENGLISH_QM)));
        }
        QCoreApplication::installTranslator(&translation_);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&translation_); }

    // Every text of window and of what it holds, named by where it stands.
    void Gather(const QString& where, QWidget* window) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* w : widgets) {
            const QString at = where + QLatin1Char('/') + w->objectName();
            if (w->isWindow()) Add(at, w->windowTitle());
            Add(at, w->toolTip());
            Add(at, w->accessibleName());
            Add(at, w->accessibleDescription());
            if (auto* label = qobject_cast<QLabel*>(w)) Add(at, label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(w)) Add(at, button->text());
            if (auto* frame = qobject_cast<QGroupBox*>(w)) Add(at, frame->title());
            if (auto* box = qobject_cast<QLineEdit*>(w)) Add(at, box->placeholderText());
            for (QAction* action : w->actions())
                Add(at + QLatin1Char('/') + action->objectName(), action->text());
        }
        Read(where, QAccessible::queryAccessibleInterface(window));
    }
    // What a screen reader reads, down the accessible tree; file names listed are no texts.
    void Read(const QString& where, QAccessibleInterface* iface, int depth = 0) {
        if (iface == nullptr || depth > 6) return;
        const QString at = where + QStringLiteral("/accessible:") +
                           (iface->object() != nullptr ? iface->object()->objectName() : QString());
        Add(at, iface->text(QAccessible::Name));
        Add(at, iface->text(QAccessible::Description));
        if (iface->object() != nullptr &&
            iface->object()->objectName() == QLatin1String("lstFile")) {
            return;
        }
        for (int i = 0; i < iface->childCount(); ++i) Read(where, iface->child(i), depth + 1);
    }
    void Add(const QString& where, const QString& text) {
        if (!text.isEmpty()) texts_.emplace_back(where, text);
    }
    // The texts of the other face's language.
    QStringList Strays() const {
        static const QRegularExpression japanese(
            QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
        // The windows' own Latin captions, the same in both faces.
        static const QStringList own{"Dice", "Load", "Save",   "Edit",       "Ver",
                                     "Ver.", "OK",   "Cansel", "by.Tavoric", "Velmora"};
        QStringList strays;
        QStringList seen;
        for (const auto& [where, text] : texts_) {
            const bool stray =
                GetParam().english
                    ? text.contains(japanese)
                    : text.contains(word) && !text.contains(japanese) && !own.contains(text);
            if (stray && !seen.contains(text)) strays << where + QStringLiteral(": ") + text;
            seen << text;
        }
        return strays;
    }
    // The board's menu by its key, then keys in it; the menu open at the end is gathered.
    void GatherMenu(const QString& where, const QList<Qt::Key>& keys) {
        QTest::keyClick(BoardOf(Main()), Qt::Key_Menu);
        for (const Qt::Key key : keys) {
            QMenu* menu = OpenMenu();
            ASSERT_NE(menu, nullptr);
            QTest::keyClick(menu, key);
        }
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        Gather(where, menu);
        while (QMenu* open = OpenMenu()) open->close();
    }

    QTranslator translation_;
    std::vector<std::pair<QString, QString>> texts_;
};

TEST_P(OneLanguageTest, EveryTextShownOrReadIsOfTheFacesLanguage) {
    ui::frmDice& main = OpenMain();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    Gather(QStringLiteral("main"), &main);
    GatherMenu(QStringLiteral("board menu"), {});
    GatherMenu(QStringLiteral("presets"),
               {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right});

    // An error at the notation line, then an expression rolled with a die locked.
    QTest::keyClick(BoardOf(main), Qt::Key_L, Qt::ControlModifier);
    QWidget* line = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(line), nullptr);
    QTest::keyClicks(line, QStringLiteral("4d6kh3+"));
    QTest::keyClick(line, Qt::Key_Return);
    Gather(QStringLiteral("error"), &main);
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(WaitForStop());
    auto* result = main.findChild<ui::ResultLine*>(QStringLiteral("resultLine"));
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(SpinUntil([&] { return result->OddsText().contains(QLatin1Char('%')); }, 10000));
    Gather(QStringLiteral("rolled"), &main);

    // History with its rows, chart and row menu.
    QTest::keyClick(BoardOf(main), Qt::Key_Menu);
    QTest::keyClick(OpenMenu(), Qt::Key_Return);
    ui::frmHistory* history = HistoryWindowOf(main);
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(SpinUntil([&] { return history->isVisible(); }));
    Gather(QStringLiteral("history"), history);

    // A die locked: the odds given it, on the result line and in History.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    BoardOf(main)->setFocus();
    QTest::keyClick(BoardOf(main), Qt::Key_Return);
    ASSERT_TRUE(SpinUntil([&] { return result->OddsText().contains(QLatin1Char('%')); }, 10000));
    Gather(QStringLiteral("locked"), &main);
    Gather(QStringLiteral("locked history"), history);

    // The dialogs of the menu bar and the presets.
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.emplace_back(std::make_unique<ui::frmCustum>(ctx_, &main));
    dialogs.emplace_back(std::make_unique<ui::frmSaveFile>(ctx_, &main));
    dialogs.emplace_back(std::make_unique<ui::frmSelectFile>(ctx_, &main));
    dialogs.emplace_back(std::make_unique<ui::frmSelectIcon>(ctx_, &main, nullptr));
    dialogs.emplace_back(std::make_unique<ui::frmVer>(ctx_, &main));
    files::PresetsStore presets(ctx_.folder);
    dialogs.emplace_back(std::make_unique<ui::frmPresets>(ctx_, &main, presets));
    // A question as the file routines ask it: its buttons are Qt's own words.
    dialogs.emplace_back(std::make_unique<QMessageBox>(
        QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel, &main));
    dialogs.back()->setObjectName(QStringLiteral("question"));
    for (const std::unique_ptr<QWidget>& dialog : dialogs) {
        Gather(dialog->objectName(), dialog.get());
    }
    dialogs.clear();

    ASSERT_GT(texts_.size(), 100u) << "the texts were gathered";
    const QStringList strays = Strays();
    EXPECT_TRUE(strays.isEmpty()) << strays.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faces, OneLanguageTest,
                         ::testing::Values(Face{"Japanese", false}, Face{"English", true}),
                         [](const ::testing::TestParamInfo<Face>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velmora::test
