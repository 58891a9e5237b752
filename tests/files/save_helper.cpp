// SPDX-License-Identifier: MIT
// A second copy of the program's file routines in its own process, for the tests that need two
// running copies, a kill in the middle of a save, or another user.
//
//   save_helper loop <root> <name> <dice> <times>  saves and reloads; exit 0 when all held
//   save_helper forever <root> <name>              saves two configurations in turn until killed
//   save_helper where <root> [<load>]              saves "probe" where the program would; prints
//                                                  the dat folder, the status, the names listed
//                                                  (after the save, '|' between them) and the
//                                                  status of loading <load>
//   save_helper here                               lists and loads dat beside itself, looks up
//                                                  icons/sai01.ico, saves "saved"; prints what
//                                                  it found and the save's status
//   save_helper lock <root>                        takes the save lock of <root> without waiting;
//                                                  exit 0 when it was had, else prints why, exit 1

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "files/file_ops.h"
#include "files/settings_file.h"
#include "silent_feedback.h"
#include "unlike_defaults.h"

namespace {

using namespace velmora;
using namespace velmora::files;
using velmora::test::SilentFeedback;

AppState WithDice(int dice) {
    AppState app;
    app.CurrentSettings = test::UnlikeDefaults(dice);
    return app;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication qt(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    const QStringList args = QCoreApplication::arguments();
    SilentFeedback feedback;
    if (args.size() == 6 && args[1] == u"loop") {
        const ProgramFolder folder(args[2]);
        const int dice = args[4].toInt();
        AppState app = WithDice(dice);
        for (int i = 0; i < args[5].toInt(); ++i) {
            if (SaveDiceFile(args[3], app, folder, feedback) != kStatusOk) return 1;
            AppState back;
            if (LoadDiceFile(args[3], back, folder, feedback) != kStatusOk) return 1;
            if (back.CurrentSettings.DiceCount != dice) return 2;
        }
        return 0;
    }
    if (args.size() == 4 && args[1] == u"forever") {
        const ProgramFolder folder(args[2]);
        AppState three = WithDice(3);
        AppState four = WithDice(4);
        std::puts("saving");
        std::fflush(stdout);
        for (;;) {
            SaveDiceFile(args[3], three, folder, feedback);
            SaveDiceFile(args[3], four, folder, feedback);
        }
    }
    if ((args.size() == 3 || args.size() == 4) && args[1] == u"where") {
        const ProgramFolder folder = ProgramFolder::ForRoot(args[2]);
        AppState app = WithDice(7);
        const int status = SaveDiceFile(QStringLiteral("probe"), app, folder, feedback);
        QStringList listed;
        for (const ListedFile& file : folder.ListDat()) listed.append(file.name);
        AppState loaded;
        const int loadStatus =
            args.size() == 4 ? LoadDiceFile(args[3], loaded, folder, feedback) : 0;
        std::printf("%s\n%d\n%s\n%d\n", qPrintable(folder.DatDir()), status,
                    qPrintable(listed.join(u'|')), loadStatus);
        return 0;
    }
    if (args.size() == 2 && args[1] == u"here") {
        // As the program finds its folder: what it lists, loads and shows from there.
        const ProgramFolder folder = ProgramFolder::OfExecutable();
        const std::vector<ListedFile> listed = folder.ListDat();
        AppState app;
        const int status = listed.empty() ? 0 : LoadDiceFile(listed[0], app, folder, feedback);
        const int saved = SaveDiceFile(QStringLiteral("saved"), app, folder, feedback);
        std::printf("listed %zu\nloaded %d dice %d\nicon %s\nsaved %d\n", listed.size(), status,
                    app.CurrentSettings.DiceCount, folder.FindNumberedIcon(1) ? "found" : "none",
                    saved);
        return 0;
    }
    if (args.size() == 3 && args[1] == u"lock") {
        std::error_code why;
        const auto lock = RealFileOps().LockSaves(ProgramFolder(args[2]).LockFile(),
                                                  std::chrono::milliseconds(0), why);
        if (lock) return 0;
        std::printf("%s\n", qPrintable(ReasonOf(why)));
        return 1;
    }
    std::fputs("usage: save_helper loop|forever|where|here|lock ...\n", stderr);
    return EXIT_FAILURE;
}
