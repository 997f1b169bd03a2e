// The script functions that steer the deferred-command queue.
#include "engine/Node.h"
#include "script/task/DelayTaskGroupManage.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/host/QuiraApiHost.h"

void r_SetQueuePRI(lua_State* L, const char* const& key)
{
    (void)L;
    // The key goes into a global and is not tied to one task, so it stays in force until something
    // assigns the global again. Scripts that set it for a group of commands have to set it again
    // for the next group.
    GCommandPRIString = key;
}
QUIRA_API(SetQueuePRI)

void r_CleanupQueuePRI(lua_State* L, const char* const& key)
{
    (void)L;
    DelayTaskGroupManage::getInstance()->CleanupQueuePRI(key);
}
QUIRA_API(CleanupQueuePRI)

void r_CleanupAllCompetitionTask(lua_State* L)
{
    (void)L;
    DelayTaskGroupManage::getInstance()->CleanupQueueHandle(DelayTaskGroupManage::HANDLE_COMPETITION_EFFECT);
}
QUIRA_API(CleanupAllCompetitionTask)

// Empties the loading root layer; it does not finish itself, so it ends one tick later.
class RemoveLoadingUIDelayTask : public FDelayTask {
public:
    RemoveLoadingUIDelayTask() : FDelayTask(1000 / KDTIME_PRECISION, nullptr) {}
    void InitDelayTask(float now) override
    {
        (void)now;
        // The root is looked up when the task starts, not when it is queued, so the layer present
        // at that moment is emptied. Without such a layer the task does nothing.
        if (engine::Node* root = quiraApiHost().getRoot("loading"))
            root->removeAllChildrenWithCleanup(true);
    }
};

void r_RemoveLoadingUI(lua_State* L)
{
    (void)L;
    // Removal goes through the queue and does not happen inside the script call, so the layer's
    // children still exist when this returns.
    DelayTaskGroupManage::getInstance()->queueTask(new RemoveLoadingUIDelayTask());
}
QUIRA_API(RemoveLoadingUI)

namespace {
#define E(Name) {#Name, QS_ALL, &l_##Name}
const QuiraApiEntry kQueue[] = {E(SetQueuePRI), E(CleanupQueuePRI), E(CleanupAllCompetitionTask), E(RemoveLoadingUI)};
#undef E
} // namespace

const QuiraApiTable& queueApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("queue", kQueue);
    return table;
}
