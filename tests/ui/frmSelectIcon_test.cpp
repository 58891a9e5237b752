// SPDX-License-Identifier: MIT
// The icon picker, opened the way the settings editor opens it and driven by mouse and keys.

#include "ui/windows/frmSelectIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "case_names.h"
#include "files/cp932.h"
#include "gui_fixture.h"
#include "main_window_parts.h"
#include "modal_driver.h"
#include "ui/widgets/image_box.h"
#include "ui/windows/frmCustum.h"
#include "ui/windows/frmDice.h"

namespace velmora::test {
namespace {

using ui::frmSelectIcon;

// Drives a real picker over a main window. PickedIconName in ctx_.dialogs is both the way in and
// the way out: Pick sets it, the picker may overwrite it, and the value left there is the answer.
// The static helpers find the picker's child widgets by object name, so renaming a widget breaks
// them.
class PickerTest : public GuiFixture {
  protected:
    // Pick hands Main() to the picker as its parent, so the main window has to be open before a
    // test body runs.
    void SetUp() override { OpenMain(); }

    // Opens the picker with PickedIconName = passedIn, runs inside(picker) while it is open
    // (a picker left open is closed by its close box) and returns the answer.
    std::string Pick(const std::string& passedIn,
                     const std::function<void(frmSelectIcon&)>& inside) {
        // Set before the picker is constructed and read back once exec() has returned. A picker
        // that writes nothing therefore answers exactly what was passed in.
        ctx_.dialogs.PickedIconName = passedIn;
        frmSelectIcon picker(ctx_, &Main());
        // EXPECT and not ASSERT, because ASSERT macros return without a value and this function
        // returns a string.
        EXPECT_TRUE(WhileModal<frmSelectIcon>([&] { picker.exec(); }, inside));
        return ctx_.dialogs.PickedIconName;
    }

    static QListWidget* List(const frmSelectIcon& p) {
        return p.findChild<QListWidget*>("lstFile");
    }
    static ui::ImageBox* Sample(const frmSelectIcon& p) {
        return p.findChild<ui::ImageBox*>("imgSample");
    }
    static QStringList Entries(const frmSelectIcon& p) {
        QStringList texts;
        for (int i = 0; i < List(p)->count(); ++i) texts << List(p)->item(i)->text();
        return texts;
    }
    static QString Selected(const frmSelectIcon& p) {
        const QList<QListWidgetItem*> items = List(p)->selectedItems();
        return items.isEmpty() ? QStringLiteral("<none>") : items.first()->text();
    }
    // The rectangle is in viewport coordinates and holds for the current scroll position, which is
    // why the entry is scrolled into view first. An unknown text fails the test and gives a null
    // rectangle.
    static QRect EntryRect(const frmSelectIcon& p, const QString& text) {
        QListWidgetItem* item = List(p)->findItems(text, Qt::MatchExactly).value(0);
        EXPECT_NE(item, nullptr) << text.toStdString();
        if (item == nullptr) return QRect();
        List(p)->scrollToItem(item);
        return List(p)->visualItemRect(item);
    }
    static void ClickEntry(const frmSelectIcon& p, const QString& text) {
        // Item views take mouse input through their viewport, and the entry rectangle is relative
        // to it as well.
        QTest::mouseClick(List(p)->viewport(), Qt::LeftButton, {}, EntryRect(p, text).center());
    }
    static void Press(const frmSelectIcon& p, const char* button) {
        QTest::mouseClick(p.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // An invalid QColor stands for "no picture". It equals no real colour, so tests can compare
    // against QColor() to require an empty sample.
    static QColor SampleColour(const frmSelectIcon& p) {
        if (Sample(p)->Picture().isNull()) return QColor();
        return CentreColour(Sample(p)->Picture());
    }
};

TEST_F(PickerTest, OpensWithItsControlsInPlaceBesideTheMainWindow) {
    Main().move(Main().screen()->geometry().topLeft());  // nothing to pull back on screen
    // Lets the move be handled before the picker opens, since its position is checked relative to
    // the main window.
    QApplication::processEvents();
    Pick("", [&](frmSelectIcon& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("ｱｲｺﾝの選択"));
        EXPECT_EQ(p.size(), Tw().Size(2595, 3360));
        EXPECT_EQ(p.pos() - Main().pos(), Tw().Point(100, 650));
        EXPECT_EQ(p.palette().color(QPalette::Window), QColor(192, 192, 192));
        EXPECT_TRUE(p.windowFlags() & Qt::Tool);
        // Left and top are relative to the named container, as QWidget::geometry() is relative to
        // the parent. The list, for example, ends at 120 + 2115 = 2235, inside the frame's width
        // of 2385. Tw() converts the numbers before the comparison.
        const struct {
            const char* name;
            const char* caption;
            int left, top, width, height;
            const char* container;
        } places[] = {
            {"imgSample", "", 120, 30, 480, 480, "frmSelectIcon"},
            {"fraSelectMaze", "ｱｲｺﾝ一覧", 120, 600, 2385, 2175, "frmSelectIcon"},
            {"lstFile", "", 120, 270, 2115, 1680, "fraSelectMaze"},
            {"cmdReadMap", "OK", 120, 2880, 1095, 315, "frmSelectIcon"},
            {"cmdCansel", "Cansel", 1320, 2880, 1095, 315, "frmSelectIcon"},
        };
        for (const auto& row : places) {
            SCOPED_TRACE(row.name);
            auto* w = p.findChild<QWidget*>(QString::fromLatin1(row.name));
            // Leaves just this lambda on failure. Pick still closes the dialog and returns.
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->geometry(), Tw().Rect(row.left, row.top, row.width, row.height));
            EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(row.container));
            // Stays empty for a widget that is neither a group box nor a button, which matches the
            // empty captions of the image and the list.
            QString caption;
            if (auto* frame = qobject_cast<QGroupBox*>(w)) caption = frame->title();
            if (auto* button = qobject_cast<QPushButton*>(w)) {
                caption = button->text();
                // QDialog makes its push buttons auto-default unless told otherwise, and Return
                // would then press one of them.
                EXPECT_FALSE(button->isDefault() || button->autoDefault());
            }
            EXPECT_EQ(caption, QString::fromUtf8(row.caption));
        }
        EXPECT_TRUE(Sample(p)->Stretch());
        EXPECT_TRUE(List(p)->isSortingEnabled());
    });
}

TEST_F(PickerTest, ListsTheIconNamesSortedAndNothingElse) {
    // The names cover an inner dot, a leading space, mixed case and an empty name, which makes the
    // file ".ico".
    for (const char* name : {"b", "a", "C", "x.y", " spaced", ""}) {
        WriteIcon(QString::fromLatin1(name), Qt::red);
    }
    WriteBytes(QStringLiteral("icons/notes.txt"), "x");
    // Must stay out of the list: the ending is matched with its case, and the folder made next is
    // no file although its name ends in ".ico".
    WriteBytes(QStringLiteral("icons/upper.ICO"), "x");
    QDir(Root()).mkpath(QStringLiteral("icons/folder.ico"));
    Pick("", [&](frmSelectIcon& p) {
        // The order is by character code: the empty text, then the space (0x20), "C" (0x43), "a"
        // (0x61). Upper case thus comes before lower case. In "x.y" just the final ".ico" is
        // removed.
        EXPECT_EQ(Entries(p), (QStringList{"", " spaced", "C", "a", "b", "x.y"}));
        // The empty name passed in matches the entry of the file ".ico".
        EXPECT_EQ(Selected(p), QString());
        EXPECT_EQ(SampleColour(p), QColor(Qt::red));
    });
}

struct PreselectCase {
    const char* passedIn;
    const char* selected;  // "<none>" when no entry matches
    const char* answer;    // after "OK"; the name passed in when nothing is selected
};

// Runs the same body once per PreselectCase, each with its own main window from SetUp.
class PickerPreselectTest : public PickerTest,
                            public ::testing::WithParamInterface<PreselectCase> {};

// Both sides are trimmed for the match but the case counts. "padded" finds the entry " padded "
// and is answered as "padded", while "Blue" does not find "blue" and comes back as "Blue".
TEST_P(PickerPreselectTest, PreselectsByTrimmedExactNameAndOkAnswersItTrimmed) {
    const PreselectCase c = GetParam();
    // No case selects this entry. It shows that a name without a match does not fall back to the
    // first one in the list.
    WriteIcon(QStringLiteral("a"), Qt::red);
    WriteIcon(QStringLiteral("blue"), Qt::blue);
    WriteIcon(QStringLiteral(" padded "), Qt::green);
    const std::string answer = Pick(c.passedIn, [&](frmSelectIcon& p) {
        EXPECT_EQ(Selected(p), QString::fromLatin1(c.selected));
        // The sample is the trimmed name's file, or the listed one where that has none.
        const QString selected = QString::fromLatin1(c.selected);
        EXPECT_EQ(SampleColour(p), selected == QStringLiteral("blue")       ? QColor(Qt::blue)
                                   : selected == QStringLiteral(" padded ") ? QColor(Qt::green)
                                                                            : QColor());
        Press(p, "cmdReadMap");
        // OK closes the picker when an entry is selected. Otherwise it stays open, Pick's close
        // box ends it, and the name passed in is the answer.
        EXPECT_EQ(p.isVisible(), Selected(p) == QStringLiteral("<none>"));
    });
    EXPECT_EQ(answer, c.answer);
}

INSTANTIATE_TEST_SUITE_P(Names, PickerPreselectTest,
                         ::testing::Values(PreselectCase{"blue", "blue", "blue"},
                                           PreselectCase{"  blue ", "blue", "blue"},
                                           PreselectCase{"Blue", "<none>", "Blue"},
                                           PreselectCase{"padded", " padded ", "padded"},
                                           PreselectCase{"", "<none>", ""},
                                           PreselectCase{"missing", "<none>", "missing"}),
                         [](const ::testing::TestParamInfo<PreselectCase>& info) {
                             // GoogleTest wants names that are unique, not empty and made of
                             // letters, digits and underscores, while passedIn may be empty or
                             // hold spaces.
                             return TextCaseName(info.param.passedIn);
                         });

TEST_F(PickerTest, TheSampleFollowsTheSelectionByMouseAndKeys) {
    WriteIcon(QStringLiteral("a"), Qt::red);
    WriteIcon(QStringLiteral("b"), Qt::blue);
    // Sorted between "b" and "d", so that End followed by Up lands on it.
    WriteBytes(QStringLiteral("icons/c.ico"), QByteArray("broken"));
    WriteIcon(QStringLiteral("d"), Qt::green);
    Pick("", [&](frmSelectIcon& p) {
        ClickEntry(p, QStringLiteral("b"));
        EXPECT_EQ(SampleColour(p), QColor(Qt::blue));
        // Selecting by key has to update the sample just as the click did: Up goes from "b" to
        // "a", End to "d".
        QTest::keyClick(List(p), Qt::Key_Up);
        EXPECT_EQ(Selected(p), QStringLiteral("a"));
        EXPECT_EQ(SampleColour(p), QColor(Qt::red));
        QTest::keyClick(List(p), Qt::Key_End);
        EXPECT_EQ(SampleColour(p), QColor(Qt::green));
        // An entry that is no readable icon shows no picture, and the dialog goes on.
        QTest::keyClick(List(p), Qt::Key_Up);
        EXPECT_EQ(Selected(p), QStringLiteral("c"));
        EXPECT_TRUE(Sample(p)->Picture().isNull());
        EXPECT_TRUE(p.isVisible());
    });
    // The unreadable icon must not raise a message either.
    EXPECT_TRUE(feedback_.calls.isEmpty());
}

TEST_F(PickerTest, ADoubleClickAnswersAtOnceAndCanselAnswersEmpty) {
    WriteIcon(QStringLiteral("a"), Qt::red);
    WriteIcon(QStringLiteral("b"), Qt::blue);
    EXPECT_EQ(Pick("a",
                   [&](frmSelectIcon& p) {
                       // "a" was preselected, so the answer "b" shows that the double click both
                       // selects the entry and confirms it.
                       DoubleClick(List(p)->viewport(), EntryRect(p, QStringLiteral("b")).center());
                       EXPECT_FALSE(p.isVisible());
                   }),
              "b");
    // Cansel overwrites the name with an empty one, unlike the close box below, which leaves it
    // alone.
    EXPECT_EQ(Pick("a", [&](frmSelectIcon& p) { Press(p, "cmdCansel"); }), "");
    // The blanks around "a" prove that nothing was rewritten: OK would have answered "b", and a
    // trimmed name would read "a".
    EXPECT_EQ(Pick(" a ",
                   [&](frmSelectIcon& p) {
                       ClickEntry(p, QStringLiteral("b"));
                       p.close();  // the close box
                   }),
              " a ")
        << "the name passed in comes back unchanged";
}

TEST_F(PickerTest, OkWithoutASelectionDoesNothing) {
    WriteIcon(QStringLiteral("a"), Qt::red);
    // "zz" matches no entry, so the picker opens without a selection.
    EXPECT_EQ(Pick("zz",
                   [&](frmSelectIcon& p) {
                       Press(p, "cmdReadMap");
                       EXPECT_TRUE(p.isVisible());
                       EXPECT_EQ(ctx_.dialogs.PickedIconName, "zz");
                       // Near the bottom of the viewport, well below the single entry.
                       const QPoint empty(List(p)->viewport()->width() / 2,
                                          List(p)->viewport()->height() - 5);
                       // A double click on the empty part acts as OK, and without a selection that
                       // has no effect.
                       DoubleClick(List(p)->viewport(), empty);
                       EXPECT_TRUE(p.isVisible());
                       // Cansel needs no selection and turns "zz" into the empty answer expected
                       // below.
                       Press(p, "cmdCansel");
                   }),
              "");
}

// Qt's single selection would drop the selected entry on both clicks.
TEST_F(PickerTest, TheSelectionSurvivesAClickOnTheEmptyPartAndACtrlClick) {
    WriteIcon(QStringLiteral("a"), Qt::red);
    WriteIcon(QStringLiteral("b"), Qt::blue);
    EXPECT_EQ(Pick("",
                   [&](frmSelectIcon& p) {
                       QWidget* viewport = List(p)->viewport();
                       const QPoint empty(viewport->width() / 2, viewport->height() - 5);
                       // If the point lay on an entry, the later clicks would select it and the
                       // test would say nothing about the empty part.
                       ASSERT_EQ(List(p)->itemAt(empty), nullptr);
                       ClickEntry(p, QStringLiteral("b"));
                       // The Ctrl-click hits the entry that is already selected, the case in which
                       // Qt toggles a selection off.
                       QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier,
                                         EntryRect(p, QStringLiteral("b")).center());
                       EXPECT_EQ(Selected(p), QStringLiteral("b"));
                       QTest::mouseClick(viewport, Qt::LeftButton, {}, empty);
                       EXPECT_EQ(Selected(p), QStringLiteral("b"));
                       EXPECT_EQ(SampleColour(p), QColor(Qt::blue));
                       DoubleClick(viewport, empty);  // acts as "OK"
                       EXPECT_FALSE(p.isVisible());
                   }),
              "b");
}

TEST_F(PickerTest, AnEmptyOrMissingIconsFolderGivesAnEmptyList) {
    // The order matters: the first pass needs the folder in place, the second removes it.
    for (bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "missing" : "empty");
        if (remove) {
            ASSERT_TRUE(QDir(Root() + QStringLiteral("/icons")).removeRecursively());
        }
        // The name matches nothing in either pass. OK must leave the picker open, so the empty
        // answer comes from Cansel.
        EXPECT_EQ(Pick("sai01",
                       [&](frmSelectIcon& p) {
                           EXPECT_EQ(List(p)->count(), 0);
                           EXPECT_TRUE(Sample(p)->Picture().isNull());
                           Press(p, "cmdReadMap");
                           EXPECT_TRUE(p.isVisible());
                           Press(p, "cmdCansel");
                       }),
                  "");
    }
    EXPECT_TRUE(feedback_.calls.isEmpty());
}

TEST_F(PickerTest, EnterAndEscapeDoNothing) {
    WriteIcon(QStringLiteral("a"), Qt::red);
    EXPECT_EQ(Pick("a",
                   [&](frmSelectIcon& p) {
                       // By default QDialog rejects on Escape and presses a default button on
                       // Return. With the focus on Cansel, a Return that got through would answer
                       // "" instead of "a".
                       for (QWidget* target : {static_cast<QWidget*>(List(p)),
                                               static_cast<QWidget*>(p.findChild<QPushButton*>(
                                                   QStringLiteral("cmdCansel")))}) {
                           target->setFocus();
                           KeyOnWindow(&p, Qt::Key_Return);
                           KeyOnWindow(&p, Qt::Key_Escape);
                           EXPECT_TRUE(p.isVisible()) << target->objectName().toStdString();
                       }
                       // With no child focused, Escape has to be swallowed by the dialog itself.
                       // The loop left the focus on Cansel, so focusWidget() is not null here.
                       p.focusWidget()->clearFocus();
                       KeyOnWindow(&p, Qt::Key_Escape);
                       EXPECT_TRUE(p.isVisible());
                   }),
              "a");
    EXPECT_EQ(quits_, 0);
}

// Icons named as Linux allows and Windows does not, or not in UTF-8 (Shift_JIS bytes out of an
// archive): the picker shows each one's picture, and the name it answers shows the same picture
// in the editor's cell and on the board.
TEST_F(PickerTest, EveryListedIconShowsInTheSampleTheCellAndOnTheBoard) {
    WriteIcon(QStringLiteral("a:b"), Qt::green);
    WriteIcon(QStringLiteral("raw"), Qt::blue);
    const QByteArray icons = QFile::encodeName(Root() + QStringLiteral("/icons/"));
    // Renamed by raw bytes, because a QString path would be encoded on its way to the file system
    // and could not produce these Shift_JIS bytes.
    ASSERT_EQ(::rename((icons + "raw.ico").constData(),
                       (icons + "\x83\x5f\x83\x43\x83\x58.ico").constData()),
              0);
    const QString shownRaw = QStringLiteral("ダイス");
    struct Case {
        QString shown;
        QColor colour;
    };
    // Passing an empty name preselects neither icon, so the click alone decides the answer.
    for (const Case& c : {Case{QStringLiteral("a:b"), Qt::green}, Case{shownRaw, Qt::blue}}) {
        SCOPED_TRACE(c.shown.toStdString());
        const std::string answer = Pick("", [&](frmSelectIcon& p) {
            EXPECT_EQ(Entries(p), (QStringList{"a:b", shownRaw}));
            ClickEntry(p, c.shown);
            EXPECT_EQ(SampleColour(p), c.colour);
            Press(p, "cmdReadMap");
        });
        ASSERT_FALSE(answer.empty());
        // Index 3 is the same face throughout: this setting, the editor's cell "imgSai(3)" and
        // picture 3 on the board.
        state_.CurrentSettings.FaceIcon[3] = answer;
        {
            // Built after the setting is stored and not shown: construction alone has to fill the
            // cell. The block destroys the editor before the board is checked.
            ui::frmCustum editor(ctx_, &Main());
            const auto* cell = editor.findChild<ui::ImageBox*>(QStringLiteral("imgSai(3)"));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(CentreColour(cell->Picture()), c.colour);
        }
        // Brings the stored name to the board before its picture is read.
        Main().FormRefresh();
        EXPECT_EQ(CentreColour(BoardOf(Main())->Pictures().Picture(3)), c.colour);
    }
}

// A name that code page 932 cannot write as itself would come back from the settings file as
// other characters, or as bytes it never held (a line end, '/', NUL): it is refused with a
// message, the picker stays open, and nothing is picked. Its picture still shows.
TEST_F(PickerTest, ANameTheSettingsFileCannotHoldIsRefusedWhenPicked) {
    // fileName holds the raw bytes on disk, shown the same name decoded to text, and what labels a
    // failure.
    struct Case {
        const char* what;
        QByteArray fileName;  // as the folder holds it, without ".ico"
        QString shown;
    };
    // The escapes are private-use characters whose low byte is the byte they stand for: U+F70A
    // carries 0x0A, a line feed, and U+F72F carries 0x2F, a slash. In the Shift_JIS case 0x85
    // becomes U+FFFD and the 0x40 after it remains as "@".
    const Case cases[] = {
        {"escape of a line end", QByteArray("x\xef\x9c\x8ay"), QStringLiteral("x\uF70Ay")},
        {"escape of a slash", QByteArray("..\xef\x9c\xaf..\xef\x9c\xafv"),
         QStringLiteral("..\uF72F..\uF72Fv")},
        {"escape of a byte that is no character", QByteArray("\xef\x9e\x80"),
         QStringLiteral("\uF780")},
        {"Shift_JIS bytes that are no character", QByteArray("\x83\x5f\x85\x40"),
         QStringLiteral("ダ\uFFFD@")},
        {"UTF-8 text without a code page 932 form", QByteArray("\xed\x95\x9c"),
         QStringLiteral("한")},
        {"an equals sign, after which the file would not load", QByteArray("a=b"),
         QStringLiteral("a=b")},
    };
    const QByteArray icons = QFile::encodeName(Root() + QStringLiteral("/icons/"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written under a plain name and then renamed by bytes, so that the folder gets exactly
        // fileName.
        WriteIcon(QStringLiteral("plain"), Qt::blue);
        ASSERT_EQ(
            ::rename((icons + "plain.ico").constData(), (icons + c.fileName + ".ico").constData()),
            0);
        // Each case must count its own message, not those of the case before.
        feedback_.calls.clear();
        const std::string answer = Pick("before", [&](frmSelectIcon& p) {
            // The list may show a name differently from its decoded form, so the entry is looked
            // up by its ShownText.
            ClickEntry(p, files::ShownText(c.shown));
            EXPECT_EQ(SampleColour(p), QColor(Qt::blue));
            Press(p, "cmdReadMap");
            EXPECT_TRUE(p.isVisible());
            // Stops here if there was no message, since first() needs a non-empty list.
            ASSERT_EQ(feedback_.calls.size(), 1);
            EXPECT_TRUE(feedback_.calls.first().contains(QStringLiteral("ｱｲｺﾝのﾌｧｲﾙ名")))
                << feedback_.calls.first().toStdString();
        });
        EXPECT_EQ(answer, "before") << "closed by its close box, the name stays as it was";
        // Removes the icon, again by its raw bytes, so that the next case starts with a folder
        // that holds just its own file.
        ASSERT_EQ(::unlink((icons + c.fileName + ".ico").constData()), 0);
    }
}

}  // namespace
}  // namespace velmora::test
