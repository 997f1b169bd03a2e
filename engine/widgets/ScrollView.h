#pragma once
// A clipped view onto a larger container. Offsets are the container's
// position: the minimum is view size - container size x scale, the maximum
// (0, 0). One finger drags; two fingers pinch-zoom. Releasing (or cancelling)
// a drag starts inertia: each frame the container moves by the last drag
// step, is clamped, and the step shrinks by 0.95 until it is at most 1 point,
// then the container settles back inside its bounds.
#include "engine/Layer.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
    virtual void scrollViewDidZoom(ScrollView* view) = 0;
};

class ScrollView : public Layer {
public:
    enum Direction { HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };
    static constexpr float BOUNCE_DURATION = 0.15f;
    static constexpr float INSET_RATIO = 0.2f;
    static constexpr float DEACCEL_RATE = 0.95f;
    static constexpr float DEACCEL_DIST = 1.0f;

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    void setContentOffset(const Point& offset, bool animated = false);
    Point getContentOffset() const;
    void setContentOffsetInDuration(const Point& offset, float dt);
    Point minContainerOffset() const;
    Point maxContainerOffset() const;

    void setZoomScale(float s);
    void setZoomScale(float s, bool animated);
    float getZoomScale() const;
    void setMinScale(float s) { m_minScale = s; }
    void setMaxScale(float s) { m_maxScale = s; }
    float getMinScale() const { return m_minScale; }
    float getMaxScale() const { return m_maxScale; }

    Node* getContainer() const { return m_container; }
    void setContainer(Node* c);
    const Size& getViewSize() const { return m_viewSize; }
    void setViewSize(const Size& s);
    // The container's size.
    const Size& getContentSize() const override;
    void setContentSize(const Size& s) override;
    Direction getDirection() const { return m_direction; }
    void setDirection(Direction d) { m_direction = d; }
    bool isBounceable() const { return m_bounceable; }
    void setBounceable(bool b) { m_bounceable = b; }
    bool isClippingToBounds() const { return m_clippingToBounds; }
    void setClippingToBounds(bool c) { m_clippingToBounds = c; }
    bool isDragging() const { return m_dragging; }
    bool isTouchMoved() const { return m_touchMoved; }
    void setDelegate(ScrollViewDelegate* d) { m_delegate = d; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }
    // The view's rectangle in world space, ancestors' scales included.
    Rect getViewRect() const;
    bool isNodeVisible(Node* n) const;
    bool isDecelerating() const { return m_decelerating; }

    // Children go into the container.
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;

    bool onTouchBegan(Touch* t) override;
    void onTouchMoved(Touch* t) override;
    void onTouchEnded(Touch* t) override;
    void onTouchCancelled(Touch* t) override;
    void registerWithTouchDispatcher() override;
    // Leaving the stage forgets fingers that are still down.
    void onExit() override;

protected:
    void relocateContainer(bool animated);
    void updateInset();
    void deaccelerateScrolling(float dt);
    void startInertia();
    void notifyScroll();

    Node* m_container = nullptr;
    Size m_viewSize;
    Direction m_direction = BOTH;
    bool m_bounceable = true, m_clippingToBounds = true;
    bool m_dragging = false, m_touchMoved = false, m_decelerating = false;
    std::vector<Touch*> m_touches;  // up to two, not retained: ended before they go
    Point m_touchPoint;
    float m_touchLength = 0;
    Point m_scrollDistance;
    Point m_maxInset, m_minInset;
    float m_minScale = 1, m_maxScale = 1;
    ScrollViewDelegate* m_delegate = nullptr;
};

}  // namespace engine
