// Layers' touch and keypad registration, kept in step with running, and the colour layer.
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

// Enabling touch or keys sets a flag that reaches the dispatchers at once on a running layer and
// otherwise when it enters; leaving takes the entries out but keeps the flags for the next entry.
// The colour layer adds a quad whose corners follow the content size and whose corner colours are
// recomputed from the displayed colour and opacity.
Layer::~Layer() {
    // Never leave the dispatchers pointing at a dead layer.
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
}

bool Layer::init() {
    // The position now places the bottom-left corner, while scale and rotation still pivot on the
    // centre.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool on) {
    if (m_touchEnabled == on) return;
    m_touchEnabled = on;
    if (!m_running) return;
    if (on)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

void Layer::setTouchPriority(int p) {
    if (m_touchPriority == p) return;
    m_touchPriority = p;
    if (m_touchEnabled && m_running) {
        // The priority is handed over at registration, so a running layer has to register again to
        // change it.
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
}

void Layer::unregisterWithTouchDispatcher() { Director::getInstance()->getTouchDispatcher()->removeDelegate(this); }

void Layer::setKeypadEnabled(bool on) {
    if (m_keypadEnabled == on) return;
    m_keypadEnabled = on;
    if (!m_running) return;
    auto* k = Director::getInstance()->getKeypadDispatcher();
    if (on)
        k->addDelegate(this);
    else
        k->removeDelegate(this);
}

void Layer::onEnter() {
    // Registering before the children enter puts this layer ahead of them in the keypad's delivery
    // order.
    if (m_touchEnabled) registerWithTouchDispatcher();
    if (m_keypadEnabled) Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (m_touchEnabled) unregisterWithTouchDispatcher();
    if (m_keypadEnabled) Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

LayerColor* LayerColor::create(const Color4B& c, float w, float h) {
    LayerColor* l = new LayerColor();
    if (l->initWithColor(c, w, h)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& c) {
    Size s = Director::getInstance()->getWinSize();
    return create(c, s.width, s.height);
}

bool LayerColor::init() {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& c, float w, float h) {
    // The qualified call matters: a virtual init() would come back here through LayerColor::init
    // and never end.
    if (!Layer::init()) return false;
    m_color = m_displayedColor = Color3B(c.r, c.g, c.b);
    m_opacity = m_displayedOpacity = c.a;
    setContentSize(Size(w, h));
    updateColor();
    return true;
}

bool LayerColor::initWithColor(const Color4B& c) {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(c, s.width, s.height);
}

void LayerColor::setContentSize(const Size& s) {
    // Rewrites all four corners, so anything a subclass stored in them is lost on each resize.
    m_squareVertices[0] = Point(0, 0);
    m_squareVertices[1] = Point(s.width, 0);
    m_squareVertices[2] = Point(0, s.height);
    m_squareVertices[3] = Point(s.width, s.height);
    Layer::setContentSize(s);
}

void LayerColor::setColor(const Color3B& c) {
    Layer::setColor(c);
    updateColor();
}

void LayerColor::setOpacity(uint8_t o) {
    Layer::setOpacity(o);
    updateColor();
}

void LayerColor::updateDisplayedOpacity(uint8_t p) {
    Layer::updateDisplayedOpacity(p);
    // A parent's fade arrives through this override, so the quad follows it without setOpacity
    // being called.
    updateColor();
}

void LayerColor::updateDisplayedColor(const Color3B& p) {
    Layer::updateDisplayedColor(p);
    updateColor();
}

void LayerColor::updateColor() {
    // Bytes become fractions, 128 giving about 0.502. The colour is not multiplied by alpha, which
    // suits the default source-alpha blending.
    for (auto& c : m_squareColors)
        c = Color4F(m_displayedColor.r / 255.f, m_displayedColor.g / 255.f, m_displayedColor.b / 255.f,
                    m_displayedOpacity / 255.f);
}

}  // namespace engine
