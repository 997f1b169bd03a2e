// Making the fade action an action script asks for on an armature or a role-head view.
#include "ui/UIArmatureFades.h"

#include "armature/ArmatureActions.h"
#include "ui/actions/UIActionQuiraData.h"

engine::FiniteTimeAction* uiArmatureFade(int kind, float duration, int mode, uint8_t to)
{
    switch (kind) {
    case UI_ACTION_FADE_IN:
        return ArmatureFadeIn::create(duration, mode);
    case UI_ACTION_FADE_OUT:
        return ArmatureFadeOut::create(duration, mode);
    case UI_ACTION_FADE_TO:
        return ArmatureFadeTo::create(duration, to);
    default:
        return nullptr;
    }
}
