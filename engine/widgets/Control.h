#pragma once
// Controls: a layer with states and control events sent to registered
// targets, and the push button built on it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Layer.h"

namespace engine {

class Scale9Sprite;
class SpriteFrame;

namespace control {
// States
constexpr unsigned NORMAL = 1, HIGHLIGHTED = 2, DISABLED = 4, SELECTED = 8;
// Event bits
constexpr unsigned TOUCH_DOWN = 1, DRAG_INSIDE = 2, DRAG_OUTSIDE = 4, DRAG_ENTER = 8, DRAG_EXIT = 16,
                   TOUCH_UP_INSIDE = 32, TOUCH_UP_OUTSIDE = 64, TOUCH_CANCEL = 128, VALUE_CHANGED = 256;
// The tag of the button's zoom action.
constexpr int ZOOM_ACTION_TAG = (int)0xCCCB0001;
}  // namespace control

class Control : public Layer {
public:
    using Handler = std::function<void(Ref* sender, unsigned event)>;

    static Control* create() { return createInit<Control>(); }
    bool init() override;

    virtual void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    virtual void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }
    unsigned getState() const { return m_state; }
    bool hasVisibleParents() const;

    // Handlers run in the order added, per event bit from low to high.
    void addTargetWithActionForControlEvents(Ref* target, Handler fn, unsigned events);
    void removeTargetWithActionForControlEvents(Ref* target, unsigned events);
    void sendActionsForControlEvents(unsigned events);

    // Inside the node's box in its parent's space.
    virtual bool isTouchInside(Touch* touch);
    Point getTouchLocation(Touch* touch);
    virtual void needsLayout() {}

    void setOpacity(uint8_t o) override;
    void setColor(const Color3B& c) override;

protected:
    struct Invocation {
        Ref* target;
        Handler fn;
    };
    std::map<unsigned, std::vector<Invocation>> m_dispatch;
    bool m_enabled = true, m_selected = false, m_highlighted = false;
    unsigned m_state = control::NORMAL;
};

// A button with a title and a nine-slice background per state. Touch rules:
// began inside (enabled, visible) claims, highlights and sends TOUCH_DOWN;
// moves send DRAG_ENTER / DRAG_INSIDE / DRAG_EXIT / DRAG_OUTSIDE as the touch
// crosses the edge; the end sends TOUCH_UP_INSIDE or TOUCH_UP_OUTSIDE; a
// cancel sends TOUCH_CANCEL. While highlighted (and zoomOnTouchDown) the
// button scales to 1.1 over 0.05 s.
class ControlButton : public Control {
public:
    static ControlButton* create(Node* label, Scale9Sprite* background);
    static ControlButton* create(const std::string& title, const std::string& font, float size);
    static ControlButton* create(Scale9Sprite* background);
    ~ControlButton() override;
    bool init() override;
    virtual bool initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* background);

    bool onTouchBegan(Touch* t) override;
    void onTouchMoved(Touch* t) override;
    void onTouchEnded(Touch* t) override;
    void onTouchCancelled(Touch* t) override;

    void setEnabled(bool on) override;
    void setSelected(bool on) override;
    void setHighlighted(bool on) override;
    void needsLayout() override;

    bool isPushed() const { return m_pushed; }
    void setZoomOnTouchDown(bool z) { m_zoomOnTouchDown = z; }
    bool getZoomOnTouchDown() const { return m_zoomOnTouchDown; }
    void setAdjustBackgroundImage(bool a);
    bool doesAdjustBackgroundImage() const { return m_adjustBackgroundImage; }
    void setPreferredSize(const Size& s);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setMargins(int h, int v);
    int getHorizontalOrigin() const { return m_marginH; }
    int getVerticalMargin() const { return m_marginV; }
    void setLabelAnchorPoint(const Point& p);

    void setTitleForState(const std::string& title, unsigned state);
    std::string getTitleForState(unsigned state) const;
    void setTitleColorForState(const Color3B& c, unsigned state);
    Color3B getTitleColorForState(unsigned state) const;
    Node* getTitleLabel() const { return m_titleLabel; }
    void setTitleLabel(Node* label);

    virtual void setBackgroundSpriteForState(Scale9Sprite* sprite, unsigned state);
    virtual void setBackgroundSpriteFrameForState(SpriteFrame* frame, unsigned state);
    Scale9Sprite* getBackgroundSpriteForState(unsigned state) const;
    Scale9Sprite* getBackgroundSprite() const { return m_backgroundSprite; }

protected:
    bool m_parentInited = false;
    bool m_pushed = false;
    bool m_zoomOnTouchDown = true;
    bool m_adjustBackgroundImage = true;
    Size m_preferredSize;
    int m_marginH = 8, m_marginV = 2;
    Point m_labelAnchorPoint{0.5f, 0.5f};
    Node* m_titleLabel = nullptr;
    Scale9Sprite* m_backgroundSprite = nullptr;  // one of the table's entries
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color3B> m_titleColors;
    std::map<unsigned, Scale9Sprite*> m_backgrounds;  // retained
};

}  // namespace engine
