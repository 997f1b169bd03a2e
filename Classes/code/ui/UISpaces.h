#pragma once
// The UI script spaces and the one way the toolkit sends them a message.
#include <string>

class QuiraMessage;

// Controller ids of the 17 UI spaces, in delivery order.
extern const int g_UISpaceIds[17];

// Opens a delayed-task group with the name (unless a group is open already:
// then the caller's group collects the tasks and stays open), delivers the
// message to every UI space in order, closes the group it opened and resets
// the current command priority.
void sendToUISpaces(QuiraMessage* message, const std::string& group);
