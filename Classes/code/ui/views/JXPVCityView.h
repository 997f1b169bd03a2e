#pragma once
// The city map: a window-sized content that can be dragged and zoomed between
// fitting the view and twice its size, held inside its bounds. Taps and drags
// are reported to the city module when the last finger lifts.
#include "ui/views/JXScrollView.h"

class JXPVCityView : public JXScrollView {
public:
    // Null without the "alpha" style.
    static JXPVCityView* create(const engine::Size& viewSize);
    // Called once after creation; nothing the view does depends on it.
    void initCityView() {}
    // Centres the container point p in the view, kept inside the bounds.
    void setScreenCenterPos(const engine::Point& p);
    // Adds to the view itself, above the scrolled content.
    void directAddChild(engine::Node* node, int z, int tag);

    // Touches are always taken at priority 100.
    void registerWithTouchDispatcher() override;
    void setAnswerPriority(int priority) override;
    bool onTouchBegan(engine::Touch* t) override;
    void onTouchEnded(engine::Touch* t) override;
    void onTouchCancelled(engine::Touch* t) override { JXPVCityView::onTouchEnded(t); }

protected:
    bool initCity(const engine::Size& viewSize);

    int m_singleTouch = 0;
    engine::Point m_touchLocation;
};
