/*
 * Exercises listener dispatch in KeypadAdapter: priority passes, wheel deltas turned into signals,
 * attach and detach rules, and detaching while a signal is being delivered. Probes append to a log
 * shared by the listeners of a test, so comparing that log with an expected list checks who was
 * called, how often and in what order. Logged keys are numbers: 15 for wheel forward, 16 for wheel
 * back.
 */
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/util/KeypadAdapter.h"

namespace {

// A listener that logs each signal it gets and answers `takes`.
class Probe : public KeypadListener {
public:
    Probe(std::string name, std::vector<std::string>& log, bool takes = false)
        : m_name(std::move(name)), m_log(log), m_takes(takes) {}
    bool onKeypadSignal(KeyType key) override {
        m_log.push_back(m_name + ":" + std::to_string(key));
        // Runs after the entry is logged, so the call is recorded even when the hook destroys
        // listeners. The test guards against an empty hook, since calling an empty std::function
        // throws.
        if (onSignal) onSignal();
        return m_takes;
    }
    std::function<void()> onSignal;

private:
    std::string m_name;
    // Held by reference, so the log must outlive the probe.
    std::vector<std::string>& m_log;
    bool m_takes;
};

// Each distinct priority opens a pass over every listener at or below it. With priorities 7, 2, 7
// the pass for 2 calls b, then the pass for 7 calls a, b, c in attachment order.
TEST(KeypadAdapter, PassesRiseByPriorityUntilOneTakes) {
    struct Case {
        const char* name;
        std::vector<int> priorities;
        std::vector<bool> takes;
        std::vector<std::string> expected;
    } cases[] = {
        {"all refuse: the lowest priority hears every pass",
         {0, 5, 5}, {false, false, false},
         {"a:15", "a:15", "b:15", "c:15"}},
        {"a first-pass taker stops later passes",
         {0, 5}, {true, false}, {"a:15"}},
        {"the pass where one takes still finishes",
         {3, 3, 9}, {true, false, false}, {"a:15", "b:15"}},
        {"attachment order within a pass, lower numbers first",
         {7, 2, 7}, {false, false, true}, {"b:15", "a:15", "b:15", "c:15"}},
        {"negative priorities come first",
         {0, -4}, {false, false}, {"b:15", "a:15", "b:15"}},
    };
    for (const Case& c : cases) {
        KeypadAdapter adapter;
        std::vector<std::string> log;
        // The adapter is given raw pointers, so each probe is allocated on its own and keeps its
        // address when the vector grows.
        std::vector<std::unique_ptr<Probe>> probes;
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            probes.push_back(std::make_unique<Probe>(std::string(1, char('a' + i)), log, c.takes[i]));
            ASSERT_TRUE(adapter.addListener(probes.back().get(), c.priorities[i]));
        }
        adapter.onKeySignal(KeypadListener::KEY_WHEEL_FORWARD);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST(KeypadAdapter, WheelDeltaBecomesSignals) {
    struct Case {
        int delta;
        size_t signals;
        int key;
    } cases[] = {
        {0, 0, 15}, {1, 1, 15}, {120, 1, 15}, {121, 2, 15}, {-241, 3, 16}, {-1, 1, 16},
    };
    for (const Case& c : cases) {
        KeypadAdapter adapter;
        std::vector<std::string> log;
        Probe p("p", log, true);
        adapter.addListener(&p, 0);
        adapter.onKeyPadWheel(c.delta);
        // A count of 0 builds an empty vector, so the key in the row for delta 0 plays no part.
        EXPECT_EQ(log, std::vector<std::string>(c.signals, "p:" + std::to_string(c.key))) << c.delta;
    }
}

TEST(KeypadAdapter, ExtremeWheelDeltaSendsBackSignalsUntilNoListenerIsLeft) {
    KeypadAdapter adapter;
    struct Counter : KeypadListener {
        int n = 0;
        bool onKeypadSignal(KeyType k) override {
            EXPECT_EQ(k, KEY_WHEEL_BACK);
            // Detaching from inside the callback ends the run; otherwise this delta would mean
            // about 17.9 million signals.
            if (++n == 1000) getKeypadAdapter()->removeListener(this);
            return true;
        }
    } counter;
    adapter.addListener(&counter, 0);
    adapter.onKeyPadWheel(INT_MIN);  // |INT_MIN| must not overflow into "no signals"
    EXPECT_EQ(counter.n, 1000);
}

TEST(KeypadAdapter, AttachAndDetachRules) {
    KeypadAdapter a, b;
    std::vector<std::string> log;
    Probe p("p", log);
    EXPECT_TRUE(a.addListener(&p, 4));
    EXPECT_EQ(p.getKeypadPriority(), 4);
    EXPECT_FALSE(a.addListener(&p, 1));   // already attached: keeps its priority
    EXPECT_FALSE(b.addListener(&p, 1));
    EXPECT_EQ(p.getKeypadPriority(), 4);
    EXPECT_FALSE(b.removeListener(&p));  // not attached there
    EXPECT_EQ(p.getKeypadAdapter(), &a);
    EXPECT_TRUE(a.removeListener(&p));
    EXPECT_FALSE(a.removeListener(&p));
    EXPECT_EQ(p.getKeypadAdapter(), nullptr);
    // Once detached, a listener can join another adapter with a new priority.
    EXPECT_TRUE(b.addListener(&p, 2));

    {
        Probe gone("g", log);
        b.addListener(&gone, 0);
        EXPECT_EQ(b.listenerCount(), 2u);
    }
    EXPECT_EQ(b.listenerCount(), 1u);  // the destructor detached it

    auto adapter = std::make_unique<KeypadAdapter>();
    Probe outlives("o", log);
    adapter->addListener(&outlives, 0);
    // Destroying the adapter first must clear the listener's pointer back to it.
    adapter.reset();
    EXPECT_EQ(outlives.getKeypadAdapter(), nullptr);

    EXPECT_NE(KeypadAdapter::getSharedAdapter(), nullptr);
    EXPECT_EQ(KeypadAdapter::getSharedAdapter(), KeypadAdapter::getSharedAdapter());
}

TEST(KeypadAdapter, ListenersMayDetachOthersDuringDispatch) {
    KeypadAdapter adapter;
    std::vector<std::string> log;
    Probe first("a", log);
    auto second = std::make_unique<Probe>("b", log);
    Probe third("c", log);
    first.onSignal = [&] { second.reset(); };  // destroys b mid-pass
    adapter.addListener(&first, 0);
    adapter.addListener(second.get(), 0);
    adapter.addListener(&third, 1);
    adapter.onKeySignal(KeypadListener::KEY_WHEEL_BACK);
    // The pass for 0 logs a and skips the destroyed b; the pass for 1 calls a again, whose reset
    // now does nothing, then c.
    EXPECT_EQ(log, (std::vector<std::string>{"a:16", "a:16", "c:16"}));
}

}  // namespace
