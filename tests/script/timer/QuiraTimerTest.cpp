/*
 * Drives the timer bank by hand and compares what the timers' triggers logged. Time moves only
 * when a test passes an absolute millisecond value to routine, so a due time can be checked from
 * both sides. seen hands back the log and empties it, which is why each expectation covers only
 * the steps since the one before. The bank is a singleton, so each test first sets its clock to 0.
 */
#include "ScriptLuaHelpers.h"

TEST_F(ScriptTest, ScriptTimersFireByDueTime)
{
    QuiraTimerBank* timers = QuiraTimerBank::getInstance();
    timers->initCurrentTime(0);
    QuiraSpace* s = space(withLog(trig("a") + trig("b") + R"(
function main()
  ta = QuiraCreateTimer()
  tb = QuiraCreateTimer()
  QuiraSetTimerOnOff(ta, true)      -- no period yet: stays off
  QuiraSetTimerPeriodTime(ta, 10)   -- 100 ms
  QuiraSetTimerPeriodTime(ta, 0)    -- ignored
  QuiraSetTimerPeriodTime(ta, -5)   -- ignored
  QuiraSetTimerRepeat(ta, true)
  QuiraSetTimerPeriodTime(tb, 25)
  QuiraRegisterTimeEvent("a", "ea", ta)
  QuiraRegisterTimeEvent("b", "eb", tb)
  QuiraSetTimerOnOff(4294967295, true)
end)"));
    ASSERT_NE(s, nullptr);
    const QuiraSpaceHandle h = s->getHandle();
    const uint32_t ta = static_cast<uint32_t>(global(s, "ta")), tb = static_cast<uint32_t>(global(s, "tb"));
    // Handles count up from 0 in order of creation. The call on handle 4294967295 names no timer
    // and does not stop main.
    EXPECT_EQ(ta, 0u);
    EXPECT_EQ(tb, 1u);
    EXPECT_FALSE(timers->getTimerOnOff(h, ta));
    // Scripts give periods in tenths of a second: 10 becomes 100 ms, and the later 0 and -5 leave
    // it alone.
    EXPECT_EQ(timers->getTimerPeriodTime(h, ta), 100);
    EXPECT_TRUE(timers->getTimerRepeat(h, ta));

    s->runBuf("QuiraSetTimerOnOff(ta, true) QuiraSetTimerOnOff(tb, true)");
    timers->routine(99);
    EXPECT_EQ(seen(s), "");
    timers->routine(350); // a late repeating timer catches up once per missed period
    EXPECT_EQ(seen(s), "a,a,b,a"); // due 100, 200, 250, 300
    // The next due time is counted from the last one, 300 + 100, not from the 350 at which routine
    // ran.
    EXPECT_EQ(timers->getTimer(h, ta)->dueTime, 400);
    EXPECT_FALSE(timers->getTimerOnOff(h, tb)); // one-shot: stopped after firing
    timers->routine(400);
    EXPECT_EQ(seen(s), "a");

    // Stop then start: waits the whole period again.
    timers->routine(450);
    // At 450 the timer was due at 500; restarting it moves that to 450 + 100 = 550.
    s->runBuf("QuiraSetTimerOnOff(ta, false) QuiraSetTimerOnOff(ta, true)");
    timers->routine(500);
    EXPECT_EQ(seen(s), "");
    timers->routine(550);
    EXPECT_EQ(seen(s), "a");
    // Reset restarts the period from now.
    timers->routine(600);
    // After firing at 550 the timer was due at 650; the reset at 600 moves that to 700.
    s->runBuf("QuiraResetTimer(ta)");
    timers->routine(650);
    EXPECT_EQ(seen(s), "");
    timers->routine(700);
    EXPECT_EQ(seen(s), "a");
}

TEST_F(ScriptTest, TimerActionsMayStopTheirTimerAndClearedSpacesLoseTimers)
{
    QuiraTimerBank* timers = QuiraTimerBank::getInstance();
    timers->initCurrentTime(0);
    QuiraSpace* s = space(withLog(R"(
function t_Conditions() return true end
function t_Actions() note('t') QuiraSetTimerOnOff(h, false) end
function main()
  h = QuiraCreateTimer()
  QuiraSetTimerPeriodTime(h, 1)
  QuiraSetTimerRepeat(h, true)
  QuiraRegisterTimeEvent("t", "e", h)
  QuiraSetTimerOnOff(h, true)
end)"));
    ASSERT_NE(s, nullptr);
    timers->routine(100);
    EXPECT_EQ(seen(s), "t");
    // A repeating timer that its own action switches off is not armed again afterwards.
    EXPECT_EQ(timers->runningCount(), 0u);
    s->runBuf("QuiraSetTimerOnOff(h, true)");
    EXPECT_EQ(timers->runningCount(), 1u);
    bank()->delSpace(s->getHandle());
    EXPECT_EQ(timers->runningCount(), 0u);
    // Started again at 100, the timer would have been due at 200; its space is gone, so passing
    // that time must run nothing.
    timers->routine(1000);
}
