// SPDX-License-Identifier: MIT
// The board of an expression against the table's, on the offscreen platform with a screen
// large enough for 100 dice at x4 (or the platform QT_QPA_PLATFORM names):
// - the answer to a key while the exact odds of 100d6!dl50 (and of slower ones) are being
//   computed: the time from a key posted to the window to the end of the board's repaint that
//   shows it (target 50 ms);
// - the tick of 100d20 at x4 against the tick of a table of 100 dice at x4, in turns, and their
//   ratio (target 1.0 at most);
// - the tick of exploding dice, whose board is planned anew at most ticks, with the result line
//   below it (target: within the timer's 50 ms).
// Run by hand: bench_board [rounds]. Each figure is printed with its target.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "main_window_parts.h"
#include "silent_feedback.h"
#include "ui/board/board_area.h"
#include "ui/widgets/notation_bar.h"
#include "ui/widgets/odds_service.h"
#include "ui/windows/app_context.h"
#include "ui/windows/frmDice.h"
#include "window_bench.h"

using velmora::test::BoardOf;
using velmora::test::DiceOf;

namespace velmora::bench {
namespace {

constexpr double kAnswerBudgetMs = 50.0;
constexpr double kTickRatioTarget = 1.0;
constexpr double kTickMs = 50.0;  // the dice timer's interval
constexpr const char* kExploding = "30d6!";
constexpr int kTicksPerTurn = 60;
constexpr int kKeysAtMost = 2400;  // a minute of keys
constexpr int kKeyGapMs = 25;
constexpr int kLeastKeysMs = 1000;
// The expression the target names, then the slowest odds among those the notation answers.
constexpr const char* kSlowOdds[] = {"100d6!dl50", "100d6!>4dl99", "100d12!>=9kh90"};

// Notes the end of every paint of the board.
class BenchApp : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool result = QApplication::notify(receiver, event);
        if (event->type() == QEvent::Paint && qobject_cast<ui::BoardArea*>(receiver) != nullptr) {
            ++boardPaints;
            lastBoardPaintMs = NowMs();
        }
        return result;
    }

    long boardPaints = 0;
    double lastBoardPaintMs = -1;
};

// Processes events until the board has painted, or ms pass; whether it did.
bool UntilBoardPainted(BenchApp& app, long after, int ms = 5000) {
    QElapsedTimer waited;
    waited.start();
    while (app.boardPaints <= after) {
        if (waited.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Puts an expression on the board as a player does: Ctrl+L, the text, Return.
void Type(ui::frmDice& window, const char* text) {
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    auto* bar = window.findChild<ui::NotationBar*>(QStringLiteral("notationBar"));
    bar->Line()->setText(QString::fromLatin1(text));
    QTest::keyClick(bar->Line(), Qt::Key_Return);
    QTest::keyClick(bar->Line(), Qt::Key_Escape);  // the line closes, the board has the focus
}

// Keys posted to the window while the odds of an expression are computed, and for at least
// kLeastKeysMs after it is put on the board: each Right or Left moves the board's focus ring,
// and the board's repaint is the answer.
void PrintAnswerFigure(BenchApp& app, ui::frmDice& window, const char* text) {
    ui::OddsService& odds = test::PartOf<ui::OddsService>(window, "oddsService");
    QElapsedTimer since;
    since.start();
    Type(window, text);
    ui::BoardArea* board = BoardOf(window);
    board->setFocus();
    std::vector<double> answers;
    int lost = 0;
    int whileComputing = 0;
    double computedMs = -1;
    while (static_cast<int>(answers.size()) + lost < kKeysAtMost) {
        const bool computing = odds.Computing(text);
        if (!computing && computedMs < 0) computedMs = static_cast<double>(since.elapsed());
        if (!computing && since.elapsed() >= kLeastKeysMs) break;
        // A key every kKeyGapMs, as a player's, with the event loop running between them.
        while (since.elapsed() < kKeyGapMs * static_cast<qint64>(answers.size() + lost)) {
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        const long before = app.boardPaints;
        const int key = answers.size() % 2 == 0 ? Qt::Key_Right : Qt::Key_Left;
        const double sent = NowMs();
        QCoreApplication::postEvent(board, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(board, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        if (!UntilBoardPainted(app, before)) {
            ++lost;
            continue;
        }
        answers.push_back(app.lastBoardPaintMs - sent);
        whileComputing += computing ? 1 : 0;
    }
    const double worst = answers.empty() ? -1 : *std::max_element(answers.begin(), answers.end());
    std::printf(
        "key to repaint with %s on the board (odds computed in %.0f ms%s; %zu keys, %d of them "
        "while computing, %d unanswered): median %.2f ms, 99th %.2f ms, worst %.2f ms = %.0f %% "
        "of %.0f ms (target < %.0f ms) %s\n",
        text, computedMs, computedMs < 0 ? " (still computing)" : "", answers.size(),
        whileComputing, lost, Percentile(answers, 0.5, -1), Percentile(answers, 0.99, -1), worst,
        100.0 * worst / kAnswerBudgetMs, kAnswerBudgetMs, kAnswerBudgetMs,
        Verdict(!answers.empty() && lost == 0 && worst < kAnswerBudgetMs));
}

// One tick as the timer runs it, ms: the roll, then the event loop's turn that paints its dice.
double TickMs(BenchApp& app, ui::frmDice& window) {
    const long before = app.boardPaints;
    const double start = NowMs();
    DiceOf(window).Roll();
    UntilBoardPainted(app, before);
    return NowMs() - start;
}

std::vector<double> Ticks(BenchApp& app, ui::frmDice& window) {
    std::vector<double> ticks;
    for (int i = 0; i < kTicksPerTurn; ++i) ticks.push_back(TickMs(app, window));
    return ticks;
}

void PrintTickRatio(BenchApp& app, AppState& state, ui::frmDice& window, int rounds) {
    std::vector<double> table;
    std::vector<double> expression;
    int dieSide = 0;
    for (int round = 0; round < rounds; ++round) {
        // The table's dice show the same faces as the d20s, so that only the board differs.
        state.CurrentSettings.DiceCount = 100;
        state.CurrentSettings.MinFace = 1;
        state.CurrentSettings.MaxFace = 20;
        window.FormRefresh();
        const std::vector<double> t = Ticks(app, window);
        table.insert(table.end(), t.begin(), t.end());
        Type(window, "100d20");
        dieSide = BoardOf(window)->DieRect(0).width();
        const std::vector<double> e = Ticks(app, window);
        expression.insert(expression.end(), e.begin(), e.end());
        test::PartOf<QAction>(window, "menuBackToTable").trigger();
    }
    const double tableMs = Percentile(table, 0.5);
    const double expressionMs = Percentile(expression, 0.5);
    const double ratio = expressionMs / tableMs;
    std::printf(
        "tick of 100d20 at x4 (dice of %d px) against a table of 100 dice of 1 to 20 at x4 (median "
        "of %zu "
        "ticks each, in %d turns): %.3f ms against %.3f ms = %.2f x (target <= %.2f x) %s\n",
        dieSide, table.size(), rounds, expressionMs, tableMs, ratio, kTickRatioTarget,
        Verdict(ratio <= kTickRatioTarget));
}

// Exploding dice change their number from tick to tick, and the window plans its board again
// for each new arrangement, measuring the lines below it.
void PrintExplodingTick(BenchApp& app, ui::frmDice& window, int rounds) {
    Type(window, kExploding);
    std::vector<double> ticks;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<double> t = Ticks(app, window);
        ticks.insert(ticks.end(), t.begin(), t.end());
    }
    const double median = Percentile(ticks, 0.5);
    std::printf(
        "tick of %s with its result line (median of %zu ticks): %.3f ms, 99th %.3f ms "
        "(target < %.0f ms) %s\n",
        kExploding, ticks.size(), median, Percentile(ticks, 0.99), kTickMs,
        Verdict(Percentile(ticks, 0.99) < kTickMs));
    test::PartOf<QAction>(window, "menuBackToTable").trigger();
}

// A screen that holds 100 dice at x4 at their own size, so that neither board is made smaller.
void UseLargeOffscreenScreen(const QTemporaryDir& dir) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 2560, "height": 2048,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
}

int Run(int argc, char** argv) {
    Clock().start();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir dir;
    if (!dir.isValid() || PrepareProgramFolder(dir) < 0) {
        std::fprintf(stderr, "no temporary program folder\n");
        return 1;
    }
    UseLargeOffscreenScreen(dir);
    BenchApp app(argc, argv);
    AppState state;
    ClockRandomSource random;
    test::SilentFeedback feedback;
    ui::AppContext context{state, files::ProgramFolder(dir.path()), random, feedback, [] {}, [] {}};
    ui::frmDice window(context);
    state.CurrentSettings.SizeCode = 3;
    state.CurrentSettings.DiceCount = 100;
    state.CurrentSettings.PerRow = 10;
    state.CurrentSettings.Sound = 0;
    window.FormRefresh();
    window.show();
    window.activateWindow();
    if (!UntilBoardPainted(app, 0)) {
        std::fprintf(stderr, "the main window was never painted\n");
        return 1;
    }
    const QRect screen = window.screen()->availableGeometry();
    std::printf("platform %s, screen %dx%d\n", qPrintable(QGuiApplication::platformName()),
                screen.width(), screen.height());
    PrintTickRatio(app, state, window, rounds);
    PrintExplodingTick(app, window, rounds);
    for (const char* text : kSlowOdds) PrintAnswerFigure(app, window, text);
    return 0;
}

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv) {
    return velmora::bench::Run(argc, argv);
}
