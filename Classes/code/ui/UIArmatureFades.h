#pragma once
// The fades of action scripts on armatures and role-head views.
#include <cstdint>

namespace engine {
class FiniteTimeAction;
}

// kind: UI_ACTION_FADE_IN, _FADE_OUT or _FADE_TO; mode 1 fades a role-head
// view's armature, 0 the armature node itself; `to` is the target opacity of
// a fade-to. Null when no armature fade can be made.
engine::FiniteTimeAction* uiArmatureFade(int kind, float duration, int mode, uint8_t to);
