// The button press effect's centred scale action.
#include "ui/widgets/JXCCCenterScaleTo.h"

#include "ui/UIManager.h"
#include "ui/widgets/JXButton.h"

JXCCCenterScaleTo* JXCCCenterScaleTo::create(float duration, float scale)
{
    JXCCCenterScaleTo* a = new JXCCCenterScaleTo();
    a->initWithDuration(duration, scale, scale);
    a->autorelease();
    return a;
}

void JXCCCenterScaleTo::startWithTarget(engine::Node* target)
{
    engine::ActionInterval::startWithTarget(target);
    // The button's base offset scales are 1 on both axes.
    m_startX = 1.0f;
    m_startY = 1.0f;
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}

void JXCCCenterScaleTo::update(float t)
{
    JXButton* b = dynamic_cast<JXButton*>(getTarget());
    if (b == nullptr)
        return;
    float sx = m_startX + m_deltaX * t, sy = m_startY + m_deltaY * t;
    b->setOffsetScaleX(sx);
    b->setOffsetScaleY(sy);
    // The position correction is limited to nodes registered with the button type; other JXButtons
    // still scale, but about their anchor.
    UINodeInfo* info = UIManager::getNodeInfo(b);
    if (info == nullptr || info->nodeType != UI_TYPE_BUTTON)
        return;
    const engine::Size& s = b->getContentSize();
    const engine::Point& a = b->getAnchorPoint();
    float W = s.width * b->getLogicalScaleX(), H = s.height * b->getLogicalScaleY();
    // Scaling happens about the anchor, so the node is shifted to keep its centre still. With
    // anchor 0, width 200 and factor 0.9 the button is 180 wide, and 200 * 0.5 * 0.1 = 10 moves it
    // by half the lost 20.
    float ox = a.x != 0.5f ? W * (0.5f - a.x) * (1 - sx) : 0;
    float oy = a.y != 0.5f ? H * (0.5f - a.y) * (1 - sy) : 0;
    b->setOffsetPos(engine::Point(ox, oy));
}
