// SPDX-License-Identifier: MIT
// The sound libraries in memory. The main window, started as the program starts it, rolls with
// Sound 0 from its first roll while a sound server answers: the resident memory then, and which
// sound libraries are mapped (none is the aim). Then one roll with Sound 1: the resident memory
// again, and the resident share of the libraries its bell loaded. Offscreen; run by hand, not a
// test.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>

#include "core/dice_settings.h"
#include "core/roll.h"
#include "main_window_parts.h"
#include "private_pulse.h"
#include "process_status.h"
#include "silent_feedback.h"
#include "ui/desktop/event_sound.h"
#include "ui/windows/app_context.h"
#include "ui/windows/frmDice.h"

using velmora::test::StopButtonOf;
using velmora::test::TimerOf;

namespace velmora::bench {
namespace {

using test::SilentFeedback;

// The resident kB of every mapped file, by path, from /proc/self/smaps.
QHash<QByteArray, long> ResidentByFile() {
    QHash<QByteArray, long> files;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return files;
    QByteArray current;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.startsWith("Rss:")) {
            if (!current.isEmpty()) files[current] += line.mid(4).trimmed().split(' ')[0].toLong();
            continue;
        }
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A mapping's first line: address range, permissions, offset, device, inode, path.
        if (fields.size() >= 5 && fields[0].contains('-') && !line.endsWith(" kB")) {
            current = fields.size() >= 6 && fields[5].startsWith('/') ? fields[5] : QByteArray();
        }
    }
    return files;
}

// The sound libraries among the mapped files, by name; "none" without any.
QByteArray SoundLibrariesMapped() {
    QByteArray names;
    const QHash<QByteArray, long> files = ResidentByFile();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QByteArray name = it.key().mid(it.key().lastIndexOf('/') + 1);
        if (name.startsWith("libcanberra") || name.startsWith("libpulse") ||
            name.startsWith("libsndfile")) {
            names += (names.isEmpty() ? "" : ", ") + name;
        }
    }
    return names.isEmpty() ? QByteArray("none") : names;
}

void HoldSpace(ui::frmDice& window, int ms) {
    QTest::keyPress(StopButtonOf(window), Qt::Key_Space);
    QTest::qWait(ms);
    QTest::keyRelease(StopButtonOf(window), Qt::Key_Space);
    QElapsedTimer rollOut;
    rollOut.start();
    while (TimerOf(window).isActive() && rollOut.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

double Mb(long kb) {
    return static_cast<double>(kb) / 1024.0;
}

int Run(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("dat"))) {
        std::fprintf(stderr, "no temporary program folder\n");
        return 1;
    }
    test::PrivatePulse pulse;
    if (!pulse.Started()) {
        std::printf("sound stack figures: not run (%s)\n", qPrintable(pulse.Error()));
        return 0;
    }
    qputenv("PULSE_SERVER", pulse.Server().toLocal8Bit());

    QApplication app(argc, argv);
    AppState state;
    ClockRandomSource random;
    SilentFeedback feedback;
    // As the program starts it, except that the start-up roll's bell (the defaults have Sound 1)
    // is left out: Sound 0 from the first roll, as with a default of Sound 0.
    ui::EventSound sound([] { QApplication::beep(); }, ui::EventSound::Opening::Later);
    bool started = false;
    ui::AppContext context{
        state,
        files::ProgramFolder(dir.path()),
        random,
        feedback,
        [&sound, &started] {
            if (started) sound.Beep();
        },
        [] {},
    };
    ui::frmDice window(context);
    started = true;
    state.CurrentSettings.Sound = 0;
    window.show();
    sound.OpenAfterFirstPaint(window);
    QTest::qWait(1500);  // past the latest opening after the first paint
    HoldSpace(window, 1000);
    const long silentKb = StatusKb("VmRSS");
    const QHash<QByteArray, long> before = ResidentByFile();
    std::printf(
        "resident memory, Sound 0 from the first roll, a sound server answering, after a second "
        "of rolls "
        "(VmRSS): %.1f MB; sound libraries mapped: %s\n",
        Mb(silentKb), SoundLibrariesMapped().constData());

    state.CurrentSettings.Sound = 1;
    HoldSpace(window, 200);
    sound.WaitUntilStarted(std::chrono::seconds(5));
    QTest::qWait(300);
    const long soundKb = StatusKb("VmRSS");
    long loadedKb = 0;
    int loadedFiles = 0;
    const QHash<QByteArray, long> after = ResidentByFile();
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.contains(it.key())) continue;
        loadedKb += it.value();
        ++loadedFiles;
    }
    std::printf(
        "resident memory after a roll with Sound 1 (bells handed to the server: %ld): %.1f MB, "
        "%.1f MB more; the %d files its bell mapped hold %.1f MB resident; sound libraries "
        "mapped: %s\n",
        sound.Plays(), Mb(soundKb), Mb(soundKb - silentKb), loadedFiles, Mb(loadedKb),
        SoundLibrariesMapped().constData());
    return 0;
}

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv) {
    return velmora::bench::Run(argc, argv);
}
