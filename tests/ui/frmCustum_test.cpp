// SPDX-License-Identifier: MIT
// The settings editor, opened from the main window's menu bar and driven by mouse and keys.

#include "ui/windows/frmCustum.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <cctype>

#include "assets/ico_file.h"
#include "core/board_layout.h"
#include "gui_fixture.h"
#include "main_window_parts.h"
#include "modal_driver.h"
#include "ui/board/board_area.h"
#include "ui/desktop/fonts.h"
#include "ui/widgets/image_box.h"
#include "ui/windows/frmDice.h"
#include "ui/windows/frmSelectIcon.h"

namespace velmora::test {
namespace {

using ui::frmCustum;
using ui::frmSelectIcon;

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kCyan(0, 255, 255);
// The order matters: the layout test pairs these names by index with its own table of lengths, so
// txtNum has to stay third to meet the 3.
const char* const kBoxes[] = {"txtMin", "txtMax", "txtNum", "txtInLine"};

// Searches the whole tree below parent, so a control inside a frame is found from the dialog
// itself. A miss is recorded with EXPECT, since ASSERT's bare return does not compile in a
// function that returns a value; the caller then gets null, and tests that go on to use the
// pointer at length assert on it first.
template <typename T>
T* Find(const QWidget& parent, const QString& name) {
    T* found = parent.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

QLineEdit* Box(const QWidget& d, const char* name) {
    return Find<QLineEdit>(d, QString::fromLatin1(name));
}
QLabel* Cell(const QWidget& d, int face) {
    return Find<QLabel>(d, QStringLiteral("lblNo(%1)").arg(face));
}
// The picture is a widget of its own beside the cell's label, not a child of it, which is why
// tests aim at the two separately.
ui::ImageBox* CellPicture(const QWidget& d, int face) {
    return Find<ui::ImageBox>(d, QStringLiteral("imgSai(%1)").arg(face));
}
void Press(const QWidget& d, const char* button) {
    QTest::mouseClick(Find<QPushButton>(d, QString::fromLatin1(button)), Qt::LeftButton);
}
// Reads the Base role, the one a line edit fills its text area with. The cells are labels and
// carry their highlight in the Window role instead, so CellColour cannot share this helper.
QColor Background(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}
QColor CellColour(const QWidget& d, int face) {
    return Cell(d, face)->palette().color(QPalette::Window);
}

// Picks entry in the open picker with a click on it and "OK".
void Choose(frmSelectIcon& picker, const QString& entry) {
    auto* list = Find<QListWidget>(picker, QStringLiteral("lstFile"));
    const QList<QListWidgetItem*> items = list->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << entry.toStdString();
    // visualItemRect answers in viewport coordinates for the current scroll position. Without
    // scrolling first, an entry further down a long list would have its centre outside the
    // viewport and the click would miss it.
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
    Press(picker, "cmdReadMap");
}

// Drives the editor as a user would. SetUp opens the main window; a test then puts what it needs
// into state_.CurrentSettings and the icons folder, calls Edit with the steps to take while the
// editor is up, and checks the stored settings and the board once Edit has returned. Changes to
// the settings have to come before Edit, as the editor works on its own copy, seen through
// WorkingSettings(). An ASSERT inside the steps leaves just that lambda, so the checks after Edit
// still run.
class EditorTest : public GuiFixture {
  protected:
    void SetUp() override { OpenMain(); }

    // The start value is neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a test that
    // expects a rejected editor cannot pass because no result was ever written.
    int dialogResult_ = -1;  // what the editor opened last finished with

    // Clicks "Edit" in the menu bar and runs inside(editor) while the editor is open; an editor
    // left open is closed by its close box.
    void Edit(const std::function<void(frmCustum&)>& inside) {
        QMenuBar* bar = Main().menuBar();
        QAction* edit = nullptr;
        for (QAction* action : bar->actions()) {
            if (action->text() == QStringLiteral("Edit")) edit = action;
        }
        // Without the entry there is no geometry to click. The assert returns from Edit alone, so
        // the calling test carries on with dialogResult_ still at its former value.
        ASSERT_NE(edit, nullptr);
        // A menu bar's entries are actions, not widgets, so the click goes to the bar at the
        // centre of the entry's rectangle, which is in the bar's own coordinates.
        const QPoint at = bar->actionGeometry(edit).center();
        EXPECT_TRUE(WhileModal<frmCustum>([&] { QTest::mouseClick(bar, Qt::LeftButton, {}, at); },
                                          inside, 5000, &dialogResult_));
        // Nothing modal may outlive the call: what a test checks after Edit has to be the state
        // left by a finished editor, and a leftover dialog would hold back input in the next
        // steps.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // Double-clicks target (a cell's label or picture) and runs inside(picker) while it is open.
    static void Pick(QWidget* target, const std::function<void(frmSelectIcon&)>& inside) {
        // No result pointer is passed here, so dialogResult_ keeps belonging to the editor even
        // when pickers are opened and closed inside it.
        EXPECT_TRUE(WhileModal<frmSelectIcon>([&] { DoubleClick(target); }, inside));
    }

    // The four texts come in the order per row, count, maximum, minimum, the same as in FieldCase.
    // They share one type, so two swapped arguments compile without a word and show up only as
    // wrong red boxes or wrong stored values.
    static void TypeFields(const frmCustum& d, const QString& inLine, const QString& num,
                           const QString& max, const QString& min) {
        TypeInto(Box(d, "txtInLine"), inLine);
        TypeInto(Box(d, "txtNum"), num);
        TypeInto(Box(d, "txtMax"), max);
        TypeInto(Box(d, "txtMin"), min);
    }

    // Goes through all slots of the board and not just the first DiceCount of them, so a die that
    // stays shown after the count went down is counted as well.
    int VisibleDice() {
        int shown = 0;
        for (int i = 0; i < kDiceSlots; ++i) shown += BoardOf(Main())->DieShown(i) ? 1 : 0;
        return shown;
    }
};

// ---- Layout ----------------------------------------------------------------------------------

struct Place {
    // The object name the control is looked up by, including the index in brackets for controls
    // that come in rows, such as optSize(2).
    const char* name;
    const char* text;  // caption, or the text shown for the default settings
    // In twips, converted by Tw(): 1440 to the inch, so 15 to a pixel at 96 DPI, and a left of
    // 1680 lands on pixel 112. They count from the container's corner, since geometry() is
    // relative to the parent.
    int left, top, width, height;
    const char* container;  // nullptr: the window
};

// Holds the controls with a fixed rectangle. The labels of the two face limits are left out
// because their size follows their text, and of the face cells only cell 0 is listed; the others
// follow from a grid that CellsAreLaidOutFromCellZeroAndAClickHighlightsOne computes.
const Place kPlaces[] = {
    {"Frame1", "出目の範囲", 120, 120, 2445, 1005, nullptr},
    {"txtMin", "1", 1680, 300, 315, 270, "Frame1"},
    {"txtMax", "6", 1680, 630, 315, 270, "Frame1"},
    {"Frame3", "個数", 120, 1200, 2445, 975, nullptr},
    {"Label2(0)", "何個振る?(1～100)", 120, 300, 1845, 255, "Frame3"},
    {"txtNum", "2", 1920, 240, 435, 270, "Frame3"},
    {"Label2(1)", "一列の個数(1～10)", 120, 600, 1845, 255, "Frame3"},
    {"txtInLine", "10", 1920, 600, 435, 270, "Frame3"},
    {"Frame2", "大きさ", 120, 2280, 2445, 975, nullptr},
    {"optSize(0)", "1/2", 150, 300, 675, 195, "Frame2"},
    {"optSize(1)", "標準", 1080, 300, 705, 195, "Frame2"},
    {"optSize(2)", "×2", 150, 600, 705, 195, "Frame2"},
    {"optSize(3)", "×4", 1080, 600, 705, 195, "Frame2"},
    {"chkTotal", "合計値を表示する", 240, 3450, 1905, 180, nullptr},
    {"chkSound", "音を出す", 240, 3750, 1875, 180, nullptr},
    {"cmdSet", "セット", 240, 4320, 1095, 405, nullptr},
    {"cmdCansel", "閉じる", 1440, 4320, 1095, 405, nullptr},
    {"fraIcon", "出目ごとのアイコン設定", 2640, 120, 3495, 4725, nullptr},
    {"Label1", "ﾀﾞﾌﾞﾙｸﾘｯｸでｱｲｺﾝ変更", 1200, 480, 2055, 225, "fraIcon"},
    {"lblNo(0)", "0", 150, 300, 555, 855, "fraIcon"},
    {"imgSai(0)", "", 180, 540, 480, 480, "fraIcon"},
};

// Tries one base class after another; the QAbstractButton branch serves push buttons, check boxes
// and radio buttons alike. A widget of none of these kinds gives a null string, which compares
// equal to the empty text a table row may expect.
QString TextOf(const QWidget* w) {
    if (auto* frame = qobject_cast<const QGroupBox*>(w)) return frame->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* box = qobject_cast<const QLineEdit*>(w)) return box->text();
    return QString();
}

TEST_F(EditorTest, OpensWithTheDefaultsAndEveryControlInItsPlace) {
    const QRect screen = Main().screen()->geometry();
    Main().move(screen.topLeft());  // far from the edges, so nothing is pulled back
    QApplication::processEvents();
    Edit([&](frmCustum& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit"));
        EXPECT_EQ(d.size(), Tw().Size(6225, 4935));
        // Both positions are those of the window frames, so the offset holds whatever the height
        // of the title bar.
        EXPECT_EQ(d.pos() - Main().pos(), Tw().Point(300, 650));
        EXPECT_TRUE(d.windowFlags() & Qt::Tool);
        EXPECT_FALSE(d.windowFlags() &
                     (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

        // The expected family is asked from the same function the program has for its fonts,
        // because which Japanese font is found depends on the machine running the test.
        const QString family = ui::JapaneseFont(ui::FontFace::Gothic, 9).family();
        for (const Place& p : kPlaces) {
            SCOPED_TRACE(p.name);
            auto* w = Find<QWidget>(d, QString::fromUtf8(p.name));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->geometry(), Tw().Rect(p.left, p.top, p.width, p.height));
            EXPECT_EQ(w->parentWidget()->objectName(),
                      p.container ? QString::fromUtf8(p.container) : d.objectName());
            EXPECT_EQ(TextOf(w), QString::fromUtf8(p.text));
            EXPECT_EQ(w->font().family(), family);
            EXPECT_EQ(w->font().pointSizeF(), 9.0);
            // Captions are drawn whole.
            if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) ||
                qobject_cast<QRadioButton*>(w)) {
                // A caption that needs more room than its fixed width would be cut off, which can
                // happen when another font is found even though the geometry above still matches.
                EXPECT_LE(w->sizeHint().width(), w->width()) << w->objectName().toStdString();
            }
        }
        // The two labels that size themselves to their text keep their place.
        for (const auto& [name, top] : {std::pair{"Label4(1)", 300}, std::pair{"Label3(2)", 660}}) {
            auto* label = Find<QLabel>(d, QString::fromLatin1(name));
            EXPECT_EQ(label->pos(), Tw().Point(180, top)) << name;
            EXPECT_EQ(label->size(), label->sizeHint()) << name;
            EXPECT_LT(label->geometry().right(), Box(d, "txtMin")->x()) << name;
        }
        EXPECT_EQ(TextOf(Find<QLabel>(d, "Label4(1)")), QStringLiteral("最小値（0～20）"));
        EXPECT_EQ(TextOf(Find<QLabel>(d, "Label3(2)")), QStringLiteral("最大値（0～20）"));

        // In the order of kBoxes. Three characters are enough for the largest count, 100, and two
        // for the limits 20 and 10 of the other boxes.
        const int lengths[] = {2, 2, 3, 2};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Box(d, kBoxes[i])->maxLength(), lengths[i]) << kBoxes[i];
            EXPECT_EQ(Background(Box(d, kBoxes[i])), kWhite) << kBoxes[i];
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Find<QRadioButton>(d, QStringLiteral("optSize(%1)").arg(i))->isChecked(),
                      i == 1);
        }
        EXPECT_EQ(Find<QCheckBox>(d, "chkTotal")->checkState(), Qt::Unchecked);
        EXPECT_EQ(Find<QCheckBox>(d, "chkSound")->checkState(), Qt::Checked);
        // A push button inside a QDialog is an auto-default button unless told otherwise, and
        // Enter in a number box would then press it.
        // EnterPressesNothingAndEscapeQuitsOnlyWithoutAFocusedControl relies on this being off for
        // each button.
        for (QPushButton* button : d.findChildren<QPushButton*>()) {
            EXPECT_FALSE(button->isDefault() || button->autoDefault())
                << button->objectName().toStdString();
        }
        EXPECT_EQ(CellColour(d, 0), kCyan);
        // Starts at 1 because cell 0 is the one highlighted when the editor opens; its bold font
        // is checked after the loop, and its colour just before.
        for (int i = 1; i < kFaceValues; ++i) {
            EXPECT_EQ(CellColour(d, i), d.palette().color(QPalette::Button)) << i;
            EXPECT_TRUE(Cell(d, i)->font().bold());
            EXPECT_EQ(Cell(d, i)->alignment(), Qt::AlignHCenter | Qt::AlignTop);
        }
        EXPECT_TRUE(Cell(d, 0)->font().bold());
    });
}

TEST_F(EditorTest, TabWalksTheControlsInTableOrderFromTheMinimum) {
    Edit([&](frmCustum& d) {
        ASSERT_NE(d.focusWidget(), nullptr);
        // The list starts with the control that has the focus on opening, so eleven Tabs give
        // twelve names: the ten stops once round, then txtMin and txtMax again to prove that the
        // walk wraps.
        QStringList visited{d.focusWidget()->objectName()};
        for (int i = 0; i < 11; ++i) {
            KeyOnWindow(&d, Qt::Key_Tab);
            visited << d.focusWidget()->objectName();
        }
        // Tab enters the options at the one that is on, and the cells at the highlighted one;
        // the arrow keys move inside them.
        EXPECT_EQ(visited.join(u' '),
                  QStringLiteral("txtMin txtMax txtNum txtInLine optSize(1) chkTotal chkSound "
                                 "cmdSet cmdCansel lblNo(0) txtMin txtMax"));
        // Seven steps back from txtMax: txtMin, lblNo(0), cmdCansel, cmdSet, chkSound, chkTotal,
        // optSize(1). The wrap is crossed backwards on the way.
        for (int i = 0; i < 7; ++i) KeyOnWindow(&d, Qt::Key_Backtab);
        EXPECT_EQ(d.focusWidget()->objectName(), QStringLiteral("optSize(1)"));
        // The options stand in two columns, 0 and 1 above 2 and 3, so Down from option 1 goes to
        // the one below it, option 3, and not to the next index. Moving the focus also switches
        // that option on.
        KeyOnWindow(&d, Qt::Key_Down);
        EXPECT_EQ(d.focusWidget()->objectName(), QStringLiteral("optSize(3)"));
        EXPECT_TRUE(Find<QRadioButton>(d, QStringLiteral("optSize(3)"))->isChecked());
        // Left by Tab and entered again, the options take it at the one now on, by the focus
        // the toolkit gives itself (which a screen reader follows), not a second one.
        KeyOnWindow(&d, Qt::Key_Tab);
        KeyOnWindow(&d, Qt::Key_Backtab);
        EXPECT_EQ(d.focusWidget()->objectName(), QStringLiteral("optSize(3)"));
    });
}

TEST_F(EditorTest, EachNumberBoxIsReadByItsLabel) {
    Edit([&](frmCustum& d) {
        // The texts repeat the captions from the layout test, range included, so that a screen
        // reader tells the allowed numbers too. A changed caption has to be changed in both
        // places.
        const struct {
            const char* box;
            const char* label;
        } boxes[] = {{"txtMin", "最小値（0～20）"},
                     {"txtMax", "最大値（0～20）"},
                     {"txtNum", "何個振る?(1～100)"},
                     {"txtInLine", "一列の個数(1～10)"}};
        for (const auto& b : boxes) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(Box(d, b.box));
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8(b.label)) << b.box;
        }
    });
}

TEST_F(EditorTest, TheArrowKeysMoveAmongTheCellsAndReturnOrSpaceOpensThePicker) {
    Edit([&](frmCustum& d) {
        // Gives cell 0 the focus with the reason a Tab press would have, without walking through
        // the other controls first.
        Cell(d, 0)->setFocus(Qt::TabFocusReason);
        // Cell 0 stands above the first row of five: 1..5, 6..10, and so on.
        const struct {
            Qt::Key key;
            int face;
        } moves[] = {
            {Qt::Key_Up, 0},     {Qt::Key_Left, 0},   {Qt::Key_Down, 1},   {Qt::Key_Down, 6},
            {Qt::Key_Right, 7},  {Qt::Key_Down, 12},  {Qt::Key_Down, 17},  {Qt::Key_Down, 17},
            {Qt::Key_Right, 18}, {Qt::Key_Right, 19}, {Qt::Key_Right, 20}, {Qt::Key_Right, 20},
            {Qt::Key_Up, 15},    {Qt::Key_Up, 10},    {Qt::Key_Up, 5},     {Qt::Key_Up, 0}};
        // Each move starts where the one before ended. Down adds a row, 1 to 6 and 7 to 12 to 17;
        // one more would be 22, past the last cell 20, so the focus stays on 17. Right stops at
        // 20. Up takes a row off, 20 to 15, 10 and 5, and from the first row it leads to cell 0,
        // where Up and Left change nothing.
        for (const auto& m : moves) {
            KeyOnWindow(&d, m.key);
            const QString cell = QStringLiteral("lblNo(%1)").arg(m.face);
            EXPECT_EQ(d.focusWidget()->objectName(), cell)
                << QKeySequence(m.key).toString().toStdString();
            EXPECT_EQ(CellColour(d, m.face), kCyan) << "the focused cell is the highlighted one";
        }
        // Leaves cell 0 on purpose. It is the cell highlighted at the start, so coming back to it
        // by Tab would not show whether the editor remembers the highlighted cell.
        KeyOnWindow(&d, Qt::Key_Down);
        ASSERT_EQ(d.focusWidget(), Cell(d, 1));
        // Tab leaves the cells and comes back to the highlighted one.
        KeyOnWindow(&d, Qt::Key_Tab);
        KeyOnWindow(&d, Qt::Key_Backtab);
        EXPECT_EQ(d.focusWidget(), Cell(d, 1));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            EXPECT_TRUE(WhileModal<frmSelectIcon>(
                [&] { KeyOnWindow(&d, key); },
                [&](frmSelectIcon& picker) {
                    auto* list = Find<QListWidget>(picker, QStringLiteral("lstFile"));
                    // The list needs the focus as soon as the picker opens, or someone who came
                    // here by keyboard would have to search for it before choosing an entry.
                    EXPECT_TRUE(list->hasFocus());
                    EXPECT_EQ(list->accessibleName(), QStringLiteral("ｱｲｺﾝ一覧"));
                    // Closes the picker so that its modal loop ends; the second key of the loop
                    // needs the editor to be taking input again.
                    KeyOnWindow(&picker, Qt::Key_Escape);
                }));
        }
    });
}

// ---- Face cells ------------------------------------------------------------------------------

TEST_F(EditorTest, CellsAreLaidOutFromCellZeroAndAClickHighlightsOne) {
    Edit([&](frmCustum& d) {
        const int lefts[] = {150, 810, 1470, 2130, 2790};
        const int tops[] = {1160, 2020, 2880, 3740};
        for (int i = 1; i < kFaceValues; ++i) {
            SCOPED_TRACE(i);
            // The arrays hold the grid for cells 1 and up, five to a row, hence the i - 1. Cell 7
            // has index 6: column 6 % 5 = 1 gives left 810, row 6 / 5 = 1 gives top 2020.
            const int left = lefts[(i - 1) % 5];
            const int top = tops[(i - 1) / 5];
            EXPECT_EQ(Cell(d, i)->geometry(), Tw().Rect(left, top, 555, 855));
            EXPECT_EQ(Cell(d, i)->text(), QString::number(i));
            EXPECT_EQ(Cell(d, i)->parentWidget()->objectName(), QStringLiteral("fraIcon"));
            // The picture keeps the offset it has in cell 0, where the label is at (150, 300) and
            // the picture at (180, 540): 30 to the right and 240 down.
            EXPECT_EQ(CellPicture(d, i)->geometry(), Tw().Rect(left + 30, top + 240, 480, 480));
        }
        // The picture lies in front of its label.
        for (int i = 0; i < kFaceValues; ++i) {
            QWidget* frame = Cell(d, i)->parentWidget();
            EXPECT_EQ(frame->childAt(CellPicture(d, i)->geometry().center()), CellPicture(d, i));
            EXPECT_TRUE(CellPicture(d, i)->Stretch());
        }

        // Collects all cyan cells instead of stopping at the first, so a former cell that kept its
        // colour shows up as a second entry in the list.
        auto highlighted = [&] {
            QList<int> faces;
            for (int i = 0; i < kFaceValues; ++i) {
                if (CellColour(d, i) == kCyan) faces << i;
            }
            return faces;
        };
        QTest::mouseClick(Cell(d, 7), Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(highlighted(), QList<int>{7});
        QTest::mouseClick(CellPicture(d, 12), Qt::LeftButton);
        EXPECT_EQ(highlighted(), QList<int>{12});
        QTest::mouseClick(Cell(d, 20), Qt::RightButton);
        EXPECT_EQ(highlighted(), QList<int>{12}) << "only the left button clicks";
        for (int i = 0; i < kFaceValues; ++i) {
            if (i != 12) {
                EXPECT_EQ(CellColour(d, i), d.palette().color(QPalette::Button)) << i;
            }
        }
    });
}

TEST_F(EditorTest, EveryCellOpensThePickerForItsOwnFaceWhateverTheRange) {
    WriteIcon(QStringLiteral("green"), Qt::green);
    // The blanks at both ends are there for the check on PickedIconName below: a name trimmed on
    // its way to the picker would no longer equal it.
    state_.CurrentSettings.FaceIcon[9] = " spaced name ";
    Edit([&](frmCustum& d) {
        // Runs through all faces although the default range is just 1 to 6, since a face outside
        // the range has its icon edited in the same way.
        for (int face = 0; face < kFaceValues; ++face) {
            SCOPED_TRACE(face);
            // A copy, taken before the double-click: the pick replaces this very element, while
            // the check inside the picker needs the old name.
            const std::string before = d.WorkingSettings().FaceIcon[static_cast<std::size_t>(face)];
            // Labels and pictures take turns, so both are hit across the cells.
            QWidget* target =
                face % 2 == 0 ? static_cast<QWidget*>(Cell(d, face)) : CellPicture(d, face);
            // Four pixels below the label's top edge is above the picture, which begins 240 twips
            // down, 16 pixels at 96 DPI. The point is therefore one where a user would really hit
            // the label.
            const QPoint at = face % 2 == 0 ? QPoint(Cell(d, face)->width() / 2, 4) : QPoint();
            EXPECT_TRUE(WhileModal<frmSelectIcon>(
                [&] { DoubleClick(target, at); },
                [&](frmSelectIcon& picker) {
                    // The editor passes the face's current name to the picker through this shared
                    // field, not through an argument, so it has to be filled before the picker is
                    // shown.
                    EXPECT_EQ(ctx_.dialogs.PickedIconName, before) << "handed over untrimmed";
                    EXPECT_EQ(CellColour(d, face), kCyan) << "the first press clicked the cell";
                    auto* list = Find<QListWidget>(picker, QStringLiteral("lstFile"));
                    // value(0) gives null for an empty result where first() would not be allowed,
                    // so a missing entry fails at the assert below.
                    QListWidgetItem* item = list->findItems("green", Qt::MatchExactly).value(0);
                    ASSERT_NE(item, nullptr);
                    DoubleClick(list->viewport(), list->visualItemRect(item).center());
                }));
            EXPECT_EQ(d.WorkingSettings().FaceIcon[static_cast<std::size_t>(face)], "green");
            EXPECT_EQ(CentreColour(CellPicture(d, face)->Picture()), QColor(Qt::green));
            EXPECT_EQ(CellPicture(d, face)->Picture().deviceIndependentSize().toSize(),
                      QSize(32, 32));
        }
        Press(d, "cmdSet");
    });
    // Every face was given the same icon, so one that was skipped, or written to another face's
    // slot, leaves some name that is not "green".
    for (const std::string& name : state_.CurrentSettings.FaceIcon) EXPECT_EQ(name, "green");
    EXPECT_EQ(CentreColour(BoardOf(Main())->Pictures().Picture(3)), QColor(Qt::green))
        << "the board follows";
}

// ---- Validation ------------------------------------------------------------------------------

struct FieldCase {
    // Also the source of the test's name, which keeps only its letters and digits. Two rows
    // therefore must not differ in blanks or punctuation alone, because GoogleTest wants the names
    // in a suite to be unique.
    const char* what;
    // In the order TypeFields takes them, and typed through the keyboard, so each text has to fit
    // its box's length: \" 3 \" just fits the three characters of txtNum, and a longer one would
    // arrive cut short.
    const char *inLine, *num, *max, *min;
    const char* red;    // boxes left red, by name; empty when every field is valid
    const char* focus;  // the box with the focus after a rejected "セット"
    // Rows that expect a rejection leave these out. The zeros they get then are not compared with
    // anything, as the test returns before it builds the expected settings.
    int perRow = 0, count = 0, maxFace = 0, minFace = 0;  // stored after an accepted one
};

class EditorValidationTest : public EditorTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(EditorValidationTest, SetAcceptsOnlyPlainNumbersInRange) {
    const FieldCase c = GetParam();
    const DiceSettings before = state_.CurrentSettings;
    const QString captionBefore = Main().windowTitle();
    // An empty list of red boxes is what marks a row as accepted, so a row for a rejected input
    // must name at least one box.
    const bool valid = QByteArray(c.red).isEmpty();
    Edit([&](frmCustum& d) {
        TypeFields(d, QString::fromUtf8(c.inLine), QString::fromUtf8(c.num),
                   QString::fromUtf8(c.max), QString::fromUtf8(c.min));
        Press(d, "cmdSet");
        if (valid) {
            // An accepted set closes the editor at once, so there are no colours or focus left to
            // check and the lambda ends here.
            EXPECT_FALSE(d.isVisible());
            return;
        }
        ASSERT_TRUE(d.isVisible()) << "a rejected set keeps the dialog open";
        const QStringList red = QString::fromLatin1(c.red).split(u' ');
        for (const char* name : kBoxes) {
            // Both outcomes are checked for each box, so a valid box that turns red along with its
            // neighbour fails as well.
            EXPECT_EQ(Background(Box(d, name)), red.contains(QLatin1String(name)) ? kRed : kWhite)
                << name;
        }
        ASSERT_NE(d.focusWidget(), nullptr);
        // When several boxes are wrong the focus goes to the last of them in the order txtInLine,
        // txtNum, txtMax, txtMin. With 11 per row and a count of 0, both are red and txtNum has
        // it.
        EXPECT_EQ(d.focusWidget()->objectName(), QString::fromLatin1(c.focus));
        EXPECT_EQ(QApplication::activeModalWidget(), &d) << "no message box";
    });
    EXPECT_TRUE(feedback_.calls.isEmpty());
    if (!valid) {
        EXPECT_EQ(state_.CurrentSettings, before);
        // The editor was still open when the steps ended, so Edit closed it by its close box, and
        // that has to count as a rejection.
        EXPECT_EQ(dialogResult_, QDialog::Rejected);
        EXPECT_EQ(Main().windowTitle(), captionBefore);
        return;
    }
    // Starts from the settings before the edit, so the comparison also covers the fields that have
    // no number box, such as icons, size and flags: storing the numbers must not disturb them.
    DiceSettings expected = before;
    expected.PerRow = static_cast<std::int16_t>(c.perRow);
    expected.DiceCount = static_cast<std::int16_t>(c.count);
    expected.MaxFace = static_cast<std::int16_t>(c.maxFace);
    expected.MinFace = static_cast<std::int16_t>(c.minFace);
    EXPECT_EQ(state_.CurrentSettings, expected);
    EXPECT_EQ(dialogResult_, QDialog::Accepted);
    EXPECT_EQ(Main().windowTitle(), QString::fromStdString(ComputeBoardLayout(expected).Caption));
    EXPECT_EQ(VisibleDice(), c.count);
}

// The last rows show how the rules meet. The minimum is compared with the maximum even when that
// is out of range itself: with max -1 and min 1, both turn red, as 1 is above -1; with max 21 and
// min 9 only the maximum does. Blanks around a number are dropped, \" 3 \" giving 3, but 05, +5,
// 5.0 and 1e1 are refused although each has a numeric value.
INSTANTIATE_TEST_SUITE_P(
    Fields, EditorValidationTest,
    ::testing::Values(
        FieldCase{"in range", "4", "7", "9", "2", "", "", 4, 7, 9, 2},
        FieldCase{"bounds", "1", "100", "20", "0", "", "", 1, 100, 20, 0},
        FieldCase{"upper bounds", "10", "1", "0", "0", "", "", 10, 1, 0, 0},
        FieldCase{"equal min and max", "3", "5", "4", "4", "", "", 3, 5, 4, 4},
        FieldCase{"blanks around", "10", " 3 ", "6 ", " 5", "", "", 10, 3, 6, 5},
        FieldCase{"leading zero", "10", "2", "6", "05", "txtMin", "txtMin"},
        FieldCase{"empty box", "10", "", "6", "1", "txtNum", "txtNum"},
        FieldCase{"plus sign", "10", "2", "+5", "1", "txtMax", "txtMax"},
        FieldCase{"decimal point", "10", "5.0", "6", "1", "txtNum", "txtNum"},
        FieldCase{"exponent", "10", "1e1", "6", "1", "txtNum", "txtNum"},
        FieldCase{"letters", "x", "2", "6", "1", "txtInLine", "txtInLine"},
        FieldCase{"min above max", "10", "2", "3", "7", "txtMax txtMin", "txtMin"},
        FieldCase{"row and count out of range", "11", "0", "6", "1", "txtInLine txtNum", "txtNum"},
        FieldCase{"all four out of range", "0", "101", "21", "-1", "txtInLine txtNum txtMax txtMin",
                  "txtMin"},
        FieldCase{"max too high, min below it", "10", "2", "21", "9", "txtMax", "txtMax"},
        FieldCase{"negative max under min", "10", "2", "-1", "1", "txtMax txtMin", "txtMin"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) {
        std::string name;
        // GoogleTest allows no blanks or punctuation in a parameter name, so \"min above max\"
        // becomes \"minabovemax\". The cast is needed because isalnum is undefined for negative
        // char values.
        for (const char* p = info.param.what; *p != '\0'; ++p) {
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        }
        return name;
    });

TEST_F(EditorTest, BoxesTakeAtMostTheirLengthFromTheKeyboard) {
    Edit([&](frmCustum& d) {
        // Box, keys typed and text expected. Characters past the limit are dropped one by one
        // while the earlier ones stay, so 1234 leaves 123 in the count box.
        const std::tuple<const char*, const char*, const char*> cases[] = {
            {"txtMin", "123", "12"},
            {"txtMax", "123", "12"},
            {"txtNum", "1234", "123"},
            {"txtInLine", "123", "12"},
        };
        for (const auto& [box, typed, shown] : cases) {
            TypeInto(Box(d, box), QString::fromLatin1(typed));
            EXPECT_EQ(Box(d, box)->text(), QString::fromLatin1(shown)) << box;
        }
    });
}

TEST_F(EditorTest, ARedBoxTurnsWhiteAtTheNextSetOnceValid) {
    Edit([&](frmCustum& d) {
        // Two boxes are made wrong so that they can be put right one at a time: the next set has
        // to clear the first while it still refuses the second.
        TypeInto(Box(d, "txtInLine"), QStringLiteral("11"));
        TypeInto(Box(d, "txtMin"), QStringLiteral("05"));
        Press(d, "cmdSet");
        EXPECT_EQ(Background(Box(d, "txtInLine")), kRed);
        EXPECT_EQ(Background(Box(d, "txtMin")), kRed);
        TypeInto(Box(d, "txtInLine"), QStringLiteral("5"));
        Press(d, "cmdSet");
        ASSERT_TRUE(d.isVisible());
        EXPECT_EQ(Background(Box(d, "txtInLine")), kWhite);
        EXPECT_EQ(Background(Box(d, "txtMin")), kRed);
        EXPECT_EQ(d.focusWidget(), Box(d, "txtMin"));
        // 5 is valid only because the default maximum is 6; the caption below, with 5 to 6, shows
        // the pair as stored.
        TypeInto(Box(d, "txtMin"), QStringLiteral("5"));
        Press(d, "cmdSet");
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(state_.CurrentSettings.PerRow, 5);
    EXPECT_EQ(state_.CurrentSettings.MinFace, 5);
    EXPECT_EQ(Main().windowTitle(), QStringLiteral("( 5 to 6 ) x 2"));
}

TEST_F(EditorTest, SizeAndFlagsReachTheBoard) {
    Edit([&](frmCustum& d) {
        auto option = [&](int i) {
            return Find<QRadioButton>(d, QStringLiteral("optSize(%1)").arg(i));
        };
        // Option 0 is clicked first so that the check below can tell whether choosing option 3
        // switches it off again.
        QTest::mouseClick(option(0), Qt::LeftButton);
        QTest::mouseClick(option(3), Qt::LeftButton);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(option(i)->isChecked(), i == 3) << i;
        // The defaults are no total and sound on, so one click on each turns them round, to the 1
        // and the 0 expected below.
        QTest::mouseClick(Find<QCheckBox>(d, "chkTotal"), Qt::LeftButton);
        QTest::mouseClick(Find<QCheckBox>(d, "chkSound"), Qt::LeftButton);
        Press(d, "cmdSet");
    });
    EXPECT_EQ(state_.CurrentSettings.SizeCode, 3);
    EXPECT_EQ(state_.CurrentSettings.ShowTotal, 1);
    EXPECT_EQ(state_.CurrentSettings.Sound, 0);
    EXPECT_TRUE(TotalLabelOf(Main())->isVisible());
    // The width is read from the board and not from the settings, so the test also fails when the
    // size is stored but the dice are not laid out again. At 96 DPI it is 128 pixels.
    EXPECT_EQ(BoardOf(Main())->DieRect(0).width(), Tw().X(1920));
}

// The size options and the two check boxes are as wide as their twips, to the mouse and to a
// screen reader alike: the whole control is its click area, past the end of its caption too.
TEST_F(EditorTest, OptionsAndCheckBoxesAreTheirWholeSizeToMouseAndScreenReader) {
    struct Wide {
        const char* name;
        int twips;
        int pixels;  // at 96 DPI
    };
    const Wide wide[] = {{"optSize(0)", 675, 45}, {"optSize(1)", 705, 47}, {"optSize(2)", 705, 47},
                         {"optSize(3)", 705, 47}, {"chkTotal", 1905, 127}, {"chkSound", 1875, 125}};
    Edit([&](frmCustum& d) {
        for (const Wide& c : wide) {
            SCOPED_TRACE(c.name);
            auto* button = Find<QAbstractButton>(d, QString::fromLatin1(c.name));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->width(), Tw().X(c.twips));
            // The pixel column holds only where 1440 twips are 96 pixels, that is 15 to a pixel:
            // 675 / 15 = 45 and 1905 / 15 = 127. On other screens the comparison with Tw() has to
            // do.
            if (Tw().X(1440) == 96) {
                EXPECT_EQ(button->width(), c.pixels);
            }
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(read, nullptr);
            // Accessibility rectangles are in screen coordinates, so the button's corner is mapped
            // to the screen before the two are compared.
            EXPECT_EQ(read->rect(), QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
            // A click on the last pixel column, well past the caption, takes.
            const bool before = button->isChecked();
            // Columns count from 0, so the last one of a button 45 pixels wide is 44.
            QTest::mouseClick(button, Qt::LeftButton, {},
                              QPoint(button->width() - 1, button->height() / 2));
            // A click turns a radio button on whatever it was before, but flips a check box, so
            // the two have different expectations.
            EXPECT_EQ(button->isChecked(), qobject_cast<QRadioButton*>(button) ? true : !before);
        }
    });
}

// ---- Keys ------------------------------------------------------------------------------------

TEST_F(EditorTest, EnterPressesNothingAndEscapeQuitsOnlyWithoutAFocusedControl) {
    const DiceSettings before = state_.CurrentSettings;
    Edit([&](frmCustum& d) {
        // Leaves a valid change waiting in the editor. If Enter pressed the set button, a count of
        // 5 would be stored and the comparison after Edit would find it.
        TypeInto(Box(d, "txtNum"), QStringLiteral("5"));
        for (const char* name : kBoxes) {
            Box(d, name)->setFocus();
            // Return and the keypad's Enter are separate key codes in Qt, so both are sent.
            KeyOnWindow(&d, Qt::Key_Return);
            KeyOnWindow(&d, Qt::Key_Enter);
            ASSERT_TRUE(d.isVisible()) << name;
            KeyOnWindow(&d, Qt::Key_Escape);
            ASSERT_TRUE(d.isVisible()) << name;
        }
        for (const char* name : {"cmdSet", "cmdCansel"}) {
            Find<QPushButton>(d, QString::fromLatin1(name))->setFocus();
            // Even with the button itself focused, Return must not press it. On \"cmdCansel\" a
            // press would close the editor, which the assert below would notice.
            KeyOnWindow(&d, Qt::Key_Return);
            KeyOnWindow(&d, Qt::Key_Escape);
            ASSERT_TRUE(d.isVisible()) << name;
        }
        Find<QCheckBox>(d, "chkTotal")->setFocus();
        KeyOnWindow(&d, Qt::Key_Escape);
        // Checked before the focus is taken away, so the single quit counted further down can only
        // come from the last Escape.
        EXPECT_EQ(quits_, 0);

        d.focusWidget()->clearFocus();
        // With no focus widget the key reaches the window itself, the one case in which Escape
        // quits. A control that still had the focus would make the next check fail for the wrong
        // reason.
        ASSERT_EQ(d.focusWidget(), nullptr);
        KeyOnWindow(&d, Qt::Key_Escape);
        EXPECT_EQ(quits_, 1) << "Escape on the window itself ends the program";
    });
    EXPECT_EQ(state_.CurrentSettings, before);
    EXPECT_EQ(dialogResult_, QDialog::Rejected);
}

// ---- Pictures --------------------------------------------------------------------------------

TEST_F(EditorTest, PicturesThatCannotBeLoadedLeaveTheirCellEmptyAndTheirNameAsItWas) {
    WriteIcon(QStringLiteral("sai01"), Qt::red, {16, 32, 48});
    WriteBytes(QStringLiteral("icons/sai02.ico"), QByteArray("not an icon at all"));
    // A directory that promises one entry whose data lies beyond the end of the file.
    WriteBytes(QStringLiteral("icons/sai03.ico"),
               QByteArray::fromHex("000001000100202000000100200000100000ffff0000"));
    WriteBytes(QStringLiteral("sai01.ico"), QByteArray("outside the icons folder"));
    // A reference to the live settings, which the editor reads when it opens; the copy in before,
    // taken after the three names are set, is what they are compared with.
    DiceSettings& s = state_.CurrentSettings;
    s.FaceIcon[4] = "../sai01";
    // The blanks are ignored when the file is looked up, so this cell shows the red icon, yet they
    // have to be there unchanged when the name is stored again.
    s.FaceIcon[5] = "  sai01  ";
    s.FaceIcon[6] = "";
    const DiceSettings before = s;
    Edit([&](frmCustum& d) {
        EXPECT_EQ(CentreColour(CellPicture(d, 1)->Picture()), QColor(Qt::red));
        EXPECT_EQ(CentreColour(CellPicture(d, 5)->Picture()), QColor(Qt::red));
        // Faces 2 and 3 have damaged files, 4 points out of the icons folder, 6 has no name, and
        // 0, 7 and 20 get no file from this test. Each of these ends as an empty cell.
        for (int face : {0, 2, 3, 4, 6, 7, 20}) {
            EXPECT_TRUE(CellPicture(d, face)->Picture().isNull()) << face;
        }
        EXPECT_EQ(d.WorkingSettings(), before);
        Press(d, "cmdSet");
    });
    EXPECT_EQ(state_.CurrentSettings.FaceIcon, before.FaceIcon) << "names go back unchanged";
    // A picture that fails to load is no reason to bother the user: neither opening the editor nor
    // the set may have reported anything.
    EXPECT_TRUE(feedback_.calls.isEmpty());
}

enum class CloseBy { Button, CloseBox };

// Runs the same discard once for each way of closing, since the button and the close box reach the
// end of the dialog by different paths.
class EditorDiscardTest : public EditorTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(EditorDiscardTest, APictureChangedAndThenClosedKeepsTheOldName) {
    WriteIcon(QStringLiteral("green"), Qt::green);
    const DiceSettings before = state_.CurrentSettings;
    const QString caption = Main().windowTitle();
    Edit([&](frmCustum& d) {
        Pick(CellPicture(d, 3), [](frmSelectIcon& p) { Choose(p, QStringLiteral("green")); });
        // The pick has arrived in the editor's own copy and in the cell. The checks after Edit are
        // worth something only because there was a change to throw away.
        EXPECT_EQ(d.WorkingSettings().FaceIcon[3], "green");
        EXPECT_EQ(CentreColour(CellPicture(d, 3)->Picture()), QColor(Qt::green));
        TypeInto(Box(d, "txtNum"), QStringLiteral("9"));
        if (GetParam() == CloseBy::Button) {
            Press(d, "cmdCansel");
        } else {
            d.close();
        }
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(state_.CurrentSettings, before);
    EXPECT_EQ(dialogResult_, QDialog::Rejected);
    EXPECT_EQ(Main().windowTitle(), caption);
    // The board draws from its own pictures, so it is checked apart from the settings: picking an
    // icon in the editor must not have loaded it there.
    EXPECT_NE(CentreColour(BoardOf(Main())->Pictures().Picture(3)), QColor(Qt::green));
}

INSTANTIATE_TEST_SUITE_P(Closes, EditorDiscardTest,
                         ::testing::Values(CloseBy::Button, CloseBy::CloseBox),
                         [](const ::testing::TestParamInfo<CloseBy>& info) {
                             return info.param == CloseBy::Button ? "Button" : "CloseBox";
                         });

TEST_F(EditorTest, APictureChosenBeforeARejectedSetArrivesWithTheNextSet) {
    WriteIcon(QStringLiteral("green"), Qt::green);
    state_.CurrentSettings.Name = "my dice";
    Edit([&](frmCustum& d) {
        Pick(Cell(d, 3), [](frmSelectIcon& p) { Choose(p, QStringLiteral("green")); });
        TypeInto(Box(d, "txtMin"), QStringLiteral("05"));
        Press(d, "cmdSet");
        ASSERT_TRUE(d.isVisible());
        // A rejected set stores nothing, not even the icon, which has no fault of its own. The
        // pick waits in the working copy until a set is accepted.
        EXPECT_EQ(state_.CurrentSettings.FaceIcon[3], "sai03");
        EXPECT_EQ(d.WorkingSettings().FaceIcon[3], "green");
        EXPECT_EQ(CentreColour(CellPicture(d, 3)->Picture()), QColor(Qt::green));
        TypeInto(Box(d, "txtMin"), QStringLiteral("2"));
        Press(d, "cmdSet");
    });
    EXPECT_EQ(state_.CurrentSettings.FaceIcon[3], "green");
    EXPECT_EQ(state_.CurrentSettings.MinFace, 2);
    EXPECT_EQ(state_.CurrentSettings.Name, "my dice") << "the editor does not touch the name";
    EXPECT_EQ(Main().windowTitle(), QStringLiteral("( 2 to 6 ) x 2"));
    EXPECT_EQ(CentreColour(BoardOf(Main())->Pictures().Picture(3)), QColor(Qt::green));
}

TEST_F(EditorTest, ThePickersAnswerDecidesTheCell) {
    WriteIcon(QStringLiteral("red"), Qt::red);
    WriteIcon(QStringLiteral("blue"), Qt::blue);
    // The blanks make two answers distinguishable that would otherwise look alike: cancelling
    // leaves a name as it is, while the close box hands the same name back trimmed, so \" blue \"
    // becomes \"blue\".
    state_.CurrentSettings.FaceIcon[4] = " blue ";
    state_.CurrentSettings.FaceIcon[5] = "red";
    Edit([&](frmCustum& d) {
        // "Cansel": nothing changes.
        Pick(Cell(d, 5), [](frmSelectIcon& p) { Press(p, "cmdCansel"); });
        EXPECT_EQ(d.WorkingSettings().FaceIcon[5], "red");
        EXPECT_EQ(CentreColour(CellPicture(d, 5)->Picture()), QColor(Qt::red));
        // The close box: the same name once more, now trimmed.
        Pick(Cell(d, 4), [](frmSelectIcon& p) { p.close(); });
        EXPECT_EQ(d.WorkingSettings().FaceIcon[4], "blue");
        EXPECT_EQ(CentreColour(CellPicture(d, 4)->Picture()), QColor(Qt::blue));
        // "OK" on another entry.
        Pick(CellPicture(d, 5), [](frmSelectIcon& p) { Choose(p, QStringLiteral("blue")); });
        EXPECT_EQ(d.WorkingSettings().FaceIcon[5], "blue");
        EXPECT_EQ(CentreColour(CellPicture(d, 5)->Picture()), QColor(Qt::blue));
    });
}

TEST_F(EditorTest, APickedFileThatCannotBeLoadedEmptiesTheCellButIsStored) {
    WriteIcon(QStringLiteral("red"), Qt::red);
    WriteIcon(QStringLiteral("gone"), Qt::blue);
    WriteBytes(QStringLiteral("icons/broken.ico"), QByteArray::fromHex("0000010001"));
    // Both faces start with an icon that loads, so an empty cell afterwards means that the failed
    // pick cleared it and not that it had been empty from the beginning.
    state_.CurrentSettings.FaceIcon[1] = "red";
    state_.CurrentSettings.FaceIcon[2] = "red";
    Edit([&](frmCustum& d) {
        Pick(Cell(d, 1), [](frmSelectIcon& p) { Choose(p, QStringLiteral("broken")); });
        EXPECT_TRUE(CellPicture(d, 1)->Picture().isNull());
        EXPECT_EQ(d.WorkingSettings().FaceIcon[1], "broken");
        Pick(Cell(d, 2), [&](frmSelectIcon& p) {
            // The file is deleted only after the picker has opened and listed it. Removed any
            // earlier, its entry would not be there to choose.
            ASSERT_TRUE(QFile::remove(Root() + QStringLiteral("/icons/gone.ico")));
            Choose(p, QStringLiteral("gone"));
        });
        EXPECT_TRUE(CellPicture(d, 2)->Picture().isNull());
        EXPECT_EQ(d.WorkingSettings().FaceIcon[2], "gone");
        Press(d, "cmdSet");
    });
    EXPECT_EQ(state_.CurrentSettings.FaceIcon[1], "broken");
    EXPECT_EQ(state_.CurrentSettings.FaceIcon[2], "gone");
    EXPECT_TRUE(feedback_.calls.isEmpty());
}

TEST_F(EditorTest, HighDpiPicturesUseTheIconEntryForTheScreensPixels) {
    // 32 pixels red, 64 pixels blue: a screen of pixel ratio 2 takes the blue entry.
    QImage small(32, 32, QImage::Format_ARGB32);
    small.fill(Qt::red);
    QImage large(64, 64, QImage::Format_ARGB32);
    large.fill(Qt::blue);
    ASSERT_TRUE(assets::WriteIco(Root() + QStringLiteral("/icons/sai01.ico"), {large, small}));
    Edit([&](frmCustum& d) {
        const qreal ratio = d.devicePixelRatioF();
        // A run that sets this variable is meant to test scaling. Without the check, a factor that
        // had no effect would pass quietly through the branches for ratio 1.
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
            EXPECT_GT(ratio, 1.0);
        }
        const QPixmap& picture = CellPicture(d, 1)->Picture();
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), ratio);
        // The picture is kept in device pixels: at 96 DPI 480 twips are 32 pixels, which makes 64
        // at a ratio of 2, just the size of the blue entry. For ratios below 2 the red one is
        // expected.
        EXPECT_EQ(picture.width(), qRound(Tw().X(480) * ratio));
        EXPECT_EQ(CentreColour(picture), ratio >= 2.0 ? QColor(Qt::blue) : QColor(Qt::red));
        Pick(Cell(d, 1), [&](frmSelectIcon& p) {
            const QPixmap& sample = p.findChild<ui::ImageBox*>("imgSample")->Picture();
            EXPECT_DOUBLE_EQ(sample.devicePixelRatio(), ratio);
            // The sample in the picker has to choose the same entry as the cell, or one icon would
            // look different in the two windows.
            EXPECT_EQ(CentreColour(sample), CentreColour(picture));
        });
    });
}

// ---- Settings from a hand-edited file --------------------------------------------------------

TEST_F(EditorTest, ValuesTheControlsCannotHoldAreShownAndReadBackSafely) {
    // A reference, so the same name is used to plant the odd values before the editor opens and to
    // read what the set has stored at the end.
    DiceSettings& s = state_.CurrentSettings;
    s.SizeCode = 7;
    s.ShowTotal = 2;
    s.Sound = -1;
    s.DiceCount = 1000;
    s.MinFace = -32768;
    s.MaxFace = 300;
    s.PerRow = 0;
    Edit([&](frmCustum& d) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(Find<QRadioButton>(d, QStringLiteral("optSize(%1)").arg(i))->isChecked());
        }
        auto* total = Find<QCheckBox>(d, "chkTotal");
        auto* sound = Find<QCheckBox>(d, "chkSound");
        // A flag that is neither 0 nor 1 is shown greyed, here for both 2 and -1, instead of being
        // passed off as on or off.
        EXPECT_EQ(total->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(sound->checkState(), Qt::PartiallyChecked);
        // Shown whole, although longer than the keyboard may type.
        EXPECT_EQ(Box(d, "txtNum")->text(), QStringLiteral("1000"));
        EXPECT_EQ(Box(d, "txtMin")->text(), QStringLiteral("-32768"));
        EXPECT_EQ(Box(d, "txtMax")->text(), QStringLiteral("300"));
        EXPECT_EQ(Box(d, "txtInLine")->text(), QStringLiteral("0"));

        Press(d, "cmdSet");
        ASSERT_TRUE(d.isVisible());
        // All four numbers are out of range, so the first set is refused and the odd values are
        // not written back as they stand.
        for (const char* name : kBoxes) EXPECT_EQ(Background(Box(d, name)), kRed) << name;
        EXPECT_EQ(d.focusWidget(), Box(d, "txtMin"));

        // A greyed box ticks at the first click and has two states from then on.
        QTest::mouseClick(sound, Qt::LeftButton);
        EXPECT_EQ(sound->checkState(), Qt::Checked);
        QTest::mouseClick(total, Qt::LeftButton);
        QTest::mouseClick(total, Qt::LeftButton);
        EXPECT_EQ(total->checkState(), Qt::Unchecked);
        // The second pair of clicks is the real test. From grey, two clicks end at unchecked even
        // in a box that still has three states; from there such a box would go to grey and then to
        // checked, while one with two states returns to unchecked.
        QTest::mouseClick(total, Qt::LeftButton);
        QTest::mouseClick(total, Qt::LeftButton);
        EXPECT_EQ(total->checkState(), Qt::Unchecked);
        TypeFields(d, QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("6"),
                   QStringLiteral("1"));
        Press(d, "cmdSet");
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(s.SizeCode, 1) << "no option on reads as the standard size";
    // The clicks left the total off and the sound on, so the flags come back as plain 0 and 1 in
    // place of 2 and -1.
    EXPECT_EQ(s.ShowTotal, 0);
    EXPECT_EQ(s.Sound, 1);
    EXPECT_EQ(s.DiceCount, 3);
}

TEST_F(EditorTest, LongAndNegativeNumbersShowTheirStart) {
    DiceSettings& s = state_.CurrentSettings;
    const struct {
        const char* box;
        // A pointer to the settings member, so one table both writes the odd value before the
        // editor opens and names the box in which it has to appear.
        std::int16_t DiceSettings::*field;
        std::int16_t value;
    } cases[] = {
        {"txtMin", &DiceSettings::MinFace, -32768},
        {"txtMax", &DiceSettings::MaxFace, -7},
        {"txtNum", &DiceSettings::DiceCount, 12345},
        {"txtInLine", &DiceSettings::PerRow, -10},
    };
    for (const auto& c : cases) s.*c.field = c.value;
    Edit([&](frmCustum& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.box);
            QLineEdit* box = Box(d, c.box);
            EXPECT_EQ(box->text(), QString::number(c.value));
            // The text starts at the left edge: the first character is in view.
            EXPECT_EQ(box->cursorPosition(), 0);
            EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(),
                      box->width() / 2);
        }
    });
}

TEST_F(EditorTest, UntouchedOddFlagsAndSizeReadAsTheBoardAlreadyShowsThem) {
    DiceSettings& s = state_.CurrentSettings;
    s.SizeCode = -4;
    s.ShowTotal = 5;
    s.Sound = 2;
    // Nothing but the set is pressed. The four numbers are still the defaults and valid, so it is
    // accepted, and what is stored is purely how the controls read back the odd values.
    Edit([&](frmCustum& d) { Press(d, "cmdSet"); });
    EXPECT_EQ(s.SizeCode, 1);
    // A box left greyed is stored as 0, both for the 5 here and for the 2 in Sound. It takes a
    // click to make it 1, as the test with the hand-edited values shows.
    EXPECT_EQ(s.ShowTotal, 0);
    EXPECT_EQ(s.Sound, 0);
    EXPECT_FALSE(TotalLabelOf(Main())->isVisible());
}

}  // namespace
}  // namespace velmora::test
