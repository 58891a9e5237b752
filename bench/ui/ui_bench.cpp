// SPDX-License-Identifier: MIT
// The main window's figures on the offscreen platform: start-up to the first painted window, one
// 50 ms tick with 100 large dice (also with half of them locked), the cadence of a held roll
// button, the resident memory, and the History window's cost of one entry and of 10,000.
// With sound: a tick with the bell on, how soon a bell is heard, and the start-up with the sound
// against the start-up without it, both in child processes of this run.
// The processor time of a tick with Space held, against a plain program of 100 QLabels showing
// the same pictures under the same timer, both in child processes of this run.
// Each figure is printed with its target and its share of the budget.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/board_layout.h"
#include "core/notation.h"
#include "core/roll.h"
#include "files/user_feedback.h"
#include "main_window_parts.h"
#include "private_pulse.h"
#include "process_status.h"
#include "silent_feedback.h"
#include "ui/board/board_area.h"
#include "ui/desktop/event_sound.h"
#include "ui/widgets/fairness_chart.h"
#include "ui/widgets/history_model.h"
#include "ui/windows/app_context.h"
#include "ui/windows/frmDice.h"
#include "ui/windows/frmHistory.h"
#include "window_bench.h"

using velmora::test::BoardOf;
using velmora::test::DiceOf;
using velmora::test::StopButtonOf;
using velmora::test::TimerOf;

namespace velmora::bench {
namespace {

using test::SilentFeedback;

constexpr double kTickBudgetMs = 50.0;
constexpr double kTickTargetShare = 2.0;  // per cent of the tick
constexpr double kStartBudgetMs = 150.0;
constexpr double kRssBudgetMb = 38.0;
constexpr double kRollsPerSecond = 20.0;
constexpr double kRateTolerance = 0.02;
constexpr double kGapBudgetMs = 75.0;
constexpr int kHoldMs = 5000;
constexpr double kBellStartBudgetMs = 30.0;
constexpr double kStartWithSoundShare = 10.0;  // per cent above the start-up without sound
constexpr int kStartupProbePairs = 7;
constexpr double kTickCpuShareOfLabels = 0.25;
constexpr int kTickProbeMs = 3000;
constexpr int kTickProbePairs = 3;

// Times every paint of the watched window's widgets: the first one that begins, the last one
// that ends, and how many went to the board.
class BenchApp : public QApplication {
  public:
    using QApplication::QApplication;

    void Watch(const QWidget* window) { watched_ = window; }

    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::Paint || watched_ == nullptr || !receiver->isWidgetType()) {
            return QApplication::notify(receiver, event);
        }
        const auto* widget = static_cast<QWidget*>(receiver);
        const double begin = NowMs();
        const bool result = QApplication::notify(receiver, event);
        if (widget->window() == watched_) {
            if (firstPaintBeginMs < 0) firstPaintBeginMs = begin;
            lastPaintEndMs = NowMs();
            paintMs += lastPaintEndMs - begin;
            ++paints;
            if (qobject_cast<const ui::BoardArea*>(widget) != nullptr) ++boardPaints;
        }
        return result;
    }

    double firstPaintBeginMs = -1;
    double lastPaintEndMs = -1;
    long paints = 0;
    long boardPaints = 0;
    double paintMs = 0;  // spent inside the paint events

  private:
    const QWidget* watched_ = nullptr;
};

// Processes events until one pass paints nothing more, after at least one paint; false when
// nothing was painted within timeoutMs.
bool SpinUntilPainted(BenchApp& app, int timeoutMs = 5000) {
    const long startPaints = app.paints;
    QElapsedTimer waited;
    waited.start();
    long before = app.paints;
    while (waited.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents);
        if (app.paints > startPaints && app.paints == before) return true;
        before = app.paints;
    }
    return false;
}

// Milliseconds since the process started, as the kernel counts it (clock ticks, usually 10 ms).
double ProcessAgeMs() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Fields after the command name start with the 3rd (state); starttime is the 22nd.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1;
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double nowMs = static_cast<double>(boot.tv_sec) * 1e3 + boot.tv_nsec / 1e6;
    return nowMs -
           static_cast<double>(startTicks) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Records a timestamp for every beep while recording; every roll with Sound 1 beeps once.
struct BeepLog {
    long rolls = 0;
    bool recording = false;
    std::vector<double> atMs;
    std::unique_ptr<ui::EventSound> sound;  // the real bell, when set
};

// Keeps what Google Benchmark reports per run: the median when repetitions were asked for,
// the plain run otherwise.
class CapturingReporter : public benchmark::ConsoleReporter {
  public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            const double ms = run.GetAdjustedRealTime() * Millis(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medianMs[name] = ms;
            } else {
                plainMs[name].push_back(ms);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Figure(const std::string& name) const {
        if (const auto it = medianMs.find(name); it != medianMs.end()) return it->second;
        const auto it = plainMs.find(name);
        return it == plainMs.end() || it->second.empty() ? -1 : it->second.back();
    }

  private:
    static double Millis(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1e-6;
            case benchmark::kMicrosecond:
                return 1e-3;
            case benchmark::kMillisecond:
                return 1.0;
            case benchmark::kSecond:
                return 1e3;
        }
        return 1.0;
    }
    std::map<std::string, double> medianMs;
    std::map<std::string, std::vector<double>> plainMs;
};

// Locks (or unlocks) dice 0, 2, 4, ... with a left click each, as a user would.
void LockEverySecondDie(ui::frmDice& window, bool locked) {
    ui::BoardArea* board = BoardOf(window);
    for (int i = 0; i < kDiceSlots; i += 2) {
        if (DiceOf(window).Locks().Locked(i) != locked) {
            QTest::mouseClick(board, Qt::LeftButton, {}, board->DieRect(i).center());
        }
    }
}

// A stopped roll of 100 dice, half of them locked, as the history records it.
RollRecord HundredDiceRecord(int n) {
    FaceArray faces{};
    DiceLocks locks;
    int total = 0;
    for (int i = 0; i < kDiceSlots; ++i) {
        faces[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((n + i * 7) % 20 + 1);
        total += faces[static_cast<std::size_t>(i)];
        locks.Set(i, i % 2 == 0);
    }
    return MakeRecord(n % 86400, faces, locks, kDiceSlots, total, {1, 20});
}

// One entry added to a full history of 10,000 entries of 100 dice (the oldest dropped), with the
// chart drawn as its repaint does, without the list rows that the same event pass repaints.
void PrintHistoryEntryFigure(ui::frmHistory& history, ui::HistoryModel& model, int& n) {
    constexpr double kAddBudgetMs = 0.2;
    QPixmap chartPixels(history.Chart()->size() * history.devicePixelRatioF());
    chartPixels.setDevicePixelRatio(history.devicePixelRatioF());
    std::vector<double> adds;
    std::vector<double> addsCharted;
    for (int i = 0; i < 3000; ++i, ++n) {
        const RollRecord record = HundredDiceRecord(n);
        const double begin = NowMs();
        model.Add(record);
        if (i % 2 == 0) {
            adds.push_back(NowMs() - begin);
        } else {
            history.Chart()->render(&chartPixels);
            addsCharted.push_back(NowMs() - begin);
        }
        if (i % 100 == 0) QApplication::processEvents();  // the window's own repaints and layout
    }
    const double charted = Percentile(addsCharted, 0.5);
    std::printf(
        "history entry added to %d entries of 100 dice, then the chart drawn (History window "
        "open; %zu adds): median %.4f ms = %.0f %% of %.1f ms (target < %.1f ms) %s; 99th "
        "percentile %.4f ms\n",
        model.rowCount(), addsCharted.size(), charted, 100.0 * charted / kAddBudgetMs, kAddBudgetMs,
        kAddBudgetMs, Verdict(charted < kAddBudgetMs), Percentile(addsCharted, 0.99));
    std::printf("  the entry alone (list row, chart and text marked for repaint): median %.4f ms\n",
                Percentile(adds, 0.5));
}

// The whole History window repainted with its list full of rows of 100 dice.
void PrintHistoryRepaintFigure(ui::frmHistory& history) {
    constexpr double kRepaintBudgetMs = 2.0;
    history.List()->scrollToTop();
    QApplication::processEvents();
    std::vector<double> repaints;
    for (int i = 0; i < 300; ++i) {
        const double begin = NowMs();
        history.repaint();
        repaints.push_back(NowMs() - begin);
    }
    const int rows =
        history.List()->viewport()->height() / std::max(1, history.List()->sizeHintForRow(0));
    const double median = Percentile(repaints, 0.5);
    std::printf(
        "full repaint of the History window (%d visible rows of 100 dice, the chart and its "
        "text; %zu repaints): median %.3f ms = %.0f %% of %.1f ms (target < %.1f ms) %s; 99th "
        "percentile %.3f ms\n",
        rows, repaints.size(), median, 100.0 * median / kRepaintBudgetMs, kRepaintBudgetMs,
        kRepaintBudgetMs, Verdict(median < kRepaintBudgetMs), Percentile(repaints, 0.99));
}

// The History window open beside the board: the memory of 10,000 entries of 100 dice, one entry
// more with its chart, and a full repaint.
void PrintHistoryFigures(ui::frmDice& window, const DiceSettings& settings) {
    constexpr double kMemoryBudgetMb = 5.0;
    ui::HistoryModel model;
    model.UseFaceRange(1, 20);
    ui::frmHistory history(model, &window);
    history.ShowBeside(&window, ComputeBoardLayout(settings).WindowWidth);
    QApplication::processEvents();
    const long rssBeforeKb = StatusKb("VmRSS");
    int n = 0;
    for (; n < static_cast<int>(RollHistory::kCapacity) + 500; ++n) model.Add(HundredDiceRecord(n));
    history.List()->scrollToBottom();
    history.repaint();
    QApplication::processEvents();
    const double recordsMb = static_cast<double>(model.History().Bytes()) / (1024.0 * 1024.0);
    const double rssMb = static_cast<double>(StatusKb("VmRSS") - rssBeforeKb) / 1024.0;
    std::printf(
        "10,000 history entries of 100 dice (%d rows): records %.2f MB = %.0f %% of %.0f MB "
        "(target < %.0f MB) %s; resident memory grew %.2f MB for them, the window open\n",
        model.rowCount(), recordsMb, 100.0 * recordsMb / kMemoryBudgetMb, kMemoryBudgetMb,
        kMemoryBudgetMb, Verdict(recordsMb < kMemoryBudgetMb && rssMb < kMemoryBudgetMb), rssMb);
    PrintHistoryEntryFigure(history, model, n);
    PrintHistoryRepaintFigure(history);
}

// One tick as the timer runs it: the roll, then the event loop's turn that paints its dice.
void RollAndPaint(ui::frmDice& window) {
    DiceOf(window).Roll();
    QCoreApplication::processEvents();
}

void PrintTick(const char* what, double ms, bool withTarget) {
    if (ms < 0) {
        std::printf("%s: not run\n", what);
        return;
    }
    const double share = 100.0 * ms / kTickBudgetMs;
    if (withTarget) {
        std::printf("%s: %.3f ms = %.2f %% of %.0f ms (target < %.0f %%) %s\n", what, ms, share,
                    kTickBudgetMs, kTickTargetShare, Verdict(share < kTickTargetShare));
    } else {
        std::printf("%s: %.3f ms = %.2f %% of %.0f ms\n", what, ms, share, kTickBudgetMs);
    }
}

using test::PrivatePulse;

// How a run of this program was asked to start: the whole benchmark, or only the start-up to
// the first painted window, with or without the sound, as a child process of a whole run.
// Or the processor time of ticks with Space held, for the comparison with the plain labels.
enum class Startup { Benchmark, ProbeSilent, ProbeSound, ProbeTicks };

Startup TakeStartupArgument(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        Startup mode = Startup::Benchmark;
        if (arg == "--startup-probe=silent") mode = Startup::ProbeSilent;
        if (arg == "--startup-probe=sound") mode = Startup::ProbeSound;
        if (arg == "--tick-probe") mode = Startup::ProbeTicks;
        if (mode == Startup::Benchmark) continue;
        std::copy(argv + i + 1, argv + argc + 1, argv + i);
        --argc;
        return mode;
    }
    return Startup::Benchmark;
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// 100 dice at x4, as the comparison and the figures after the start-up show them.
void HundredLargeDice(AppState& state, ui::frmDice& window) {
    state.CurrentSettings.DiceCount = 100;
    state.CurrentSettings.PerRow = 10;
    state.CurrentSettings.SizeCode = 3;
    state.CurrentSettings.Sound = 0;
    window.FormRefresh();
}

// The probe's part of a child process: Space held down on the board of 100 dice at x4 for
// kTickProbeMs with the event loop running; prints the processor time per tick and the ticks.
int RunTickProbe(BenchApp& app, AppState& state, ui::frmDice& window, const long& rolls) {
    HundredLargeDice(state, window);
    SpinUntilPainted(app);
    state.CurrentSettings.Sound = 1;  // the beep hook counts the rolls; it makes no sound
    QTest::keyPress(StopButtonOf(window), Qt::Key_Space);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QApplication::processEvents();
    const long rollsBefore = rolls;
    const double cpuBefore = ProcessCpuMs();
    {
        QEventLoop loop;
        QTimer::singleShot(kTickProbeMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double cpuMs = ProcessCpuMs() - cpuBefore;
    const long ticks = rolls - rollsBefore;
    QTest::keyRelease(StopButtonOf(window), Qt::Key_Space);
    if (ticks <= 0) return 1;
    std::printf("%.4f %ld\n", cpuMs / static_cast<double>(ticks), ticks);
    return 0;
}

// Processor ms per tick of a child process and its ticks; -1 when it failed.
std::pair<double, long> ChildTickCpu(const QString& program, const QStringList& arguments) {
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForFinished(30000) || child.exitCode() != 0) return {-1, 0};
    const QStringList fields =
        QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    bool ok = false;
    const double ms = fields.value(0).toDouble(&ok);
    if (!ok || fields.size() < 2) return {-1, 0};
    return {ms, fields.value(1).toLong()};
}

// The board against 100 plain QLabels, in turns so that both see the same machine.
void PrintTickCpuFigures(const QString& iconsFolder, int side) {
    std::vector<double> board;
    std::vector<double> labels;
    long boardTicks = 0;
    long labelTicks = 0;
    for (int i = 0; i < kTickProbePairs; ++i) {
        const auto [b, bt] =
            ChildTickCpu(QCoreApplication::applicationFilePath(), {QStringLiteral("--tick-probe")});
        const auto [l, lt] =
            ChildTickCpu(QStringLiteral(VELMORA_PLAIN_LABELS),
                         {iconsFolder, QString::number(side), QString::number(kTickProbeMs)});
        if (b < 0 || l <= 0) {
            std::printf("processor time per tick against plain QLabels: a child process failed\n");
            return;
        }
        board.push_back(b);
        labels.push_back(l);
        boardTicks += bt;
        labelTicks += lt;
    }
    const double boardMs = Percentile(board, 0.5);
    const double labelMs = Percentile(labels, 0.5);
    const double ratio = boardMs / labelMs;
    std::printf(
        "processor time per tick, Space held (100 dice, x4; median of %d runs of %d ms, %ld and "
        "%ld ticks): %.3f ms, 100 plain QLabels %.3f ms: %.2f x = %.0f %% of %.2f x (target <= "
        "%.2f x) %s\n",
        kTickProbePairs, kTickProbeMs, boardTicks, labelTicks, boardMs, labelMs, ratio,
        100.0 * ratio / kTickCpuShareOfLabels, kTickCpuShareOfLabels, kTickCpuShareOfLabels,
        Verdict(ratio <= kTickCpuShareOfLabels));
}

// Median start-up to the first painted window of child processes, ms; -1 when one failed.
double MedianStartupMs(const char* mode, std::vector<double>& runs) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--startup-probe=") + QLatin1String(mode)});
    if (!child.waitForFinished(20000) || child.exitCode() != 0) return -1;
    bool ok = false;
    const double ms = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok) return -1;
    runs.push_back(ms);
    return Percentile(runs, 0.5);
}

// The figures of the sound: a tick with the bell on, how soon a bell is heard on a private
// sound server, and the start-up with the sound against the start-up without it.
void PrintSoundFigures(ui::frmDice& window, AppState& state, BeepLog& beeps, PrivatePulse& pulse) {
    if (!pulse.Started() || !beeps.sound) {
        std::printf("sound figures: not run (%s)\n", qPrintable(pulse.Error()));
        return;
    }
    // Back to back like the tick above, where the worker competes with the ticks for the
    // processor; then 50 ms apart, as a held button rolls, with the sound and without it: a tick
    // after an idle gap costs more either way (cold caches), the difference is the sound's.
    const auto timeTicks = [&window, &state](std::int16_t sound, int count, int gapMs) {
        state.CurrentSettings.Sound = sound;
        std::vector<double> ticks;
        for (int i = 0; i < count; ++i) {
            const double begin = NowMs();
            RollAndPaint(window);
            ticks.push_back(NowMs() - begin);
            if (gapMs > 0) QTest::qWait(gapMs);
        }
        state.CurrentSettings.Sound = 0;
        return ticks;
    };
    const std::vector<double> packed = timeTicks(1, 500, 0);
    const std::vector<double> paced = timeTicks(1, 100, 50);
    const std::vector<double> pacedSilent = timeTicks(0, 100, 50);
    PrintTick("tick (100 dice, x4, sound 1 through the desktop's bell; median of 500)",
              Percentile(packed, 0.5), true);
    std::printf(
        "  99th percentile %.3f ms, longest %.3f ms; 50 ms apart (100 each): median %.3f ms "
        "with the sound, %.3f ms without; bells handed to the server: %ld\n",
        Percentile(packed, 0.99), *std::max_element(packed.begin(), packed.end()),
        Percentile(paced, 0.5), Percentile(pacedSilent, 0.5), beeps.sound->Plays());

    // From the request to the first sounding sample on the sink's monitor, recorded in 5 ms
    // fragments, so the figure is at most 5 ms late.
    std::vector<double> starts;
    if (pulse.StartRecording(5)) {
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(300);  // the bell before has rung out
            pulse.ListenAgain();
            beeps.sound->Beep();
            QElapsedTimer waited;
            waited.start();
            while (pulse.FirstSoundMs() < 0 && waited.elapsed() < 1000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            }
            if (pulse.FirstSoundMs() >= 0) starts.push_back(pulse.FirstSoundMs());
        }
        pulse.StopRecording();
    }
    if (starts.size() < 20) {
        std::printf("bell start: heard %zu of 20 bells\n", starts.size());
    } else {
        const double median = Percentile(starts, 0.5);
        std::printf(
            "bell start (request to the first sound on the sink, 20 bells): median %.1f ms, "
            "longest %.1f ms = %.0f %% of %.0f ms (target < %.0f ms) %s\n",
            median, *std::max_element(starts.begin(), starts.end()),
            100.0 * *std::max_element(starts.begin(), starts.end()) / kBellStartBudgetMs,
            kBellStartBudgetMs, kBellStartBudgetMs,
            Verdict(*std::max_element(starts.begin(), starts.end()) < kBellStartBudgetMs));
    }

    // Start-up in fresh processes, taking turns so that both see the same machine.
    std::vector<double> silent;
    std::vector<double> sound;
    double silentMs = -1;
    double soundMs = -1;
    for (int i = 0; i < kStartupProbePairs; ++i) {
        silentMs = MedianStartupMs("silent", silent);
        soundMs = MedianStartupMs("sound", sound);
        if (silentMs < 0 || soundMs < 0) {
            std::printf("start-up with sound: a child process failed\n");
            return;
        }
    }
    const double share = 100.0 * (soundMs - silentMs) / silentMs;
    std::printf(
        "start to first painted window with the sound (median of %d fresh processes): %.1f ms, "
        "without: %.1f ms; %+.1f %% (target < +%.0f %%) %s\n",
        kStartupProbePairs, soundMs, silentMs, share, kStartWithSoundShare,
        Verdict(share < kStartWithSoundShare));
}

int Run(int argc, char** argv) {
    Clock().start();
    const Startup startup = TakeStartupArgument(argc, argv);
    const double processAgeAtMainMs = ProcessAgeMs();
    const double mainMs = NowMs();
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    const bool haveIcons = dir.isValid() && PrepareProgramFolder(dir) > 0;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary program folder\n");
        return 1;
    }

    // Start: from here (the harness is ready, no Qt object exists yet) to the first frame.
    const double startMs = NowMs();
    BenchApp app(argc, argv);
    AppState state;
    ClockRandomSource random;
    SilentFeedback feedback;
    BeepLog beeps;
    // As the program starts it: the sound right after the application object, opened once the
    // window has painted.
    if (startup == Startup::ProbeSound) {
        beeps.sound = std::make_unique<ui::EventSound>([] { QApplication::beep(); },
                                                       ui::EventSound::Opening::Later);
    }
    ui::AppContext context{
        state,
        files::ProgramFolder(dir.path()),
        random,
        feedback,
        [&beeps] {
            ++beeps.rolls;
            if (beeps.recording) beeps.atMs.push_back(NowMs());
            if (beeps.sound) beeps.sound->Beep();
        },
        [] {},
    };
    const double constructMs = NowMs();
    ui::frmDice window(context);
    app.Watch(&window);
    window.show();
    if (beeps.sound) beeps.sound->OpenAfterFirstPaint(window);
    if (!SpinUntilPainted(app)) {
        std::fprintf(stderr, "the main window was never painted\n");
        return 1;
    }
    const double firstFrameMs = app.lastPaintEndMs;
    if (startup == Startup::ProbeTicks) {
        return RunTickProbe(app, state, window, beeps.rolls);
    }
    if (startup != Startup::Benchmark) {
        std::printf("%.3f\n", firstFrameMs - startMs);
        return 0;
    }

    std::printf("platform %s, icons %s, %s\n", qPrintable(QGuiApplication::platformName()),
                haveIcons ? "from the build" : "built-in only (no icon files found)",
                qPrintable(window.windowTitle()));
    std::printf(
        "start to first painted window (before QApplication to the end of the first frame, "
        "%ld paints): %.1f ms = %.0f %% of %.0f ms (target < %.0f ms) %s\n",
        app.paints, firstFrameMs - startMs, 100.0 * (firstFrameMs - startMs) / kStartBudgetMs,
        kStartBudgetMs, kStartBudgetMs, Verdict(firstFrameMs - startMs < kStartBudgetMs));
    std::printf(
        "  main entry to the end of the first frame (the harness's program folder "
        "included): %.1f ms\n",
        firstFrameMs - mainMs);
    std::printf("  before QApplication to the first paint event: %.1f ms\n",
                app.firstPaintBeginMs - startMs);
    std::printf("  frmDice construction to the end of the first frame: %.1f ms\n",
                firstFrameMs - constructMs);
    if (processAgeAtMainMs >= 0) {
        std::printf(
            "  process start to main entry: about %.0f ms; so process start to the end of "
            "the first frame without the harness: about %.0f ms (the kernel counts the "
            "start in %ld ms steps)\n",
            processAgeAtMainMs, processAgeAtMainMs + firstFrameMs - startMs,
            1000 / sysconf(_SC_CLK_TCK));
    }

    // 100 dice at x4, rebuilt the way a dialog's change does, and painted.
    app.boardPaints = 0;
    HundredLargeDice(state, window);
    SpinUntilPainted(app);
    const long rssKb = StatusKb("VmRSS");
    const double rssMb = static_cast<double>(rssKb) / 1024.0;
    const QRect lastDie = BoardOf(window)->DieRect(99);
    std::printf("%s, window %dx%d px, die %dx%d px, %ld board paints\n",
                qPrintable(window.windowTitle()), window.width(), window.height(), lastDie.width(),
                lastDie.height(), app.boardPaints);
    std::printf(
        "resident memory (100 dice, x4, painted; VmRSS): %.1f MB = %.0f %% of %.0f MB "
        "(target < %.0f MB) %s\n",
        rssMb, 100.0 * rssMb / kRssBudgetMb, kRssBudgetMb, kRssBudgetMb,
        Verdict(rssKb >= 0 && rssMb < kRssBudgetMb));

    // A tick's roll asks for one repaint of the dice whose face changed (a die that keeps its face
    // keeps its picture and is not painted again), which the event loop's next turn paints in one
    // paint of the board; check that the board is painted there, so that the tick is honest.
    const FaceArray facesBefore = DiceOf(window).Faces();
    app.boardPaints = 0;
    RollAndPaint(window);
    const long boardPaintsPerRoll = app.boardPaints;
    long changed = 0;
    for (int i = 0; i < kDiceSlots; ++i) {
        if (DiceOf(window).Faces()[static_cast<std::size_t>(i)] !=
            facesBefore[static_cast<std::size_t>(i)]) {
            ++changed;
        }
    }
    std::printf("board paints in the turn after one roll: %ld, dice whose face changed: %ld\n",
                boardPaintsPerRoll, changed);
    const bool paintedInPump = changed == 0 || boardPaintsPerRoll >= 1;

    // Five repetitions each; the figure is their median.
    const auto shape = [](benchmark::internal::Benchmark* b) {
        b->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
    };
    shape(benchmark::RegisterBenchmark("BM_Tick", [&](benchmark::State& s) {
        for (auto _ : s) RollAndPaint(window);
    }));
    shape(benchmark::RegisterBenchmark("BM_TickThenFullRepaint", [&](benchmark::State& s) {
        for (auto _ : s) {
            RollAndPaint(window);
            window.repaint();
        }
    }));
    shape(benchmark::RegisterBenchmark("BM_FullRepaint", [&](benchmark::State& s) {
        for (auto _ : s) window.repaint();
    }));
    shape(benchmark::RegisterBenchmark("BM_TickHalfLocked", [&](benchmark::State& s) {
        LockEverySecondDie(window, true);
        for (auto _ : s) RollAndPaint(window);
        LockEverySecondDie(window, false);
    }));
    // The same board rolling an expression of 100 dice, as the notation line puts it there, and
    // one that drops half of them (each die's look is made once, then reused).
    const auto expressionTicks = [&](const char* text) {
        return [&window, text](benchmark::State& s) {
            DiceOf(window).UseExpression(*notation::Parse(text).expression);
            window.FormRefresh();
            for (auto _ : s) RollAndPaint(window);
            DiceOf(window).UseTable();
            window.FormRefresh();
        };
    };
    shape(benchmark::RegisterBenchmark("BM_TickExpression", expressionTicks("100d6")));
    shape(benchmark::RegisterBenchmark("BM_TickExpressionKeep", expressionTicks("100d6kh50")));
    // Dice drawn as their kind: each of the twenty faces' pictures is drawn once, then reused.
    shape(benchmark::RegisterBenchmark("BM_TickExpressionD20", expressionTicks("100d20")));
    // The worst case of the pictures: nearly every face new, so nearly every picture drawn anew.
    shape(
        benchmark::RegisterBenchmark("BM_TickExpressionNewFaces", expressionTicks("100d1000000")));
    CapturingReporter reporter(isatty(STDOUT_FILENO) != 0
                                   ? benchmark::ConsoleReporter::OO_ColorTabular
                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The spread of single ticks, since the budget is per tick, and the part spent painting.
    std::vector<double> ticks;
    std::vector<double> tickPaints;
    for (int i = 0; i < 500; ++i) {
        const double paintBefore = app.paintMs;
        const double begin = NowMs();
        RollAndPaint(window);
        ticks.push_back(NowMs() - begin);
        tickPaints.push_back(app.paintMs - paintBefore);
    }

    PrintTick("tick (100 dice, x4, roll with the paint of the turn after it)",
              reporter.Figure("BM_Tick"), paintedInPump);
    if (!paintedInPump) {
        std::printf("  (no target figure: the turn after the roll did not paint the board)\n");
    }
    PrintTick("  the same, then window.repaint() of the whole window",
              reporter.Figure("BM_TickThenFullRepaint"), false);
    PrintTick("  window.repaint() alone", reporter.Figure("BM_FullRepaint"), false);
    PrintTick("tick (100 dice, x4, every second die locked by a click)",
              reporter.Figure("BM_TickHalfLocked"), true);
    {
        // Timings of one run scatter by a few per cent: "no more than" allows 10 %.
        const double table = reporter.Figure("BM_Tick");
        const auto againstTable = [table](const char* what, double tick) {
            std::printf(
                "tick of the expression %s: %.3f ms = %.0f %% of the table's %.3f ms "
                "(target: no more than the table's, within 10 %%) %s\n",
                what, tick, table > 0 ? 100.0 * tick / table : 0.0, table,
                Verdict(table > 0 && tick >= 0 && tick <= table * 1.10));
        };
        againstTable("100d6 (x4)", reporter.Figure("BM_TickExpression"));
        // Dropped dice change their marked picture whole, so more of the board is painted.
        const double keep = reporter.Figure("BM_TickExpressionKeep");
        std::printf(
            "  the expression 100d6kh50, half its dice greyed: %.3f ms = %.0f %% of the "
            "table's\n",
            keep, table > 0 ? 100.0 * keep / table : 0.0);
        againstTable("100d20 (x4, drawn as d20s)", reporter.Figure("BM_TickExpressionD20"));
        std::printf(
            "  the expression 100d1000000, nearly every face's picture drawn anew: %.3f ms = "
            "%.1f %% of 50 ms\n",
            reporter.Figure("BM_TickExpressionNewFaces"),
            2.0 * reporter.Figure("BM_TickExpressionNewFaces"));
    }
    std::printf(
        "  single ticks (500): median %.3f ms, 99th percentile %.3f ms, longest %.3f ms; "
        "inside the widgets' paint events: median %.3f ms\n",
        Percentile(ticks, 0.5), Percentile(ticks, 0.99),
        *std::max_element(ticks.begin(), ticks.end()), Percentile(tickPaints, 0.5));

    // Cadence: the roll button held for 5 s with the event loop running; each roll beeps once.
    state.CurrentSettings.Sound = 1;
    QWidget* button = StopButtonOf(window);
    beeps.atMs.clear();
    beeps.recording = true;
    const double pressMs = NowMs();
    QTest::mousePress(button, Qt::LeftButton);
    {
        QEventLoop loop;
        QTimer::singleShot(kHoldMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double releaseMs = NowMs();
    beeps.recording = false;
    QTest::mouseRelease(button, Qt::LeftButton);
    QElapsedTimer rollOut;
    rollOut.start();
    while (TimerOf(window).isActive() && rollOut.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    state.CurrentSettings.Sound = 0;

    const std::vector<double>& at = beeps.atMs;
    if (at.size() < 2) {
        std::printf("cadence: only %zu rolls while held\n", at.size());
        return 1;
    }
    double longestGap = 0;
    for (std::size_t i = 1; i < at.size(); ++i)
        longestGap = std::max(longestGap, at[i] - at[i - 1]);
    const double rate = static_cast<double>(at.size() - 1) * 1000.0 / (at.back() - at.front());
    const bool rateMet = std::abs(rate / kRollsPerSecond - 1.0) <= kRateTolerance;
    std::printf(
        "rolls per second while held (100 dice, x4; %zu rolls in %.0f ms, first roll %.1f "
        "ms after the press): %.2f /s = %.1f %% of %.0f /s (target %.0f /s +- %.0f %%) %s\n",
        at.size(), releaseMs - pressMs, at.front() - pressMs, rate, 100.0 * rate / kRollsPerSecond,
        kRollsPerSecond, kRollsPerSecond, 100.0 * kRateTolerance, Verdict(rateMet));
    std::printf(
        "longest gap between two rolls while held: %.1f ms = %.0f %% of %.0f ms (target "
        "< %.0f ms) %s\n",
        longestGap, 100.0 * longestGap / kGapBudgetMs, kGapBudgetMs, kGapBudgetMs,
        Verdict(longestGap < kGapBudgetMs));
    PrintHistoryFigures(window, state.CurrentSettings);
    PrintTickCpuFigures(dir.path() + QStringLiteral("/icons"), lastDie.width());

    // The sound on a private server, which the children of the start-up comparison use too.
    PrivatePulse pulse;
    if (pulse.Started()) {
        qputenv("PULSE_SERVER", pulse.Server().toLocal8Bit());
        qputenv("CANBERRA_DRIVER", "pulse");
        beeps.sound = std::make_unique<ui::EventSound>([] {});
        beeps.sound->WaitUntilStarted(std::chrono::seconds(5));
    }
    PrintSoundFigures(window, state, beeps, pulse);
    beeps.sound.reset();
    std::printf("peak resident memory (VmHWM) at the end: %.1f MB\n",
                static_cast<double>(StatusKb("VmHWM")) / 1024.0);
    return 0;
}

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv) {
    return velmora::bench::Run(argc, argv);
}
