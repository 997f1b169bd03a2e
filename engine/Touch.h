#pragma once
// One finger on the screen. Locations are kept in design-space view
// coordinates (y down); getLocation answers GL coordinates (y up).
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;
    int getID() const { return m_id; }
    Point getLocation() const;
    Point getPreviousLocation() const;
    Point getStartLocation() const;
    Point getDelta() const { return getLocation() - getPreviousLocation(); }
    Point getLocationInView() const { return m_point; }
    Point getPreviousLocationInView() const { return m_prevPoint; }
    Point getStartLocationInView() const { return m_startPoint; }
    // Moves the touch; the first call also sets the start point.
    void setTouchInfo(int id, float x, float y);

private:
    int m_id = 0;
    bool m_started = false;
    Point m_point, m_prevPoint, m_startPoint;
};

}  // namespace engine
