#pragma once
// Measures a figure and its baseline alternately inside one benchmark, so both
// see the same machine at the same moment, and reports them as counters:
// figure_us and baseline_us (medians per call), ratio (figure / baseline) and
// goal (the highest ratio allowed; left out when 0: the benchmark has none). The
// benchmark's own time is the figure's (register it with UseManualTime()).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchsupport {

inline double medianOf(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

template <class F> double secondsOf(F&& f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline void report(benchmark::State& state, double figure, double baseline, double goal)
{
    state.counters["figure_us"] = figure * 1e6;
    state.counters["baseline_us"] = baseline * 1e6;
    state.counters["ratio"] = baseline > 0 ? figure / baseline : 0;
    if (goal > 0) state.counters["goal"] = goal;
}

// Each iteration runs the figure once and the baseline once. figureUnits and
// baselineUnits divide the two times (for a cost per record of two sizes).
template <class Figure, class Baseline>
void sideBySide(benchmark::State& state, Figure&& figure, Baseline&& baseline, double goal,
                double figureUnits = 1, double baselineUnits = 1)
{
    std::vector<double> f, b;
    for (auto _ : state) {
        double tf = secondsOf(figure);
        double tb = secondsOf(baseline);
        state.SetIterationTime(tf);
        f.push_back(tf / figureUnits);
        b.push_back(tb / baselineUnits);
    }
    report(state, medianOf(f), medianOf(b), goal);
}

// As sideBySide, with `between` run untimed after each side (to empty an
// output folder, say).
template <class Figure, class Baseline, class Between>
void sideBySideResetting(benchmark::State& state, Figure&& figure, Baseline&& baseline, Between&& between,
                         double goal)
{
    std::vector<double> f, b;
    for (auto _ : state) {
        double tf = secondsOf(figure);
        between();
        double tb = secondsOf(baseline);
        between();
        state.SetIterationTime(tf);
        f.push_back(tf);
        b.push_back(tb);
    }
    report(state, medianOf(f), medianOf(b), goal);
}

// The baseline is a fixed budget in seconds (a frame time).
template <class Figure> void againstBudget(benchmark::State& state, Figure&& figure, double budget, double goal)
{
    std::vector<double> f;
    for (auto _ : state) {
        double tf = secondsOf(figure);
        state.SetIterationTime(tf);
        f.push_back(tf);
    }
    report(state, medianOf(f), budget, goal);
}

} // namespace benchsupport
