#pragma once
// Scroll views of fixed pages that snap: a drag of at least the turning
// acuity turns one page, and a settled turn is reported as the page view's
// page-turned UI event. The horizontal view lays pages along x, the vertical
// one stacks them downwards along y.
#include <vector>

#include "ui/views/JXScrollView.h"

class JXPageViewBase : public JXScrollView {
public:
    // Page numbers from 1, limited to the pages there are. A view of no
    // pages ignores every page command.
    void pageAddChild(int page, float x, float y, engine::Node* node);
    void beforePage();
    void nextPage();
    void pageTo(int page, bool animate);
    int getCurPage() const { return m_curPage + 1; }
    int getMaxPage() const { return m_pageCount; }
    // Thousandths, cut to whole points.
    void setPageTuringAcuity(int thousandths) { m_acuity = (float)(thousandths / 1000); }
    float getPageTuringAcuity() const { return m_acuity; }
    void setIsLockPage(bool locked) { m_turningAllowed = !locked; }
    bool isTurningAllowed() const { return m_turningAllowed; }
    float getPageLength() const { return m_pageLength; }
    bool isTurning() const { return m_turning; }
    engine::Node* getPage(int index) const;

    bool onTouchBegan(engine::Touch* t) override;
    void onTouchEnded(engine::Touch* t) override;
    // A cancelled press snaps to a page like a lifted one.
    void onTouchCancelled(engine::Touch* t) override { JXPageViewBase::onTouchEnded(t); }

    // Lays out the container and the pages of a freshly made view.
    bool initPages(const engine::Size& viewSize, int pageCount, int pageLength);

protected:
    explicit JXPageViewBase(bool vertical) : m_vertical(vertical) {}
    float axisPosition() const;
    void placeAt(float value);
    float targetOf(int index) const;
    void turnTo(int index);
    void turnStep(float dt);

    bool m_vertical;
    int m_pageCount = 0;
    int m_curPage = 0;
    float m_targetOffset = 0;
    float m_baseLength = 0;
    std::vector<engine::Node*> m_pages; // children of the container
    float m_pageLength = 0;
    float m_acuity = 50.0f;
    float m_dragStart = 0;
    bool m_turningAllowed = true;
    bool m_turning = false;
};

class JXPVPageView : public JXPageViewBase {
public:
    // Pages of pageLength points; null without the "alpha" style.
    static JXPVPageView* create(const engine::Size& viewSize, int pageCount, int pageLength);

protected:
    JXPVPageView() : JXPageViewBase(false) {}
};

class JXPageViewVertical : public JXPageViewBase {
public:
    static JXPageViewVertical* create(const engine::Size& viewSize, int pageCount, int pageLength);

protected:
    JXPageViewVertical() : JXPageViewBase(true) {}
};
