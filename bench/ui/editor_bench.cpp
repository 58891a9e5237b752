// SPDX-License-Identifier: MIT
// Opening the settings editor when all 21 faces name one icon file that holds a 5000 x 5000 PNG
// picture (about 110 KB on disk), and rebuilding the board with it. Prints the time of each and
// the peak resident memory against their targets.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "assets/ico_file.h"
#include "core/roll.h"
#include "files/user_feedback.h"
#include "process_status.h"
#include "silent_feedback.h"
#include "ui/windows/app_context.h"
#include "ui/windows/frmCustum.h"
#include "ui/windows/frmDice.h"

namespace velmora::bench {
namespace {

using test::SilentFeedback;

constexpr double kOpenBudgetMs = 500.0;
constexpr double kPeakBudgetMb = 100.0;
constexpr int kHugeSide = 5000;
constexpr int kRounds = 5;

// An icon file of one entry, a PNG of side x side pixels: mostly one colour, so it stays small.
// The picture it is made from is freed on return.
QByteArray HugeIcon(int side) {
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 30, 30, 255));
    for (int y = 0; y < side; y += 97) {
        for (int x = 0; x < side; ++x) picture.setPixel(x, y, qRgba(0, 0, 0, 255));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return assets::IcoHoldingPng(png);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Run(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("icons")) ||
        !QDir(dir.path()).mkpath(QStringLiteral("dat"))) {
        std::fprintf(stderr, "no temporary program folder\n");
        return 1;
    }
    const QByteArray icon = HugeIcon(kHugeSide);
    {
        QFile file(dir.filePath(QStringLiteral("icons/huge.ico")));
        if (!file.open(QIODevice::WriteOnly) || file.write(icon) != icon.size()) return 1;
    }

    AppState state;
    ClockRandomSource random;
    SilentFeedback feedback;
    ui::AppContext context{state, files::ProgramFolder(dir.path()), random, feedback, [] {}, [] {}};
    ui::frmDice window(context);
    window.show();
    QApplication::processEvents();
    // The harness's own 5000 x 5000 picture is gone; the peak from here on is the program's.
    if (!ResetPeakResident()) std::fprintf(stderr, "the peak resident size could not be reset\n");
    const double beforeMb = static_cast<double>(StatusKb("VmHWM")) / 1024.0;

    for (std::string& name : state.CurrentSettings.FaceIcon) name = "huge";
    std::vector<double> openMs;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        {
            ui::frmCustum editor(context, &window);
            editor.show();
            QApplication::processEvents();
            openMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        QApplication::processEvents();
    }
    state.CurrentSettings.MinFace = 0;
    state.CurrentSettings.MaxFace = 20;
    std::vector<double> rebuildMs;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        window.FormRefresh();
        QApplication::processEvents();
        rebuildMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    const double peakMb = static_cast<double>(StatusKb("VmHWM")) / 1024.0;
    // What the rebuilds leave resident once the huge pictures are freed.
    const double afterMb = static_cast<double>(StatusKb("VmRSS")) / 1024.0;

    std::printf("icon file: %d x %d PNG in one entry, %.0f KB, named for all 21 faces\n", kHugeSide,
                kHugeSide, static_cast<double>(icon.size()) / 1024.0);
    const double open = Median(openMs);
    std::printf(
        "editor open to shown (median of %d): %.1f ms = %.0f %% of %.0f ms (target < %.0f "
        "ms) %s\n",
        kRounds, open, 100.0 * open / kOpenBudgetMs, kOpenBudgetMs, kOpenBudgetMs,
        open < kOpenBudgetMs ? "met" : "MISSED");
    std::printf("board rebuild, faces 0 to 20 (median of %d): %.1f ms\n", kRounds,
                Median(rebuildMs));
    std::printf(
        "peak resident memory (VmHWM): %.1f MB before the editor, %.1f MB at the end = "
        "%.0f %% of %.0f MB (target < %.0f MB) %s\n",
        beforeMb, peakMb, 100.0 * peakMb / kPeakBudgetMb, kPeakBudgetMb, kPeakBudgetMb,
        peakMb < kPeakBudgetMb ? "met" : "MISSED");
    std::printf("resident memory after the rebuilds (VmRSS): %.1f MB\n", afterMb);
    return 0;
}

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv) {
    return velmora::bench::Run(argc, argv);
}
