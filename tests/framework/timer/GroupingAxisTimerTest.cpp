/*
 * Fires small recording timers through a GroupingAxisGroupControl and checks which ones run, in
 * what order, and which are held back as overweight. A test ties timers to an individual bound to
 * one group, then calls routine, routineCommon or routineIsolate with a time of its own choosing,
 * so no real clock is involved. The individual's weight grows with its timers' turns and recovers
 * by passes of the shared runner, which is why tests call pass() between steps. Names of fired
 * timers collect in one global list, and isolation messages are read back from the captured log
 * files.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/service/Service.h"
#include "framework/timer/GroupingAxisGroupControl.h"
#include "log/LogCapture.h"

using Tarvik::GroupingAxisGroupControl;
using Tarvik::GroupingAxisIndividual;

namespace {

// Names in firing order. The list outlives a single test, so SetUp clears it.
std::vector<std::string> g_fired;

// With a null owner, resetGroupingTimer has no group to go to and returns false; such a timer can
// still be put on an axis directly with resetTimer.
struct NamedTimer : Tarvik::GroupingAxisTimer {
    NamedTimer(std::string n, GroupingAxisIndividual* who = nullptr) : name(std::move(n)), owner(who) {}
    void fire(int64_t) override { g_fired.push_back(name); }
    GroupingAxisIndividual* getOwner() const override { return owner; }
    std::string name;
    GroupingAxisIndividual* owner;
};

// The rule ignores the group item it is asked about. The value is captured by copy, so the
// returned function stays valid after this call ends.
GroupingAxisGroupControl::AxisRule fixed(uint32_t value)
{
    return [value](const GroupingAxisGroupControl::GroupItem&) { return value; };
}

class GroupingAxisTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fired.clear();
        ASSERT_EQ(runner.start(), 0);
    }
    // A failed ASSERT here leaves only this helper; the calling test records the failure and runs
    // on.
    void pass() { ASSERT_EQ(runner.runOnce(), 0); }
    std::vector<std::string> errorLines() const { return LogCapture::readLines(capture.generalPath("Error_")); }
    std::vector<std::string> warningLines() const { return LogCapture::readLines(capture.generalPath("Warning_")); }

    // Declared before the runner, so it is built first and destroyed last, and covers the runner's
    // whole life.
    LogCapture capture;
    Tarvik::Service runner;
};

TEST_F(GroupingAxisTimerTest, TimersDueTogetherFireInTheOrderTheyWereSet)
{
    GroupingAxisGroupControl control(1, nullptr, nullptr, &runner);
    GroupingAxisIndividual who(&control, 0);
    NamedTimer late("late", &who), first("first", &who), second("second", &who);
    // Set first but due last, so the expected order shows that due time ranks before the order of
    // setting.
    ASSERT_TRUE(late.resetGroupingTimer(200));
    ASSERT_TRUE(first.resetGroupingTimer(100));
    ASSERT_TRUE(second.resetGroupingTimer(100));
    EXPECT_FALSE(first.isTimerExpired(99));
    EXPECT_TRUE(first.isTimerExpired(100));
    // The return value counts the firings: at 150 the two timers due at 100 run and the one due at
    // 200 stays set.
    EXPECT_EQ(control.routine(150), 2u);
    EXPECT_EQ(g_fired, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(first.isSet());
    EXPECT_TRUE(late.isSet());
}

TEST_F(GroupingAxisTimerTest, SettingAndStoppingEdges)
{
    GroupingAxisGroupControl control(2, nullptr, nullptr, &runner);
    GroupingAxisIndividual outside(&control, 2); // no such group
    // Two ways to be refused: "lost" has an owner whose group has no axis, "alone" has no owner.
    NamedTimer lost("lost", &outside), alone("alone");
    EXPECT_EQ(outside.getAxis(), nullptr);
    EXPECT_FALSE(lost.resetGroupingTimer(1));
    EXPECT_FALSE(alone.resetGroupingTimer(1));
    EXPECT_EQ(control.getGroupAxis(2), nullptr);
    // With groups 0 and 1, the isolate axis takes the next index, 2.
    EXPECT_EQ(control.getIsolateAxis()->index, 2u);

    // Setting again at an equal ordered time keeps the place; a stopped timer never fires.
    Tarvik::TimeAxisOrderedTimer* plain = &alone;
    ASSERT_TRUE(plain->resetTimer(control.getGroupAxis(1), 5));
    Tarvik::TimeAxisOrderedTimeType at = alone.getOrderedTime();
    // Passing the saved ordered time back keeps both due time and order number, and the timer is
    // still on the axis once, not twice.
    ASSERT_TRUE(alone.resetTimer(control.getGroupAxis(1), at));
    EXPECT_EQ(alone.getOrderedTime().order, at.order);
    EXPECT_EQ(control.getGroupAxis(1)->size(), 1u);
    alone.stopGroupingTimer();
    EXPECT_EQ(control.getGroupAxis(1)->size(), 0u);
    EXPECT_EQ(control.routine(10), 0u);
    {
        NamedTimer gone("gone");
        gone.resetTimer(control.getGroupAxis(0), 1);
    } // a destroyed timer leaves its axis
    EXPECT_TRUE(control.getGroupAxis(0)->empty());
}

// A timer that sets itself again from its own firing, once per routine call.
struct Repeating : Tarvik::GroupingAxisTimer {
    explicit Repeating(GroupingAxisIndividual* who) : owner(who) {}
    void fire(int64_t due) override
    {
        ++count;
        // Counting from the due time, not from the time of the routine call, keeps the series
        // exact. The new time lies after the current call's time, so the timer runs once per call.
        resetGroupingTimer(due + 10);
    }
    GroupingAxisIndividual* getOwner() const override { return owner; }
    GroupingAxisIndividual* owner;
    int count = 0;
};

TEST_F(GroupingAxisTimerTest, ATimerMaySetItselfAgainWhenItFires)
{
    GroupingAxisGroupControl control(1, nullptr, nullptr, &runner);
    GroupingAxisIndividual who(&control, 0);
    Repeating timer(&who);
    ASSERT_TRUE(timer.resetGroupingTimer(0));
    // Six calls, at 0, 10, 20, 30, 40 and 50, fire once each; the last firing sets the timer for
    // 60.
    for (int64_t now = 0; now <= 50; now += 10) {
        control.routine(now);
        pass();
    }
    EXPECT_EQ(timer.count, 6);
    EXPECT_EQ(timer.getOrderedTime().dueTime, 60);
}

TEST_F(GroupingAxisTimerTest, TheBudgetCapsFiringsPerRoutineCall)
{
    // The three rules are, in order, the firing budget of a call, the weight limit and the
    // recovery speed.
    GroupingAxisGroupControl::GroupRule rule{fixed(2), nullptr, nullptr};
    GroupingAxisGroupControl control(1, &rule, nullptr, &runner);
    GroupingAxisIndividual who(&control, 0);
    NamedTimer a("a", &who), b("b", &who), c("c", &who);
    for (NamedTimer* t : {&a, &b, &c})
        t->resetGroupingTimer(1);
    // The third timer is due as well but stays on its axis, and the next call at the same time
    // picks it up.
    EXPECT_EQ(control.routine(1), 2u);
    EXPECT_EQ(control.routine(1), 1u);
    EXPECT_EQ(g_fired, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(GroupingAxisTimerTest, FullRecoveryIsolatesOnlyWithinOnePass)
{
    GroupingAxisGroupControl::GroupRule rule{nullptr, fixed(3), fixed(GroupingAxisGroupControl::kNoLimit)};
    GroupingAxisGroupControl control(1, &rule, nullptr, &runner);
    GroupingAxisIndividual who(&control, 0);
    std::vector<std::unique_ptr<NamedTimer>> timers;
    for (int i = 0; i < 4; ++i) {
        timers.emplace_back(new NamedTimer("t" + std::to_string(i), &who));
        timers.back()->resetGroupingTimer(1);
    }
    // The timers bring the weight to 1, 2, 3 and 4. The fourth exceeds the limit of 3, so it moves
    // to the isolate axis and is left out of the returned count.
    EXPECT_EQ(control.routineCommon(0, 1), 3u);
    EXPECT_EQ(g_fired.size(), 3u);
    EXPECT_EQ(timers[3]->getAxis(), control.getIsolateAxis());
    EXPECT_EQ(who.getIsolatedCount(), 1u);
    EXPECT_EQ(who.getWeight(), 4u);
    EXPECT_EQ(errorLines().size(), 1u);

    EXPECT_EQ(control.routineIsolate(1), 1u); // the isolated one, then all clear
    EXPECT_EQ(who.getIsolatedCount(), 0u);
    // Recovery happens between passes. Without this step the old weight of 4 would still stand and
    // the next timer would be isolated.
    pass();
    NamedTimer next("next", &who);
    next.resetGroupingTimer(2);
    EXPECT_EQ(control.routine(2), 1u);
    EXPECT_EQ(who.getWeight(), 1u); // started from 0 again
}

TEST_F(GroupingAxisTimerTest, NoRecoveryIsolatesFromTheSecondFiringAndLogsOnce)
{
    GroupingAxisGroupControl::GroupRule rule{nullptr, fixed(1), fixed(0)};
    GroupingAxisGroupControl control(1, &rule, nullptr, &runner);
    GroupingAxisIndividual busy(&control, 0);
    NamedTimer first("first", &busy);
    first.resetGroupingTimer(1);
    // Weight 1 is not above limit 1, so this one still fires. At speed 0 the weight stays through
    // the pass that follows.
    EXPECT_EQ(control.routine(1), 1u);
    pass();
    std::vector<std::unique_ptr<NamedTimer>> more;
    for (int i = 0; i < 3; ++i) {
        more.emplace_back(new NamedTimer("m" + std::to_string(i), &busy));
        more.back()->resetGroupingTimer(5);
    }
    EXPECT_EQ(control.routineCommon(0, 5), 0u);
    EXPECT_EQ(busy.getIsolatedCount(), 3u);
    std::vector<std::string> errors = errorLines();
    // Three timers were isolated, but only the first, at weight 2, writes a line.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GroupingAxisGroupControl[Serial2]::routineCommon: groupIndex 0 Individual "
                             "Isolated(overWeight:2,by limit 1,recover speed 0/100)!"),
              std::string::npos)
        << errors[0];

    // One isolated timer per routine call by default; the all-clear line after the last.
    pass();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(control.routine(5), 1u);
        pass();
    }
    EXPECT_EQ(g_fired, (std::vector<std::string>{"first", "m0", "m1", "m2"}));
    errors = errorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("GroupingAxisGroupControl::routineIsolate:Isolate All Clear(That is not an "
                             "error,but it was caused by some error)."),
              std::string::npos);

    // Isolated again later: the error line comes again once the count left 0.
    NamedTimer again("again", &busy);
    // The weight never recovered at speed 0, so this timer is isolated at once.
    again.resetGroupingTimer(6);
    control.routineCommon(0, 6);
    EXPECT_EQ(errorLines().size(), 3u);
}

TEST_F(GroupingAxisTimerTest, AnIsolationBudgetReachingATimerNotDueWarns)
{
    GroupingAxisGroupControl::GroupRule rule{nullptr, fixed(0), fixed(0)};
    GroupingAxisGroupControl::RoutineRule routine{fixed(5)};
    GroupingAxisGroupControl control(1, &rule, &routine, &runner);
    GroupingAxisIndividual who(&control, 0);
    NamedTimer now("now", &who), later("later", &who);
    now.resetGroupingTimer(1);
    later.resetGroupingTimer(9);
    EXPECT_EQ(control.routineCommon(0, 1), 0u); // weight 1 > limit 0
    ASSERT_EQ(now.getAxis(), control.getIsolateAxis());
    // Puts "later" on the isolate axis too, beside "now".
    EXPECT_EQ(control.routineCommon(0, 9), 0u);
    // The budget of 5 lets the call go on past "now" to "later", due at 9. That one is left in
    // place with a warning and fires in the call at time 9.
    EXPECT_EQ(control.routineIsolate(1), 1u);
    EXPECT_EQ(g_fired, (std::vector<std::string>{"now"}));
    std::vector<std::string> warnings = warningLines();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("routineBlackList!!!"), std::string::npos);
    EXPECT_EQ(control.routineIsolate(9), 1u);
}

TEST_F(GroupingAxisTimerTest, WeightRecoversBySpeedPerPassInWholeSteps)
{
    GroupingAxisGroupControl control(1, nullptr, nullptr, &runner);
    GroupingAxisIndividual who(&control, 0);
    for (int i = 0; i < 10; ++i)
        control.countWeightCheckOverWeight(who, 100, 50);
    EXPECT_EQ(who.getWeight(), 10u);
    pass(); // serial 1 -> 2: 2*50/100 - 1*50/100 = 1 - 0
    // Each end is divided before subtracting, so one pass at speed 50 can recover a whole step: 10
    // - 1 = 9. Dividing the single pass by itself would give 0.
    EXPECT_EQ(control.getUpdatedWeight(who, 50), 9u);
    for (int i = 0; i < 3; ++i)
        pass(); // serial 5: 5*50/100 - 2*50/100 = 2 - 1
    EXPECT_EQ(control.getUpdatedWeight(who, 50), 8u);
    pass();
    // Serial 5 -> 6 at speed 1000 recovers 60 - 50 = 10, more than the 8 left.
    EXPECT_EQ(control.getUpdatedWeight(who, 1000), 0u); // never below 0
}

} // namespace
