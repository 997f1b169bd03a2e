// The city map view: its bounded drag and zoom, and the taps and drags it reports to the
// city module.
#include "ui/views/JXPVCityView.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/assets/Texture.h"
#include "modules/city/City_Set.h"
#include "ui/UIFactories.h"
#include "ui/widgets/JXGraySprite.h"

namespace {
// The city registers at this fixed value whatever priority it is asked for.
const int kCityTouchPriority = 100;
}

JXPVCityView* JXPVCityView::create(const engine::Size& viewSize)
{
    auto* v = new JXPVCityView();
    if (!v->initCity(viewSize)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool JXPVCityView::initCity(const engine::Size& viewSize)
{
    JXGraySprite* container = CreateTempSprite("alpha");
    JXGraySprite* holder = CreateTempSprite("alpha");
    JXGraySprite* inner = CreateTempSprite("alpha");
    // All three sprites are needed; on failure create deletes the view.
    if (container == nullptr || holder == nullptr || inner == nullptr)
        return false;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    container->setAnchorPoint(engine::Point(0, 0));
    container->setContentSize(win);
    if (inner->getTexture() != nullptr)
        inner->getTexture()->setAntiAliasTexParameters();
    holder->addChild(inner);
    container->addChild(holder);
    if (!initWithViewSize(viewSize, container))
        return false;
    m_answerPriority = kCityTouchPriority;
    setClipped(true);
    setAnchorPoint(engine::Point(0, 0));
    // The smallest zoom at which the container still covers the view both ways. For a view of 960
    // by 640 and a window of 1920 by 960 the ratios are 0.667 and 0.5, so 0.667 is used.
    float minScale = win.height > 0 && win.width > 0
                         ? std::max(viewSize.height / win.height, viewSize.width / win.width)
                         : 1.0f;
    setMinScale(minScale);
    setMaxScale(2.0f);
    setBounceable(false);
    enableScale(false);
    lockInContent(true);
    container->setScale(1.0f);
    updateInset();
    // Centres the container at scale 1: with a window 1920 wide and a view 960 wide, x is -960 +
    // 480 = -480.
    container->setPosition(-win.width * 0.5f + viewSize.width * 0.5f, -win.height * 0.5f + viewSize.height * 0.5f);
    if (JXGraySprite* mask = CreateTempSprite("mask")) {
        mask->setAnchorPoint(engine::Point(0, 0));
        const engine::Size& m = mask->getContentSize();
        if (m.width > 0 && m.height > 0) {
            mask->setScaleX(viewSize.width / m.width);
            mask->setScaleY(viewSize.height / m.height);
        }
        // Added to the view itself and not to the container, so the mask stays still while the map
        // is dragged or zoomed.
        directAddChild(mask, 100, 0);
    }
    return true;
}

void JXPVCityView::directAddChild(engine::Node* node, int z, int tag)
{
    if (node != nullptr)
        engine::Node::addChild(node, z, tag);
}

void JXPVCityView::setScreenCenterPos(const engine::Point& p)
{
    float s = m_container->getScale();
    const engine::Size& c = m_container->getContentSize();
    float x = -(s * p.x - m_viewSize.width * 0.5f);
    float y = -(s * p.y - m_viewSize.height * 0.5f);
    // Keeps the map's edges from coming inside the view. At scale 1 with a view 960 wide, asking
    // for x 200 gives 280, which is cut to 0. If the content is narrower than the view, the result
    // is also 0.
    x = std::min(std::max(x, m_viewSize.width - s * c.width), 0.0f);
    y = std::min(std::max(y, m_viewSize.height - s * c.height), 0.0f);
    m_container->setPosition(x, y);
}

void JXPVCityView::setAnswerPriority(int)
{
    JXScrollView::setAnswerPriority(kCityTouchPriority);
}

void JXPVCityView::registerWithTouchDispatcher()
{
    // Set again here so that a change made to the field elsewhere can't reach the dispatcher.
    m_answerPriority = kCityTouchPriority;
    JXScrollView::registerWithTouchDispatcher();
}

bool JXPVCityView::onTouchBegan(engine::Touch* t)
{
    if (!JXScrollView::onTouchBegan(t))
        return false;
    // Only the first finger starts a city touch; further fingers leave its position unchanged.
    if (m_touches.size() == 1) {
        m_singleTouch = 1;
        m_touchLocation = convertTouchToNodeSpace(t);
    }
    return true;
}

void JXPVCityView::onTouchEnded(engine::Touch* t)
{
    // Read before the base handler runs, since that may reset the flag.
    bool moved = m_touchMoved;
    engine::ScrollView::onTouchEnded(t);
    // Waits until the last finger is up, so a gesture with several fingers is reported once. The
    // module gets true for a drag and false for a tap.
    if (m_touches.empty() && m_singleTouch != 0) {
        m_singleTouch = 0;
        City_Set::getInstance()->City_Set_notifyCityTouch(moved);
    }
}
