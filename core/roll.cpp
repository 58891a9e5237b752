// SPDX-License-Identifier: MIT
#include "core/roll.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>

#include "core/checked.h"

namespace velmora {

ClockRandomSource::ClockRandomSource() {
    SeedFromClock();
}

ClockRandomSource::ClockRandomSource(std::uint32_t seed) : gen_(seed) {}

float ClockRandomSource::Next() {
    // The top 24 bits give k / 2^24, exact in a float and at most 1 - 2^-24.
    return static_cast<float>(static_cast<std::uint32_t>(gen_()) >> 8) * 0x1p-24f;
}

void ClockRandomSource::SeedFromClock() {
    // Wall clock and monotonic clock mixed; the counter keeps two seedings within one clock
    // tick apart.
    static std::atomic<std::uint32_t> seedings{0};
    const auto wall =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto mono =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::seed_seq seq{static_cast<std::uint32_t>(wall), static_cast<std::uint32_t>(wall >> 32),
                      static_cast<std::uint32_t>(mono), static_cast<std::uint32_t>(mono >> 32),
                      seedings.fetch_add(1, std::memory_order_relaxed)};
    gen_.seed(seq);
}

float RandomFace(std::int16_t lo, std::int16_t hi, RandomSource& rng) {
    const float r = rng.Next();
    const std::int16_t span = Add16(Sub16(hi, lo), 1);
    // In double the product and sum are exact (24-bit r, 16-bit span and lo); rounding x to
    // float first could turn hi + 1 - tiny into hi + 1.
    const double x = static_cast<double>(span) * static_cast<double>(r) + static_cast<double>(lo);
    return static_cast<float>(std::floor(x));
}

FaceRange DrawnFaceRange(std::int16_t lo, std::int16_t hi) {
    if (hi >= lo) return {lo, hi};
    if (hi == lo - 1) return {lo, lo};  // span 0: x is lo whatever r is
    // A negative span s gives x = lo + s * r, which falls from lo as r grows: any r > 0 takes
    // it below lo, and the largest r leaves it just above lo + s = hi + 1.
    return {hi + 1, lo - 1};
}

FaceRange ReachableFaceRange(std::int16_t lo, std::int16_t hi) {
    if (hi >= lo) return {lo, hi};
    return {DrawnFaceRange(lo, hi).low, lo};
}

void DiceLocks::Set(int die, bool locked) {
    if (die >= 0 && die < kDiceSlots) bits_.set(static_cast<std::size_t>(die), locked);
}

void RollDice(AppState& app, FaceArray& faces, RandomSource& rng, RollView& view) {
    static const DiceLocks none;
    RollDice(app, faces, rng, view, none);
}

void RebuildRoll(AppState& app, FaceArray& faces, DiceLocks& locks, RandomSource& rng,
                 RollView& view) {
    locks.Clear();
    RollDice(app, faces, rng, view, locks);
}

void RollDice(AppState& app, FaceArray& faces, RandomSource& rng, RollView& view,
              const DiceLocks& locks) {
    const DiceSettings& s = app.CurrentSettings;
    if (s.Sound == 1) view.Beep();
    app.RollTotal = 0;
    // Counted in int: DiceCount -32768 simply rolls no dice.
    const int last = int{s.DiceCount} - 1;
    for (int i = 0; i <= last; ++i) {
        if (locks.Locked(i)) {
            app.RollTotal = Add16(app.RollTotal, faces[i]);
            continue;
        }
        const float f = RandomFace(s.MinFace, s.MaxFace, rng);
        if (i >= kDiceSlots) {
            throw RollError("die " + std::to_string(i) + " does not exist");
        }
        if (!(f >= 0.0f && f <= 255.0f)) {
            throw OverflowError("drawn face outside 0..255");
        }
        faces[i] = static_cast<std::uint8_t>(f);
        if (faces[i] >= kFaceValues) {
            throw RollError("no picture for face " + std::to_string(faces[i]));
        }
        view.ShowFace(i, faces[i]);
        app.RollTotal = Add16(app.RollTotal, faces[i]);
    }
    view.SetTotalText(std::to_string(app.RollTotal));
    view.PumpEvents();
}

}  // namespace velmora
