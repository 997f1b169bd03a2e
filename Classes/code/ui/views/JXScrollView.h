#pragma once
// The toolkit's scrolling container: claims touches only inside its own box,
// drags only after the finger has moved more than 10 points, zooms by
// pinching or by the wheel keys, can hold its content inside its bounds, and
// takes touches and key signals at its own priority.
#include "engine/widgets/ScrollView.h"
#include "framework/util/KeypadAdapter.h"
#include "ui/widgets/NodeCommonAttr.h"

class JXScrollView : public engine::ScrollView, public NodeCommonAttr, public KeypadListener {
public:
    // Minimum zoom 0.6, maximum 3, not bounceable, clipped, anchor (0, 0).
    static JXScrollView* create(const engine::Size& viewSize, engine::Node* container);
    bool initWithViewSize(const engine::Size& viewSize, engine::Node* container = nullptr) override;

    // The container's children.
    std::vector<engine::Node*>& getChildren() override;
    // The view node's own size, that is the view size.
    const engine::Size& getContentSize() const override;

    virtual void setAnswerPriority(int priority);
    int getAnswerPriority() const { return m_answerPriority; }
    void enableScale(bool on) { m_enableScale = on; }
    bool isScaleEnabled() const { return m_enableScale; }
    void lockInContent(bool on) { m_lockInContent = on; }
    bool isLockInContent() const { return m_lockInContent; }
    void setZoomScale(float s);
    // The world point lies in the view's box (view size times the scales of
    // the view and its ancestors, about the anchor).
    bool bInside(const engine::Point& p);

    bool onTouchBegan(engine::Touch* t) override;
    void onTouchMoved(engine::Touch* t) override;
    void registerWithTouchDispatcher() override;
    void unregisterWithTouchDispatcher() override;
    // The wheel keys zoom (both are taken even while zooming is off).
    bool onKeypadSignal(KeyType key) override;

protected:
    // Tracks the touch; with one touch the press starts here.
    void trackTouch(engine::Touch* t);
    void dragBy(engine::Touch* t);

    int m_answerPriority = 0;
    bool m_enableScale = false;
    bool m_lockInContent = false;
    engine::Point m_touchStart;
};
