// SPDX-License-Identifier: MIT
// Velmora: a dice roller.

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "ui/desktop/event_sound.h"
#include "ui/desktop/session_bus.h"
#include "ui/desktop/session_platform.h"
#include "ui/windows/app_context.h"
#include "ui/windows/frmDice.h"
#include "ui/windows/message_feedback.h"

namespace {

// Answers --help, --version and a wrong option before any window system is opened, so that they
// work without a display. Returns the exit code when the command line was answered, nothing when
// the program is to start. Qt's own options (-platform, -style, ...) are let through to
// QApplication, which takes them from argv.
std::optional<int> AnswerCommandLine(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Velmora, a dice roller: hold the roll button or Space and the dice "
                       "tumble; let go and they stop."));
    // Qt's options are words after a single dash, so ours are read that way too.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    for (const char* name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
          "geometry", "qwindowicon", "icon", "qwindowtitle", "title", "session", "display", "name",
          "style", "stylesheet", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const bool parsed = parser.parse(arguments);
    if (parsed && !parser.isSet(QStringLiteral("help")) &&
        !parser.isSet(QStringLiteral("help-all")) && !parser.isSet(QStringLiteral("version"))) {
        return std::nullopt;
    }
    // A core application needs no display; the help text takes the program's name from it.
    const QCoreApplication core(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(parser.errorText()),
                     qPrintable(parser.helpText()));
        return 1;
    }
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    parser.process(core);  // prints the help (--help-all adds Qt Core's options) and exits
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = AnswerCommandLine(argc, argv)) return *answered;
    velmora::ui::KeepOffAnAbsentSessionBus();
    if (const auto platform =
            velmora::ui::ChoosePlatform(velmora::ui::CurrentSessionEnvironment())) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
    }
    QApplication app(argc, argv);
    // Names the user's data folder: ~/.local/share/velmora.
    QApplication::setApplicationName(QStringLiteral("velmora"));
    // Ties the windows to the desktop entry (the app id on Wayland, the icon in task lists).
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    velmora::AppState state;
    velmora::ClockRandomSource random;
    velmora::ui::MessageFeedback feedback;
    velmora::ui::EventSound sound([] { QApplication::beep(); },
                                  velmora::ui::EventSound::Opening::Later);
    velmora::ui::AppContext context{
        state,
        velmora::files::ProgramFolder::OfExecutable(),
        random,
        feedback,
        [&sound] { sound.Beep(); },
        [] { velmora::ui::EndProgramNow(); },
    };
    velmora::ui::frmDice window(context);
    window.show();
    sound.OpenAfterFirstPaint(window);
    return app.exec();
}
