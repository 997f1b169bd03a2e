#pragma once
// Measures a figure and its baseline alternately inside one benchmark, so both
// see the same machine at the same moment, and reports them as counters that
// tools/bench-table turns into one row:
//   figure_us, baseline_us  medians per call (or figure, baseline: amounts in
//                           the label's unit, for sizes and memory);
//   ratio                   figure / baseline;
//   goal, goal_form         the row's goal (see Goal); left out when none;
//   any other counter       printed beside the row (heap calls per event, say).
// Register side-by-side benchmarks with UseManualTime(): each iteration's time
// is the figure's and the baseline's together, so Google Benchmark sizes the
// iterations by both and a dear baseline cannot stretch the run.
// Set up every table and singleton a benchmark uses inside its own function:
// with --benchmark_enable_random_interleaving=true the repetitions of all
// benchmarks run in a shuffled order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace benchsupport {

// What a row must show. The forms are numbered as bench-table reads them.
struct Goal {
    enum Form { None = 0, RatioAtMost = 1, SpeedAtLeast = 2, ShareUnder = 3 };
    Form form = None;
    double value = 0;

    static Goal none() { return {}; }
    // figure / baseline <= value (1.2 means "within 1.2x").
    static Goal ratioAtMost(double v) { return {RatioAtMost, v}; }
    // baseline / figure >= value: the figure runs at least this share of the
    // baseline's speed (0.95 means "at least 95% of its throughput").
    static Goal speedAtLeast(double v) { return {SpeedAtLeast, v}; }
    // figure / baseline < value, the baseline being a budget (0.0001 means
    // "under 0.01% of it").
    static Goal shareUnder(double v) { return {ShareUnder, v}; }

    bool metBy(double ratio) const
    {
        switch (form) {
        case RatioAtMost: return ratio <= value;
        case SpeedAtLeast: return ratio > 0 && 1 / ratio >= value;
        case ShareUnder: return ratio < value;
        case None: break;
        }
        return true;
    }
};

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

inline void reportGoal(benchmark::State& state, double ratio, Goal goal)
{
    state.counters["ratio"] = ratio;
    if (goal.form != Goal::None) {
        state.counters["goal"] = goal.value;
        state.counters["goal_form"] = goal.form;
    }
}

// Times in seconds.
inline void report(benchmark::State& state, double figure, double baseline, Goal goal)
{
    state.counters["figure_us"] = figure * 1e6;
    state.counters["baseline_us"] = baseline * 1e6;
    reportGoal(state, baseline > 0 ? figure / baseline : 0, goal);
}

// Amounts that are not times (bytes, say), in `unit`.
inline void reportAmounts(benchmark::State& state, double figure, double baseline, const std::string& unit,
                          Goal goal)
{
    state.counters["figure"] = figure;
    state.counters["baseline"] = baseline;
    state.SetLabel(unit);
    reportGoal(state, baseline > 0 ? figure / baseline : 0, goal);
}

// A counter per unit of work over the whole run (heap calls per event, say).
inline void countPer(benchmark::State& state, const char* name, double total, double units)
{
    state.counters[name] = units > 0 ? total / units : 0;
}

// Each iteration runs the figure once and the baseline once. figureUnits and
// baselineUnits divide the two times (for a cost per record of two sizes).
template <class Figure, class Baseline>
void sideBySide(benchmark::State& state, Figure&& figure, Baseline&& baseline, Goal goal,
                double figureUnits = 1, double baselineUnits = 1)
{
    std::vector<double> f, b;
    for (auto _ : state) {
        double tf = secondsOf(figure);
        double tb = secondsOf(baseline);
        state.SetIterationTime(tf + tb);
        f.push_back(tf / figureUnits);
        b.push_back(tb / baselineUnits);
    }
    report(state, medianOf(f), medianOf(b), goal);
}

// As sideBySide, with `between` run untimed after each side (to empty an
// output folder, say).
template <class Figure, class Baseline, class Between>
void sideBySideResetting(benchmark::State& state, Figure&& figure, Baseline&& baseline, Between&& between,
                         Goal goal)
{
    std::vector<double> f, b;
    for (auto _ : state) {
        double tf = secondsOf(figure);
        between();
        double tb = secondsOf(baseline);
        between();
        state.SetIterationTime(tf + tb);
        f.push_back(tf);
        b.push_back(tb);
    }
    report(state, medianOf(f), medianOf(b), goal);
}

// The baseline is a fixed budget in seconds (a frame time).
template <class Figure> void againstBudget(benchmark::State& state, Figure&& figure, double budget, Goal goal)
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
