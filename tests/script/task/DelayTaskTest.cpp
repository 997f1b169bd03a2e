/*
 * Exercises the manager that runs delayed tasks in groups, with the test supplying the clock as
 * absolute seconds passed to update. Tasks are queued between opening and closing a group, and
 * their delays count from the update that first walks it. Each run is noted in one shared list, so
 * order and timing can be compared as text. Other tests clean up or add groups from inside a
 * running task, and check tasks that wait for outside results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/task/DelayTaskGroupManage.h"

namespace {

// Kept outside the tasks because the manager frees them, while the record of their runs has to
// remain.
std::vector<std::string> g_runs;

// Notes its name when its delay has passed; optionally runs a hook then.
class NoteTask : public FDelayTask {
public:
    // The hook lets a task act on the manager in the middle of its walk.
    NoteTask(const std::string& name, float delay, std::function<void()> hook = nullptr)
        : FDelayTask(delay, nullptr), m_name(name), m_hook(std::move(hook))
    {
    }
    void InitDelayTask(float) override
    {
        // Noted before the hook runs, as the hook may clear the manager and this task with it.
        g_runs.push_back(m_name);
        if (m_hook)
            m_hook();
    }
    std::string m_name;
    std::function<void()> m_hook;
};

// Stays running (status 3) until told otherwise.
class LongTask : public FDelayTask {
public:
    LongTask() : FDelayTask(0, nullptr) {}
    // Neither override touches the status, so the task stays running until a test sets it.
    void InitDelayTask(float) override {}
    void UpdateDelayTask(float) override {}
};

class DelayTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_runs.clear();
        boxes.clear();
        // Message boxes are recorded as "title:text". The lambda holds the fixture's pointer, so
        // TearDown has to remove it before the fixture goes.
        setQuiraMessageBox([this](const char* text, const char* title) { boxes.push_back(std::string(title) + ":" + text); });
        mgr = new DelayTaskGroupManage();
    }
    void TearDown() override
    {
        // Deleted while the message hook is still in place, so a message raised on the way would
        // still be recorded. The key is global and is cleared so that it does not mark the next
        // test's groups.
        delete mgr;
        setQuiraMessageBox(nullptr);
        GCommandPRIString.clear();
    }
    // queueTask adds to whichever group is open, so the three calls must come in this order. The
    // manager takes over the tasks; the tests do not delete them.
    void inGroup(const std::string& name, int handle, std::vector<FDelayTask*> tasks)
    {
        mgr->createNewDelayTaskGroup(name, handle);
        for (FDelayTask* t : tasks)
            mgr->queueTask(t);
        mgr->endDelayTaskGroup();
    }
    std::string runs()
    {
        std::string r;
        for (auto& s : g_runs)
            r += (r.empty() ? "" : ",") + s;
        // Emptied on reading, so each check sees only the runs since the one before.
        g_runs.clear();
        return r;
    }
    DelayTaskGroupManage* mgr = nullptr;
    std::vector<std::string> boxes;
};

} // namespace

TEST_F(DelayTaskTest, DelaysGroupOrderAndFreeing)
{
    inGroup("g1", 0, {new NoteTask("a0", 0), new NoteTask("a05", 0.5f)});
    inGroup("g2", 0, {new NoteTask("b0", 0), new NoteTask("c0", 0)});
    // The first update starts the clocks at 10.0, so a05 with its 0.5 falls due just after 10.5.
    // Tasks without delay run at once, in the order of their groups.
    mgr->update(10.0f);
    EXPECT_EQ(runs(), "a0,b0,c0");
    EXPECT_EQ(mgr->groupCount(), 2u);
    mgr->update(10.25f);
    EXPECT_EQ(runs(), "");
    EXPECT_EQ(mgr->groupCount(), 1u); // g2 finished on its second tick
    mgr->update(10.5f);               // exactly the delay: not yet (epsilon)
    EXPECT_EQ(runs(), "");
    mgr->update(10.5002f);
    EXPECT_EQ(runs(), "a05");
    mgr->update(10.6f);
    EXPECT_EQ(mgr->groupCount(), 0u);

    // A group without tasks still counts until the next update removes it.
    inGroup("empty", 0, {});
    EXPECT_EQ(mgr->groupCount(), 1u);
    mgr->update(11.0f);
    EXPECT_EQ(mgr->groupCount(), 0u);

    LongTask* running = new LongTask();
    inGroup("long", 0, {running});
    mgr->update(12.0f);
    mgr->update(12.1f);
    EXPECT_EQ(running->GetTaskStatus(), FDelayTask::RUNNING);
    EXPECT_EQ(mgr->groupCount(), 1u);
    // The group is let go only when its task reports finished. The update after this frees the
    // task, so the pointer must not be used beyond it.
    running->SetTaskStatus(FDelayTask::FINISHED);
    mgr->update(12.2f);
    EXPECT_EQ(mgr->groupCount(), 0u);
}

TEST_F(DelayTaskTest, GroupErrorsAndCustomTasks)
{
    // With no group open the task is refused and a message shown; it never appears among the runs.
    mgr->queueTask(new NoteTask("lost", 0));
    EXPECT_EQ(boxes, std::vector<std::string>{"ERROR:add Task error = not task group"});
    EXPECT_TRUE(mgr->createNewDelayTaskGroup("outer", 0));
    // Opening a second group fails, but the outer one stays open, so "joined" lands in it.
    EXPECT_FALSE(mgr->createNewDelayTaskGroup("inner", 0));
    EXPECT_EQ(boxes.back(), "ERROR:not create task group = inner");
    mgr->queueTask(new NoteTask("joined", 0));
    mgr->endDelayTaskGroup(); // the inner delivery's end closes the outer group too
    mgr->queueTask(new NoteTask("refused", 0));
    EXPECT_EQ(boxes.size(), 3u);
    // Makes and closes a group of its own for one task, with handle -1, and leaves no group open
    // for later tasks to slip into.
    mgr->forceAppendCustomTask(new NoteTask("custom", 0), "single", 1);
    EXPECT_FALSE(mgr->isGroupOpen());
    ASSERT_EQ(mgr->groupCount(), 2u);
    EXPECT_EQ(mgr->groups().back()->handle, -1);
    EXPECT_EQ(mgr->groups().back()->name, "single");
    mgr->update(1.0f);
    EXPECT_EQ(runs(), "joined,custom");
}

TEST_F(DelayTaskTest, BattleSpeedScalesOnlyBattleEffectGroups)
{
    mgr->setCurCompetitionAccelerate(200);
    // 200 percent speed halves the waiting time: the factor is 100 / 200 = 0.5.
    EXPECT_FLOAT_EQ(mgr->getCurCompetitionAccelerate(), 0.5f);
    EXPECT_EQ(mgr->getCompetitionAccelerateMultiplyValue(), 200);
    // Both tasks have the same delay of one second. Handle 3 gets the factor, so "fast" is due
    // after 0.5, while "normal" under handle 0 waits the full 1.0.
    inGroup("battle", 3, {new NoteTask("fast", 1000 / KDTIME_PRECISION)});
    inGroup("ui", 0, {new NoteTask("normal", 1000 / KDTIME_PRECISION)});
    mgr->setCurCompetitionAccelerate(0); // ignored
    EXPECT_EQ(mgr->getCompetitionAccelerateMultiplyValue(), 200);
    mgr->update(0.0f);
    EXPECT_FALSE(mgr->getCurIsCompetitionEffect()); // the last group walked was the UI one
    mgr->update(0.5002f);
    EXPECT_EQ(runs(), "fast");
    mgr->update(0.75f);
    EXPECT_EQ(runs(), "");
    mgr->update(1.0002f);
    EXPECT_EQ(runs(), "normal");
}

TEST_F(DelayTaskTest, PriorityKeyCleanupFinishesWaitingTasks)
{
    // Set before the group is opened, so "g" carries this key; "other" is opened after it has
    // changed and is left alone by the cleanup.
    GCommandPRIString = "key";
    inGroup("g", 0, {new NoteTask("a", 1), new NoteTask("b", 1), new NoteTask("c", 1)});
    GCommandPRIString = "";
    inGroup("other", 0, {new NoteTask("d", 1)});
    mgr->update(0.0f);
    // Waiting tasks are marked finished without being run, and their group stays in the list until
    // a later update removes it. That is why the count is still 2.
    mgr->CleanupQueuePRI("key");
    EXPECT_EQ(mgr->groupCount(), 2u);
    mgr->update(2.0f);
    EXPECT_EQ(runs(), "d");
    mgr->update(2.1f);
    EXPECT_EQ(mgr->groupCount(), 0u);
}

TEST_F(DelayTaskTest, CleanupsDuringTheWalkStaySound)
{
    // A task whose run clears everything, then one that cleans up its own group's handle.
    inGroup("first", 0, {new NoteTask("clear", 0, [this] { mgr->clearAll(); }), new NoteTask("never", 0)});
    inGroup("second", 0, {new NoteTask("gone", 0)});
    // "clear" empties the manager from inside the walk, so neither its neighbour "never" nor the
    // next group's "gone" may run.
    mgr->update(0.0f);
    EXPECT_EQ(runs(), "clear");
    EXPECT_EQ(mgr->groupCount(), 0u);

    // b1 removes the groups of handle 3, its own among them, so b2 is dropped. u1 does the same by
    // group name. Only "keep", whose task waits 5 seconds, is left.
    inGroup("battle", 3, {new NoteTask("b1", 0, [this] { mgr->CleanupQueueHandle(3); }), new NoteTask("b2", 0)});
    inGroup("ui", 0, {new NoteTask("u1", 0, [this] { mgr->CleanupTaskByKey("ui"); })});
    inGroup("keep", 0, {new NoteTask("k", 5)});
    mgr->update(1.0f);
    EXPECT_EQ(runs(), "b1,u1");
    EXPECT_EQ(mgr->groupCount(), 1u);

    // A delivery during the walk opens its own group, walked in the same pass.
    inGroup("opener", 0, {new NoteTask("open", 0, [this] {
                 mgr->createNewDelayTaskGroup("late", 0);
                 mgr->queueTask(new NoteTask("late", 0));
                 mgr->endDelayTaskGroup();
             })});
    mgr->update(2.0f);
    EXPECT_EQ(runs(), "open,late");
}

namespace {
// Appends each outcome to a string owned by the test, so a report given twice would show as
// "failed;failed;".
struct Executer : FTransactionExecuter {
    std::string* out;
    explicit Executer(std::string* o) : out(o) {}
    void doAction(FTransactionTask*) override { *out += "done;"; }
    void doFailed(FTransactionTask*) override { *out += "failed;"; }
};
} // namespace

TEST_F(DelayTaskTest, TransactionsWaitForTheirRequires)
{
    // Only a failed require together with a true flag fails the task, and it does so at once,
    // within onResulted. In the other rows the task completes, and "done;" comes with the next
    // update.
    struct Case {
        bool flag;
        bool secondSucceeds;
        const char* afterResults;
        const char* afterTick;
    } cases[] = {
        {true, false, "failed;", "failed;"},
        {false, false, "", "done;"},
        {false, true, "", "done;"},
        {true, true, "", "done;"},
    };
    for (const Case& c : cases) {
        std::string out;
        FTransactionRequire r1, r2;
        FTransactionTask* task = new FTransactionTask(new Executer(&out), 30.0f, nullptr, c.flag);
        EXPECT_TRUE(task->attachToucher(&r1));
        EXPECT_TRUE(task->attachToucher(&r2));
        // A require can be attached to the same task only once.
        EXPECT_FALSE(task->attachToucher(&r1));
        inGroup("wait", -1, {task});
        mgr->update(0.0f);
        EXPECT_TRUE(r1.onResulted(true));
        r2.onResulted(c.secondSucceeds);
        EXPECT_EQ(out, c.afterResults) << c.flag << c.secondSucceeds;
        mgr->update(0.1f);
        EXPECT_EQ(out, c.afterTick) << c.flag << c.secondSucceeds;
        mgr->update(0.2f);
        EXPECT_EQ(mgr->groupCount(), 0u);
        // When the task has gone, a late result is refused.
        EXPECT_FALSE(r1.onResulted(true));
    }
}

TEST_F(DelayTaskTest, TransactionTimeOutAndDestruction)
{
    // On time-out the flag picks the outcome: true reports failure, false counts as done. The
    // limit is 1.0, so nothing happens at 0.5 and the outcome comes at 1.5.
    for (bool flag : {true, false}) {
        std::string out;
        FTransactionRequire pending;
        FTransactionTask* task = new FTransactionTask(new Executer(&out), 1.0f, nullptr, flag);
        task->attachToucher(&pending);
        inGroup("wait", -1, {task});
        mgr->update(0.0f);
        mgr->update(0.5f);
        EXPECT_EQ(out, "");
        mgr->update(1.5f);
        EXPECT_EQ(out, flag ? "failed;" : "done;");
        mgr->update(1.6f);
        // The require outlives the task and must have lost its pointer to it.
        EXPECT_EQ(pending.getOwner(), nullptr);
    }
    // A task destroyed unfinished reports failure once; a require destroyed first leaves it.
    std::string out;
    // Never given to the manager, so the test deletes it itself. Deleting it unfinished reports
    // failure even with the flag false, which on time-out would have meant done.
    FTransactionTask* task = new FTransactionTask(new Executer(&out), 5.0f, nullptr, false);
    {
        FTransactionRequire shortLived;
        task->attachToucher(&shortLived);
    }
    EXPECT_EQ(task->attachedCount(), 0u);
    delete task;
    EXPECT_EQ(out, "failed;");
}
