// SPDX-License-Identifier: MIT
#pragma once
// The roll animation: press, release, quit and the 50 ms tick.

#include <cstdint>

namespace velmora {

// What the animation needs from the platform.
class AnimationPlatform {
  public:
    virtual ~AnimationPlatform() = default;
    // Switches the 50 ms timer on or off. Switching it on while it is on must leave it on its
    // schedule: the interval is not restarted.
    virtual void SetTimerOn(bool on) = 0;
    // One roll of all dice (ends by pumping events). May throw std::runtime_error.
    virtual void Roll() = 0;
    virtual void PumpEvents() = 0;
    // Ends the program at once; the program's own platform does not return.
    virtual void Quit() = 0;
    // A roll threw and the animation stopped; the platform reports it where it keeps its log.
    virtual void RollFailed(const char* /*what*/) {}
};

class RollAnimation {
  public:
    explicit RollAnimation(AnimationPlatform& platform) : platform_(platform) {}

    // A hold begins: the dice roll at full speed (10) and the timer runs.
    void Press();
    // The hold ends; the dice slow down and stop on the ticks that follow.
    void Release();
    // Ends the program at once.
    void QuitRequested();
    // One timer tick. A roll that throws stops the animation (timer off, Held and counters 0)
    // and the program goes on; the exception does not leave Tick. A tick raised inside the
    // roll's event pump of a running tick is ignored.
    void Tick();
    // Nothing held, timer off, Speed and TickCount 0: the state of a window just opened.
    void Reset();

    std::int16_t Held() const { return held_; }
    std::int16_t Speed() const { return speed_; }
    std::int16_t TickCount() const { return tickCount_; }

  private:
    void Stop();

    AnimationPlatform& platform_;
    std::int16_t held_ = 0;
    std::int16_t speed_ = 0;
    std::int16_t tickCount_ = 0;
    bool inTick_ = false;
};

}  // namespace velmora
