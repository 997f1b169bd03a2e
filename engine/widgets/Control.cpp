// Control states and event targets, and the push button with its title and background
// that highlights while a touch is held inside it.
#include "engine/widgets/Control.h"

#include <algorithm>

#include "engine/Touch.h"
#include "engine/actions/IntervalActions.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Scale9Sprite.h"

namespace engine {

bool Control::init() {
    if (!Layer::init()) return false;
    m_state = control::NORMAL;
    // These assignments restore the field defaults, so a second init also starts from an enabled,
    // unselected, unhighlighted control in the NORMAL state.
    m_enabled = true;
    m_selected = m_highlighted = false;
    m_touchPriority = 1;
    setTouchEnabled(true);
    return true;
}

// m_state is overwritten whatever it was before, and it is set ahead of needsLayout because the
// button's layout picks its title, color and background by m_state.
void Control::setEnabled(bool on) {
    m_enabled = on;
    m_state = on ? control::NORMAL : control::DISABLED;
    needsLayout();
}

void Control::setSelected(bool on) {
    m_selected = on;
    needsLayout();
}

void Control::setHighlighted(bool on) {
    m_highlighted = on;
    needsLayout();
}

// Walks from the parent up to the root and stops at the first hidden ancestor. The control's own
// visibility is not part of the answer, which is why onTouchBegan also asks isVisible. A control
// without a parent gets true.
bool Control::hasVisibleParents() const {
    for (Node* p = m_parent; p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

// Stores one copy of the handler under each event bit in the mask: events = 17 (TOUCH_DOWN and
// DRAG_EXIT) adds an entry to list 1 and to list 16. Adding the same pair twice makes it run
// twice. The target is kept as a plain pointer without a retain and serves only as the key for
// removal.
void Control::addTargetWithActionForControlEvents(Ref* target, Handler fn, unsigned events) {
    for (unsigned bit = 1; bit <= control::VALUE_CHANGED; bit <<= 1)
        if (events & bit) m_dispatch[bit].push_back(Invocation{target, fn});
}

void Control::removeTargetWithActionForControlEvents(Ref* target, unsigned events) {
    for (unsigned bit = 1; bit <= control::VALUE_CHANGED; bit <<= 1) {
        if (!(events & bit)) continue;
        auto& list = m_dispatch[bit];
        // A null target matches every entry, so it clears the lists of the given events whoever
        // registered them. The entries that stay keep their order, and with it their order of
        // execution.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [target](const Invocation& i) { return !target || i.target == target; }),
                   list.end());
    }
}

void Control::sendActionsForControlEvents(unsigned events) {
    retain();  // a handler may remove the control from the tree
    for (unsigned bit = 1; bit <= control::VALUE_CHANGED; bit <<= 1) {
        if (!(events & bit)) continue;
        auto it = m_dispatch.find(bit);
        if (it == m_dispatch.end()) continue;
        // Iterates over a copy, since a handler may add or remove handlers and so invalidate
        // iterators into the stored list. A handler removed during the loop therefore still runs
        // this time for this bit, while the lists of higher bits are looked up afterwards and do
        // reflect the change.
        std::vector<Invocation> list = it->second;
        for (auto& inv : list) inv.fn(this, bit);
    }
    release();
}

Point Control::getTouchLocation(Touch* touch) { return convertToNodeSpace(touch->getLocation()); }

bool Control::isTouchInside(Touch* touch) {
    // The box is expressed in the parent's space, so the touch has to be converted to that same
    // space. Without a parent, the touch location is compared as it is.
    Point p = m_parent ? m_parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return boundingBox().containsPoint(p);
}

void Control::setOpacity(uint8_t o) {
    Layer::setOpacity(o);
    // Hands the same value to each direct child, replacing whatever opacity that child had of its
    // own.
    for (Node* c : m_children) c->setOpacity(o);
}

void Control::setColor(const Color3B& c) {
    Layer::setColor(c);
    for (Node* ch : m_children) ch->setColor(c);
}

// --- button

ControlButton* ControlButton::create(Node* label, Scale9Sprite* background) {
    auto* b = new ControlButton();
    if (!b->initWithLabelAndBackgroundSprite(label, background)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

ControlButton* ControlButton::create(const std::string& title, const std::string& font, float size) {
    return create(LabelTTF::create(title, font, size), Scale9Sprite::create());
}

ControlButton* ControlButton::create(Scale9Sprite* background) {
    return create(LabelTTF::create("", "Helvetica", 30), background);
}

ControlButton::~ControlButton() {
    // Gives back the one reference that setBackgroundSpriteForState took per table entry.
    // m_backgroundSprite only points at one of these entries, so it must not be released as well.
    for (auto& kv : m_backgrounds) kv.second->release();
    safeRelease(m_titleLabel);
}

bool ControlButton::init() { return initWithLabelAndBackgroundSprite(LabelTTF::create("", "Helvetica", 30), Scale9Sprite::create()); }

bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* background) {
    if (!Control::init() || !label || !background) return false;
    auto* ttf = dynamic_cast<LabelTTF*>(label);
    std::string title = ttf ? ttf->getString() : std::string();  // layouts below rewrite the label
    Color3B titleColor = label->getColor();
    // needsLayout returns at once until this flag is set, so layouts begin only after
    // Control::init has succeeded and both the label and the background are known to be non-null.
    m_parentInited = true;
    m_pushed = false;
    m_zoomOnTouchDown = true;
    m_adjustBackgroundImage = true;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    // The tables must be filled before setTitleLabel, which runs a layout that writes the table's
    // title and color into the label. With empty tables that layout would blank the text and apply
    // a default color.
    m_titles[control::NORMAL] = title;
    m_titleColors[control::NORMAL] = titleColor;
    setTitleLabel(label);
    setBackgroundSpriteForState(background, control::NORMAL);
    setTitleForState(title, control::NORMAL);
    setTitleColorForState(titleColor, control::NORMAL);
    m_state = control::NORMAL;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    needsLayout();
    return true;
}

void ControlButton::setTitleLabel(Node* label) {
    // The old label is taken out of the tree while m_titleLabel still holds its reference. This
    // also lets the current label be passed in again, as it stays alive until it is added back.
    if (m_titleLabel) m_titleLabel->removeFromParent();
    assignRef(m_titleLabel, label);
    if (label) addChild(label, 1);
    needsLayout();
}

bool ControlButton::onTouchBegan(Touch* t) {
    if (!isTouchInside(t) || !isEnabled() || !isVisible() || !hasVisibleParents()) return false;
    m_pushed = true;
    // The highlight is applied before the event goes out, so TOUCH_DOWN handlers already see the
    // button pushed and highlighted.
    setHighlighted(true);
    sendActionsForControlEvents(control::TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* t) {
    // A button that was disabled or selected in mid-touch drops its highlight here without sending
    // a drag event.
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted()) setHighlighted(false);
        return;
    }
    // m_highlighted doubles as the memory of whether the previous move was inside. A touch that
    // begins inside, leaves, moves on outside, returns and moves again sends DRAG_EXIT,
    // DRAG_OUTSIDE, DRAG_ENTER, DRAG_INSIDE.
    bool inside = isTouchInside(t);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(control::DRAG_ENTER);
    } else if (inside) {
        sendActionsForControlEvents(control::DRAG_INSIDE);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(control::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(control::DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* t) {
    // The push and highlight are cleared first, so the handlers of the final event see the button
    // already released.
    m_pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(t) ? control::TOUCH_UP_INSIDE : control::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*) {
    m_pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(control::TOUCH_CANCEL);
}

void ControlButton::setEnabled(bool on) {
    Control::setEnabled(on);
    needsLayout();
}

void ControlButton::setSelected(bool on) {
    Control::setSelected(on);
    needsLayout();
}

void ControlButton::setHighlighted(bool on) {
    // m_state has to be settled before Control::setHighlighted, because that call runs the layout,
    // which looks everything up by m_state.
    m_state = on ? control::HIGHLIGHTED : (m_enabled ? control::NORMAL : control::DISABLED);
    Control::setHighlighted(on);
    if (!m_zoomOnTouchDown) return;
    float s = (isHighlighted() && isEnabled() && !isSelected()) ? 1.1f : 1.0f;
    // Stops a zoom still in progress, so that a press and release within 0.05 s do not leave two
    // actions driving the scale toward 1.1 and 1.0 together.
    stopActionByTag(control::ZOOM_ACTION_TAG);
    Action* zoom = ScaleTo::create(0.05f, s);
    zoom->setTag(control::ZOOM_ACTION_TAG);
    runAction(zoom);
}

void ControlButton::setAdjustBackgroundImage(bool a) {
    m_adjustBackgroundImage = a;
    needsLayout();
}

void ControlButton::setPreferredSize(const Size& s) {
    // A size of zero in both directions means no preference and turns fitting to the title back
    // on. Any other size goes to the backgrounds of all states, and is kept in m_preferredSize for
    // those added later.
    if (s.width == 0 && s.height == 0) {
        m_adjustBackgroundImage = true;
    } else {
        m_adjustBackgroundImage = false;
        for (auto& kv : m_backgrounds) kv.second->setPreferredSize(s);
    }
    m_preferredSize = s;
    needsLayout();
}

void ControlButton::setMargins(int h, int v) {
    m_marginH = h;
    m_marginV = v;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Point& p) {
    m_labelAnchorPoint = p;
    if (m_titleLabel) m_titleLabel->setAnchorPoint(p);
}

void ControlButton::setTitleForState(const std::string& title, unsigned state) {
    m_titles[state] = title;
    // A title for another state is only stored; it appears when a layout runs with that state
    // current.
    if (state == m_state) needsLayout();
}

std::string ControlButton::getTitleForState(unsigned state) const {
    auto it = m_titles.find(state);
    // A state without its own entry uses the NORMAL one: with only NORMAL set to "Play",
    // HIGHLIGHTED also yields "Play". Without either, the result is an empty string.
    if (it != m_titles.end()) return it->second;
    it = m_titles.find(control::NORMAL);
    return it != m_titles.end() ? it->second : std::string();
}

void ControlButton::setTitleColorForState(const Color3B& c, unsigned state) {
    m_titleColors[state] = c;
    if (state == m_state) needsLayout();
}

Color3B ControlButton::getTitleColorForState(unsigned state) const {
    auto it = m_titleColors.find(state);
    if (it != m_titleColors.end()) return it->second;
    it = m_titleColors.find(control::NORMAL);
    return it != m_titleColors.end() ? it->second : Color3B();
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, unsigned state) {
    if (!sprite) return;
    auto it = m_backgrounds.find(state);
    if (it != m_backgrounds.end()) {
        // Forgets the shown sprite before its reference is released, since the next needsLayout
        // would otherwise call setVisible on a sprite that may be gone.
        if (m_backgroundSprite == it->second) m_backgroundSprite = nullptr;
        it->second->removeFromParent();
        it->second->release();
    }
    sprite->retain();
    m_backgrounds[state] = sprite;
    // Backgrounds of all states are children at once; each starts hidden, and needsLayout shows
    // only the one picked for the current state.
    sprite->setVisible(false);
    sprite->setAnchorPoint(Point(0.5f, 0.5f));
    addChild(sprite);
    if (m_preferredSize.width != 0 || m_preferredSize.height != 0) sprite->setPreferredSize(m_preferredSize);
    if (state == m_state) needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, unsigned state) {
    if (Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(frame)) setBackgroundSpriteForState(s, state);
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(unsigned state) const {
    auto it = m_backgrounds.find(state);
    if (it != m_backgrounds.end()) return it->second;
    it = m_backgrounds.find(control::NORMAL);
    return it != m_backgrounds.end() ? it->second : nullptr;
}

void ControlButton::needsLayout() {
    if (!m_parentInited) return;
    if (m_titleLabel) m_titleLabel->setVisible(false);
    // The outgoing background is hidden before m_backgroundSprite is pointed at another entry;
    // otherwise both would stay visible after a state change.
    if (m_backgroundSprite) m_backgroundSprite->setVisible(false);
    setLabelAnchorPoint(m_labelAnchorPoint);
    // Only a LabelTTF takes its text from the title table. A label of another type keeps its own
    // text but still receives the state's color.
    auto* label = dynamic_cast<LabelTTF*>(m_titleLabel);
    if (label) label->setString(getTitleForState(m_state));
    if (m_titleLabel) m_titleLabel->setColor(getTitleColorForState(m_state));
    m_backgroundSprite = getBackgroundSpriteForState(m_state);

    // Measured after the text was replaced, so the size belongs to the title of the current state.
    Size title = m_titleLabel ? m_titleLabel->boundingBox().size : Size();
    if (m_backgroundSprite) {
        Size base = m_backgroundSprite->getPreferredSize();
        if (base.width <= 0 && base.height <= 0) base = m_backgroundSprite->getOriginalSize();
        Size bg;
        // With margins 8 and 2, a 60x30 title needs 76x34; against a 100x20 image the background
        // becomes 100x34.
        if (m_adjustBackgroundImage) {
            // The larger of the title with its margins and the image's own size.
            bg = Size(std::max(title.width + 2.0f * (float)m_marginH, base.width),
                      std::max(title.height + 2.0f * (float)m_marginV, base.height));
        } else {
            // Margins play no part here. Each side is decided on its own, so a base of 120x0 with
            // a 60x30 title gives 120x30.
            bg = Size(base.width > 0 ? base.width : title.width, base.height > 0 ? base.height : title.height);
        }
        m_backgroundSprite->setContentSize(bg);
    }
    Size bgBox = m_backgroundSprite ? m_backgroundSprite->boundingBox().size : Size();
    // The button takes the larger extent on each axis, so it encloses the title even where the
    // background is smaller.
    Size size(std::max(title.width, bgBox.width), std::max(title.height, bgBox.height));
    Layer::setContentSize(size);
    Point centre(size.width / 2, size.height / 2);
    if (m_titleLabel) {
        m_titleLabel->setPosition(centre);
        m_titleLabel->setVisible(true);
    }
    if (m_backgroundSprite) {
        m_backgroundSprite->setPosition(centre);
        m_backgroundSprite->setVisible(true);
    }
}

}  // namespace engine
