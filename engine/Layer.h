#pragma once
// Layers take targeted touches and keypad keys while they run.
#include "engine/Keypad.h"
#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace engine {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create() { return createInit<Layer>(); }
    ~Layer() override;
    bool init() override;

    // Registers with the touch dispatcher while running; unregisters on exit.
    virtual void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchPriority(int p);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool s) { m_swallowsTouches = s; }
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    // Default: a targeted handler at the layer's priority, swallowing as set.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    virtual void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    bool onTouchBegan(Touch*) override { return false; }

    void onEnter() override;
    void onExit() override;

protected:
    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
};

// A layer filled with one colour. The four quad corners (bottom-left,
// bottom-right, top-left, top-right) are open for subclasses to write.
class LayerColor : public Layer {
public:
    static LayerColor* create() { return createInit<LayerColor>(); }
    static LayerColor* create(const Color4B& c, float w, float h);
    static LayerColor* create(const Color4B& c);
    bool init() override;
    virtual bool initWithColor(const Color4B& c, float w, float h);
    bool initWithColor(const Color4B& c);

    void setContentSize(const Size& s) override;
    void setColor(const Color3B& c) override;
    void setOpacity(uint8_t o) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void changeWidth(float w) { setContentSize(Size(w, m_contentSize.height)); }
    void changeHeight(float h) { setContentSize(Size(m_contentSize.width, h)); }

    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& b) { m_blendFunc = b; }

    Point m_squareVertices[4];
    Color4F m_squareColors[4];

protected:
    virtual void updateColor();
    BlendFunc m_blendFunc{blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA};
};

}  // namespace engine
