/*
 * Steps a set of named timers by hand and checks on which ticks they fire and what the sink is
 * told. A started timer is pending until the next Tick merges it into the running ones. Periods
 * are in milliseconds while Tick takes seconds. Firing calls the sink, which may call back into
 * the set, so some tests read or clear timers from within a tick.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "script/timer/KDTimer_Set.h"

namespace {

class RecordingSink : public KDTimerSink {
public:
    void triggerTimer(int eventId, const MessageParamMap& data) override
    {
        fired.push_back(eventId);
        // A copy, so the data can still be checked after the timer that carried it has been
        // dropped.
        lastData = data;
        if (onFire)
            onFire();
    }
    std::vector<int> fired;
    MessageParamMap lastData;
    std::function<void()> onFire;
};

class KDTimerTest : public ::testing::Test {
protected:
    void SetUp() override { timers.setSink(&sink); }
    // Ticks n times with dt and answers the tick numbers (1-based) that fired.
    std::vector<int> ticks(int n, float dt)
    {
        // Looks only at whether the tick added firings, so two timers firing together still give
        // one entry.
        std::vector<int> at;
        for (int i = 1; i <= n; ++i) {
            size_t before = sink.fired.size();
            timers.Tick(dt);
            if (sink.fired.size() != before)
                at.push_back(i);
        }
        return at;
    }
    KDTimer_Set timers;
    RecordingSink sink;
};

} // namespace

TEST_F(KDTimerTest, PendingStartsAndCloses)
{
    timers.StartOneTimer("a", false, 1000);
    // Closing a timer that is still pending cancels it, so the tick after has nothing to merge.
    timers.CloseOneTimer("a");
    EXPECT_FALSE(timers.TimeIsExist("a"));
    timers.Tick(0.1f);
    EXPECT_EQ(timers.runningCount(), 0u);

    timers.StartOneTimer("b", false, 1000);
    EXPECT_EQ(timers.GetTimerLeftTime("b"), -1); // not merged yet
    EXPECT_TRUE(timers.TimeIsExist("b"));
    timers.Tick(0.1f);
    EXPECT_EQ(timers.GetTimerLeftTime("b"), -1000); // running, no total time
    timers.SetTimerMatureEventId("b", 1);
    timers.CloseOneTimer("b");
    // Event id 2 goes to the new pending timer. After the merge one timer runs, and the old id 1
    // never fires.
    timers.StartOneTimer("b", false, 1000); // close then start: the new one replaces the old
    timers.SetTimerMatureEventId("b", 2);
    timers.Tick(0.1f);
    EXPECT_EQ(timers.runningCount(), 1u);
    timers.Tick(1.0f);
    EXPECT_EQ(sink.fired, std::vector<int>{2});
}

TEST_F(KDTimerTest, PeriodicTimerFiresOncePerPeriod)
{
    timers.StartOneTimer("p", true, 1000);
    timers.SetTimerMatureEventId("p", 7);
    // The merging tick counts too: the timer fires at 4 x 0.3 = 1.2 s and at 7 x 0.3 = 2.1 s. The
    // extra 0.2 s is carried over; starting from zero again would delay the second firing to tick
    // 8.
    EXPECT_EQ(ticks(7, 0.3f), (std::vector<int>{4, 7}));
    EXPECT_EQ(timers.GetCurTimerName(), "p");
}

TEST_F(KDTimerTest, TotalTimeWithTimePoints)
{
    timers.StartOneTimer("tp", false, 1000);
    timers.SetTimerTotalTime("tp", 2000);
    timers.SetTimerProcessAtTimePoint("tp", 1000);
    // Tick 7 reaches 2.1 s, past the total of 2000 ms, yet nothing fires. With a time point set
    // the timer stays in the set and its left time falls below zero.
    EXPECT_EQ(ticks(9, 0.3f), (std::vector<int>{1, 4}));
    EXPECT_EQ(timers.runningCount(), 1u);
    EXPECT_LT(timers.GetTimerLeftTime("tp"), 0);
}

TEST_F(KDTimerTest, TotalTimeWithoutTimePointEnds)
{
    Tarvik::TinyBinary v;
    v.setData(2, "ok");
    timers.StartOneTimer("t", false, 10000);
    timers.SetTimerTotalTime("t", 500);
    timers.SetTimerCustomData("t", "k", v);
    // The firing script still finds the timer, at 0 and with its data.
    int leftWhenFired = -7;
    Tarvik::TinyBinary dataWhenFired;
    sink.onFire = [&] {
        leftWhenFired = timers.GetTimerLeftTime("t");
        dataWhenFired = timers.getTimerCustomData("t", "k");
    };
    // The first tick already passes the 500 ms total, so the timer fires once and is then removed.
    // Afterwards the left time is -1, as for a timer not yet running.
    EXPECT_EQ(ticks(3, 0.6f), std::vector<int>{1});
    EXPECT_EQ(leftWhenFired, 0);
    EXPECT_EQ(dataWhenFired, v);
    EXPECT_EQ(timers.GetTimerLeftTime("t"), -1);
    EXPECT_FALSE(timers.TimeIsExist("t"));

    // A script that clears every timer while one ends leaves the walk sound.
    timers.StartOneTimer("u", false, 10000);
    timers.SetTimerTotalTime("u", 100);
    timers.StartOneTimer("w", false, 10000);
    timers.SetTimerTotalTime("w", 100);
    sink.onFire = [&] { timers.Init(); };
    EXPECT_EQ(ticks(2, 0.2f), std::vector<int>{1});
    EXPECT_EQ(timers.runningCount(), 0u);
}

TEST_F(KDTimerTest, NameOrderCustomDataAndInitDuringTick)
{
    Tarvik::TinyBinary v;
    v.setData(3, "abc");
    timers.StartOneTimer("zeta", false, 100);
    timers.SetTimerMatureEventId("zeta", 26);
    timers.StartOneTimer("alpha", false, 100);
    timers.SetTimerMatureEventId("alpha", 1);
    timers.SetTimerCustomData("alpha", "k", v);
    // A tick of no length merges the pending timers without bringing them nearer to firing.
    timers.Tick(0.0f);
    EXPECT_EQ(timers.getTimerCustomData("alpha", "k"), v);
    EXPECT_TRUE(timers.getTimerCustomData("alpha", "missing").empty());
    EXPECT_TRUE(timers.getTimerCustomData("nobody", "k").empty());
    timers.Tick(0.2f);
    // alpha was started last but fires first, because the walk goes by name.
    EXPECT_EQ(sink.fired, (std::vector<int>{1, 26}));

    // A firing script that drops every timer: the walk ends soundly.
    sink.fired.clear();
    sink.onFire = [this] { timers.Init(); };
    // Both timers are due again without a restart, so one started with false is not used up by its
    // first firing. alpha clears the set, and zeta no longer gets its turn.
    timers.Tick(0.2f);
    EXPECT_EQ(sink.fired, std::vector<int>{1});
    EXPECT_EQ(sink.lastData.count("k"), 1u);
    EXPECT_EQ(timers.runningCount(), 0u);
}
