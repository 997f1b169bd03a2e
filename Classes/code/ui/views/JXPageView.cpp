// The horizontal and vertical page views: adding pages, snapping turns and the
// page-turned event.
#include "ui/views/JXPageView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "ui/UIFactories.h"
#include "ui/UIManager.h"
#include "ui/widgets/JXGraySprite.h"

namespace {
const char* const kTurnKey = "JXPageView::turn";
const char* const kPageImage = "alpha";

template <class V> V* makeView(V* v, const engine::Size& viewSize, int pageCount, int pageLength)
{
    engine::Node* container = CreateTempSprite(kPageImage);
    if (container == nullptr || !v->initWithViewSize(viewSize, container) ||
        !v->initPages(viewSize, pageCount, pageLength)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}
} // namespace

JXPVPageView* JXPVPageView::create(const engine::Size& viewSize, int pageCount, int pageLength)
{
    return makeView(new JXPVPageView(), viewSize, pageCount, pageLength);
}

JXPageViewVertical* JXPageViewVertical::create(const engine::Size& viewSize, int pageCount, int pageLength)
{
    return makeView(new JXPageViewVertical(), viewSize, pageCount, pageLength);
}

bool JXPageViewBase::initPages(const engine::Size& viewSize, int pageCount, int pageLength)
{
    m_pageCount = pageCount;
    m_pageLength = (float)pageLength;
    float count = (float)std::max(pageCount, 0);
    if (m_vertical) {
        m_baseLength = viewSize.height - m_pageLength;
        m_container->setContentSize(engine::Size(viewSize.width, m_baseLength + count * m_pageLength));
        m_container->setPosition(0, viewSize.height - m_pageLength);
        setMinScale(1.0f);
        setMaxScale(1.0f);
        setDirection(VERTICAL);
    } else {
        m_baseLength = viewSize.width - m_pageLength;
        m_container->setContentSize(engine::Size(m_baseLength + count * m_pageLength, viewSize.height));
        m_container->setPosition(0, 0);
        setDirection(HORIZONTAL);
    }
    updateInset();
    for (int i = 0; i < pageCount; ++i) {
        engine::Node* page = CreateTempSprite(kPageImage);
        if (page == nullptr)
            return false;
        page->setAnchorPoint(engine::Point(0, 0));
        page->setPosition(m_vertical ? engine::Point(0, -i * m_pageLength) : engine::Point(i * m_pageLength, 0));
        m_container->addChild(page);
        m_pages.push_back(page);
    }
    setClipped(true);
    setAnchorPoint(engine::Point(0, 0));
    m_curPage = 0;
    return true;
}

engine::Node* JXPageViewBase::getPage(int index) const
{
    return index >= 0 && index < (int)m_pages.size() ? m_pages[(size_t)index] : nullptr;
}

void JXPageViewBase::pageAddChild(int page, float x, float y, engine::Node* node)
{
    if (node == nullptr || m_pageCount < 1)
        return;
    int index = std::min(std::max(page - 1, 0), m_pageCount - 1);
    node->setPosition(x, y);
    m_pages[(size_t)index]->addChild(node);
}

float JXPageViewBase::axisPosition() const
{
    return m_vertical ? m_container->getPosition().y : m_container->getPosition().x;
}

void JXPageViewBase::placeAt(float value)
{
    m_container->setPosition(m_vertical ? engine::Point(0, value) : engine::Point(value, 0));
}

float JXPageViewBase::targetOf(int index) const
{
    return m_vertical ? index * m_pageLength + m_viewSize.height - m_pageLength : -index * m_pageLength;
}

void JXPageViewBase::turnTo(int index)
{
    m_curPage = std::min(std::max(index, 0), m_pageCount - 1);
    m_targetOffset = targetOf(m_curPage);
    m_turning = true;
    schedule(kTurnKey, [this](float dt) { turnStep(dt); }, 0);
}

void JXPageViewBase::beforePage()
{
    if (m_pageCount >= 1)
        turnTo(m_curPage - 1);
}

void JXPageViewBase::nextPage()
{
    if (m_pageCount >= 1)
        turnTo(m_curPage + 1);
}

void JXPageViewBase::pageTo(int page, bool animate)
{
    if (m_pageCount < 1)
        return;
    int index = std::min(std::max(page - 1, 0), m_pageCount - 1);
    if (animate) {
        turnTo(index);
        return;
    }
    unschedule(kTurnKey);
    m_turning = false;
    m_curPage = index;
    m_targetOffset = targetOf(index);
    placeAt(m_targetOffset);
    UIManager::getInstance()->turnPageCallBack(this);
}

void JXPageViewBase::turnStep(float dt)
{
    if (m_dragging) {
        unschedule(kTurnKey);
        m_turning = false;
        return;
    }
    float f = engine::Director::getInstance()->getContentScaleFactor();
    float speed = 3000.0f / f;
    float step = dt * speed / f;
    float b = axisPosition(), t = m_targetOffset;
    float e = b < t ? b + step : b - step;
    bool settled = (e - b) * (e - t) >= 0;
    if (settled) {
        unschedule(kTurnKey);
        m_turning = false;
        e = t;
    }
    placeAt(e);
    if (settled)
        UIManager::getInstance()->turnPageCallBack(this);
}

bool JXPageViewBase::onTouchBegan(engine::Touch* t)
{
    if (!g_GetNodeVisible(this) || !m_turningAllowed)
        return false;
    if (m_touches.size() >= 2 || m_touchMoved || !bInside(t->getLocation()))
        return false;
    trackTouch(t);
    if (m_touches.size() == 1)
        m_dragStart = axisPosition();
    return true;
}

void JXPageViewBase::onTouchEnded(engine::Touch* t)
{
    if (!g_GetNodeVisible(this))
        return;
    auto it = std::find(m_touches.begin(), m_touches.end(), t);
    if (it == m_touches.end())
        return;
    if (m_touches.size() == 1 && m_touchMoved && m_pageCount >= 1) {
        float d = m_dragStart - axisPosition();
        int page = m_curPage;
        if (std::fabs(d) >= m_acuity) {
            if (m_vertical)
                page += d > 0 ? -1 : 1;
            else
                page += d > 0 ? 1 : -1;
        }
        m_touches.erase(it);
        m_dragging = false;
        turnTo(page);
    } else {
        m_touches.erase(it);
    }
    if (m_touches.empty()) {
        m_dragging = false;
        m_touchMoved = false;
    }
}
