// SPDX-License-Identifier: MIT
// A running copy of the notation line's file routines in a process of its own, for the tests of
// two copies changing the presets and the typed expressions on one folder. Like the program, it
// reads the presets once as it starts and keeps one store from then on.
//
//   presets_helper <root>   reads commands from standard input, one a line, and answers each
//                           with "ok" or "failed <reason>" on a line of its own:
//     load                           reads the presets as the menu's first opening does
//     save <name><TAB><expression>   keeps a preset
//     rename <from><TAB><to>         renames one
//     remove <name>                  removes one
//     type <expression>              adds an expression to those typed before
//     saves <prefix> <count>         keeps <prefix>1 ... <prefix><count> (expressions 1d1 ...)
//                                    one after the other, answering once at the end

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "files/presets_store.h"
#include "files/problems.h"

namespace {

using namespace velmora::files;

QString Answer(const std::error_code& error) {
    return error ? QStringLiteral("failed ") + ReasonOf(error) : QStringLiteral("ok");
}

QString Run(PresetsStore& store, const QString& command) {
    const QString verb = command.section(u' ', 0, 0);
    const QString rest = command.section(u' ', 1);
    if (verb == u"load") return Answer(store.KeepShipped());
    if (verb == u"save") {
        return Answer(store.Save({rest.section(u'\t', 0, 0), rest.section(u'\t', 1)}));
    }
    if (verb == u"rename")
        return Answer(store.Rename(rest.section(u'\t', 0, 0), rest.section(u'\t', 1)));
    if (verb == u"remove") return Answer(store.Remove(rest));
    if (verb == u"type") {
        QStringList history;
        return Answer(store.AddTyped(rest, history));
    }
    if (verb == u"saves") {
        const QString prefix = rest.section(u' ', 0, 0);
        const int count = rest.section(u' ', 1).toInt();
        for (int i = 1; i <= count; ++i) {
            const std::error_code error =
                store.Save({prefix + QString::number(i), QStringLiteral("1d%1").arg(i)});
            if (error) return Answer(error);
        }
        return Answer({});
    }
    return QStringLiteral("failed no such command");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication qt(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: presets_helper <root>\n", stderr);
        return EXIT_FAILURE;
    }
    PresetsStore store{ProgramFolder(args[1])};
    store.Reload();
    for (std::string line; std::getline(std::cin, line);) {
        const QString answer = Run(store, QString::fromStdString(line));
        std::printf("%s\n", answer.toUtf8().constData());
        std::fflush(stdout);
    }
    return 0;
}
