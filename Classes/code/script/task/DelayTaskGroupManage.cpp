// The delay task groups: creating and queueing tasks, ticking them each frame, and
// sweeping finished groups; also the script message box hook.
#include "script/task/DelayTaskGroupManage.h"

#include "framework/log/Log.h"
#include "script/api/CommonLog.h"

namespace {
// Runs groups of delayed tasks: a group is opened, filled by queueTask and closed to further
// tasks, and update ticks its tasks until all are finished. The manager owns groups and tasks.
// Removal has two stages: a group is first marked dead, then freed by sweep, which holds off while
// m_walking shows an update in progress. Task code may therefore create or remove groups from
// inside its own tick.
QuiraMessageBoxFunc g_messageBox;

// An empty group counts as finished, so one opened but still without tasks is dropped, and thereby
// closed, at the next update or cleanup.
bool allFinished(const DelayTaskGroupManage::DelayTaskGroupInfo* g)
{
    for (FDelayTask* t : g->tasks)
        if (t->GetTaskStatus() != FDelayTask::FINISHED)
            return false;
    return true;
}
} // namespace

void setQuiraMessageBox(QuiraMessageBoxFunc f) { g_messageBox = std::move(f); }

void showQuiraMessageBox(const char* text, const char* title)
{
    if (g_messageBox)
        g_messageBox(text, title);
    else
        Tarvik::Log::instance().logerror_f("%s: %s", title, text);
}

DelayTaskGroupManage::~DelayTaskGroupManage()
{
    for (DelayTaskGroupInfo* g : m_groups)
        g->dead = true;
    // Forced to zero so that sweep cannot hold off and leave the groups unfreed.
    m_walking = 0;
    sweep();
}

size_t DelayTaskGroupManage::groupCount() const
{
    size_t n = 0;
    for (const DelayTaskGroupInfo* g : m_groups)
        if (!g->dead)
            ++n;
    return n;
}

// One group can be open at a time; while one is, the call reports an error and leaves it as it
// was.
bool DelayTaskGroupManage::createNewDelayTaskGroup(const std::string& name, int handle)
{
    if (m_open) {
        showQuiraMessageBox(("not create task group = " + name).c_str(), "ERROR");
        return false;
    }
    DelayTaskGroupInfo* g = new DelayTaskGroupInfo();
    g->name = name;
    g->handle = handle;
    m_groups.push_back(g);
    m_openGroup = g;
    m_open = true;
    const char* text = name.c_str();
    r_CommonLog(nullptr, text);
    return true;
}

// Takes ownership even on failure: without a live open group the task is deleted here, so the
// caller must not touch it afterwards.
void DelayTaskGroupManage::queueTask(FDelayTask* task)
{
    if (task == nullptr)
        return;
    if (!m_open || m_groups.empty() || m_openGroup == nullptr || m_openGroup->dead) {
        showQuiraMessageBox("add Task error = not task group", "ERROR");
        delete task;
        return;
    }
    // The last group is the open one, since new groups are appended and none can be created while
    // one is open.
    DelayTaskGroupInfo* g = m_groups.back();
    // Scaled once, on queueing: at 200 percent the factor is 0.5 and a delay of 3 becomes 1.5. A
    // later change of speed leaves queued tasks alone.
    if (g->handle == HANDLE_COMPETITION_EFFECT)
        task->setDelay(task->getDelay() * m_factor);
    g->tasks.push_back(task);
}

// With a group open, name and count are ignored. Otherwise the task gets its own group with the
// negated count as handle, so a count of 2 gives -2, which matches neither HANDLE_ constant.
void DelayTaskGroupManage::forceAppendCustomTask(FDelayTask* task, const char* name, int count)
{
    if (m_open) {
        queueTask(task);
        return;
    }
    createNewDelayTaskGroup(name ? name : "", -count);
    queueTask(task);
    endDelayTaskGroup();
}

void DelayTaskGroupManage::update(float now)
{
    ++m_walking;
    // Groups created during the walk are appended and visited in the same pass.
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        DelayTaskGroupInfo* g = *it;
        if (g->dead)
            continue;
        m_battleEffectNow = g->handle == HANDLE_COMPETITION_EFFECT;
        // Goes by index and rereads the size, because a tick may queue into this group and
        // reallocate the vector; it may also mark the group dead, which ends the loop.
        for (size_t i = 0; i < g->tasks.size() && !g->dead; ++i)
            g->tasks[i]->Tick(now);
        if (!g->dead && allFinished(g))
            g->dead = true;
    }
    --m_walking;
    sweep();
}

void DelayTaskGroupManage::sweep()
{
    if (m_walking > 0)
        return;
    // Take the doomed groups out first: destroying a task may run code that comes back here.
    std::vector<DelayTaskGroupInfo*> doomed;
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        if ((*it)->dead) {
            if (*it == m_openGroup) { // the open group went: nothing is open any more
                m_openGroup = nullptr;
                m_open = false;
            }
            doomed.push_back(*it);
            it = m_groups.erase(it);
        } else {
            ++it;
        }
    }
    // Deleting a transaction that has not finished runs its executer's doFailed, which may open
    // new groups; these land in m_groups, not in doomed.
    for (DelayTaskGroupInfo* g : doomed) {
        for (FDelayTask* t : g->tasks)
            delete t;
        delete g;
    }
}

void DelayTaskGroupManage::removeFinishedGroups()
{
    for (DelayTaskGroupInfo* g : m_groups)
        if (!g->dead && allFinished(g))
            g->dead = true;
}

// Marks tasks without freeing them; their group goes at a later update or cleanup, once its other
// tasks have finished.
void DelayTaskGroupManage::CleanupQueuePRI(const std::string& key)
{
    for (DelayTaskGroupInfo* g : m_groups)
        for (FDelayTask* t : g->tasks)
            if (t->getPriorityKey() == key)
                t->SetTaskStatus(FDelayTask::FINISHED);
}

void DelayTaskGroupManage::CleanupQueueHandle(int handle)
{
    for (DelayTaskGroupInfo* g : m_groups)
        if (g->handle == handle)
            g->dead = true;
    removeFinishedGroups();
    sweep();
}

void DelayTaskGroupManage::CleanupTaskByKey(const std::string& name)
{
    for (DelayTaskGroupInfo* g : m_groups)
        if (g->name == name)
            g->dead = true;
    removeFinishedGroups();
    sweep();
}

void DelayTaskGroupManage::clearAll()
{
    for (DelayTaskGroupInfo* g : m_groups)
        g->dead = true;
    // Reset here because sweep may hold off during an update, and a new group can then be opened
    // at once.
    m_open = false;
    m_openGroup = nullptr;
    sweep();
}

void DelayTaskGroupManage::setCurCompetitionAccelerate(int percent)
{
    if (percent <= 0)
        return;
    m_percent = percent;
    // Delays shrink as the percent grows: 50 gives 2.0, 100 gives 1.0.
    m_factor = 100.0f / static_cast<float>(percent);
}
