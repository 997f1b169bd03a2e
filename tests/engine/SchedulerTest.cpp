/*
 * Drives a local Scheduler with chosen time steps to check order, changes made during a tick and
 * pausing, then checks a node's own schedules through the fixture's frames. The addresses of local
 * ints serve as target keys. Callbacks capture locals by reference, so scheduler and counters
 * share one test body.
 */
#include "EngineFixture.h"
#include "engine/Node.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
class SchedulerTest : public EngineTest {};
}

TEST_F(SchedulerTest, UpdatesByPriorityThenIntervals) {
    Scheduler s;
    std::vector<std::string> log;
    int a = 0, b = 0, c = 0;
    // Logs the time passed in hundredths, rounded: 0.3 becomes "timer 30". It comes after the
    // tick's updates although it was scheduled first.
    s.schedule(&c, "t", [&](float dt) { log.push_back("timer " + std::to_string((int)(dt * 100 + 0.5f))); }, 0.25f);
    s.scheduleUpdate(&a, 5, [&](float) { log.push_back("a5"); });
    s.scheduleUpdate(&b, -1, [&](float) { log.push_back("b-1"); });
    s.update(0.1f);
    s.update(0.1f);
    s.update(0.1f);  // 0.3 accumulated: fires with it and resets
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b-1", "a5", "b-1", "a5", "b-1", "a5", "timer 30", "b-1", "a5"}));
}

TEST_F(SchedulerTest, ChangesDuringATickAreSafe) {
    Scheduler s;
    int a = 0, b = 0, c = 0;
    int aRuns = 0, bRuns = 0, cRuns = 0;
    s.scheduleUpdate(&a, 0, [&](float) {
        ++aRuns;
        s.unscheduleUpdate(&b);                                   // removed at once
        s.scheduleUpdate(&c, 0, [&](float) { ++cRuns; });         // runs from the next tick
        s.unscheduleUpdate(&a);                                   // itself
    });
    s.scheduleUpdate(&b, 1, [&](float) { ++bRuns; });
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ(aRuns, 1);
    EXPECT_EQ(bRuns, 0);
    EXPECT_EQ(cRuns, 1);
}

TEST_F(SchedulerTest, PausedTargetsWaitAndNodesPauseOffStage) {
    Scheduler s;
    int t = 0;
    int runs = 0;
    // Paused before it has any entry: the pause must also hold for what is scheduled later.
    s.pauseTarget(&t);
    s.schedule(&t, "k", [&](float) { ++runs; }, 0);
    s.update(1);
    s.resumeTarget(&t);
    s.update(1);
    EXPECT_EQ(runs, 1);
    s.unscheduleAllForTarget(&t);
    EXPECT_EQ(s.intervalEntryCount(), 0u);

    // A node's schedules run only while it is in the running scene.
    Node* n = Node::create();
    n->retain();  // outlive the frame's pool drain
    int nodeRuns = 0;
    // Interval 0 fires on each tick the node is running.
    n->schedule("k", [&](float) { ++nodeRuns; }, 0);
    step(0.1f);
    EXPECT_EQ(nodeRuns, 0);
    runScene()->addChild(n);
    n->release();
    step(0.1f);
    EXPECT_EQ(nodeRuns, 1);
}
