// SPDX-License-Identifier: MIT
// The save dialog, opened from "Save" and driven by mouse and keys, saving into a real folder.

#include "ui/windows/frmSaveFile.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include "case_names.h"
#include "file_dialog_support.h"
#include "files/problems.h"
#include "gui_fixture.h"
#include "main_window_parts.h"
#include "ui/windows/frmDice.h"

namespace velmora::test {
namespace {

using ui::frmSaveFile;

// Drives the save dialog as a user would, from the menu entry to the closed window, and checks
// what it leaves behind. SaveDialogTest opens the dialog through OpenSave and hands it to a
// callback, where a test types a name and clicks; afterwards it compares the calls taken by the
// feedback recorder, the files under the program folder and the record in state_.
// ContainedSaveTest builds a program folder of its own, one level down, for names that point
// outside dat. The constants here are recorded calls, with "tell:" or "ask:" ahead of the text
// shown.
const QString kAskName = QStringLiteral("tell:保存ファイル名を入力してください。");
const QString kSaved = QStringLiteral("tell:セーブしました。");
const QString kOverwrite = QStringLiteral("ask:上書きしますか？");
// The failure message, with why on the line below it.
QString NotSaved(files::Problem why) {
    return QStringLiteral("tell:セーブされませんでした。\r\nﾌｧｲﾙ名等を確認してください。\r\n") +
           files::ReasonOf(why);
}

class SaveDialogTest : public GuiFixture {
  protected:
    // The callback runs while the dialog is open and is the place to look at it; a test that needs
    // to know later whether it closed copies that into a local. dialogResult_ is read after this
    // returns.
    void OpenSave(const std::function<void(frmSaveFile&)>& inside) {
        EXPECT_TRUE(
            OpenFromMenu<frmSaveFile>(Main(), QStringLiteral("menuSave"), inside, &dialogResult_));
    }
    static QLineEdit* NameBox(frmSaveFile& dialog) {
        return dialog.findChild<QLineEdit*>(QStringLiteral("txtFileName"));
    }
    QString DatPath(const QString& name) const { return Root() + "/dat/" + name + ".sai"; }

    // Starts at -1, which is neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a result
    // that was never stored cannot pass for either.
    int dialogResult_ = -1;  // what the save dialog opened last finished with
};

TEST_F(SaveDialogTest, WindowAndControlsStandWhereTheTableSays) {
    ui::frmDice& main = OpenMain();
    OpenSave([&](frmSaveFile& dialog) {
        ExpectFileDialogTable(dialog, main, QStringLiteral("Save"), 3240, 1425,
                              {
                                  {"Frame4", "ﾌｧｲﾙ名", 60, 120, 3075, 705, nullptr},
                                  {"txtFileName", "", 180, 300, 2715, 270, "Frame4"},
                                  {"cmdSave", "保存", 600, 960, 1095, 375, nullptr},
                                  {"cmdCansel", "Cansel", 1800, 960, 1095, 375, nullptr},
                              });
        QLineEdit* name = NameBox(dialog);
        EXPECT_DOUBLE_EQ(name->font().pointSizeF(), 9.75);
        EXPECT_DOUBLE_EQ(Button(dialog, "cmdSave")->font().pointSizeF(), 9.0);
        // An edit field, not the window's grey.
        EXPECT_NE(name->palette().color(QPalette::Base), QColor(192, 192, 192));

        // The focus starts in the name box and tabs along the rows.
        EXPECT_EQ(QApplication::focusWidget(), name);
        // Each Tab goes to the widget that has the focus at that moment, so the three checks
        // follow the chain itself. The frame around the name box takes no stop in it.
        QTest::keyClick(name, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Button(dialog, "cmdSave"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Button(dialog, "cmdCansel"));
    });
}

TEST_F(SaveDialogTest, NameBoxHasNoLengthLimit) {
    OpenMain();
    // Longer than QLineEdit's default maximum of 32767 characters. With that default left in place
    // setText would cut the text and the three typed letters would be refused.
    const QString longName(40000, u'n');
    OpenSave([&](frmSaveFile& dialog) {
        NameBox(dialog)->setText(longName);
        QTest::keyClicks(NameBox(dialog), QStringLiteral("xyz"));
        EXPECT_EQ(NameBox(dialog)->text(), longName + QStringLiteral("xyz"));
    });
}

TEST_F(SaveDialogTest, NameBoxOffersTheCurrentNameTrimmedAndEmptyAtStart) {
    OpenMain();
    OpenSave([&](frmSaveFile& dialog) { EXPECT_EQ(NameBox(dialog)->text(), QString()); });
    // Only the outer spaces may go; the one between the words must stay. The dialog is opened
    // again because the name is looked at as offered on opening.
    state_.CurrentSettings.Name = "  two words  ";
    OpenSave([&](frmSaveFile& dialog) {
        EXPECT_EQ(NameBox(dialog)->text(), QStringLiteral("two words"));
    });
}

class BlankNameTest : public SaveDialogTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BlankNameTest, AsksForANameAndPutsTheFocusBack) {
    OpenMain();
    const DiceSettings before = state_.CurrentSettings;
    OpenSave([&](frmSaveFile& dialog) {
        TypeInto(NameBox(dialog), QString::fromLatin1(GetParam()));
        Click(dialog, "cmdSave");
        // The whole list is compared, so the missing "busy:1" and "busy:0" count too: a blank name
        // is turned down before the save begins.
        EXPECT_EQ(feedback_.calls, QStringList{kAskName});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), NameBox(dialog));
        // The typed spaces are still there: trimming decides whether the name is blank but does
        // not rewrite the box.
        EXPECT_EQ(NameBox(dialog)->text(), QString::fromLatin1(GetParam()));
    });
    EXPECT_EQ(Tree(Root()), (QStringList{"dat/", "icons/"}));
    EXPECT_EQ(state_.CurrentSettings, before);
}

// gtest needs a distinct name without spaces or punctuation for each case, which the raw
// parameters, such as one space and five spaces, cannot give.
std::string NameCaseName(const ::testing::TestParamInfo<const char*>& info) {
    return TextCaseName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Names, BlankNameTest, ::testing::Values("", " ", "     "), NameCaseName);

TEST_F(SaveDialogTest, NameWithSpacesAroundIsSavedWithoutThemAndTheDialogCloses) {
    ui::frmDice& main = OpenMain();
    state_.CurrentSettings.Sound = 0;  // something other than the defaults
    DiceSettings expected = state_.CurrentSettings;
    expected.Name = "my dice";
    // Stops() goes up when the board is rebuilt, as the load dialog's tests check, so an equal
    // count before and after means that no rebuild took place.
    const int rebuilds = DiceOf(main).Stops();
    bool closed = false;
    OpenSave([&](frmSaveFile& dialog) {
        TypeInto(NameBox(dialog), QStringLiteral("  my dice  "));
        Click(dialog, "cmdSave");
        closed = !dialog.isVisible();
    });
    EXPECT_TRUE(closed);
    // The busy state ends before the message appears, so the user never answers a message box
    // under a busy pointer.
    EXPECT_EQ(feedback_.calls, (QStringList{"busy:1", "busy:0", kSaved}));
    EXPECT_EQ(ReadFile(DatPath("my dice")), SettingsBytes(expected));
    EXPECT_EQ(Tree(Root() + "/dat"), QStringList{"my dice.sai"});
    EXPECT_EQ(state_.CurrentSettings, expected);
    EXPECT_EQ(dialogResult_, QDialog::Accepted);
    EXPECT_EQ(DiceOf(main).Stops(), rebuilds) << "no rebuild after a save";

    OpenSave([&](frmSaveFile& dialog) {
        EXPECT_EQ(NameBox(dialog)->text(), QStringLiteral("my dice"));
    });
}

TEST_F(SaveDialogTest, OverwriteAnsweredCancelKeepsTheFileAndTheDialogThenOkReplacesIt) {
    OpenMain();
    ASSERT_TRUE(WriteFile(DatPath("mine"), "earlier"));
    // Answers are used up in order, one per question: the first click on "保存" gets Cancel, the
    // second gets OK.
    feedback_.answers = {false, true};
    OpenSave([&](frmSaveFile& dialog) {
        TypeInto(NameBox(dialog), QStringLiteral("mine"));
        Click(dialog, "cmdSave");
        // The question falls inside the busy pair, because the existing file is found during the
        // save. Cancel is then reported like any other failure, with its own reason.
        EXPECT_EQ(feedback_.calls, (QStringList{"busy:1", kOverwrite, "busy:0",
                                                NotSaved(files::Problem::Cancelled)}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(NameBox(dialog)->text(), QStringLiteral("mine"));
        EXPECT_EQ(ReadFile(DatPath("mine")), QByteArray("earlier"));
        EXPECT_EQ(state_.CurrentSettings.Name, "");

        // Emptied so that the next comparison sees the second click alone. The name was not typed
        // again: the box still holds it.
        feedback_.calls.clear();
        Click(dialog, "cmdSave");
        EXPECT_EQ(feedback_.calls, (QStringList{"busy:1", kOverwrite, "busy:0", kSaved}));
        EXPECT_FALSE(dialog.isVisible());
    });
    DiceSettings expected = BuiltInDefaults();
    expected.Name = "mine";
    EXPECT_EQ(ReadFile(DatPath("mine")), SettingsBytes(expected));
    EXPECT_EQ(state_.CurrentSettings, expected);
}

TEST_F(SaveDialogTest, EnterPressesNothingAndEscapeDoesNotClose) {
    OpenMain();
    OpenSave([&](frmSaveFile& dialog) {
        QLineEdit* name = NameBox(dialog);
        QTest::keyClicks(name, QStringLiteral("typed"));
        QTest::keyClick(name, Qt::Key_Return);
        QTest::keyClick(name, Qt::Key_Enter);
        QTest::keyClick(name, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        // Sent to the dialog itself as well, since QDialog closes on Escape by default and the
        // name box might have kept the earlier key from reaching it.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(name->text(), QStringLiteral("typed"));
    });
    // A save of "typed" would have left at least "busy:1" here, so an empty list shows that
    // neither Return nor Enter pressed a button.
    EXPECT_TRUE(feedback_.calls.isEmpty());
    EXPECT_EQ(Tree(Root() + "/dat"), QStringList());
}

class LeaveWithoutSavingTest : public SaveDialogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeaveWithoutSavingTest, CanselOrTheCloseBoxChangesNothing) {
    const bool byCanselButton = GetParam();
    ui::frmDice& main = OpenMain();
    const DiceSettings before = state_.CurrentSettings;
    const int rebuilds = DiceOf(main).Stops();
    bool closed = false;
    OpenSave([&](frmSaveFile& dialog) {
        TypeInto(NameBox(dialog), QStringLiteral("unsaved"));
        if (byCanselButton) {
            Click(dialog, "cmdCansel");
        } else {
            dialog.close();
        }
        closed = !dialog.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(feedback_.calls.isEmpty());
    EXPECT_EQ(Tree(Root()), (QStringList{"dat/", "icons/"}));
    EXPECT_EQ(state_.CurrentSettings, before);
    EXPECT_EQ(DiceOf(main).Stops(), rebuilds);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveWithoutSavingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Cansel" : "CloseBox"; });

// The program folder one level down in a temporary folder, so that anything written beside it
// shows.
class ContainedSaveTest : public ::testing::TestWithParam<const char*> {
  protected:
    ContainedSaveTest()
        : root_(outer_.filePath(QStringLiteral("program"))),
          ctx_{state_, files::ProgramFolder(root_), random_, feedback_, [] {}, [] {}} {
        QDir(outer_.path()).mkpath(QStringLiteral("program/icons"));
        QDir(outer_.path()).mkpath(QStringLiteral("program/dat/a"));
        // What an escaping name would reach, each present so that a question or an overwrite
        // would show.
        WriteFile(root_ + "/evil.sai", "keep");
        // Seen from dat, "../evil" leads to evil.sai in the program folder, "../../evil" to this
        // one beside it, and "a/b" to dat/a/b.sai.
        WriteFile(outer_.filePath(QStringLiteral("evil.sai")), "keep");
        WriteFile(root_ + "/dat/a/b.sai", "keep");
        WriteFile(root_ + "/dat/x.sai", "keep");
    }

    // Members are initialised in the order of declaration: root_ takes its path from outer_, and
    // ctx_ is built from root_, state_, random_ and feedback_, so it has to come after them.
    QTemporaryDir outer_;
    QString root_;
    AppState state_;
    ClockRandomSource random_{7u};
    RecordingFeedback feedback_;
    ui::AppContext ctx_;
};

TEST_P(ContainedSaveTest, NameThatWouldLeaveDatFailsWithoutAskingAndWritesNothingElsewhere) {
    const QString typed = QString::fromUtf8(GetParam());
    ui::frmDice main(ctx_);
    main.show();
    // Taken once the main window is up, so that whatever start-up may create is not counted
    // against the save.
    const QStringList outerBefore = Tree(outer_.path());
    bool open = false;
    ASSERT_TRUE(
        OpenFromMenu<frmSaveFile>(main, QStringLiteral("menuSave"), [&](frmSaveFile& dialog) {
            TypeInto(dialog.findChild<QLineEdit*>(QStringLiteral("txtFileName")), typed);
            Click(dialog, "cmdSave");
            open = dialog.isVisible();
        }));
    EXPECT_TRUE(open);
    // Unlike a blank name, this one is refused after the busy state has begun. No overwrite
    // question appears, although some of the targets exist.
    EXPECT_EQ(feedback_.calls,
              (QStringList{"busy:1", "busy:0", NotSaved(files::Problem::NameNotPortable)}));
    // Nothing is written, inside the program folder or out.
    EXPECT_EQ(Tree(outer_.path()), outerBefore);
    // The tree lists names only, so a file overwritten in place would leave it unchanged; the
    // contents are therefore read as well.
    for (const QString& kept : {root_ + "/evil.sai", outer_.filePath(QStringLiteral("evil.sai")),
                                root_ + "/dat/a/b.sai", root_ + "/dat/x.sai"}) {
        EXPECT_EQ(ReadFile(kept), QByteArray("keep")) << kept.toStdString();
    }
    EXPECT_EQ(state_.CurrentSettings.Name, "");
}

// Path separators, the two dot names, and characters that Windows forbids in file names. The load
// dialog's tests show that files already bearing some of these characters can still be loaded.
INSTANTIATE_TEST_SUITE_P(Names, ContainedSaveTest,
                         ::testing::Values("../evil", "../../evil", "a/b", "a\\b", "..", ".",
                                           "con:x", "x*", "x?", "x\"y", "<x>", "x|y"),
                         NameCaseName);

}  // namespace
}  // namespace velmora::test
