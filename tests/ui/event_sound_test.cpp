// The roll's bell through libcanberra: heard on a private PulseAudio server, the fallback where
// no server answers.

#include "event_sound.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <memory>

#include "frmDice.h"
#include "gui_fixture.h"
#include "private_pulse.h"

namespace velmora::test {
namespace {

using ui::EventSound;
using namespace std::chrono_literals;

// Points this process's sound clients at the given server for the length of a test.
class ScopedServer {
  public:
    explicit ScopedServer(const QString& server) {
        qputenv("PULSE_SERVER", server.toLocal8Bit());
        qputenv("CANBERRA_DRIVER", "pulse");
    }
    ~ScopedServer() {
        qunsetenv("PULSE_SERVER");
        qunsetenv("CANBERRA_DRIVER");
    }
    ScopedServer(const ScopedServer&) = delete;
    ScopedServer& operator=(const ScopedServer&) = delete;
};

class EventSoundTest : public GuiFixture {
  protected:
    // Makes the main window beep through sound_, with the fallback counted in fallbacks_.
    void UseSound(EventSound::Opening opening = EventSound::Opening::Now) {
        sound_ = std::make_unique<EventSound>([this] { ++fallbacks_; }, opening);
        ctx_.beep = [this] { sound_->Beep(); };
    }

    std::unique_ptr<EventSound> sound_;
    int fallbacks_ = 0;
};

// The sound on a private server, started and ready before the test body runs.
class HeardSoundTest : public EventSoundTest {
  protected:
    void SetUp() override {
        if (!pulse_.Started()) {
            GTEST_SKIP() << "no private sound server: " << pulse_.Error().toStdString();
        }
        server_ = std::make_unique<ScopedServer>(pulse_.Server());
        UseSound();
        ASSERT_TRUE(sound_->WaitUntilStarted(5s));
        ASSERT_EQ(sound_->CurrentState(), EventSound::State::Ready);
    }

    // Holds Space on the main window for ms, lets the roll-out finish and the last bell ring
    // out, and returns the number of sounding samples recorded meanwhile.
    long HoldSpaceAndRecord(int ms) {
        QWidget* button = Main().StopButton();
        button->setFocus();
        EXPECT_TRUE(pulse_.StartRecording());
        QTest::keyPress(button, Qt::Key_Space);
        Spin(ms);
        QTest::keyRelease(button, Qt::Key_Space);
        EXPECT_TRUE(SpinUntil([this] { return !Main().Timer().isActive(); }, 3000));
        Spin(400);
        return SoundingSamples(pulse_.StopRecording());
    }

    PrivatePulse pulse_;
    std::unique_ptr<ScopedServer> server_;
};

TEST_F(HeardSoundTest, HeldSpaceIsHeardWithSoundOneAndSilentWithSoundZero) {
    OpenMain();
    struct Case {
        std::int16_t sound;
        bool heard;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        state_.CurrentSettings.Sound = c.sound;
        const long sounding = HoldSpaceAndRecord(600);
        if (c.heard) {
            EXPECT_GT(sounding, 1000) << "Sound " << c.sound;
        } else {
            EXPECT_EQ(sounding, 0) << "Sound " << c.sound;
        }
    }
    EXPECT_EQ(fallbacks_, 0);
}

TEST_F(HeardSoundTest, RollsAtFullSpeedNeverPileUpStreams) {
    OpenMain();
    QTest::keyPress(Main().StopButton(), Qt::Key_Space);
    int most = 0;
    for (int i = 0; i < 10; ++i) {
        Spin(70);
        most = std::max(most, pulse_.PlayingStreams());
    }
    QTest::keyRelease(Main().StopButton(), Qt::Key_Space);
    ASSERT_TRUE(SpinUntil([this] { return !Main().Timer().isActive(); }, 3000));
    EXPECT_GE(most, 1) << "the bell was never playing";
    EXPECT_LE(most, 1) << "bells piled up";
}

TEST_F(HeardSoundTest, ManyRequestsAtOnceAreMergedNotQueued) {
    for (int i = 0; i < 1000; ++i) sound_->Beep();
    ASSERT_TRUE(SpinUntil([this] { return sound_->Plays() > 0; }));
    Spin(300);
    const long plays = sound_->Plays();
    EXPECT_LT(plays, 1000);
    Spin(300);
    EXPECT_EQ(sound_->Plays(), plays) << "the worker was still working off a queue";
}

TEST_F(EventSoundTest, WithoutAServerEveryBeepFallsBackIncludingOneAskedDuringStartUp) {
    const ScopedServer server(QStringLiteral("unix:") + Root() + QStringLiteral("/no-server"));
    UseSound();
    sound_->Beep();  // most likely still starting
    ASSERT_TRUE(sound_->WaitUntilStarted(5s));
    EXPECT_EQ(sound_->CurrentState(), EventSound::State::Unavailable);
    sound_->Beep();
    sound_->Beep();
    EXPECT_TRUE(SpinUntil([this] { return fallbacks_ == 3; })) << fallbacks_;
    Spin(100);
    EXPECT_EQ(fallbacks_, 3);
}

TEST_F(EventSoundTest, OpenedLaterItWaitsForTheFirstPaintThenServesTheBellAskedBefore) {
    const ScopedServer server(QStringLiteral("unix:") + Root() + QStringLiteral("/no-server"));
    UseSound(EventSound::Opening::Later);
    sound_->Beep();
    EXPECT_FALSE(sound_->WaitUntilStarted(200ms));
    EXPECT_EQ(sound_->CurrentState(), EventSound::State::Starting);
    QWidget window;
    window.resize(100, 100);
    sound_->OpenAfterFirstPaint(window);
    Spin(100);
    EXPECT_EQ(sound_->CurrentState(), EventSound::State::Starting) << "opened before a paint";
    window.show();
    ASSERT_TRUE(
        SpinUntil([this] { return sound_->CurrentState() != EventSound::State::Starting; }));
    EXPECT_TRUE(SpinUntil([this] { return fallbacks_ == 1; })) << fallbacks_;
}

}  // namespace
}  // namespace velmora::test
