/*
 * Times two timer structures beside their standard library counterparts: the grouped timer control
 * beside std::priority_queue, and the heap with handles beside std::set. All four runs draw the
 * same 100,000 due times from a fixed seed, and both erase runs follow the same shuffled order, so
 * differences come from the containers. The firing runs refill their structure while the clock is
 * paused. The erase runs time insertion as well and also report allocations per operation.
 */
#include <benchmark/benchmark.h>

#include <algorithm>

#include <memory>
#include <queue>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "framework/container/BinaryHeapWithIterator.h"
#include "framework/service/Service.h"
#include "framework/timer/GroupingAxisGroupControl.h"

namespace {

const int kTimers = 100000;
const uint32_t kGroups = 8;

// Counts its firings through a pointer shared by all timers. Both pointers must be set before the
// timer is armed, since fire() writes through fired without a check.
struct CountingTimer : Tarvik::GroupingAxisTimer {
    Tarvik::GroupingAxisIndividual* owner = nullptr;
    uint64_t* fired = nullptr;
    void fire(int64_t) override { ++*fired; }
    Tarvik::GroupingAxisIndividual* getOwner() const override { return owner; }
};

// Values run from 0 to 999,999, so every timer is due at time 1,000,000. Equal due times can
// occur.
std::vector<int64_t> dueTimes()
{
    std::mt19937_64 random(42);
    std::vector<int64_t> due(kTimers);
    for (int64_t& d : due)
        d = int64_t(random() % 1000000);
    return due;
}

// The order in which the erase benchmarks remove their elements.
std::vector<size_t> shuffledIndices()
{
    std::vector<size_t> order(kTimers);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A fixed seed gives a permutation that is the same in every run: each index appears once, so
    // each handle is erased exactly once.
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    return order;
}

// 100,000 due timers over 8 groups, all fired by one routine call.
void BM_GroupingControlRoutine(benchmark::State& state)
{
    std::vector<int64_t> due = dueTimes();
    Tarvik::Service runner;
    runner.start();
    Tarvik::GroupingAxisGroupControl control(kGroups, nullptr, nullptr, &runner);
    std::vector<std::unique_ptr<Tarvik::GroupingAxisIndividual>> individuals;
    for (uint32_t g = 0; g < kGroups; ++g)
        individuals.emplace_back(new Tarvik::GroupingAxisIndividual(&control, g));
    std::vector<CountingTimer> timers(kTimers);
    uint64_t fired = 0;
    for (int i = 0; i < kTimers; ++i) {
        // Deals the timers out in turn: timer 10 goes to group 10 % 8 = 2, and each group ends up
        // with 12,500.
        timers[size_t(i)].owner = individuals[size_t(i) % kGroups].get();
        timers[size_t(i)].fired = &fired;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The routine call fires the timers, so all of them are armed again before the next
        // iteration, with the clock paused.
        for (int i = 0; i < kTimers; ++i)
            timers[size_t(i)].resetGroupingTimer(due[size_t(i)]);
        state.ResumeTiming();
        benchmark::DoNotOptimize(control.routine(1000000));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTimers);
}
BENCHMARK(BM_GroupingControlRoutine)->Unit(benchmark::kMillisecond);

// The same (due time, order) pairs popped from a std::priority_queue.
void BM_PriorityQueuePop(benchmark::State& state)
{
    std::vector<int64_t> due = dueTimes();
    // The second part is the insertion number, which orders entries with equal due times by
    // arrival.
    typedef std::pair<int64_t, uint64_t> Key;
    for (auto _ : state) {
        state.PauseTiming();
        // std::greater puts the smallest key on top; the default order would pop the latest time
        // first.
        std::priority_queue<Key, std::vector<Key>, std::greater<Key>> queue;
        for (int i = 0; i < kTimers; ++i)
            queue.push(Key(due[size_t(i)], uint64_t(i)));
        state.ResumeTiming();
        uint64_t sum = 0;
        // The time test passes for every entry, but it makes the loop do the due check that a
        // timer queue needs.
        while (!queue.empty() && queue.top().first <= 1000000) {
            sum += queue.top().second;
            queue.pop();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTimers);
}
BENCHMARK(BM_PriorityQueuePop)->Unit(benchmark::kMillisecond);

// Insert 100,000 elements, then erase each by its handle, in shuffled order.
void BM_HeapWithIteratorInsertErase(benchmark::State& state)
{
    std::vector<int64_t> due = dueTimes();
    std::vector<size_t> order = shuffledIndices();
    Orvane::BinaryHeapWithIterator<int64_t> heap(kTimers, kTimers);
    std::vector<Orvane::BinaryHeapWithIterator<int64_t>::Iterator> handles(kTimers);
    // Grow the handle blocks once.
    for (int i = 0; i < kTimers; ++i)
        handles[size_t(i)] = heap.insert(due[size_t(i)]);
    // Empties the heap again before the timing. The handles left from this round are stale and are
    // overwritten before their next use.
    while (heap.pop()) {
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        uint64_t before = kelmbench::allocationCount();
        for (int i = 0; i < kTimers; ++i)
            handles[size_t(i)] = heap.insert(due[size_t(i)]);
        // Most of these elements are not at the top of the heap, so this exercises removal by
        // handle from any position.
        for (size_t i : order)
            heap.erase(handles[i]);
        allocations += kelmbench::allocationCount() - before;
    }
    // Each iteration does 100,000 inserts and 100,000 erases, hence the factor 2.
    state.counters["allocs/op"] =
        benchmark::Counter(double(allocations) / double(state.iterations() * 2 * kTimers));
    state.SetItemsProcessed(int64_t(state.iterations()) * kTimers * 2);
}
BENCHMARK(BM_HeapWithIteratorInsertErase)->Unit(benchmark::kMillisecond);

// The same inserts and shuffled erases on std::set, whose iterators stay valid while other
// elements are removed and so can serve as handles.
void BM_StdSetInsertErase(benchmark::State& state)
{
    std::vector<int64_t> due = dueTimes();
    std::vector<size_t> order = shuffledIndices();
    // The index makes each pair unique. With the time alone, two equal entries would share one
    // node, and the second erase would use an iterator that is already gone.
    typedef std::set<std::pair<int64_t, int>> Set;
    std::vector<Set::iterator> handles(kTimers);
    uint64_t allocations = 0;
    for (auto _ : state) {
        Set set;
        uint64_t before = kelmbench::allocationCount();
        for (int i = 0; i < kTimers; ++i)
            handles[size_t(i)] = set.insert({due[size_t(i)], i}).first;
        for (size_t i : order)
            set.erase(handles[i]);
        allocations += kelmbench::allocationCount() - before;
    }
    // One allocation per insert and none per erase would read as 0.5.
    state.counters["allocs/op"] =
        benchmark::Counter(double(allocations) / double(state.iterations() * 2 * kTimers));
    state.SetItemsProcessed(int64_t(state.iterations()) * kTimers * 2);
}
BENCHMARK(BM_StdSetInsertErase)->Unit(benchmark::kMillisecond);

} // namespace
