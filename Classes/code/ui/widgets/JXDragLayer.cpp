// The drag layer: carrying a dragged node and reporting the drag to the UI manager.
#include "ui/widgets/JXDragLayer.h"

#include "engine/Director.h"
#include "engine/Touch.h"
#include "ui/UIManager.h"

JXDragLayer* JXDragLayer::create()
{
    return engine::createInit<JXDragLayer>();
}

bool JXDragLayer::init()
{
    if (!engine::Layer::init())
        return false;
    setContentSize(engine::Director::getInstance()->getWinSize());
    return true;
}

// The layer carries one node at a time: earlier children are taken out of the UI manager and
// removed before the new one goes in.
void JXDragLayer::addChild(engine::Node* child, int zOrder, int tag)
{
    if (child == nullptr)
        return;
    child->retain(); // it may be one of the children removed below
    // Loops over a copy, so the iteration stays valid if delNode() changes the child list.
    for (engine::Node* old : std::vector<engine::Node*>(getChildren()))
        UIManager::getInstance()->delNode(old);
    removeAllChildrenWithCleanup(true);
    engine::Layer::addChild(child, zOrder, tag);
    child->release();
    UIManager::getInstance()->setDragUINode(child);
}

void JXDragLayer::onEnter()
{
    engine::Layer::onEnter();
    setTouchEnabled(true);
}

void JXDragLayer::onExit()
{
    setTouchEnabled(false);
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    engine::Layer::onExit();
}

// Not swallowing lets other widgets receive the same touch, although this layer accepts every one.
void JXDragLayer::registerWithTouchDispatcher()
{
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -100, false);
}

bool JXDragLayer::onTouchBegan(engine::Touch* touch)
{
    m_lastTouch = touch->getLocation();
    return true;
}

void JXDragLayer::onTouchMoved(engine::Touch* touch)
{
    engine::Point now = touch->getLocation();
    // Both points are converted before subtracting, so the step fits the children's coordinates
    // even when the layer is scaled.
    engine::Point d = convertToNodeSpace(now) - convertToNodeSpace(m_lastTouch);
    engine::Point previous = m_lastTouch;
    m_lastTouch = now;
    bool anyVisible = false;
    for (engine::Node* child : getChildren()) {
        child->setPosition(child->getPosition() + d);
        anyVisible = anyVisible || child->isVisible();
    }
    // Hidden children still move along, but the drag is reported only while at least one is
    // visible.
    if (anyVisible)
        UIManager::getInstance()->dragMove(previous, now);
}

// The node is hidden rather than removed and stays a child until the next addChild(); the drop
// point is reported after hiding.
void JXDragLayer::onTouchEnded(engine::Touch* touch)
{
    m_lastTouch = touch->getLocation();
    for (engine::Node* child : getChildren())
        child->setVisible(false);
    UIManager::getInstance()->dragMoveEnd(m_lastTouch);
}

// A cancelled touch ends the drag just like a release, at the touch's last location.
void JXDragLayer::onTouchCancelled(engine::Touch* touch)
{
    onTouchEnded(touch);
}

Ground* Ground::create()
{
    Ground* g = new Ground();
    g->autorelease();
    return g;
}
