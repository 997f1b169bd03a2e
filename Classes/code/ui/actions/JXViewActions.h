#pragma once
// The toolkit's actions on widgets: a scroll of a scroll view's content, a
// 3D shake that takes its grid away when it stops, and an animated
// progress-bar value that can also report to the city.
#include "engine/actions/Action.h"
#include "engine/effects/GridActions.h"

// Moves the container of a JXScrollView by a distance along one axis (0
// horizontal, else vertical), kept inside the view's offsets. Does nothing
// on other targets or while the content is no wider than the view.
class JXPVScrollViewContainerMove : public engine::ActionInterval {
public:
    static JXPVScrollViewContainerMove* create(float duration, int direction, float distance);
    bool initWithDuration(float duration, int direction, float distance);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    JXPVScrollViewContainerMove* clone() const override { return create(m_keptDuration, m_direction, m_distance); }

protected:
    engine::Point m_startOffset;
    int m_direction = 0;
    float m_distance = 0;
    float m_keptDuration = 0;
};

class JXPVShaky3D : public engine::Shaky3D {
public:
    // Null when the grid size is not positive.
    static JXPVShaky3D* create(float duration, const engine::GridSize& grid, int range, bool shakeZ);
    void stop() override;
    JXPVShaky3D* clone() const override { return create(m_duration, m_gridSize, m_range, m_shakeZ); }
};

// value = (from + (to - from) t) / 100. A negative id sets the bar of a
// target registered as a progress bar; an id of 0 or more sets the target
// bar itself and reports (id, value) to the city.
class JXPVProgressbarValueChangeAction : public engine::ActionInterval {
public:
    static JXPVProgressbarValueChangeAction* create(float duration, float from, float to, int id);
    bool initWithDuration(float duration, float from, float to, int id);
    void update(float t) override;
    JXPVProgressbarValueChangeAction* clone() const override { return create(m_duration, m_from, m_to, m_id); }

protected:
    float m_from = 0, m_to = 0;
    int m_id = -1;
};
