// One touch's recorded points, answered in GL coordinates through the director.
#include "engine/Touch.h"

#include "engine/Director.h"

namespace engine {

Point Touch::getLocation() const { return Director::getInstance()->convertToGL(m_point); }
Point Touch::getPreviousLocation() const { return Director::getInstance()->convertToGL(m_prevPoint); }
Point Touch::getStartLocation() const { return Director::getInstance()->convertToGL(m_startPoint); }

void Touch::setTouchInfo(int id, float x, float y) {
    m_id = id;
    m_prevPoint = m_point;
    m_point = Point(x, y);
    if (!m_started) {
        m_started = true;
        m_startPoint = m_point;
        m_prevPoint = m_point;
    }
}

}  // namespace engine
