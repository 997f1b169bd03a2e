// The colour layer that lays its quad round its anchor and swallows touches inside it.
#include "ui/widgets/JXLayerColor.h"

#include "engine/Director.h"
#include "engine/Touch.h"

JXLayerColor* JXLayerColor::create(const engine::Color4B& colour, float width, float height)
{
    JXLayerColor* l = new JXLayerColor();
    if (!l->initWithColor(colour, width, height)) {
        delete l;
        return nullptr;
    }
    l->setTouchEnabled(false);
    l->autorelease();
    return l;
}

void JXLayerColor::layQuad()
{
    // The corners are written in the order bottom left, bottom right, top left, top right,
    // relative to the anchor. A 100 by 40 layer anchored at (0.5, 0.5) spans (-50, -20) to (50,
    // 20).
    const engine::Size& s = getContentSize();
    const engine::Point& a = getAnchorPoint();
    m_squareVertices[0] = engine::Point(-s.width * a.x, -s.height * a.y);
    m_squareVertices[1] = engine::Point(s.width * (1 - a.x), -s.height * a.y);
    m_squareVertices[2] = engine::Point(-s.width * a.x, s.height * (1 - a.y));
    m_squareVertices[3] = engine::Point(s.width * (1 - a.x), s.height * (1 - a.y));
}

void JXLayerColor::setAnchorPoint(const engine::Point& ap)
{
    // The base must store the new anchor first, because layQuad reads it back through the getter.
    engine::LayerColor::setAnchorPoint(ap);
    layQuad();
}

void JXLayerColor::setContentSize(const engine::Size& s)
{
    engine::LayerColor::setContentSize(s);
    layQuad();
}

bool JXLayerColor::onTouchBegan(engine::Touch* touch)
{
    if (!g_GetNodeVisible(this))
        return false;
    engine::Point p = convertToNodeSpace(touch->getLocation());
    // With the anchor ignored, the point is shifted by the anchor offset before the test against 0
    // to size: at width 100 and anchor 0.5, x -50 becomes 0.
    if (isIgnoreAnchorPointForPosition()) {
        const engine::Size& s = getContentSize();
        p.x += getAnchorPoint().x * s.width;
        p.y += getAnchorPoint().y * s.height;
    }
    const engine::Size& s = getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

void JXLayerColor::registerWithTouchDispatcher()
{
    // The last argument asks the dispatcher to swallow the touches this layer claims.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_priority, true);
}

void JXLayerColor::setAnswerPriority(int p)
{
    // A layer that is running with touch enabled is registered under the old priority, so it is
    // taken out and added again. Otherwise storing the number is enough, since
    // registerWithTouchDispatcher reads it later.
    if (isTouchEnabled() && isRunning() && p != m_priority) {
        engine::TouchDispatcher* d = engine::Director::getInstance()->getTouchDispatcher();
        d->removeDelegate(this);
        d->addTargetedDelegate(this, p, true);
    }
    m_priority = p;
}
