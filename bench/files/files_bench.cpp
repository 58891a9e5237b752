// SPDX-License-Identifier: MIT
// Save plus load of one settings file, shown as a share of the 100 ms a user-visible action may
// take; the memory of the largest load the reader takes and of a refused huge one.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "files/settings_file.h"
#include "process_status.h"
#include "silent_feedback.h"
#include "timed_loop.h"

namespace velmora::files {
namespace {

using test::SilentFeedback;

constexpr double kBudgetNs = 100e6;

// Each figure is labelled with its share of the 100 ms budget.
template <typename Body>
void TimedLoop(benchmark::State& state, const char* what, Body body) {
    bench::TimedLoop(state, what, kBudgetNs, "the 100 ms budget", 3, body);
}

AppState SampleState() {
    AppState app;
    DiceSettings& s = app.CurrentSettings;
    s.MinFace = 1;
    s.MaxFace = 6;
    s.DiceCount = 2;
    s.PerRow = 10;
    s.Sound = 1;
    s.SizeCode = 1;
    for (int v = 0; v < kFaceValues; ++v) {
        s.FaceIcon[static_cast<std::size_t>(v)] = "サイコロ" + std::to_string(v);
    }
    return app;
}

// The whole routine on the disk: the question (answered OK), the save lock, the flushed
// temporary file, the rename over the earlier file with the flush of dat, then reading it back.
// The target is under 1 % of the budget.
// Saves and loads in a program folder under parent, labelled with what.
void SaveAndLoadIn(benchmark::State& state, const QString& parent, const char* what) {
    QTemporaryDir dir(parent + QStringLiteral("/velmora-bench-XXXXXX"));
    if (!dir.isValid()) {
        state.SkipWithError("no folder to save in");
        return;
    }
    QDir(dir.path()).mkpath(QStringLiteral("dat"));
    const ProgramFolder folder(dir.path());
    AppState app = SampleState();
    SilentFeedback feedback;
    bool ok = true;
    TimedLoop(state, what, [&] {
        ok = ok && SaveDiceFile(QStringLiteral("bench"), app, folder, feedback) == kStatusOk;
        ok = ok && LoadDiceFile(QStringLiteral("bench"), app, folder, feedback) == kStatusOk;
    });
    if (!ok) state.SkipWithError("save or load failed");
}

void BM_SaveAndLoadOnDisk(benchmark::State& state) {
    SaveAndLoadIn(state, QDir::tempPath(), "SaveDiceFile + LoadDiceFile on the disk");
}
BENCHMARK(BM_SaveAndLoadOnDisk)->Unit(benchmark::kMicrosecond);

// The same in memory (/dev/shm), where a flush waits for no disk: the program's own share. The
// disk figure above adds the two flushes a save needs, which a busy disk makes slower.
void BM_SaveAndLoadInMemory(benchmark::State& state) {
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    SaveAndLoadIn(state, QStringLiteral("/dev/shm"), "SaveDiceFile + LoadDiceFile in memory");
}
BENCHMARK(BM_SaveAndLoadInMemory)->Unit(benchmark::kMicrosecond);

// A 1 GiB file without a line end, sparse, fails to load once its one line is longer than the
// reader holds: under 50 ms and no more than 2 MB of extra memory. The extra memory is the peak
// resident size above the one before the load.
void BM_LoadOfAHugeFileFails(benchmark::State& state) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("dat"));
    const ProgramFolder folder(dir.path());
    {
        QFile file(folder.DatFile(QStringLiteral("huge")));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64{1} << 30)) {
            state.SkipWithError("cannot make the sparse file");
            return;
        }
    }
    AppState app;
    SilentFeedback feedback;
    bool failed = true;
    // A fixed threshold keeps glibc from raising it after the first large block is given back,
    // which would serve every later load from memory still resident and hide it from the peak:
    // so each load's large blocks are fresh and counted.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Each load logs its failure; a line per iteration would bury the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.files.*.warning=false"));
    const bool peakReset = bench::ResetPeakResident();
    const long before = bench::StatusKb("VmHWM");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        failed =
            failed && LoadDiceFile(QStringLiteral("huge"), app, folder, feedback) == kStatusFailed;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        static_cast<double>(state.iterations());
    const long extraKb = bench::StatusKb("VmHWM") - before;
    char label[200];
    std::snprintf(label, sizeof label,
                  "load of 1 GiB fails in %.3f ms (target < 50 ms), extra memory %ld kB%s (target "
                  "<= 2048 kB)",
                  ms, extraKb, peakReset ? "" : " (peak not reset)");
    state.SetLabel(label);
    QLoggingCategory::setFilterRules(QString());
    if (!failed) state.SkipWithError("the huge file loaded");
}
BENCHMARK(BM_LoadOfAHugeFileFails)->Unit(benchmark::kMicrosecond);

// The largest file the reader takes: 30 lines of exactly 1 MiB each, the face lines written
// "LineNN:img = aaa…". Target: the peak resident memory during the load, above the figure just
// before it, is at most twice the file's size. What stays held afterwards is the record with its
// one copy of each face name (21 of about 1 MiB).
void BM_LoadOfThirtyLinesOfOneMebibyte(benchmark::State& state) {
    constexpr qsizetype kLine = qsizetype{1} << 20;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("dat"));
    const ProgramFolder folder(dir.path());
    QByteArray bytes;
    for (int line = 1; line <= 30; ++line) {
        const QByteArray label = "Line" + QByteArray::number(line).rightJustified(2, '0');
        // A number, then blanks, which the number reading takes; lines 8 and 9 of letters.
        QByteArray text = line <= 7 ? label + ": = 1" : line <= 9 ? label + ":" : label + ":img = ";
        text += QByteArray(kLine - text.size(), line <= 7 ? ' ' : 'a');
        bytes += text + "\r\n";
    }
    {
        QFile file(folder.DatFile(QStringLiteral("big")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the file");
            return;
        }
    }
    const double fileKb = static_cast<double>(bytes.size()) / 1024.0;
    bytes = QByteArray();
    // As for the huge file: large blocks are fresh for every load, so each load's are counted.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    SilentFeedback feedback;
    bool ok = true;
    long peakKb = 0;
    long heldKb = 0;
    bool peakReset = true;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh state each time: the idle figure holds no earlier record (a string assigned
        // an empty one keeps its room).
        auto app = std::make_unique<AppState>();
        peakReset = bench::ResetPeakResident() && peakReset;
        const long idle = bench::StatusKb("VmRSS");
        state.ResumeTiming();
        ok = ok && LoadDiceFile(QStringLiteral("big"), *app, folder, feedback) == kStatusOk;
        state.PauseTiming();
        peakKb = std::max(peakKb, bench::StatusKb("VmHWM") - idle);
        heldKb = bench::StatusKb("VmRSS") - idle;
        app.reset();
        state.ResumeTiming();
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        static_cast<double>(state.iterations());
    char label[240];
    std::snprintf(label, sizeof label,
                  "load of 30 x 1 MiB: peak %ld kB above idle = %.2f x the file (target <= 2 x)%s, "
                  "held afterwards %ld kB, %.0f ms",
                  peakKb, static_cast<double>(peakKb) / fileKb,
                  peakReset ? "" : " (peak not reset)", heldKb, ms);
    state.SetLabel(label);
    if (!ok) state.SkipWithError("the file did not load");
}
BENCHMARK(BM_LoadOfThirtyLinesOfOneMebibyte)->Unit(benchmark::kMillisecond)->Iterations(5);

// A 7 KB file with notes after its 30 lines loads in under 1 ms: the notes are not read.
void BM_LoadOfAFileWithNotes(benchmark::State& state) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("dat"));
    const ProgramFolder folder(dir.path());
    QByteArray bytes = EncodeSettingsFile(SampleState().CurrentSettings).value_or(QByteArray());
    while (bytes.size() < 7 * 1024) bytes += "a note = kept by hand after the settings\r\n";
    {
        QFile file(folder.DatFile(QStringLiteral("noted")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the file");
            return;
        }
    }
    AppState app;
    SilentFeedback feedback;
    bool ok = true;
    bench::TimedLoop(
        state, "LoadDiceFile of 7 KB with notes after line 30", 1e6, "the 1 ms target", 1, [&] {
            ok = ok && LoadDiceFile(QStringLiteral("noted"), app, folder, feedback) == kStatusOk;
        });
    if (!ok) state.SkipWithError("the file did not load");
}
BENCHMARK(BM_LoadOfAFileWithNotes)->Unit(benchmark::kMicrosecond);

// The format alone, without the file system.
void BM_EncodeAndDecode(benchmark::State& state) {
    const AppState app = SampleState();
    TimedLoop(state, "EncodeSettingsFile + DecodeSettingsFile", [&] {
        std::optional<QByteArray> bytes = EncodeSettingsFile(app.CurrentSettings);
        std::optional<DiceSettings> back = DecodeSettingsFile(bytes.value_or(QByteArray()));
        benchmark::DoNotOptimize(back);
    });
}
BENCHMARK(BM_EncodeAndDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora::files
