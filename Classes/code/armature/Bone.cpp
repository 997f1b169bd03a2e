// A bone's three sprites and their visibility, colour and opacity, and the bone's global
// transform from its pose.
#include "armature/Bone.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Node.h"
#include "ui/widgets/JXGraySprite.h"

namespace {

// Turns a tween's pose into the placement and opacity of up to three sprites. While that pose is
// visible, an update adds the lock offset to the tween's offset, turns the sum by the parent's
// rotation, then places the sprites and sets their opacity. Children read the result through the
// getGlobal methods, so a parent has to be updated before its children or they follow its previous
// frame. The sprites are held by reference, the parent by a plain pointer that must stay valid.
const float kDegToRad = 0.017453292519943295f;

// Opacities clamp to the 8-bit range before the conversion.
uint8_t opacityByte(float v)
{
    // The negated test also sends NaN to 0, since casting NaN to an integer is undefined.
    if (!(v > 0))
        return 0;
    return v >= 255 ? 255 : (uint8_t)v;
}

void hide(engine::Node* n)
{
    if (n)
        n->setVisible(false);
}

// Sprites recompute their vertex colours on every opacity set; skip sets
// that change nothing.
void showWithOpacity(engine::Node* n, uint8_t o)
{
    n->setVisible(true);
    if (n->getOpacity() != o)
        n->setOpacity(o);
}

void clearOpacity(engine::Node* n)
{
    if (n && n->getOpacity() != 0)
        n->setOpacity(0);
}

} // namespace

Bone* Bone::create(bool radian)
{
    auto* b = new Bone();
    b->init(radian);
    b->autorelease();
    return b;
}

Bone::~Bone()
{
    engine::safeRelease(m_display);
    engine::safeRelease(m_hideOn);
    engine::safeRelease(m_hideUnder);
}

bool Bone::init(bool radian)
{
    m_radian = radian;
    return true;
}

void Bone::setDisplay(engine::Node* d) { engine::assignRef(m_display, d); }
void Bone::setHideOnDisplay(engine::Node* d) { engine::assignRef(m_hideOn, d); }
void Bone::setHideUnderDisplay(engine::Node* d) { engine::assignRef(m_hideUnder, d); }

void Bone::setLockPosition(float x, float y, float rotation)
{
    m_lockX = x;
    m_lockY = y;
    m_lockR = rotation;
}

void Bone::setColor(const engine::Color3B& c)
{
    if (m_display)
        m_display->setColor(c);
}

void Bone::setState(int state)
{
    // The cast gives null for an empty display or another kind of sprite, and the state is then
    // dropped.
    if (auto* gray = dynamic_cast<JXGraySprite*>(m_display))
        gray->setSpriteState(state);
}

float Bone::getGlobalR() const { return m_bindNode.rotation + m_tweenNode.rotation + m_parentR + m_lockR; }

void Bone::update(float)
{
    if (!m_tweenNode.visible) {
        if (m_display && m_display->isVisible())
            m_display->setVisible(false);
        // Leaving early keeps the last m_x and m_y, so children still hang from the position last
        // computed.
        return;
    }
    m_x = m_lockX + m_tweenNode.x;
    m_y = m_lockY + m_tweenNode.y;
    if (m_parent) {
        m_parentX = m_parent->getGlobalX();
        m_parentY = m_parent->getGlobalY();
        m_parentR = m_parent->getGlobalR();
        float ex = m_x, ey = m_y;
        // Negating y here and theta below makes a positive parent rotation clockwise with y
        // upward: offset (10, 0) under a parent at 90 degrees lands at (0, -10).
        float theta = std::atan2(-ey, ex) + m_parentR * (float)M_PI / 180;
        float r = std::sqrt(ex * ex + ey * ey);
        m_x = r * std::cos(-theta);
        m_y = r * std::sin(-theta);
    }
    updateDisplays();
    updateOpacity();
}

void Bone::updateDisplays()
{
    // A content scale of 2 with a picture scale of 1 gives f = 2, so x 100 is set as 50.
    float f = engine::Director::getInstance()->getContentScaleFactor() / m_picScale;
    engine::Point at((m_x + m_parentX) / f, (m_y + m_parentY) / f);
    float rotation = m_tweenNode.rotation + m_parentR + m_lockR;
    if (m_radian)
        rotation *= kDegToRad;
    // TweenNode::tweenTo writes NaN for a scale that does not change over the segment.
    float sx = std::isnan(m_tweenNode.scaleX) ? 1.0f : m_tweenNode.scaleX;
    float sy = std::isnan(m_tweenNode.scaleY) ? 1.0f : m_tweenNode.scaleY;
    for (engine::Node* n : {m_display, m_hideOn, m_hideUnder}) {
        if (n == nullptr)
            continue;
        n->setPosition(at);
        n->setRotation(rotation);
        n->setSkewX(m_tweenNode.skewX);
        n->setSkewY(m_tweenNode.skewY);
        n->setScaleX(sx);
        n->setScaleY(sy);
    }
}

void Bone::updateOpacity()
{
    float alpha = m_tweenNode.alpha;
    // NaN means alpha is not animated, and m_alpha alone decides below. Otherwise the two
    // multiply: m_alpha 51 with alpha 200 gives 40.
    if (!std::isnan(alpha)) {
        if (alpha == 0) {
            hide(m_display);
            hide(m_hideOn);
            hide(m_hideUnder);
        } else if (m_display) {
            showWithOpacity(m_display, opacityByte(m_alpha / 255.0f * alpha));
        }
        return;
    }
    if (m_alpha < 1) {
        hide(m_display);
        hide(m_hideOn);
        hide(m_hideUnder);
        return;
    }
    clearOpacity(m_hideOn);
    if (m_display)
        showWithOpacity(m_display, opacityByte((float)m_alpha));
    clearOpacity(m_hideUnder);
}
