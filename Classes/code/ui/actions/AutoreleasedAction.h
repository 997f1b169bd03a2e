#pragma once
// The create() tail of the toolkit's actions: an autoreleased action, or
// null (and the object deleted) when its initialiser refused.
template <class T> T* autoreleasedOrNull(T* action, bool initialised)
{
    if (!initialised) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}
