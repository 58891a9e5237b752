// Velmora: a dice roller.

#include <QApplication>

#include "app_context.h"
#include "frmDice.h"
#include "message_feedback.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Names the user's data folder: ~/.local/share/velmora.
    QApplication::setApplicationName(QStringLiteral("velmora"));
    velmora::AppState state;
    velmora::ClockRandomSource random;
    velmora::ui::MessageFeedback feedback;
    velmora::ui::AppContext context{
        state,
        velmora::files::ProgramFolder::OfExecutable(),
        random,
        feedback,
        [] { QApplication::beep(); },
        [] { velmora::ui::EndProgramNow(); },
    };
    velmora::ui::frmDice window(context);
    window.show();
    return app.exec();
}
