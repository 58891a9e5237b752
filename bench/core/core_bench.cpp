// Each figure is also shown as a share of the 50 ms animation tick.
#include <benchmark/benchmark.h>

#include <string>

#include "board_layout.h"
#include "roll.h"
#include "timed_loop.h"

namespace velmora {
namespace {

constexpr double kTickNs = 50e6;

class NoOpView : public RollView {
  public:
    void Beep() override {}
    void ShowFace(int, int) override {}
    void SetTotalText(const std::string&) override {}
    void PumpEvents() override {}
};

// Each figure is labelled with its share of the 50 ms tick.
template <typename Body>
void TimedLoop(benchmark::State& state, const char* what, Body body) {
    bench::TimedLoop(state, what, kTickNs, "the 50 ms tick", 4, body);
}

void BM_RollDice100(benchmark::State& state) {
    AppState app;
    app.CurrentSettings = BuiltInDefaults();
    app.CurrentSettings.MinFace = 0;
    app.CurrentSettings.MaxFace = 20;
    app.CurrentSettings.DiceCount = 100;
    FaceArray faces{};
    ClockRandomSource rng;
    NoOpView view;
    TimedLoop(state, "RollDice 100 dice", [&] {
        RollDice(app, faces, rng, view);
        benchmark::DoNotOptimize(faces);
        benchmark::DoNotOptimize(app.RollTotal);
    });
}
BENCHMARK(BM_RollDice100);

void BM_ComputeBoardLayout100(benchmark::State& state) {
    DiceSettings s = BuiltInDefaults();
    s.DiceCount = 100;
    s.PerRow = 10;
    s.SizeCode = 3;
    TimedLoop(state, "ComputeBoardLayout 100 dice", [&] {
        benchmark::DoNotOptimize(s);
        BoardLayout b = ComputeBoardLayout(s);
        benchmark::DoNotOptimize(b);
    });
}
BENCHMARK(BM_ComputeBoardLayout100);

}  // namespace
}  // namespace velmora
