// SPDX-License-Identifier: MIT
#pragma once
// Random face draw and the roll of all dice.

#include <array>
#include <bitset>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

#include "core/dice_settings.h"

namespace velmora {

// A uniform source of single-precision values in [0, 1).
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // Returns r with 0 <= r < 1; never 1.0.
    virtual float Next() = 0;
    // Re-seeds from the system clock.
    virtual void SeedFromClock() = 0;
};

// The program's source: a 32-bit Mersenne Twister whose top 24 bits make r = k / 2^24.
class ClockRandomSource : public RandomSource {
  public:
    ClockRandomSource();                             // seeded from the clock
    explicit ClockRandomSource(std::uint32_t seed);  // fixed seed, for tests only
    float Next() override;
    void SeedFromClock() override;

  private:
    std::mt19937 gen_;
};

// Draws r from rng and returns floor((hi - lo + 1) * r + lo) as a whole float, the product and
// sum formed in double. Throws OverflowError when hi - lo or hi - lo + 1 leaves the 16-bit range.
float RandomFace(std::int16_t lo, std::int16_t hi, RandomSource& rng);

struct FaceRange {
    int low;
    int high;
};

// The faces RandomFace(lo, hi) draws for 0 < r < 1, each of them equally often: lo..hi for
// bounds low to high. Bounds given high to low (only a hand-edited file holds them) draw
// hi + 1..lo - 1, and lo alone when hi is lo - 1. This is the range whose counts tell whether
// the dice are fair.
FaceRange DrawnFaceRange(std::int16_t lo, std::int16_t hi);

// Every face RandomFace(lo, hi) can give, r = 0 included: the drawn range, widened to lo for
// bounds high to low, where r = 0 alone (one draw in 2^24) gives lo. A die may show any of them.
FaceRange ReachableFaceRange(std::int16_t lo, std::int16_t hi);

// What a roll asks of the main window, in order of use.
class RollView {
  public:
    virtual ~RollView() = default;
    virtual void Beep() = 0;
    // Die `die` (0..99) shows the cached picture of `face` (0..20).
    virtual void ShowFace(int die, int face) = 0;
    virtual void SetTotalText(const std::string& text) = 0;
    virtual void PumpEvents() = 0;
};

// A roll that cannot go on because a face or a die is out of range. Overflow of the 16-bit
// arithmetic throws OverflowError; both derive from std::runtime_error.
class RollError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using FaceArray = std::array<std::uint8_t, kDiceSlots>;

// Which dice keep their face through a roll. Only dice 0..99 can be locked.
class DiceLocks {
  public:
    bool Locked(int die) const { return die >= 0 && die < kDiceSlots && bits_.test(die); }
    // Does nothing for a die outside 0..99.
    void Set(int die, bool locked);
    void Toggle(int die) { Set(die, !Locked(die)); }
    void Clear() { bits_.reset(); }
    bool Any() const { return bits_.any(); }

  private:
    std::bitset<kDiceSlots> bits_;
};

// Rolls every die of app.CurrentSettings once: beep when Sound is 1, a face per die into faces
// and onto the view, the total into app.RollTotal and the view (written once, plain decimal),
// then pump. Failure (only outside the record's invariants) throws RollError or OverflowError
// at the failing step: earlier dice keep their new faces, the total text is not written, no die
// beyond 99 and no face beyond 20 reaches the view.
void RollDice(AppState& app, FaceArray& faces, RandomSource& rng, RollView& view);

// The same roll, except that a locked die draws nothing and keeps its face and picture; the
// unlocked dice draw in die order and the total still sums every die. With no die locked it
// draws exactly what the roll above draws.
void RollDice(AppState& app, FaceArray& faces, RandomSource& rng, RollView& view,
              const DiceLocks& locks);

// The roll that ends a rebuild of the board: every lock ends first, so every die in use takes a
// new face.
void RebuildRoll(AppState& app, FaceArray& faces, DiceLocks& locks, RandomSource& rng,
                 RollView& view);

}  // namespace velmora
