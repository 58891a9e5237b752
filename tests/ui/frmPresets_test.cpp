// SPDX-License-Identifier: MIT
// The presets window, opened from the board's menu and from "Save as preset…" and driven by mouse
// and keys over a real presets file: what it asks before it deletes or replaces, what it says
// when it cannot, and the keys it leaves alone.

#include "ui/windows/frmPresets.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <functional>

#include "core/notation.h"
#include "file_dialog_support.h"
#include "files/presets_store.h"
#include "files/problems.h"
#include "gui_fixture.h"
#include "main_window_parts.h"
#include "modal_driver.h"
#include "ui/widgets/notation_bar.h"
#include "ui/windows/frmDice.h"
#include "ui/words/notation_words.h"

namespace velmora::test {
namespace {

using ui::frmPresets;

const QString kNotSaved = QStringLiteral("tell:プリセットを保存できませんでした。\r\n");
const QString kNotRenamed = QStringLiteral("tell:プリセットの名前を変えられませんでした。\r\n");
const QString kAskReplace = QStringLiteral("ask:同じ名前のプリセットがあります。置き換えますか？");
QString AskDelete(const QString& name) {
    return QStringLiteral("ask:プリセット「%1」を削除しますか？").arg(name);
}

class PresetsWindowTest : public GuiFixture {
  protected:
    void SetUp() override {
        OpenMain();
        ASSERT_TRUE(Activate());
    }
    // The main window active, as it is again a moment after a dialog over it has closed.
    bool Activate() {
        Main().activateWindow();
        return QTest::qWaitForWindowActive(&Main());
    }

    // "プリセットの管理…", reached by keys: the board's menu, down to Presets, into it, and up
    // from its first entry round to the manager.
    bool OpenManager(const std::function<void(frmPresets&)>& inside) {
        if (!Activate()) return false;
        return WhileModal<frmPresets>(
            [&] {
                QTest::keyClick(BoardOf(Main()), Qt::Key_Menu);
                for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right,
                                          Qt::Key_Up, Qt::Key_Return}) {
                    QWidget* menu = QApplication::activePopupWidget();
                    if (menu == nullptr) return;
                    QTest::keyClick(menu, key);
                }
            },
            inside);
    }
    // The notation line with text typed, then Tab to "Save as preset…" and Return on it.
    bool OpenToSave(const QString& text, const std::function<void(frmPresets&)>& inside) {
        if (!Activate()) return false;
        QTest::keyClick(BoardOf(Main()), Qt::Key_L, Qt::ControlModifier);
        QLineEdit* line = Bar()->Line();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Tab);
        if (QApplication::focusWidget() != Bar()->findChild<QWidget*>("cmdSavePreset")) {
            ADD_FAILURE() << "Tab from the line does not reach Save as preset…";
            return false;
        }
        return WhileModal<frmPresets>(
            [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, inside);
    }

    ui::NotationBar* Bar() { return Main().findChild<ui::NotationBar*>("notationBar"); }
    static QListWidget& List(frmPresets& w) {
        return *w.findChild<QListWidget*>(QStringLiteral("lstPresets"));
    }
    static QLineEdit* Box(frmPresets& w, const char* name) {
        return w.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    static QString Problem(frmPresets& w) {
        return w.findChild<QLabel*>(QStringLiteral("lblProblem"))->text();
    }
    static void ClickRow(QListWidget& list, int row) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(row)).center());
    }
    // The presets file's entries, past its comment lines.
    QByteArray Entries() const {
        QFile file(Root() + QStringLiteral("/presets.txt"));
        if (!file.open(QIODevice::ReadOnly)) return "(missing)";
        QByteArray entries;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            if (!line.startsWith('#')) entries += line;
        }
        return entries;
    }
    void Store(const QByteArray& entries) { WriteBytes(QStringLiteral("presets.txt"), entries); }
};

// The presets of a first use, named in the face's language.
const QByteArray kShipped =
    "有利\t2d20kh1\n不利\t2d20kl1\n能力値\t4d6kh3\nファッジ\t4dF\nパーセンタイル\td%\n";
// Presets of Latin names, which have cases to fold.
const QByteArray kLatin =
    "Advantage\t2d20kh1\nDisadvantage\t2d20kl1\nAbility score\t4d6kh3\nFudge\t4dF\n"
    "Percentile\td%\n";

TEST_F(PresetsWindowTest, WindowAndControlsStandWhereTheTableSays) {
    ASSERT_TRUE(OpenManager([&](frmPresets& w) {
        ExpectFileDialogTable(w, Main(), QStringLiteral("プリセット"), 5520, 4320,
                              {
                                  {"fraPresets", "プリセット一覧", 90, 90, 5340, 2235, nullptr},
                                  {"lstPresets", "", 120, 300, 5100, 1680, "fraPresets"},
                                  {"lblName", "", 120, 2490, 960, 255, nullptr},
                                  {"txtName", "", 1140, 2460, 4260, 300, nullptr},
                                  {"lblExpression", "", 120, 2880, 960, 255, nullptr},
                                  {"txtExpression", "", 1140, 2850, 4260, 300, nullptr},
                                  {"lblProblem", "", 120, 3240, 5280, 420, nullptr},
                                  {"cmdSave", "保存", 120, 3780, 1215, 405, nullptr},
                                  {"cmdRename", "名前変更", 1470, 3780, 1215, 405, nullptr},
                                  {"cmdDelete", "削除", 2820, 3780, 1215, 405, nullptr},
                                  {"cmdClose", "閉じる", 4185, 3780, 1215, 405, nullptr},
                              },
                              9.0);
        // In the file's order, as the menu has them, none chosen; read by the frame's caption.
        EXPECT_EQ(Items(List(w)),
                  (QStringList{"有利 — 2d20kh1", "不利 — 2d20kl1", "能力値 — 4d6kh3",
                               "ファッジ — 4dF", "パーセンタイル — d%"}));
        EXPECT_EQ(SelectedTexts(List(w)), QStringList());
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&List(w));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("プリセット一覧"));
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblName"))->buddy(), Box(w, "txtName"));

        // The focus starts in the list and tabs along the rows; Rename and Delete wait for a
        // preset to be chosen.
        EXPECT_EQ(QApplication::focusWidget(), &List(w));
        EXPECT_FALSE(Button(w, "cmdRename")->isEnabled());
        EXPECT_FALSE(Button(w, "cmdDelete")->isEnabled());
        QStringList order;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(order, (QStringList{"txtName", "txtExpression", "cmdSave", "cmdClose"}));
    }));
}

// As the program's other dialogs: Escape closes nothing, and while managing Return presses no
// button; opened to save, Return saves.
TEST_F(PresetsWindowTest, EscapeClosesNothingAndOnlyASaveTakesReturn) {
    ASSERT_TRUE(OpenManager([&](frmPresets& w) {
        ClickRow(List(w), 1);
        for (QWidget* at : std::initializer_list<QWidget*>{&List(w), Box(w, "txtName"),
                                                           Button(w, "cmdDelete"), &w}) {
            QTest::keyClick(at, Qt::Key_Escape);
            QTest::keyClick(at, Qt::Key_Return);
            QTest::keyClick(at, Qt::Key_Enter);
        }
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(Button(w, "cmdSave")->isDefault());
    }));
    EXPECT_TRUE(feedback_.calls.isEmpty()) << "nothing asked, nothing saved or deleted";
    EXPECT_EQ(Entries(), kShipped);
    EXPECT_EQ(quits_, 0) << "an Escape in the window is not the main window's";

    int result = -1;
    bool saved = false;
    ASSERT_TRUE(OpenToSave(QStringLiteral("3d6 + 1"), [&](frmPresets& w) {
        EXPECT_TRUE(Button(w, "cmdSave")->isDefault());
        for (const char* other : {"cmdRename", "cmdDelete", "cmdClose"}) {
            EXPECT_FALSE(Button(w, other)->autoDefault()) << other;
        }
        QTest::keyClick(Box(w, "txtName"), Qt::Key_Escape);
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(Box(w, "txtExpression")->text(), QStringLiteral("3d6 + 1"));
        EXPECT_EQ(Box(w, "txtName")->selectedText(), QStringLiteral("3d6 + 1"))
            << "the expression names itself, ready to be typed over";
        QTest::keyClicks(Box(w, "txtName"), QStringLiteral("Mine"));
        QTest::keyClick(Box(w, "txtName"), Qt::Key_Return);
        saved = !w.isVisible();
        result = w.result();
    }));
    EXPECT_TRUE(saved) << "closed once saved";
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(Entries(), kShipped + "Mine\t3d6 + 1\n");
}

// A bad expression says why in the notation's own words, as the line does, and is not saved.
TEST_F(PresetsWindowTest, ABadExpressionSaysWhyInWordsAndIsNotSaved) {
    const QString words = ui::ParseErrorText(notation::Parse("3d").error);
    ASSERT_FALSE(words.isEmpty());
    ASSERT_TRUE(OpenToSave(QStringLiteral("3d"), [&](frmPresets& w) {
        EXPECT_EQ(Problem(w), words);
        TypeInto(Box(w, "txtName"), QStringLiteral("Broken"));
        QTest::mouseClick(Button(w, "cmdSave"), Qt::LeftButton);
        EXPECT_EQ(feedback_.calls, QStringList{kNotSaved + words});
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), Box(w, "txtExpression"));
        QTest::keyClicks(Box(w, "txtExpression"), QStringLiteral("6"));
        EXPECT_EQ(Problem(w), QString()) << "3d6 is an expression";
    }));
    EXPECT_EQ(Entries(), kShipped) << "the shipped presets, and nothing saved";
}

TEST_F(PresetsWindowTest, SavingOverAnExistingNameAsksFirstWhateverItsLetters) {
    const struct {
        const char* name;
        QList<bool> answers;
        QStringList asked;
        QByteArray after;
    } cases[] = {
        {"Advantage", {false}, {kAskReplace}, kLatin},
        {"ADVANTAGE",
         {true},
         {kAskReplace},
         "ADVANTAGE\t5d6\nDisadvantage\t2d20kl1\nAbility score\t4d6kh3\nFudge\t4dF\n"
         "Percentile\td%\n"},
        {"Another", {}, {}, kLatin + "Another\t5d6\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(kLatin);
        feedback_.calls.clear();
        feedback_.answers = c.answers;
        ASSERT_TRUE(OpenManager([&](frmPresets& w) {
            TypeInto(Box(w, "txtName"), QString::fromLatin1(c.name));
            TypeInto(Box(w, "txtExpression"), QStringLiteral("5d6"));
            QTest::mouseClick(Button(w, "cmdSave"), Qt::LeftButton);
            EXPECT_TRUE(w.isVisible()) << "managing, the window stays";
        }));
        EXPECT_EQ(feedback_.calls, c.asked);
        EXPECT_EQ(Entries(), c.after);
    }
}

TEST_F(PresetsWindowTest, DeleteAsksWithCancelKeepingThePreset) {
    feedback_.answers = {false, true};
    ASSERT_TRUE(OpenManager([&](frmPresets& w) {
        ClickRow(List(w), 3);
        EXPECT_EQ(Box(w, "txtName")->text(), QStringLiteral("ファッジ"));
        QTest::mouseClick(Button(w, "cmdDelete"), Qt::LeftButton);
        EXPECT_EQ(feedback_.calls, QStringList{AskDelete(QStringLiteral("ファッジ"))});
        EXPECT_EQ(List(w).count(), 5) << "Cancel keeps it";

        QTest::mouseClick(Button(w, "cmdDelete"), Qt::LeftButton);
        EXPECT_EQ(feedback_.calls, (QStringList{AskDelete(QStringLiteral("ファッジ")),
                                                AskDelete(QStringLiteral("ファッジ"))}));
        ASSERT_EQ(List(w).count(), 4);
        EXPECT_EQ(List(w).currentItem()->text(), QStringLiteral("パーセンタイル — d%"))
            << "the one after it is chosen";
        EXPECT_EQ(Box(w, "txtName")->text(), QStringLiteral("パーセンタイル"));

        // The last one gone, the new last is chosen.
        QTest::mouseClick(Button(w, "cmdDelete"), Qt::LeftButton);
        EXPECT_EQ(List(w).currentItem()->text(), QStringLiteral("能力値 — 4d6kh3"));
    }));
    EXPECT_EQ(Entries(), QByteArray("有利\t2d20kh1\n不利\t2d20kl1\n能力値\t4d6kh3\n"));
}

// Another running copy changes the file under the open window, where the player has chosen
// "Ability score" and typed a new expression: the choice stays with that name wherever it went,
// or, the preset gone, nothing is chosen and the boxes keep the typing; never another preset.
TEST_F(PresetsWindowTest, AnotherCopysChangeNeverMovesTheChoiceToAnotherPreset) {
    const struct {
        const char* what;
        std::function<std::error_code(files::PresetsStore&)> change;
        QString chosen;  // the row chosen afterwards, or none
    } cases[] = {
        {"deletes it",
         [](files::PresetsStore& s) { return s.Remove(QStringLiteral("Ability score")); },
         {}},
        {"renames it",
         [](files::PresetsStore& s) {
             return s.Rename(QStringLiteral("Ability score"), QStringLiteral("Stats"));
         },
         {}},
        {"deletes one above it",
         [](files::PresetsStore& s) { return s.Remove(QStringLiteral("Advantage")); },
         QStringLiteral("Ability score — 4d6kh3")},
        {"adds one",
         [](files::PresetsStore& s) {
             return s.Save({QStringLiteral("Zeta"), QStringLiteral("1d2")});
         },
         QStringLiteral("Ability score — 4d6kh3")},
        {"saves it anew",
         [](files::PresetsStore& s) {
             return s.Save({QStringLiteral("ability score"), QStringLiteral("2d6")});
         },
         QStringLiteral("ability score — 2d6")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store(kLatin);
        feedback_.calls.clear();
        feedback_.answers = {false};
        ASSERT_TRUE(OpenManager([&](frmPresets& w) {
            ClickRow(List(w), 2);
            ASSERT_EQ(Box(w, "txtName")->text(), QStringLiteral("Ability score"));
            TypeInto(Box(w, "txtExpression"), QStringLiteral("4d6kh3+1"));
            files::PresetsStore other(ctx_.folder);
            ASSERT_FALSE(c.change(other));
            QStringList rows;
            for (const files::Preset& p : other.Current().presets) {
                rows << p.name + QStringLiteral(" — ") + p.expression;
            }
            // A wait on the list as it stands: QTRY_* would end the lambda silently.
            ASSERT_TRUE(QTest::qWaitFor([&] { return Items(List(w)) == rows; }))
                << Items(List(w)).join(u'|').toStdString();
            EXPECT_EQ(SelectedTexts(List(w)),
                      c.chosen.isEmpty() ? QStringList() : QStringList{c.chosen});
            EXPECT_EQ(Box(w, "txtName")->text(), QStringLiteral("Ability score"));
            EXPECT_EQ(Box(w, "txtExpression")->text(), QStringLiteral("4d6kh3+1"));
            EXPECT_EQ(Button(w, "cmdDelete")->isEnabled(), !c.chosen.isEmpty());
            QTest::mouseClick(Button(w, "cmdDelete"), Qt::LeftButton);
        }));
        // Delete asks of the preset still chosen by name, and of no other.
        const QString name = c.chosen.section(QStringLiteral(" — "), 0, 0);
        EXPECT_EQ(feedback_.calls, name.isEmpty() ? QStringList() : QStringList{AskDelete(name)});
    }
}

// While Delete asks, another copy deletes the preset asked about: OK deletes that one, which is
// gone already, and nothing else.
TEST_F(PresetsWindowTest, DeleteRemovesThePresetItNamedWhateverChangedMeanwhile) {
    Store(kLatin);
    files::PresetsStore other(ctx_.folder);
    ASSERT_TRUE(OpenManager([&](frmPresets& w) {
        ClickRow(List(w), 2);
        feedback_.whileAsking = [&] {
            ASSERT_FALSE(other.Remove(QStringLiteral("Ability score")));
            EXPECT_TRUE(QTest::qWaitFor([&] { return List(w).count() == 4; }))
                << "the window did not follow the file";
        };
        QTest::mouseClick(Button(w, "cmdDelete"), Qt::LeftButton);
        feedback_.whileAsking = nullptr;
        EXPECT_EQ(SelectedTexts(List(w)), QStringList());
    }));
    EXPECT_EQ(feedback_.calls, QStringList{AskDelete(QStringLiteral("Ability score"))});
    EXPECT_EQ(Entries(), QByteArray("Advantage\t2d20kh1\nDisadvantage\t2d20kl1\nFudge\t4dF\n"
                                    "Percentile\td%\n"));
}

// A rename onto another preset's name, in any letters, or onto a name no preset may have, says
// why it cannot; a good one renames in place.
// A change made in the window fills its list once: the menu it tells of the change does not
// hand it back.
TEST_F(PresetsWindowTest, AChangeMadeInTheWindowFillsItsListOnce) {
    feedback_.answers = {true};
    const struct {
        const char* button;
        QString name;  // typed into the name box first
    } cases[] = {
        {"cmdSave", QStringLiteral("Worse odds")},
        {"cmdRename", QStringLiteral("Better odds")},
        {"cmdDelete", QString()},
    };
    Store(kLatin);
    ASSERT_TRUE(OpenManager([&](frmPresets& w) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.button);
            ClickRow(List(w), 1);
            if (!c.name.isEmpty()) TypeInto(Box(w, "txtName"), c.name);
            QSignalSpy filled(List(w).model(), &QAbstractItemModel::modelReset);
            QTest::mouseClick(Button(w, c.button), Qt::LeftButton);
            EXPECT_EQ(filled.count(), 1);
        }
    }));
}

TEST_F(PresetsWindowTest, ARenameThatCannotBeSaysWhy) {
    const struct {
        const char* what;
        QString name;
        QStringList told;
        QByteArray after;
    } cases[] = {
        {"another's name",
         QStringLiteral("advantage"),
         {kNotRenamed + files::ReasonOf(files::Problem::PresetNameTaken)},
         kLatin},
        {"101 characters",
         QString(101, u'x'),
         {kNotRenamed + files::ReasonOf(files::Problem::PresetNameTooLong)},
         kLatin},
        {"nothing",
         QStringLiteral("   "),
         {kNotRenamed + files::ReasonOf(files::Problem::PresetNameEmpty)},
         kLatin},
        {"a good one",
         QStringLiteral("  Worse odds "),
         {},
         "Advantage\t2d20kh1\nWorse odds\t2d20kl1\nAbility score\t4d6kh3\nFudge\t4dF\n"
         "Percentile\td%\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store(kLatin);
        feedback_.calls.clear();
        ASSERT_TRUE(OpenManager([&](frmPresets& w) {
            ClickRow(List(w), 1);
            TypeInto(Box(w, "txtName"), c.name);
            QTest::mouseClick(Button(w, "cmdRename"), Qt::LeftButton);
            EXPECT_EQ(List(w).currentRow(), 1) << "the preset stays chosen";
            EXPECT_EQ(feedback_.calls, c.told);
        }));
        EXPECT_EQ(Entries(), c.after);
    }
}

TEST_F(PresetsWindowTest, DeletingEveryPresetLeavesAnEmptyFileAndADisabledManager) {
    Store("Only\t1d4\n");
    ASSERT_TRUE(OpenManager([&](frmPresets& w) {
        ASSERT_EQ(List(w).count(), 1);
        ClickRow(List(w), 0);
        QTest::mouseClick(Button(w, "cmdDelete"), Qt::LeftButton);
        EXPECT_EQ(List(w).count(), 0);
        EXPECT_FALSE(Button(w, "cmdDelete")->isEnabled()) << "nothing left to delete";
        EXPECT_FALSE(Button(w, "cmdRename")->isEnabled()) << "nothing left to rename";
        QTest::mouseClick(Button(w, "cmdClose"), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(Entries(), QByteArray()) << "kept empty, not given the shipped ones again";
    QTest::keyClick(BoardOf(Main()), Qt::Key_Menu);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) {
        QTest::keyClick(QApplication::activePopupWidget(), key);
    }
    auto* presets = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(presets, nullptr);
    ASSERT_EQ(presets->actions().size(), 1);
    EXPECT_EQ(presets->actions()[0]->text(), QStringLiteral("プリセットの管理…"));
    EXPECT_FALSE(presets->actions()[0]->isEnabled());
    presets->close();
}

// The English face: the window, its controls, its questions and the reasons it gives.
TEST_F(PresetsWindowTest, TheEnglishFaceSpeaksEnglishDownToTheReason) {
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(VELMORA_ENGLISH_QM)));
    QCoreApplication::installTranslator(&english);
    ASSERT_TRUE(OpenManager([&](frmPresets& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Presets"));
        EXPECT_EQ(Items(List(w)),
                  (QStringList{"Advantage — 2d20kh1", "Disadvantage — 2d20kl1",
                               "Ability score — 4d6kh3", "Fudge — 4dF", "Percentile — d%"}))
            << "the presets of a first use named in English";
        QStringList captions;
        for (const char* name : {"cmdSave", "cmdRename", "cmdDelete", "cmdClose"}) {
            captions << Button(w, name)->text();
        }
        EXPECT_EQ(captions, (QStringList{"Save", "Rename", "Delete", "Close"}));
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblExpression"))->text(),
                  QStringLiteral("Expression"));
        ClickRow(List(w), 1);
        TypeInto(Box(w, "txtName"), QStringLiteral("Advantage"));
        QTest::mouseClick(Button(w, "cmdRename"), Qt::LeftButton);
        QTest::mouseClick(Button(w, "cmdDelete"), Qt::LeftButton);
    }));
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(feedback_.calls, (QStringList{"tell:The preset could not be renamed.\r\n"
                                            "A preset of that name exists already.",
                                            "ask:Delete the preset 'Disadvantage'?"}));
}

}  // namespace
}  // namespace velmora::test
