// Sending a message to the UI script spaces inside one delayed-task group.
#include "ui/UISpaces.h"

#include "script/controller/CLuaController.h"
#include "script/task/DelayTaskGroupManage.h"
#include "script/task/FDelayTask.h"

const int g_UISpaceIds[17] = {1, 5, 6, 7, 8, 10, 14, 12, 16, 17, 19, 20, 21, 22, 23, 24, 25};

void sendToUISpaces(QuiraMessage* message, const std::string& group)
{
    DelayTaskGroupManage* groups = DelayTaskGroupManage::getInstance();
    // A send made from inside a trigger must not close the outer send's group.
    bool opened = !groups->isGroupOpen();
    if (opened)
        groups->createNewDelayTaskGroup(group, 0);
    for (int id : g_UISpaceIds)
        CLuaController::ActiveSpaceMessage(id, message);
    if (opened)
        groups->endDelayTaskGroup();
    GCommandPRI = 0.0f;
    GCommandPRIString = "";
}
