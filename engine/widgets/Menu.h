#pragma once
// A menu of items: a touch layer that claims a touch landing on one of its
// enabled items and activates that item when the touch is released over it.
#include <functional>

#include "engine/Layer.h"

namespace engine {

class MenuItem : public Node {
public:
    typedef std::function<void(Ref*)> Callback;
    static MenuItem* create(Callback callback);
    using Node::init;
    bool init(Callback callback);

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }
    virtual void activate();
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    // Its bounding box in world space.
    Rect rect() const;

private:
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

class Menu : public Layer {
public:
    // Menus take touches ahead of ordinary layers.
    static const int kDefaultPriority = -128;

    static Menu* create() { return createInit<Menu>(); }
    static Menu* createWithItem(MenuItem* item);
    bool init() override;

    void setHandlerPriority(int priority);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void registerWithTouchDispatcher() override;

private:
    MenuItem* itemForTouch(Touch* touch);
    MenuItem* m_selectedItem = nullptr;
};

}  // namespace engine
