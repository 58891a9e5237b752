// SPDX-License-Identifier: MIT
#include "core/roll_animation.h"

#include <stdexcept>

#include "core/checked.h"

namespace velmora {

namespace {

constexpr std::int16_t kPressSpeed = 10;
constexpr std::int16_t kMaxSpeed = 50;

}  // namespace

void RollAnimation::Press() {
    speed_ = kPressSpeed;
    held_ = 1;
    // Also on key repeat while running: the platform keeps the timer on its schedule.
    platform_.SetTimerOn(true);
}

void RollAnimation::Release() {
    held_ = 0;
}

void RollAnimation::QuitRequested() {
    platform_.Quit();
}

void RollAnimation::Tick() {
    // The roll pumps events, and a platform may deliver a due tick from there.
    if (inTick_) return;
    inTick_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inTick_};

    try {
        if (held_ == 0) {
            speed_ = Add16(speed_, 1);
            if (speed_ > kMaxSpeed) speed_ = kMaxSpeed;
        }
        platform_.Roll();
        // Read again: the roll's event pump may have released or pressed.
        if (held_ != 0) return;
        tickCount_ = Add16(tickCount_, 1);
        // Speed / 2 >= TickCount as an exact fraction.
        if (int{speed_} >= 2 * int{tickCount_}) return;
        Stop();
        platform_.PumpEvents();
    } catch (const std::runtime_error& error) {
        // A roll outside the record's limits: the dice stop and the program goes on.
        Stop();
        platform_.RollFailed(error.what());
    }
}

void RollAnimation::Reset() {
    Stop();
}

void RollAnimation::Stop() {
    platform_.SetTimerOn(false);
    tickCount_ = 0;
    speed_ = 0;
    held_ = 0;
}

}  // namespace velmora
