// The base action steps: starting on a target, interval timing and instant actions.
#include "engine/actions/Action.h"

#include <algorithm>
#include <cfloat>

#include "engine/EngineLog.h"

namespace engine {

Action* Action::reverse() const {
    // Callers must be ready for null here.
    engineLog("reverse() not implemented for this action");
    return nullptr;
}

void Action::startWithTarget(Node* target) {
    m_originalTarget = m_target = target;
}

// Only the current target is cleared; getOriginalTarget() still answers the node from the last
// start.
void Action::stop() { m_target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    m_duration = d;
    m_elapsed = 0;
    m_firstTick = true;
    return true;
}

bool ActionInterval::isDone() const { return m_elapsed >= m_duration; }

void ActionInterval::step(float dt) {
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    // The floor avoids 0 / 0 for a zero duration. Overshoot is clamped: 2.5 seconds into a
    // 2-second action gives 1.25, passed on as 1.
    float t = m_elapsed / std::max(m_duration, FLT_EPSILON);
    update(std::max(0.0f, std::min(1.0f, t)));
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
    // Rearming here lets one object run again, as the repeat actions do with their inner action.
    m_firstTick = true;
}

void ActionInstant::step(float) { update(1); }

}  // namespace engine
