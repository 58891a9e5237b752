// SPDX-License-Identifier: MIT
#pragma once
// A program folder in a temporary directory, the shared state and recording platform hooks.

#include <gtest/gtest.h>

#include <QColor>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/dice_settings.h"
#include "core/roll.h"
#include "files/user_feedback.h"
#include "ui/placement/twips.h"
#include "ui/windows/app_context.h"

class QMenu;
class QTimer;
class QWidget;

namespace velmora::ui {
class frmDice;
}

namespace velmora::test {

// Records every call; answers questions from a queue (OK when the queue is empty).
class RecordingFeedback : public files::UserFeedback {
  public:
    bool AskOkCancel(const QString& text) override;
    void Tell(const QString& text) override;
    void SetBusy(bool busy) override;

    QStringList calls;  // "ask:<text>", "tell:<text>", "busy:1", "busy:0"
    QList<bool> answers;
    // Run while a question is open, as events (another copy's change) may come then.
    std::function<void()> whileAsking;
};

class GuiFixture : public ::testing::Test {
  protected:
    GuiFixture();
    ~GuiFixture() override;

    // Creates the main window (start-up sequence) and shows it.
    ui::frmDice& OpenMain(bool show = true);
    // OpenMain, then waits until the window is the active one, as keys go to it.
    ui::frmDice& OpenActiveMain();
    ui::frmDice& Main() { return *main_; }

    QString Root() const { return dir_.path(); }
    // Writes icons/<name>.ico holding one solid picture per given size.
    void WriteIcon(const QString& name, const QColor& colour, QList<int> sizes = {32});
    // Writes raw bytes as icons/<name>.ico (an unreadable icon).
    void WriteBytes(const QString& relativePath, const QByteArray& bytes);

  public:
    // Processes events for ms milliseconds of real time.
    static void Spin(int ms);
    // Processes events until done() holds or ms pass; the result of done().
    static bool SpinUntil(const std::function<bool()>& done, int ms = 2000);
    // Processes events until timer has timed out ticks more times, or ms pass; whether it had.
    // The dice roll on their timer, so a test that lets them roll waits on it, not on the clock.
    static bool WaitForTicks(const QTimer& timer, int ticks, int ms = 5000);
    // Processes events until the main window's dice have stopped, or ms pass; whether they had.
    bool WaitForStop(int ms = 5000);
    // The menu open on the screen (the board's, or one of its submenus), else null.
    static QMenu* OpenMenu();
    static ui::Twips Tw();

  protected:
    QTemporaryDir dir_;
    AppState state_;
    ClockRandomSource random_{20261222u};
    RecordingFeedback feedback_;
    int beeps_ = 0;
    int quits_ = 0;
    ui::AppContext ctx_;
    std::unique_ptr<ui::frmDice> main_;
};

// A colour picture's centre pixel.
QColor CentreColour(const QPixmap& pixmap);

}  // namespace velmora::test
