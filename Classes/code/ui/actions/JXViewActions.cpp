// The scroll-content move, the shake that drops its grid at the end, and the animated
// progress-bar value.
#include "ui/actions/JXViewActions.h"

#include <algorithm>

#include "modules/city/City_Set.h"
#include "ui/actions/AutoreleasedAction.h"
#include "ui/UIManager.h"
#include "ui/views/JXScrollView.h"
#include "ui/widgets/JXProgressBar.h"

// ---- scroll of a scroll view's content

JXPVScrollViewContainerMove* JXPVScrollViewContainerMove::create(float duration, int direction, float distance)
{
    auto* a = new JXPVScrollViewContainerMove();
    return autoreleasedOrNull(a, a->initWithDuration(duration, direction, distance));
}

bool JXPVScrollViewContainerMove::initWithDuration(float duration, int direction, float distance)
{
    engine::ActionInterval::initWithDuration(duration);
    m_direction = direction;
    m_distance = distance;
    // clone() passes this value on instead of m_duration, so a copy is built from exactly the
    // duration given here.
    m_keptDuration = duration;
    return true;
}

void JXPVScrollViewContainerMove::startWithTarget(engine::Node* target)
{
    engine::ActionInterval::startWithTarget(target);
    if (JXScrollView* v = dynamic_cast<JXScrollView*>(target))
        m_startOffset = v->getContainer()->getPosition();
}

void JXPVScrollViewContainerMove::update(float t)
{
    JXScrollView* v = dynamic_cast<JXScrollView*>(m_target);
    if (v == nullptr || v->getContainer() == nullptr)
        return;
    // The bounds are read again on every update, so a change in content size during the move takes
    // effect at once.
    engine::Point mn = v->minContainerOffset(), mx = v->maxContainerOffset();
    // The horizontal bound decides for both directions.
    if (mn.x >= 0)
        return;
    // Each position is worked out from the start offset, not the current one, so clamping does not
    // build up. From x = -50 with a distance of -200 and a minimum of -150, t = 0.5 arrives at
    // -150 and later updates stay there. The axis not being moved is written back to its start
    // value each time.
    engine::Point pos = m_startOffset;
    if (m_direction == 0)
        pos.x = std::max(mn.x, std::min(mx.x, m_startOffset.x + t * m_distance));
    else
        pos.y = std::max(mn.y, std::min(mx.y, m_startOffset.y + t * m_distance));
    v->getContainer()->setPosition(pos);
}

// ---- shake

JXPVShaky3D* JXPVShaky3D::create(float duration, const engine::GridSize& grid, int range, bool shakeZ)
{
    auto* a = new JXPVShaky3D();
    return autoreleasedOrNull(a, a->initWithDuration(duration, grid, range, shakeZ));
}

void JXPVShaky3D::stop()
{
    // The grid belongs to the target, so it would outlast the action and leave the node drawn
    // through it. This goes before the base stop() while m_target is still at hand.
    if (m_target != nullptr)
        m_target->setGrid(nullptr);
    engine::Shaky3D::stop();
}

// ---- progress value

JXPVProgressbarValueChangeAction* JXPVProgressbarValueChangeAction::create(float duration, float from, float to,
                                                                           int id)
{
    auto* a = new JXPVProgressbarValueChangeAction();
    return autoreleasedOrNull(a, a->initWithDuration(duration, from, to, id));
}

bool JXPVProgressbarValueChangeAction::initWithDuration(float duration, float from, float to, int id)
{
    engine::ActionInterval::initWithDuration(duration);
    m_from = from;
    m_to = to;
    m_id = id;
    return true;
}

void JXPVProgressbarValueChangeAction::update(float t)
{
    // The inputs are percentages and the bar takes a fraction: from 20 to 80, t = 0.5 gives 50 /
    // 100 = 0.5. Nothing is clamped here.
    float v = (m_from + (m_to - m_from) * t) / 100;
    if (m_id < 0) {
        // Both the registered type and the actual class must match; otherwise the update is
        // silently dropped, and the city is not told in either case.
        UINodeInfo* info = UIManager::getNodeInfo(m_target);
        if (info != nullptr && info->nodeType == UI_TYPE_PROGRESS_BAR)
            if (JXProgressBar* bar = dynamic_cast<JXProgressBar*>(m_target))
                bar->setValue(v);
        return;
    }
    // The registry is not consulted on this path; the class of the target is enough.
    JXProgressBar* bar = dynamic_cast<JXProgressBar*>(m_target);
    if (bar == nullptr)
        return;
    bar->setValue(v);
    // The report goes out on every update, not just the last, and carries the same fraction the
    // bar was given.
    City_Set::getInstance()->City_Set_notifyProgressBarUpdate(m_id, v);
}
