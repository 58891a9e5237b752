// SPDX-License-Identifier: MIT
// Shows the program's windows in a named state, for screenshots: velmora_scene <folder> <scene>,
// in the face the desktop's languages choose.
// The windows are the program's own; only the way into a state is scripted.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "main_window_parts.h"
#include "ui/board/board_area.h"
#include "ui/widgets/notation_bar.h"
#include "ui/windows/app_context.h"
#include "ui/windows/frmDice.h"
#include "ui/windows/message_feedback.h"
#include "ui/words/language.h"

using velmora::test::BoardMenuOf;
using velmora::test::BoardOf;
using velmora::test::DiceOf;
using velmora::test::StopButtonOf;

namespace {

using velmora::DiceSettings;
using velmora::ui::frmDice;

// Looks only at the menu bar's own top-level actions, not inside their submenus. A name that
// matches none does nothing. If the action opens a dialog that runs its own event loop, the call
// returns only after that dialog closes, so steps inside the dialog need timers of their own.
void Trigger(frmDice& window, const char* name) {
    for (QAction* action : window.menuBar()->actions()) {
        if (action->objectName() == QLatin1String(name)) action->trigger();
    }
}

// Runs step once the modal dialog opened by the previous step is up.
void Later(int ms, std::function<void()> step) {
    // The delay counts from this call, not from the end of an earlier step, and nothing checks
    // that a dialog is really up; steps that need one test Modal() for null. A dialog's own event
    // loop fires these timers too.
    QTimer::singleShot(ms, std::move(step));
}

QWidget* Modal() {
    return QApplication::activeModalWidget();
}

// The dice scenes: every kind of die, and every mark, at each of the four sizes; each term takes
// a row, so the kinds take two boards to stay on the screen at x4.
constexpr const char* kKindsExpression = "1d4+1d6+1d8+1d10+1d12";
constexpr const char* kMoreKindsExpression = "1d20+1d%+1dF+1d7";
constexpr const char* kMarksExpression = "3d6!+4d6kh3+6d10>=6";
// A repeated roll whose repetitions fill columns, and a roll with a die locked.
constexpr const char* kRepeatedExpression = "30x3d6";
constexpr const char* kLockedExpression = "4d6kh3";

// The dice scene's expression and size, from its name: "dice-kinds-2" is the first kinds at x2.
struct DiceScene {
    const char* expression = nullptr;
    std::int16_t size = 1;
};
DiceScene DiceSceneOf(const std::string& scene) {
    DiceScene dice;
    const std::pair<std::string, const char*> named[] = {{"dice-kinds-", kKindsExpression},
                                                         {"dice-more-kinds-", kMoreKindsExpression},
                                                         {"dice-marks-", kMarksExpression}};
    std::string size;
    for (const auto& [prefix, expression] : named) {
        if (scene.rfind(prefix, 0) != 0) continue;
        dice.expression = expression;
        size = scene.substr(prefix.size());
    }
    if (size.size() != 1 || size[0] < '0' || size[0] > '3') return {};
    dice.size = static_cast<std::int16_t>(size[0] - '0');
    return dice;
}

// Whether the last roll shows every mark the marks scene is for: a die that exploded and one
// it added, a dropped die, successes and dice that missed.
bool ShowsEveryMark(const velmora::notation::RollResult& roll) {
    bool exploded = false;
    bool added = false;
    bool dropped = false;
    int successes = 0;
    for (const velmora::notation::DieRecord& d : roll.dice) {
        exploded = exploded || d.exploded;
        added = added || d.extra;
        dropped = dropped || !d.kept;
        successes += d.success ? 1 : 0;
    }
    // Of the six d10s some but not all succeed, and a dropped die shows a 2 when one can.
    return exploded && added && dropped && successes > 0 && successes < 6;
}

// Rolls that many times, each ticked on to its stop (twenty ticks at the most) before the next.
void RollToStops(frmDice& window, int rolls) {
    velmora::ui::DiceModel& dice = velmora::test::DiceOf(window);
    for (int n = 0; n < rolls; ++n) {
        dice.Press();
        dice.Release();
        for (int tick = 0; tick < 20 && velmora::test::TimerOf(window).isActive(); ++tick)
            dice.Tick();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The face the program shows here: LANGUAGE=en velmora_scene ... for the English one.
    velmora::ui::InstallTranslation(app);
    if (argc < 3) {
        std::fprintf(stderr, "usage: velmora_scene <program folder> <scene>\n");
        return 2;
    }
    const std::string scene = argv[2];
    velmora::AppState state;
    velmora::ClockRandomSource random;
    velmora::ui::MessageFeedback feedback;
    velmora::ui::AppContext context{
        state,  velmora::files::ProgramFolder(QString::fromLocal8Bit(argv[1])),
        random, feedback,
        [] {},  [] { velmora::ui::EndProgramNow(); }};
    frmDice window(context);

    const std::map<std::string, std::function<void(DiceSettings&)>> boards = {
        {"defaults", [](DiceSettings&) {}},
        {"hundred",
         [](DiceSettings& s) {
             s.DiceCount = 100;
             s.ShowTotal = 1;
         }},
        {"size0", [](DiceSettings& s) { s.SizeCode = 0, s.DiceCount = 6, s.ShowTotal = 1; }},
        {"size1", [](DiceSettings& s) { s.SizeCode = 1, s.DiceCount = 6, s.ShowTotal = 1; }},
        {"size2", [](DiceSettings& s) { s.SizeCode = 2, s.DiceCount = 6, s.PerRow = 3; }},
        {"size3", [](DiceSettings& s) { s.SizeCode = 3, s.DiceCount = 4, s.PerRow = 2; }},
        {"locked",
         [](DiceSettings& s) { s.SizeCode = 2, s.DiceCount = 6, s.PerRow = 3, s.ShowTotal = 1; }},
        {"keys",
         [](DiceSettings& s) { s.SizeCode = 2, s.DiceCount = 6, s.PerRow = 3, s.ShowTotal = 1; }},
        {"menu", [](DiceSettings& s) { s.DiceCount = 3, s.ShowTotal = 1; }},
        {"presets-menu", [](DiceSettings& s) { s.DiceCount = 3, s.ShowTotal = 1; }},
        {"history", [](DiceSettings& s) { s.DiceCount = 4, s.ShowTotal = 1; }},
        {"faces0to20",
         [](DiceSettings& s) {
             s.MinFace = 0, s.MaxFace = 20, s.DiceCount = 20, s.PerRow = 5, s.SizeCode = 2;
         }},
    };
    if (auto it = boards.find(scene); it != boards.end()) {
        it->second(state.CurrentSettings);
        window.FormRefresh();
    }
    DiceScene dice = DiceSceneOf(scene);
    // Any expression at any size, from the environment: VELMORA_SCENE_EXPRESSION and
    // VELMORA_SCENE_SIZE (0 to 3); VELMORA_SCENE_MORE is typed after it and entered too.
    const char* wanted = std::getenv("VELMORA_SCENE_EXPRESSION");
    if (scene == "expression" && wanted != nullptr) {
        const char* size = std::getenv("VELMORA_SCENE_SIZE");
        dice = {wanted, static_cast<std::int16_t>(size != nullptr ? std::atoi(size) : 1)};
    }
    if (scene == "repeated") dice = {kRepeatedExpression, 1};
    if (scene == "locked-odds") dice = {kLockedExpression, 2};
    if (dice.expression != nullptr) {
        state.CurrentSettings.SizeCode = dice.size;
        state.CurrentSettings.ShowTotal = 1;
        window.FormRefresh();
    }
    window.show();

    // Locks are set with real clicks, the menu opens on a real right click.
    velmora::ui::BoardArea* board = BoardOf(window);
    auto lock = [&](std::initializer_list<int> dice) {
        for (int i : dice) {
            QTest::mouseClick(board, Qt::LeftButton, {}, board->DieRect(i).center());
        }
    };
    auto rightClickBoard = [&] {
        const QPoint at = board->mapTo(&window, board->DieRect(0).center() + QPoint(4, 4));
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, at);
    };
    if (scene == "locked") Later(300, [&] { lock({1, 4}); });
    if (scene == "keys") {
        // Tab to the board, the focus ring one die right and one row down, Return locks it.
        Later(300, [&] {
            StopButtonOf(window)->setFocus();
            QTest::keyClick(StopButtonOf(window), Qt::Key_Tab);
            QTest::keyClick(board, Qt::Key_Right);
            QTest::keyClick(board, Qt::Key_Down);
            QTest::keyClick(board, Qt::Key_Return);
        });
    }
    if (scene == "menu") {
        Later(300, [&] {
            lock({2});
            rightClickBoard();
        });
    }
    if (scene == "history") {
        // Rolls that came to a stop: forty rolled out at once, then a few with two dice locked.
        Later(200, [&] {
            RollToStops(window, 40);
            lock({0, 2});
        });
        for (int n = 0; n < 3; ++n) {
            Later(400 + n * 900, [&] { QTest::mousePress(StopButtonOf(window), Qt::LeftButton); });
            Later(500 + n * 900,
                  [&] { QTest::mouseRelease(StopButtonOf(window), Qt::LeftButton); });
        }
        Later(3300, [&] {
            if (QAction* history = BoardMenuOf(window)->findChild<QAction*>("menuHistory"))
                history->trigger();
        });
    }
    if (scene == "history-odds" || scene == "history-held") {
        // An expression typed and rolled forty times, its chart beside the board; for held, two
        // of its dice locked after that.
        const char* typed = std::getenv("VELMORA_SCENE_EXPRESSION");
        const QString expression = QString::fromLatin1(typed != nullptr ? typed : "3d6!");
        Later(200, [&window, expression] {
            if (QAction* notation = BoardMenuOf(window)->findChild<QAction*>("menuNotation"))
                notation->trigger();
            if (auto* line = window.findChild<QLineEdit*>()) {
                line->setText(expression);
                QTest::keyClick(line, Qt::Key_Return);
                QTest::keyClick(line, Qt::Key_Escape);
            }
            RollToStops(window, 40);
        });
        if (scene == "history-held") Later(600, [&] { lock({0, 1}); });
        Later(900, [&] {
            if (QAction* history = BoardMenuOf(window)->findChild<QAction*>("menuHistory"))
                history->trigger();
        });
        Later(1400, [&] {
            if (auto* chart = window.findChild<QWidget*>("picChart")) {
                chart->setFocus();
                QTest::keyClick(chart, Qt::Key_Right);
            }
        });
    }
    if (dice.expression != nullptr) {
        // Typed into the notation line as a player types it, then rolled again until the dice
        // show what the scene is for.
        Later(300, [&] {
            QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
            auto* bar = window.findChild<velmora::ui::NotationBar*>("notationBar");
            if (bar == nullptr) return;
            QTest::keyClicks(bar->Line(), QString::fromLatin1(dice.expression));
            QTest::keyClick(bar->Line(), Qt::Key_Return);
            const auto shown = [&] {
                const velmora::notation::RollResult& roll = DiceOf(window).ExpressionRoll();
                if (dice.expression == kMarksExpression) return ShowsEveryMark(roll);
                // A fudge die that shows a sign rather than its blank face.
                if (dice.expression == kMoreKindsExpression) return roll.dice.at(2).face != 0;
                return true;
            };
            for (int roll = 0; roll < 500 && !shown(); ++roll) {
                QTest::keyClick(StopButtonOf(window), Qt::Key_Space);
                while (velmora::test::TimerOf(window).isActive()) QApplication::processEvents();
            }
            if (const char* more = std::getenv("VELMORA_SCENE_MORE");
                scene == "expression" && more) {
                QTest::keyClicks(bar->Line(), QString::fromLatin1(more));
                QTest::keyClick(bar->Line(), Qt::Key_Return);
            }
        });
        // The second die locked with a real click: the result line gives the odds given it.
        if (scene == "locked-odds") Later(900, [&] { lock({1}); });
    }
    // The board's menu with its Presets open, and the manager they lead to.
    auto openPresets = [&] {
        rightClickBoard();
        QMenu* menu = BoardMenuOf(window);
        if (auto* presets = window.findChild<QMenu*>("menuPresets")) {
            menu->setActiveAction(presets->menuAction());
            QTest::keyClick(menu, Qt::Key_Right);
        }
    };
    if (scene == "presets-menu") Later(300, openPresets);
    if (scene == "presets") {
        Later(300, openPresets);
        Later(800, [&] {
            if (auto* presets = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                presets->setActiveAction(presets->actions().constLast());
                QTest::keyClick(presets, Qt::Key_Return);
            }
        });
        Later(1300, [&] {
            if (auto* list = Modal() ? Modal()->findChild<QListWidget*>("lstPresets") : nullptr) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(2)).center());
            }
        });
    }
    // The notation line: an error at its column, or an expression to keep as a preset.
    auto typeLine = [&](const char* text) {
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        auto* bar = window.findChild<velmora::ui::NotationBar*>("notationBar");
        if (bar == nullptr) return;
        QTest::keyClicks(bar->Line(), QString::fromLatin1(text));
        QTest::keyClick(bar->Line(), Qt::Key_Return);
    };
    if (scene == "notation-error") Later(300, [&] { typeLine("4d6kh3+2d"); });
    if (scene == "save-preset") {
        Later(300, [&] { typeLine("4d6kh3"); });
        Later(800, [&] {
            if (auto* save = window.findChild<QPushButton*>("cmdSavePreset")) save->click();
        });
    }
    // History's row menu, and its export.
    if (scene == "history-menu" || scene == "export") {
        Later(300, [&] {
            typeLine("2d20kh1");
            if (QAction* history = BoardMenuOf(window)->findChild<QAction*>("menuHistory"))
                history->trigger();
        });
        Later(900, [&] {
            auto* rows = window.findChild<QListView*>("lstHistory");
            if (rows == nullptr) return;
            if (scene == "export") {
                if (auto* button = window.findChild<QPushButton*>("cmdExport")) button->click();
                return;
            }
            const QRect row = rows->visualRect(rows->model()->index(0, 0));
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row.center());
            QContextMenuEvent menu(QContextMenuEvent::Mouse, row.center(),
                                   rows->viewport()->mapToGlobal(row.center()));
            QApplication::sendEvent(rows->viewport(), &menu);
        });
    }
    if (scene == "ver") Later(300, [&] { Trigger(window, "menuVer"); });
    if (scene == "edit") Later(300, [&] { Trigger(window, "menuEDit"); });
    if (scene == "save") {
        state.CurrentSettings.Name = "my dice";
        Later(300, [&] { Trigger(window, "menuSave"); });
    }
    if (scene == "save-empty") {
        Later(300, [&] { Trigger(window, "menuSave"); });
        Later(800, [&] {
            if (QWidget* dialog = Modal()) {
                if (auto* save = dialog->findChild<QPushButton*>("cmdSave")) save->click();
            }
        });
    }
    if (scene == "load") Later(300, [&] { Trigger(window, "menuLoad"); });
    if (scene == "load-delete") {
        Later(300, [&] { Trigger(window, "menuLoad"); });
        Later(800, [&] {
            if (QWidget* dialog = Modal()) {
                if (auto* list = dialog->findChild<QListWidget*>("lstFile");
                    list && list->count()) {
                    list->setCurrentRow(0);
                }
                if (auto* remove = dialog->findChild<QPushButton*>("cmdDelete")) remove->click();
            }
        });
    }
    if (scene == "picker") {
        Later(300, [&] { Trigger(window, "menuEDit"); });
        Later(800, [&] {
            if (QWidget* dialog = Modal()) {
                if (auto* cell = dialog->findChild<QWidget*>("lblNo(3)")) {
                    // A real double-click starts with a click.
                    QTest::mouseClick(cell, Qt::LeftButton);
                    QTest::mouseDClick(cell, Qt::LeftButton);
                }
            }
        });
    }
    return app.exec();
}
