// The city module's node operations over the city view, building layers and widgets.
#include "ui/city/CityNodeOps.h"

#include "config/presentation.h"
#include "engine/Director.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "ui/UIFactories.h"
#include "ui/UIManager.h"
#include "ui/actions/JXViewActions.h"
#include "ui/views/JXPVCityView.h"
#include "ui/widgets/CanDragLayer.h"
#include "ui/widgets/JXGraySprite.h"
#include "ui/widgets/JXLabelTTF.h"
#include "ui/widgets/JXProgressBar.h"

namespace {

// Gives null both for a null node and for one that is no CanDragLayer, so the building methods
// below need only this one check before they act.
CanDragLayer* building(engine::Node* node) { return dynamic_cast<CanDragLayer*>(node); }

// Positions and font sizes in this class are written in pixels and pass through here before they
// reach a node.
float P(float v) { return UIManager::PixelToPoint(v); }

} // namespace

float CityNodeOps::contentScale() { return engine::Director::getInstance()->getContentScaleFactor(); }

engine::Node* CityNodeOps::findCityView(const char* name)
{
    UINodeInfo* info = UIManager::getInstance()->getNodeInfoFromName(name);
    // The conditional applies to the whole test, so an unknown name, a node of another type and a
    // failed cast all come back as null.
    return info && info->nodeType == UI_TYPE_CITY ? dynamic_cast<JXPVCityView*>(info->node) : nullptr;
}

bool CityNodeOps::styleExists(const char* style)
{
    // The reader instance may not exist yet; every style then counts as missing.
    auto* styles = Tarvik::Module<UIStyleInfoReader>::m_instance;
    return styles && style && styles->getItemFromName(style) != nullptr;
}

engine::Node* CityNodeOps::createOrigin(engine::Node* view)
{
    JXGraySprite* origin = CreateTempSprite("alpha");
    if (!origin || !view)
        return nullptr;
    // The origin becomes a child of the view at z 20, so the view's tree keeps it alive and the
    // caller gets a plain pointer.
    view->addChild(origin, 20);
    origin->setPosition(P(1890), P(470));
    return origin;
}

void CityNodeOps::retain(engine::Node* node)
{
    // Each retain needs one matching release from the caller, since nothing here keeps count.
    if (node)
        node->retain();
}

void CityNodeOps::release(engine::Node* node)
{
    if (node)
        node->release();
}

float CityNodeOps::cityScale(engine::Node* view)
{
    auto* v = dynamic_cast<JXPVCityView*>(view);
    // A missing view or container reads as scale 1, so callers can multiply or divide by the
    // result.
    return v && v->getContainer() ? v->getContainer()->getScale() : 1.0f;
}

void CityNodeOps::setScreenCenter(engine::Node* view, CityPoint p)
{
    // The point is in the container's unscaled coordinates. The view clamps the move, so a point
    // near the map's edge does not end up in the middle.
    if (auto* v = dynamic_cast<JXPVCityView*>(view))
        v->setScreenCenterPos(engine::Point(p.x, p.y));
}

CityPoint CityNodeOps::viewCentreInContent(engine::Node* view)
{
    auto* v = dynamic_cast<JXPVCityView*>(view);
    if (!v || !v->getContainer())
        return CityPoint{};
    engine::Node* c = v->getContainer();
    // A zero scale is replaced by 1 because it divides below.
    const float s = c->getScale() != 0 ? c->getScale() : 1.0f;
    const engine::Size& size = v->getViewSize();
    // Inverts "view = position + scale * content" for the middle of the view. With a view 800
    // wide, the container at x -200 and scale 2, the result is (400 + 200) / 2 = 300. This relies
    // on the container's anchor being (0, 0), as the city view sets it.
    return CityPoint{(size.width / 2 - c->getPosition().x) / s, (size.height / 2 - c->getPosition().y) / s};
}

engine::Node* CityNodeOps::createBuilding(float w, float h, int n, int modelId, const char* sprite)
{
    return CanDragLayer::create(w, h, n, modelId, sprite);
}

void CityNodeOps::setBuildCraftId(engine::Node* node, int craftId)
{
    if (CanDragLayer* b = building(node))
        b->setBuildCraftId(craftId);
}

int CityNodeOps::buildCraftId(engine::Node* node)
{
    CanDragLayer* b = building(node);
    // Zero is the answer for a node that is not a building, so it can't be told apart from a
    // building whose id is 0.
    return b ? b->getBuildCraftId() : 0;
}

void CityNodeOps::setSelected(engine::Node* node, bool on)
{
    if (CanDragLayer* b = building(node))
        b->setSelected(on);
}

void CityNodeOps::setCanBuild(engine::Node* node, bool ok)
{
    if (CanDragLayer* b = building(node))
        b->setBuildingCanBuild(ok);
}

void CityNodeOps::showDir(engine::Node* node, bool on)
{
    if (CanDragLayer* b = building(node))
        b->showDir(on);
}

void CityNodeOps::setAnswerPriority(engine::Node* node, int priority)
{
    if (CanDragLayer* b = building(node))
        b->setAnswerPriority(priority);
}

void CityNodeOps::setForceUpdatePriority(engine::Node* node)
{
    if (CanDragLayer* b = building(node))
        b->setForceUpdatePriority();
}

void CityNodeOps::setWorkingState(engine::Node* node, int state)
{
    if (CanDragLayer* b = building(node))
        b->setBuildingWorkingState(state);
}

void CityNodeOps::addChild(engine::Node* parent, engine::Node* child, int z)
{
    if (parent && child)
        parent->addChild(child, z);
}

CityPoint CityNodeOps::position(engine::Node* node)
{
    return node ? CityPoint{node->getPosition().x, node->getPosition().y} : CityPoint{};
}

void CityNodeOps::setPosition(engine::Node* node, CityPoint p)
{
    if (node)
        node->setPosition(p.x, p.y);
}

CityPoint CityNodeOps::contentSize(engine::Node* node)
{
    // Width travels in x and height in y. This is the node's own size before scaling, unlike
    // boundingWidth, which measures the box with the node's scale applied.
    return node ? CityPoint{node->getContentSize().width, node->getContentSize().height} : CityPoint{};
}

float CityNodeOps::boundingWidth(engine::Node* node) { return node ? node->boundingBox().size.width : 0; }

void CityNodeOps::reorder(engine::Node* node, int z)
{
    // Draw order is kept by the parent, so a node without one is left alone.
    if (node && node->getParent())
        node->getParent()->reorderChild(node, z);
}

void CityNodeOps::remove(engine::Node* node)
{
    if (!node)
        return;
    // This comes before the removal because leaving the parent can drop the last reference, and
    // the pointer must not be used after that.
    UIManager::getInstance()->delNode(node);
    node->removeFromParentAndCleanup(true);
}

void CityNodeOps::setVisible(engine::Node* node, bool on)
{
    if (node)
        node->setVisible(on);
}

bool CityNodeOps::isVisible(engine::Node* node) { return node && node->isVisible(); }

engine::Node* CityNodeOps::addSprite(engine::Node* parent, const char* style)
{
    // Without a parent no sprite is made, so no node is created that has nowhere to go.
    JXGraySprite* s = parent ? CreateTempSprite(style) : nullptr;
    if (s)
        parent->addChild(s);
    return s;
}

engine::Node* CityNodeOps::addLabel(engine::Node* parent, const char* text, float pixelSize)
{
    // A null text becomes an empty label, which setLabelText can fill later.
    JXLabelTTF* l = parent ? JXLabelTTF::create(text ? text : "", "arial", P(pixelSize)) : nullptr;
    if (l)
        parent->addChild(l);
    return l;
}

void CityNodeOps::setLabelText(engine::Node* label, const std::string& text)
{
    if (auto* l = dynamic_cast<JXLabelTTF*>(label))
        l->setString(text);
}

void CityNodeOps::tintLabel(engine::Node* label, const char* colour)
{
    auto* colours = Tarvik::Module<UIColorInfoReader>::m_instance;
    // An unknown colour name leaves the label's present colour and opacity as they are.
    auto c = colours && colour ? colours->getItemFromName(colour) : nullptr;
    if (!label || !c)
        return;
    label->setColor(engine::Color3B((uint8_t)c->red, (uint8_t)c->green, (uint8_t)c->blue));
    // The colour's alpha is applied as opacity, so tinting also replaces any opacity set before.
    label->setOpacity((uint8_t)c->alpha);
}

engine::Node* CityNodeOps::addLevelUpBar(engine::Node* parent, float fromPercent, float seconds, int craftId)
{
    JXGraySprite* bar = CreateTempSprite("toolbar_02");
    JXGraySprite* background = CreateTempSprite("toolbar_03");
    // The bar is created only when the parent and both sprites exist; otherwise the method returns
    // null and starts no action.
    JXProgressBar* p = parent && bar && background ? JXProgressBar::create(background, bar) : nullptr;
    if (!p)
        return nullptr;
    parent->addChild(p);
    // The seconds cover only the stretch still to fill: from 40 percent with 30 seconds, the last
    // 60 points take those 30 seconds.
    p->runAction(JXPVProgressbarValueChangeAction::create(seconds, fromPercent, 100, craftId));
    return p;
}

void CityNodeOps::floatAway(engine::Node* node)
{
    if (!node)
        return;
    // Both actions run side by side and end together at 1.5 seconds: the node rises 100 pixels
    // throughout, while the fade waits 1.0 second and takes 0.5. When the fade begins the node has
    // risen about 67 pixels. It stays in its parent afterwards, invisible, until the caller
    // removes it.
    node->runAction(engine::MoveBy::create(1.5f, engine::Point(0, P(100))));
    node->runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(1.0f),
                                                           engine::FadeOut::create(0.5f)));
}

engine::Node* CityNodeOps::addListFrame(engine::Node* parent, const char* listFrame)
{
    JXGraySprite* s = parent ? CreateTempListFrame(listFrame, 30, 1) : nullptr;
    if (!s)
        return nullptr;
    // With the anchor at the bottom centre, a position given to the frame is where its lower edge
    // is centred, and its height extends upwards.
    s->setAnchorPoint(engine::Point(0.5f, 0));
    parent->addChild(s);
    return s;
}
