// SPDX-License-Identifier: MIT
// The main window as the program builds it, with Space held on a board of many dice at x4, for
// the comparison with the plain QLabels program on a real X server.
// board_probe <program folder> <dice> <milliseconds>: prints "cpu ticks rss_kb xcpu xbytes
// pixels" (ms per tick, ticks, kB, the X server's ms and request bytes and the board's painted
// pixels per tick; see x_server_meter.h).

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "core/roll.h"
#include "files/user_feedback.h"
#include "main_window_parts.h"
#include "process_status.h"
#include "silent_feedback.h"
#include "ui/board/board_area.h"
#include "ui/windows/app_context.h"
#include "ui/windows/frmDice.h"
#include "x_server_meter.h"
using velmora::test::BoardOf;

namespace {

// Runs the event loop for ms.
void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A key reaches the window as the window system hands it over, before any widget sees it.
void SendKey(QWidget& window, QEvent::Type type) {
    QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(window.windowHandle(), &key);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: board_probe <program folder> <dice> <milliseconds>\n");
        return 2;
    }
    const int dice = std::atoi(argv[2]);
    const int runMs = std::atoi(argv[3]);
    velmora::AppState state;
    velmora::ClockRandomSource random;
    velmora::test::SilentFeedback feedback;
    long rolls = 0;
    velmora::ui::AppContext context{
        state,
        velmora::files::ProgramFolder(QString::fromLocal8Bit(argv[1])),
        random,
        feedback,
        [&rolls] { ++rolls; },
        [] { std::_Exit(0); },
    };
    velmora::ui::frmDice window(context);
    window.show();
    Wait(300);
    state.CurrentSettings.DiceCount = static_cast<std::int16_t>(dice);
    state.CurrentSettings.PerRow = 10;
    state.CurrentSettings.SizeCode = 3;
    state.CurrentSettings.Sound = 1;  // the beep hook counts the rolls; it makes no sound
    window.FormRefresh();
    Wait(300);

    SendKey(window, QEvent::KeyPress);
    Wait(300);
    velmora::bench::PaintedArea painted;
    BoardOf(window)->installEventFilter(&painted);
    velmora::bench::TickMeter meter;
    const long rollsBefore = rolls;
    meter.Begin();
    Wait(runMs);
    const long ticks = rolls - rollsBefore;
    if (ticks <= 0) return 1;
    meter.End(ticks, velmora::bench::StatusKb("VmRSS"), painted.pixels);
    SendKey(window, QEvent::KeyRelease);
    std::printf("%s\n", meter.Line().c_str());
    return 0;
}
