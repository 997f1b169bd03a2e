/*
 * Checks the queue that holds delayed script commands until tick() runs them. Calling q.mark in a
 * script merely queues a command; op_tMark runs later and records its text in g_ran, which ran()
 * joins and empties. Commands are accepted while a task group is open, which inGroup provides and
 * a plain run does not. Delays are in milliseconds, while tick() takes a point in time in seconds.
 */
#include "support/ApiTest.h"

#include "engine/Node.h"
#include "engine/Ref.h"
#include "scriptapi/binding/QuiraStub.h"

namespace {

std::vector<std::string> g_ran;

// The text and the further arguments are joined with "+": q.mark(100, 'b', {'x', 2}) records
// "b+x+2", the number having arrived as a string.
void op_tMark(const std::string& text, const std::vector<std::string>& more)
{
    std::string s = text;
    for (const std::string& m : more)
        s += "+" + m;
    g_ran.push_back(s);
}
// Supplies l_tMark, which SetUp registers as q.mark. The script's first argument is the delay; the
// others reach op_tMark.
QUIRA_DEFERRED(tMark)

class LoadingHost : public QuiraApiHost {
public:
    engine::Node* getRoot(const std::string& name) override { return name == "loading" ? root : nullptr; }
    engine::Node* root = nullptr;
};

class QueueTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        // The registry keeps its entries between tests, so q.mark is added once, for space types 0
        // and 3.
        static bool added = false;
        if (!added) {
            for (QUIRA_SPACETYPE t : {0, 3})
                QuiraFunctionRegistry::instance().add(t, "q", "mark", &l_tMark);
            added = true;
        }
        s = space(0, "MainUI");
        g_ran.clear();
    }
    std::string ran()
    {
        std::string r;
        for (const std::string& x : g_ran)
            r += (r.empty() ? "" : ",") + x;
        g_ran.clear();
        return r;
    }
    QuiraSpace* s = nullptr;
};

// Delays count from the first tick at 10.0, so 'd' is due at 10.05 and 'b' and 'c' at 10.10. 'd'
// overtakes them although it was queued last; equal delays keep their call order.
TEST_F(QueueTest, CommandsRunAfterTheirDelayInCallOrder)
{
    ASSERT_EQ(inGroup(s, "q.mark(0, 'a', {}) q.mark(100, 'b', {'x', 2}) q.mark(100, 'c', {}) q.mark(50, 'd', {})"),
              "");
    EXPECT_EQ(ran(), "");
    tick(10.0f); // the first tick starts every delay
    EXPECT_EQ(ran(), "a");
    tick(10.06f);
    EXPECT_EQ(ran(), "d");
    tick(10.11f);
    EXPECT_EQ(ran(), "b+x+2,c");
    EXPECT_EQ(DelayTaskGroupManage::getInstance()->groupCount(), 0u);
}

TEST_F(QueueTest, NoOpenGroupRefusesTheCommand)
{
    // No delivery surrounds this run, so both commands are refused with a box each and nothing is
    // queued for the tick.
    EXPECT_EQ(run(s, "q.mark(0, 'a', {}) RemoveLoadingUI()"), "");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, "add Task error = not task group");
    EXPECT_EQ(boxes[0].second, "ERROR");
    tick(1.0f);
    EXPECT_EQ(ran(), "");
}

TEST_F(QueueTest, PriorityKeysMarkLaterCommandsAndCleanupCancelsThem)
{
    ASSERT_EQ(inGroup(s, "q.mark(0, 'plain', {}) SetQueuePRI('k') q.mark(0, 'keyed', {}) q.mark(0, 'keyed2', {})"),
              "");
    // The delivery reset the key: a new delivery makes unkeyed commands again.
    ASSERT_EQ(inGroup(s, "q.mark(0, 'after', {}) CleanupQueuePRI('nobody') CleanupQueuePRI('k')"), "");
    tick(1.0f);
    EXPECT_EQ(ran(), "plain,after");

    ASSERT_EQ(inGroup(s, "q.mark(0, 'u', {}) CleanupQueuePRI('')"), "");
    tick(2.0f);
    EXPECT_EQ(ran(), "");
}

// At 200 the 100 ms of the effect group shrink to 50, so 'fast' is due by 0.051, while the
// ordinary group keeps its full 100.
TEST_F(QueueTest, BattleEffectGroupsScaleDelaysAndCanBeDropped)
{
    DelayTaskGroupManage* queue = DelayTaskGroupManage::getInstance();
    queue->setCurCompetitionAccelerate(200);
    ASSERT_EQ(inGroup(s, "q.mark(100, 'fast', {})", "EvCompetitionEffectCustomMessageMsg", 3), "");
    ASSERT_EQ(inGroup(s, "q.mark(100, 'ui', {})"), "");
    tick(0.0f);
    tick(0.051f);
    EXPECT_EQ(ran(), "fast");
    tick(0.101f);
    EXPECT_EQ(ran(), "ui");

    // At 50 the delay doubles to 200 ms. The tick at 1.5 is past that too, so the missing 'slow'
    // was dropped by the cleanup and is not just late.
    queue->setCurCompetitionAccelerate(50);
    ASSERT_EQ(inGroup(s, "q.mark(100, 'slow', {})", "EvCompetitionEffectCustomMessageMsg", 3), "");
    ASSERT_EQ(inGroup(s, "q.mark(100, 'kept', {})"), "");
    ASSERT_EQ(inGroup(s, "CleanupAllCompetitionTask()"), "");
    tick(1.0f);
    tick(1.5f);
    EXPECT_EQ(ran(), "kept");
    queue->setCurCompetitionAccelerate(100);
}

TEST_F(QueueTest, RemoveLoadingUIEmptiesTheLoadingLayerAfterOneSecond)
{
    LoadingHost host;
    engine::Node* root = engine::Node::create();
    // A created node is autoreleased, so this reference keeps the root alive through the drain
    // below; the release at the end of the test gives it back.
    root->retain();
    root->addChild(engine::Node::create());
    root->addChild(engine::Node::create());
    host.root = root;
    engine::AutoreleasePool::instance().drain(); // the root holds its children now
    setQuiraApiHost(&host);

    ASSERT_EQ(inGroup(s, "RemoveLoadingUI()"), "");
    // This tick starts the one-second delay, so both children must still be there at 5.9 and gone
    // at 6.01.
    tick(5.0f);
    tick(5.9f);
    EXPECT_EQ(root->getChildrenCount(), 2u);
    tick(6.01f);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    tick(6.1f); // finishes one tick later
    EXPECT_EQ(DelayTaskGroupManage::getInstance()->groupCount(), 0u);
    root->release();
}

} // namespace
