// SPDX-License-Identifier: MIT
#include "core/roll_animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/checked.h"

namespace velmora {
namespace {

using Log = std::vector<std::string>;

// Records every call; Roll and PumpEvents can run injected event handlers, as the window's
// event pump does.
class FakePlatform : public AnimationPlatform {
  public:
    void SetTimerOn(bool on) override {
        // Each call is logged, even one that does not change the timer, so the tests can tell a
        // repeated switch-on from none.
        timerOn = on;
        log.push_back(on ? "on" : "off");
    }
    void Roll() override {
        // The entry is written before the hook runs, so calls made from inside the hook follow it
        // in the log.
        log.push_back("roll");
        if (onRoll) onRoll();
    }
    void PumpEvents() override {
        // The state is taken at the moment of the call. It shows whether the animation had already
        // reset itself before it let other events in.
        log.push_back("pump " + State());
        if (onPump) onPump();
    }
    void Quit() override { log.push_back("quit"); }

    // The parts are Held, Speed and TickCount, so "0/12/2" means released, at speed 12, with a
    // tick count of 2.
    std::string State() const {
        return std::to_string(anim->Held()) + "/" + std::to_string(anim->Speed()) + "/" +
               std::to_string(anim->TickCount());
    }

    // State reads through this pointer, so it has to be set before the first PumpEvents. The test
    // fixture does so in its constructor.
    RollAnimation* anim = nullptr;
    bool timerOn = false;
    Log log;
    std::function<void()> onRoll;
    std::function<void()> onPump;
};

class RollAnimationTest : public testing::Test {
  protected:
    RollAnimationTest() { platform.anim = &anim; }

    // P press, R release, T tick, Q quit, X reset.
    void Run(const std::string& events) {
        for (char e : events) {
            switch (e) {
                case 'P':
                    anim.Press();
                    break;
                case 'R':
                    anim.Release();
                    break;
                case 'T':
                    anim.Tick();
                    break;
                case 'Q':
                    anim.QuitRequested();
                    break;
                case 'X':
                    anim.Reset();
                    break;
                default:
                    // FAIL returns from Run only, so the calling test goes on with its remaining
                    // checks.
                    FAIL() << "unknown event " << e;
            }
        }
    }
    // Ticks until the animation switches the timer off; returns the number of ticks.
    int TicksUntilStop() {
        int ticks = 0;
        // The limit ends the loop if the animation never switches its timer off, so such an error
        // shows as a wrong count and not as a hang.
        while (platform.timerOn && ticks < 1000) {
            anim.Tick();
            ++ticks;
        }
        return ticks;
    }
    int Rolls() const {
        return static_cast<int>(std::count(platform.log.begin(), platform.log.end(), "roll"));
    }
    void ExpectStopped() {
        EXPECT_EQ(platform.State(), "0/0/0");
        EXPECT_FALSE(platform.timerOn);
    }

    // The platform is declared before the animation that takes a reference to it, so it is built
    // first and destroyed last.
    FakePlatform platform;
    RollAnimation anim{platform};
};

struct Transition {
    const char* name;
    std::string before;  // events that lead to the starting state
    char event;
    std::string state;  // Held/Speed/TickCount afterwards
    bool timerOn;
    Log calls;  // platform calls made by the event
};

class RollAnimationTransition : public RollAnimationTest,
                                public testing::WithParamInterface<Transition> {};

TEST_P(RollAnimationTransition, StateTimerAndPlatformCalls) {
    const Transition& t = GetParam();
    Run(t.before);
    // The calls that led to the starting state are dropped, so the comparison below covers the
    // single event alone.
    platform.log.clear();
    Run(std::string(1, t.event));
    EXPECT_EQ(platform.State(), t.state);
    EXPECT_EQ(platform.timerOn, t.timerOn);
    EXPECT_EQ(platform.log, t.calls);
}

// A press and release followed by ten ticks leaves the dice rolling with one tick to go. The
// eleventh tick stops them.
const std::string kTenRollOutTicks = "PR" + std::string(10, 'T');

// Each name pairs a starting state with an event. A repeated press asks for the timer again
// without other effect, a press during the roll-out returns the speed to 10 but keeps the tick
// count, and a quit request leaves state and timer as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, RollAnimationTransition,
    testing::Values(Transition{"StoppedPress", "", 'P', "1/10/0", true, {"on"}},
                    Transition{"HoldingTick", "P", 'T', "1/10/0", true, {"roll"}},
                    Transition{"HoldingKeyRepeat", "PT", 'P', "1/10/0", true, {"on"}},
                    Transition{"HoldingRelease", "PT", 'R', "0/10/0", true, {}},
                    Transition{"RollingOutTickGoesOn", "PRT", 'T', "0/12/2", true, {"roll"}},
                    Transition{"RollingOutTickStops",
                               kTenRollOutTicks,
                               'T',
                               "0/0/0",
                               false,
                               {"roll", "off", "pump 0/0/0"}},
                    Transition{
                        "RollingOutPressKeepsTickCount", "PRTTT", 'P', "1/10/3", true, {"on"}},
                    Transition{"StoppedRelease", "", 'R', "0/0/0", false, {}},
                    Transition{"RollingOutRelease", "PRTT", 'R', "0/12/2", true, {}},
                    Transition{"StoppedQuit", "", 'Q', "0/0/0", false, {"quit"}},
                    Transition{"HoldingQuit", "PT", 'Q', "1/10/0", true, {"quit"}},
                    Transition{"RollingOutQuit", "PRTT", 'Q', "0/12/2", true, {"quit"}},
                    Transition{"HoldingReset", "PT", 'X', "0/0/0", false, {"off"}},
                    Transition{"RollingOutReset", "PRTT", 'X', "0/0/0", false, {"off"}}),
    [](const testing::TestParamInfo<Transition>& info) { return info.param.name; });

TEST_F(RollAnimationTest, ElevenRollOutTicksWhateverTheHold) {
    for (int heldTicks : {0, 1, 20}) {
        SCOPED_TRACE(heldTicks);
        // Rolls counts entries in the whole log, so the rolls of the previous hold length must be
        // removed first.
        platform.log.clear();
        Run("P" + std::string(heldTicks, 'T') + "R");
        EXPECT_EQ(Rolls(), heldTicks);
        EXPECT_EQ(TicksUntilStop(), 11);
        EXPECT_EQ(Rolls(), heldTicks + 11);
        ExpectStopped();
    }
}

TEST_F(RollAnimationTest, PressDuringRollOutShortensTheNextRollOut) {
    // Each roll-out tick before the second press takes two off the next roll-out: three ticks
    // leave 11 - 2 * 3 = 5. From five ticks on one remains, because the stopping tick still has to
    // run.
    const std::pair<int, int> cases[] = {{0, 11}, {1, 9}, {2, 7}, {3, 5},
                                         {4, 3},  {5, 1}, {8, 1}, {10, 1}};
    for (const auto& [tickCount, rollOut] : cases) {
        SCOPED_TRACE(tickCount);
        Run("PR" + std::string(tickCount, 'T'));
        ASSERT_EQ(anim.TickCount(), tickCount);
        Run("PTR");
        EXPECT_EQ(TicksUntilStop(), rollOut);
        ExpectStopped();
    }
}

TEST_F(RollAnimationTest, ReleaseInsideAHeldTicksPumpGivesTenTicks) {
    Run("P");
    bool released = false;
    // The release comes while the first tick is still running, and the flag keeps later rolls from
    // releasing again. That first tick is part of the count, so nine more follow it.
    platform.onRoll = [&] {
        if (!released) anim.Release();
        released = true;
    };
    EXPECT_EQ(TicksUntilStop(), 10);
    EXPECT_EQ(Rolls(), 10);
    ExpectStopped();
}

TEST_F(RollAnimationTest, PressInsideTheStopsPumpStartsAgain) {
    Run(kTenRollOutTicks);
    platform.onPump = [this] { anim.Press(); };
    platform.log.clear();
    Run("T");
    // The timer is off and the state cleared before events are pumped, so the press starts from a
    // stopped animation. Clearing the state after the pump would wipe out the new press.
    EXPECT_EQ(platform.log, (Log{"roll", "off", "pump 0/0/0", "on"}));
    EXPECT_EQ(platform.State(), "1/10/0");
    EXPECT_TRUE(platform.timerOn);
}

TEST_F(RollAnimationTest, ATickRaisedInsideARunningTickIsIgnored) {
    Run("PR");
    bool nested = false;
    platform.onRoll = [&] {
        // The hook runs again if the inner tick does roll. Returning here turns that error into a
        // wrong count instead of endless recursion.
        if (nested) return;
        nested = true;
        anim.Tick();
    };
    Run("T");
    EXPECT_EQ(Rolls(), 1);
    // The speed and the tick count have moved by one step, so the inner tick changed neither.
    EXPECT_EQ(platform.State(), "0/11/1");
    // The guard is lifted again once the tick has returned.
    platform.onRoll = nullptr;
    Run("T");
    EXPECT_EQ(platform.State(), "0/12/2");
}

TEST_F(RollAnimationTest, AFailingRollStopsTheDiceAndTheProgramGoesOn) {
    const std::function<void()> failures[] = {
        [] { throw std::runtime_error("no picture for face 21"); },
        [] { throw OverflowError("span"); },
    };
    for (const char* before : {"P", "PRTT"}) {
        for (const auto& fail : failures) {
            SCOPED_TRACE(before);
            // Each round starts from the stopped state that the end of the previous one leaves
            // behind. The failure is tried both while the key is held and during the roll-out.
            Run(before);
            platform.onRoll = fail;
            EXPECT_NO_THROW(Run("T"));
            ExpectStopped();
            platform.onRoll = nullptr;
            // A full eleven ticks after the failure show that no old tick count was left and that
            // the guard against nested ticks was lifted.
            Run("PR");
            EXPECT_EQ(TicksUntilStop(), 11);
        }
    }
}

// A platform timer on a fixed 50 ms schedule, driven by a simulated clock. A platform that
// restarted the interval on every switch-on would starve the dice while a key repeats.
class ClockedPlatform : public AnimationPlatform {
  public:
    explicit ClockedPlatform(bool restartsInterval) : restartsInterval_(restartsInterval) {}
    void SetTimerOn(bool on) override {
        // Switching on a running timer leaves its next tick alone, unless the platform is set to
        // restart the interval.
        if (on && (!on_ || restartsInterval_)) nextTick_ = now_ + 50;
        on_ = on;
    }
    void Roll() override { rollTimes.push_back(now_); }
    void PumpEvents() override {}
    void Quit() override {}

    // Space held from 0 to `releaseAt` ms with the key repeating every 30 ms.
    void Simulate(RollAnimation& anim, int releaseAt, int until) {
        // The clock moves in steps of 1 ms, and key events come before the timer within a step. A
        // press due at the same moment as a tick can therefore still put that tick off on the
        // restarting platform.
        for (now_ = 0; now_ <= until; ++now_) {
            if (now_ < releaseAt && now_ % 30 == 0) anim.Press();
            if (now_ == releaseAt) anim.Release();
            if (on_ && now_ == nextTick_) {
                // The next time is set before the tick runs, so a timer call made from inside the
                // tick has the last word. Adding to the planned time keeps the ticks at multiples
                // of 50.
                nextTick_ += 50;
                anim.Tick();
            }
        }
    }
    bool on() const { return on_; }
    std::vector<int> rollTimes;

  private:
    bool restartsInterval_;
    bool on_ = false;
    int now_ = 0;
    int nextTick_ = 0;
};

TEST(RollAnimationClock, KeyRepeatKeepsTheFiftyMillisecondSchedule) {
    ClockedPlatform platform(false);
    RollAnimation anim(platform);
    platform.Simulate(anim, 1010, 3000);
    // The held key gives 20 ticks from 50 to 1000 ms. The release at 1010 is followed by 11 more
    // from 1050 to 1550.
    ASSERT_EQ(platform.rollTimes.size(), 20u + 11u);
    for (std::size_t k = 0; k < platform.rollTimes.size(); ++k) {
        EXPECT_EQ(platform.rollTimes[k], 50 * static_cast<int>(k + 1));
    }
    EXPECT_FALSE(platform.on());

    ClockedPlatform restarting(true);
    RollAnimation starved(restarting);
    restarting.Simulate(starved, 1010, 3000);
    // The last press before the release comes at 990 ms, and the restarted interval ends 50 ms
    // later.
    EXPECT_EQ(restarting.rollTimes.front(), 1040) << "no roll while the key repeats";
}

}  // namespace
}  // namespace velmora
