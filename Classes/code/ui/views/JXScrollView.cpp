// The toolkit's scroll view: its own touch box, drag threshold, pinch and wheel zoom, and
// the answer priority.
#include "ui/views/JXScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "ui/UIManager.h"

JXScrollView* JXScrollView::create(const engine::Size& viewSize, engine::Node* container)
{
    auto* v = new JXScrollView();
    if (!v->initWithViewSize(viewSize, container)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool JXScrollView::initWithViewSize(const engine::Size& viewSize, engine::Node* container)
{
    if (!engine::ScrollView::initWithViewSize(viewSize, container))
        return false;
    setMinScale(0.6f);
    setMaxScale(3.0f);
    setBounceable(false);
    setClipped(true);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Point(0, 0));
    return true;
}

std::vector<engine::Node*>& JXScrollView::getChildren()
{
    return m_container != nullptr ? m_container->getChildren() : engine::ScrollView::getChildren();
}

const engine::Size& JXScrollView::getContentSize() const
{
    return m_contentSize;
}

void JXScrollView::setAnswerPriority(int priority)
{
    m_answerPriority = priority;
    if (isTouchEnabled() && isRunning()) {
        engine::TouchDispatcher* d = engine::Director::getInstance()->getTouchDispatcher();
        d->removeDelegate(this);
        d->addTargetedDelegate(this, m_answerPriority, true);
    }
    KeypadAdapter::getSharedAdapter()->addListener(this, m_answerPriority);
}

void JXScrollView::registerWithTouchDispatcher()
{
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_answerPriority, true);
    KeypadAdapter::getSharedAdapter()->addListener(this, m_answerPriority);
}

void JXScrollView::unregisterWithTouchDispatcher()
{
    engine::ScrollView::unregisterWithTouchDispatcher();
    if (getKeypadAdapter() != nullptr)
        getKeypadAdapter()->removeListener(this);
}

bool JXScrollView::bInside(const engine::Point& p)
{
    const engine::Size& s = m_viewSize;
    const engine::Point& a = getAnchorPoint();
    float sx = g_GetNodeScaleX(this, 1), sy = g_GetNodeScaleY(this, 1);
    engine::Point w = convertToWorldSpaceAR(engine::Point(0, 0));
    float cx = w.x - s.width * a.x * sx + s.width * 0.5f * sx;
    float cy = w.y - s.height * a.y * sy + s.height * 0.5f * sy;
    return std::fabs(p.x - cx) <= std::fabs(s.width * 0.5f * sx) && std::fabs(p.y - cy) <= std::fabs(s.height * 0.5f * sy);
}

void JXScrollView::trackTouch(engine::Touch* t)
{
    if (std::find(m_touches.begin(), m_touches.end(), t) == m_touches.end())
        m_touches.push_back(t);
    if (m_touches.size() == 1) {
        m_touchPoint = m_touchStart = convertTouchToNodeSpace(t);
        m_touchMoved = false;
        m_dragging = true;
        m_scrollDistance = engine::Point();
        m_touchLength = 0;
    } else {
        m_touchPoint = convertTouchToNodeSpace(m_touches[0]).midpoint(convertTouchToNodeSpace(m_touches[1]));
        m_touchLength = m_container->convertTouchToNodeSpace(m_touches[0])
                            .distance(m_container->convertTouchToNodeSpace(m_touches[1]));
        m_dragging = false;
    }
}

bool JXScrollView::onTouchBegan(engine::Touch* t)
{
    if (!g_GetNodeVisible(this))
        return false;
    if (m_touches.size() >= 2 || m_touchMoved || !bInside(t->getLocation()))
        return false;
    trackTouch(t);
    return true;
}

void JXScrollView::dragBy(engine::Touch* t)
{
    engine::Point q = convertTouchToNodeSpace(t);
    if (!m_touchMoved && q.distance(m_touchStart) <= (float)g_minScaleStartMoveDistance)
        return;
    engine::Point move = q - m_touchPoint;
    m_touchPoint = q;
    if (!getViewRect().containsPoint(convertToWorldSpace(q)))
        return;
    if (m_direction == HORIZONTAL)
        move.y = 0;
    else if (m_direction == VERTICAL)
        move.x = 0;
    engine::Point old = m_container->getPosition();
    engine::Point moved = old + move;
    m_container->setPosition(moved);
    engine::Point mn = minContainerOffset(), mx = maxContainerOffset();
    engine::Point clamped(std::max(mn.x, std::min(mx.x, moved.x)), std::max(mn.y, std::min(mx.y, moved.y)));
    if (!(m_lockInContent && clamped == old))
        m_touchMoved = true;
    m_scrollDistance = move - (clamped - moved);
    if (m_lockInContent && m_scrollDistance != engine::Point())
        m_container->setPosition(clamped);
    notifyScroll();
}

void JXScrollView::onTouchMoved(engine::Touch* t)
{
    if (!g_GetNodeVisible(this) || std::find(m_touches.begin(), m_touches.end(), t) == m_touches.end())
        return;
    if (m_touches.size() == 1 && m_dragging) {
        dragBy(t);
    } else if (m_touches.size() == 2 && !m_dragging && m_touchLength != 0) {
        float len = m_container->convertTouchToNodeSpace(m_touches[0])
                        .distance(m_container->convertTouchToNodeSpace(m_touches[1]));
        setZoomScale(getZoomScale() * len / m_touchLength);
    }
}

void JXScrollView::setZoomScale(float s)
{
    if (!m_enableScale || m_container->getScale() == s)
        return;
    engine::Point centre = m_touchLength != 0
                               ? convertToWorldSpace(m_touchPoint)
                               : convertToWorldSpace(engine::Point(m_viewSize.width * 0.5f, m_viewSize.height * 0.5f));
    engine::Point inContainer = m_container->convertToNodeSpace(centre);
    m_container->setScale(std::max(m_minScale, std::min(m_maxScale, s)));
    engine::Point now = m_container->convertToWorldSpace(inContainer);
    updateInset();
    m_container->setPosition(m_container->getPosition() + (centre - now));
    if (m_delegate != nullptr)
        m_delegate->scrollViewDidZoom(this);
}

bool JXScrollView::onKeypadSignal(KeyType key)
{
    if (key == KEY_WHEEL_FORWARD) {
        setZoomScale(getZoomScale() * 1.1f);
        return true;
    }
    if (key == KEY_WHEEL_BACK) {
        setZoomScale(getZoomScale() / 1.1f);
        return true;
    }
    return false;
}
