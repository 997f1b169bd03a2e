// The toolkit's push button: its inside test, press effect, long press, move threshold and
// click message.
#include "ui/widgets/JXButton.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "engine/assets/SpriteFrame.h"
#include "script/event/QuiraEvents.h"
#include "ui/UIManager.h"
#include "ui/UINodeInfo.h"
#include "ui/UISpaces.h"
#include "ui/widgets/JXCCCenterScaleTo.h"
#include "ui/widgets/JXLabelTTF.h"
#include "ui/widgets/JXScale9Sprite.h"

namespace {
const float kLongPressSeconds = 1.0f;
}

// Shared by the four factories. It returns null when the background or the title is missing, so
// callers must check the result. Without text the title is still created, as an empty label with
// no black stroke.
JXButton* JXButton::build(JXScale9Sprite* background, const char* text, const char* font, float size)
{
    if (background == nullptr)
        return nullptr;
    JXLabelTTF* title = JXLabelTTF::create(text ? text : "", font ? font : "", size);
    if (title == nullptr)
        return nullptr;
    if (text != nullptr)
        title->setStroke(1.0f, engine::Color3B(0, 0, 0));
    JXButton* b = new JXButton();
    if (!b->initWithLabelAndBackgroundSprite(title, background)) {
        delete b;
        return nullptr;
    }
    b->setAdjustBackgroundImage(false);
    b->autorelease();
    return b;
}

JXButton* JXButton::create(const char* file)
{
    JXButton* b = build(JXScale9Sprite::create(file), nullptr, "Helvetica", 12);
    // Marks buttons made from a bare file; setEnabled() switches the normal background to gray
    // just for these.
    if (b != nullptr)
        b->m_fileMade = true;
    return b;
}

JXButton* JXButton::createWithSpriteFrame(const char* frameName)
{
    JXScale9Sprite* bg = JXScale9Sprite::create();
    if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameName ? frameName : ""))
        bg->setSpriteFrame(f);
    return build(bg, nullptr, "Helvetica", 12);
}

JXButton* JXButton::create(const char* file, const char* text, const char* font, float size)
{
    return build(JXScale9Sprite::create(file), text, font, size);
}

JXButton* JXButton::createWithSpriteFrame(const char* frameName, const char* text, const char* font, float size)
{
    JXScale9Sprite* bg = JXScale9Sprite::create();
    if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameName ? frameName : ""))
        bg->setSpriteFrame(f);
    return build(bg, text, font, size);
}

JXButton::~JXButton() = default;

bool JXButton::initWithLabelAndBackgroundSprite(engine::Node* label, engine::Scale9Sprite* background)
{
    if (!engine::ControlButton::initWithLabelAndBackgroundSprite(label, background))
        return false;
    m_constructed = true;
    m_logicalPos = engine::Node::getPosition();
    scheduleUpdate();
    return true;
}

// Null when the normal state has no background or one of another sprite type, hence the check in
// each caller.
JXScale9Sprite* JXButton::normalBackground() const
{
    return dynamic_cast<JXScale9Sprite*>(getBackgroundSpriteForState(engine::control::NORMAL));
}

// Counts the press while the finger stays within the move threshold and reports a long press once,
// when the time first exceeds one second. With steps of 0.4 s the clock reads 0.4, 0.8, 1.2 and
// the report comes at 1.2. m_pressTime keeps its value because onTouchEnded() reads it later.
void JXButton::update(float dt)
{
    if (!m_longPressTiming || m_moved)
        return;
    m_pressTime += dt;
    if (m_pressTime > kLongPressSeconds) {
        m_longPressTiming = false;
        UIManager::getInstance()->touchUpInsideLongTime(this);
    }
}

void JXButton::setSuspendDragRange(float x, float y)
{
    m_rangeX = x;
    m_rangeY = y;
}

// The new priority reaches the dispatcher at once only on a running, touch-enabled button;
// otherwise it waits in m_priority for the next registration.
void JXButton::setAnswerPriority(int priority)
{
    m_priority = priority;
    if (m_running && m_touchEnabled)
        registerWithTouchDispatcher();
}

void JXButton::setNotStopTransfer()
{
    m_swallow = false;
    if (m_running && m_touchEnabled)
        registerWithTouchDispatcher();
}

void JXButton::registerWithTouchDispatcher()
{
    engine::TouchDispatcher* d = engine::Director::getInstance()->getTouchDispatcher();
    // Removing first lets the setters call this on a registered button to replace its entry with
    // the new priority and swallow flag.
    d->removeDelegate(this);
    d->addTargetedDelegate(this, m_priority, m_swallow);
}

// The node is placed at logical plus offset. With logical (100, 50) and offset (5, 0) it sits at
// (105, 50), yet getPosition() still gives (100, 50), so the press effect does not show up in
// layout code.
void JXButton::setPosition(const engine::Point& p)
{
    m_logicalPos = p;
    engine::Node::setPosition(m_logicalPos + m_offsetPos);
}

void JXButton::setOffsetPos(const engine::Point& p)
{
    m_offsetPos = p;
    engine::Node::setPosition(m_logicalPos + m_offsetPos);
}

void JXButton::setScaleX(float s)
{
    m_logicalScaleX = s;
    engine::Node::setScaleX(s);
}

void JXButton::setScaleY(float s)
{
    m_logicalScaleY = s;
    engine::Node::setScaleY(s);
}

void JXButton::setScale(float s)
{
    setScaleX(s);
    setScaleY(s);
}

// Scales the node without touching the logical scale: logical 2 and factor 0.9 give 1.8, and a
// later factor of 1 gives 2 again.
void JXButton::setOffsetScaleX(float f)
{
    engine::Node::setScaleX(f * m_logicalScaleX);
}

void JXButton::setOffsetScaleY(float f)
{
    engine::Node::setScaleY(f * m_logicalScaleY);
}

void JXButton::setGray(bool gray)
{
    m_gray = gray;
    if (JXScale9Sprite* bg = normalBackground())
        bg->setGray(gray);
    for (extraBackgroundInfo& e : m_extra)
        e.sprite->setGray(gray);
}

void JXButton::setSpriteState(int state)
{
    if (JXScale9Sprite* bg = dynamic_cast<JXScale9Sprite*>(getBackgroundSprite()))
        bg->setSpriteState(state);
}

void JXButton::changeSpriteFrame(engine::SpriteFrame* frame)
{
    if (JXScale9Sprite* bg = normalBackground())
        bg->setSpriteFrame(frame);
    needsLayout();
}

void JXButton::changeSpriteName(const char* name)
{
    if (JXScale9Sprite* bg = normalBackground())
        bg->changeSpriteName(name);
}

void JXButton::addExtreaBackgroundSprite(JXScale9Sprite* sprite, float x, float y)
{
    if (sprite == nullptr)
        return;
    // Stays hidden until needsLayout() has given it a position.
    sprite->setVisible(false);
    sprite->setAnchorPoint(engine::Point(0.5f, 0.5f));
    addChild(sprite);
    // The list holds a plain pointer, so the sprite must remain a child of the button for as long
    // as it is listed here.
    m_extra.push_back(extraBackgroundInfo{x, y, sprite});
    if (m_preferredSize.width != 0 || m_preferredSize.height != 0)
        sprite->setPreferredSize(m_preferredSize);
    needsLayout();
}

// Works from the world position of the anchor. Without margins, a 100 x 40 button at scale 1 with
// anchor (0, 0) at world (200, 300) has centre (250, 320) and half sizes 50 and 20. The point
// (280, 330) is 30 and 10 away: the box accepts it, but the diamond allows only 20 * (50 - 30) /
// 50 = 8 there and rejects it.
bool JXButton::bInside(const engine::Point& p, bool withMargins)
{
    if (g_NodeCliped(this, p))
        return false;
    const engine::Size& s = getContentSize();
    const engine::Point& a = getAnchorPoint();
    float sx = g_GetNodeScaleX(this, 1), sy = g_GetNodeScaleY(this, 1);
    // The margins are added after scaling, so they are world units and do not shrink with a
    // scaled-down parent.
    float mx = withMargins ? m_rangeX : 0, my = withMargins ? m_rangeY : 0;
    engine::Point w = convertToWorldSpaceAR(engine::Point(0, 0));
    float cx = w.x - s.width * a.x * sx + s.width * 0.5f * sx;
    float cy = w.y - s.height * a.y * sy + s.height * 0.5f * sy;
    float hw = s.width * 0.5f * sx + mx, hh = s.height * 0.5f * sy + my;
    float dx = std::fabs(p.x - cx), dy = std::fabs(p.y - cy);
    if (dx > std::fabs(hw))
        return false;
    if (!m_diamond)
        return dy <= std::fabs(hh);
    if (hw == 0) // a zero-width diamond holds no point
        return false;
    return dy <= std::fabs(hh * (hw - dx) / hw);
}

bool JXButton::isTouchInside(engine::Touch* touch)
{
    return bInside(touch->getLocation(), true);
}

bool JXButton::onTouchBegan(engine::Touch* t)
{
    if (!isTouchInside(t) || !isEnabled() || !g_GetNodeVisible(this))
        return false;
    m_state = engine::control::HIGHLIGHTED;
    m_pushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(engine::control::TOUCH_DOWN);
    // The move flag, clock and start point must be reset for each press, since the later handlers
    // and update() judge the press by them.
    m_moved = false;
    m_longPressTiming = true;
    m_pressTime = 0;
    m_touchStart = t->getLocationInView();
    m_touchBeganHere = true;
    return true;
}

// Movement up to and including the threshold counts as a still finger: an offset of (3, 4) is a
// distance of 5 and is ignored if the threshold is 5. Once set, m_moved lasts until the next press
// even if the finger returns, which also ends the long press count.
void JXButton::onTouchMoved(engine::Touch* t)
{
    engine::Point now = t->getLocationInView();
    float dx = now.x - m_touchStart.x, dy = now.y - m_touchStart.y;
    if (std::sqrt((double)dx * dx + (double)dy * dy) <= g_minScaleStartMoveDistance)
        return;
    m_moved = true;
    if (isEnabled() && isPushed() && !isSelected()) {
        bool inside = isTouchInside(t);
        if (inside && isHighlighted()) {
            if (m_touchBeganHere)
                sendActionsForControlEvents(engine::control::DRAG_INSIDE);
        } else if (inside) {
            m_state = engine::control::HIGHLIGHTED;
            sendActionsForControlEvents(engine::control::DRAG_ENTER);
        } else if (isHighlighted()) {
            m_state = engine::control::NORMAL;
            sendActionsForControlEvents(engine::control::DRAG_EXIT);
        } else {
            sendActionsForControlEvents(engine::control::DRAG_OUTSIDE);
        }
    } else if (isHighlighted()) {
        setHighlighted(false);
    }
}

void JXButton::onTouchEnded(engine::Touch* t)
{
    m_state = engine::control::NORMAL;
    m_pushed = false;
    setHighlighted(false);
    m_longPressTiming = false;
    // A release can be muted after a move or after a long press, each by its own option; then
    // neither the inside nor the outside event is sent. Without the options, a moved or long press
    // that ends inside is still a click.
    bool silent = (m_moveNotProcessRelease && m_moved) || (m_longNotProcessRelease && m_pressTime > kLongPressSeconds);
    if (!silent) {
        if (isTouchInside(t)) {
            retain(); // the scripts may remove this button while they handle the click
            EvButtonClickedMsg msg;
            sendToUISpaces(&msg, "EvButtonClickedMsg");
            sendActionsForControlEvents(engine::control::TOUCH_UP_INSIDE);
            // Must come before release(), which may free the button.
            m_touchBeganHere = false;
            release();
            return;
        }
        sendActionsForControlEvents(engine::control::TOUCH_UP_OUTSIDE);
    }
    m_touchBeganHere = false;
}

void JXButton::onTouchCancelled(engine::Touch*)
{
    // A cancelled press is no click: it only ends the press.
    m_state = engine::control::NORMAL;
    m_pushed = false;
    setHighlighted(false);
    m_longPressTiming = false;
    m_touchBeganHere = false;
    sendActionsForControlEvents(engine::control::TOUCH_CANCEL);
}

void JXButton::setOpacity(uint8_t o)
{
    engine::Control::setOpacity(o);
    for (engine::Node* child : getChildren())
        child->setOpacity(o);
    for (auto& kv : m_backgrounds)
        kv.second->setOpacity(o);
}

void JXButton::setEnabled(bool on)
{
    engine::Control::setEnabled(on);
    if (m_fileMade) {
        needsLayout();
        if (JXScale9Sprite* bg = normalBackground())
            bg->setSpriteState(on ? SPRITE_NORMAL : SPRITE_GRAY);
    }
}

void JXButton::setSelected(bool on)
{
    engine::Control::setSelected(on);
    if (m_fileMade)
        needsLayout();
}

void JXButton::setHighlighted(bool on)
{
    if (on == isHighlighted())
        return;
    engine::Control::setHighlighted(on);
    // A zoom still running has to stop first, or two actions would write the offset scale in the
    // same frames.
    stopActionByTag(engine::control::ZOOM_ACTION_TAG);
    needsLayout();
    if (getZoomOnTouchDown()) {
        // Pressing shrinks to 0.9 within 0.05 s. The action starts from factor 1, so the zoom back
        // to 1.0 has no distance to cover and restores full size at its first step.
        float s = (isHighlighted() && isEnabled() && !isSelected()) ? 0.9f : 1.0f;
        engine::Action* zoom = JXCCCenterScaleTo::create(0.05f, s);
        zoom->setTag(engine::control::ZOOM_ACTION_TAG);
        runAction(zoom);
    }
    int state = on ? SPRITE_HIGHLIGHT : SPRITE_NORMAL;
    if (JXScale9Sprite* bg = normalBackground())
        bg->setSpriteState(state);
    for (extraBackgroundInfo& e : m_extra)
        e.sprite->setSpriteState(state);
}

// Extra sprites are placed from the button's centre after the base layout has run: in a 100 x 40
// button an entry of (5, -3) lands at (55, 17).
void JXButton::needsLayout()
{
    engine::ControlButton::needsLayout();
    const engine::Size& s = getContentSize();
    for (extraBackgroundInfo& e : m_extra) {
        e.sprite->setPosition(engine::Point(s.width * 0.5f + e.x, s.height * 0.5f + e.y));
        e.sprite->setVisible(true);
    }
}

// Wraps the frame in a JXScale9Sprite because normalBackground() casts to that type; gray and
// highlight changes would skip any other.
void JXButton::setBackgroundSpriteFrameForState(engine::SpriteFrame* frame, unsigned state)
{
    JXScale9Sprite* s = JXScale9Sprite::create();
    s->setSpriteFrame(frame);
    setBackgroundSpriteForState(s, state);
}
