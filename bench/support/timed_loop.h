// SPDX-License-Identifier: MIT
#pragma once
// Times a benchmark's loop itself so that its label can give the figure as a share of a budget.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace velmora::bench {

// Runs body once per iteration and labels the run "<what>: <ns> ns = <share> % of <budget>",
// the share with the given number of decimals.
template <typename Body>
void TimedLoop(benchmark::State& state, const char* what, double budgetNs, const char* budget,
               int decimals, Body body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    char label[160];
    std::snprintf(label, sizeof label, "%s: %.0f ns = %.*f %% of %s", what, ns, decimals,
                  100.0 * ns / budgetNs, budget);
    state.SetLabel(label);
}

}  // namespace velmora::bench
