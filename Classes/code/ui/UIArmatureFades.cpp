#include "ui/UIArmatureFades.h"

// The skeletal armature is not part of this build yet, so no node of type 4
// or 11 exists and no armature fade is made.
engine::FiniteTimeAction* uiArmatureFade(int, float, int, uint8_t)
{
    return nullptr;
}
