// The headless window's size and design-resolution scale, and the touch and keyboard
// entry points that turn frame pixels into design-space touches.
#include "engine/GLView.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

namespace engine {

// Touches come in as frame pixels, are shifted by the viewport origin and divided by the scale,
// and update one Touch per finger id before the director's touch dispatcher is told. The touch map
// keeps a finger from its begin to its end or cancel and holds the reference that is released
// then. Scale and viewport are derived together, so both size setters finish by recomputing them.
// The single-finger helpers first convert GL coordinates to frame pixels and then share the batch
// path.
GLView::GLView() = default;

GLView::~GLView() {
    for (auto& kv : m_touches) kv.second->release();
}

void GLView::setFrameSize(float w, float h) {
    m_frameSize = Size(w, h);
    updateScale();
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    // updateScale divides by both dimensions, so a zero or negative size is ignored and the old
    // size and policy stay.
    if (w <= 0 || h <= 0) return;
    m_designSize = Size(w, h);
    m_policy = policy;
    updateScale();
}

void GLView::updateScale() {
    float sx = m_frameSize.width / m_designSize.width;
    float sy = m_frameSize.height / m_designSize.height;
    // NO_BORDER fills the frame and lets the design overflow, SHOW_ALL fits it inside, and
    // EXACT_FIT keeps both ratios. Frame 960x640 with design 480x480 gives ratios 2 and 1.33:
    // NO_BORDER takes 2 with a 960x960 viewport at (0, -160), SHOW_ALL takes 1.33 with 640x640 at
    // (160, 0).
    if (m_policy == ResolutionPolicy::NO_BORDER) sx = sy = std::max(sx, sy);
    if (m_policy == ResolutionPolicy::SHOW_ALL) sx = sy = std::min(sx, sy);
    m_scaleX = sx;
    m_scaleY = sy;
    float vw = m_designSize.width * sx, vh = m_designSize.height * sy;
    m_viewport = Rect((m_frameSize.width - vw) / 2, (m_frameSize.height - vh) / 2, vw, vh);
}

Size GLView::getVisibleSize() const {
    if (m_policy == ResolutionPolicy::NO_BORDER)
        return Size(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
    return m_designSize;
}

Point GLView::getVisibleOrigin() const {
    if (m_policy == ResolutionPolicy::NO_BORDER) {
        Size v = getVisibleSize();
        // In that NO_BORDER case 480x320 of the design is visible, starting at (0, 80).
        return Point((m_designSize.width - v.width) / 2, (m_designSize.height - v.height) / 2);
    }
    return Point();
}

Point GLView::frameToDesign(float x, float y) const {
    return Point((x - m_viewport.origin.x) / m_scaleX, (y - m_viewport.origin.y) / m_scaleY);
}

Point GLView::glToFrame(const Point& gl) const {
    Point ui = Director::getInstance()->convertToUI(gl);
    // Applies the scale and offset that frameToDesign will undo, so an injected point ends up in
    // design space again.
    return Point(ui.x * m_scaleX + m_viewport.origin.x, ui.y * m_scaleY + m_viewport.origin.y);
}

void GLView::handleTouchesBegin(int n, const int ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> list;
    for (int i = 0; i < n; ++i) {
        // A finger beyond the limit gets no map entry, so its later moves and end are skipped too.
        if (m_touches.count(ids[i]) || (int)m_touches.size() >= MAX_TOUCHES) continue;
        Touch* t = new Touch();
        Point p = frameToDesign(xs[i], ys[i]);
        t->setTouchInfo(ids[i], p.x, p.y);
        m_touches[ids[i]] = t;
        list.push_back(t);
    }
    if (!list.empty()) Director::getInstance()->getTouchDispatcher()->touches(list, TouchDispatcher::BEGAN);
}

void GLView::handleTouchesMove(int n, const int ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> list;
    for (int i = 0; i < n; ++i) {
        auto it = m_touches.find(ids[i]);
        if (it == m_touches.end()) continue;
        Point p = frameToDesign(xs[i], ys[i]);
        it->second->setTouchInfo(ids[i], p.x, p.y);
        list.push_back(it->second);
    }
    if (!list.empty()) Director::getInstance()->getTouchDispatcher()->touches(list, TouchDispatcher::MOVED);
}

void GLView::handleEnd(int n, const int ids[], const float xs[], const float ys[], bool cancel) {
    std::vector<Touch*> list;
    for (int i = 0; i < n; ++i) {
        auto it = m_touches.find(ids[i]);
        if (it == m_touches.end()) continue;
        Point p = frameToDesign(xs[i], ys[i]);
        it->second->setTouchInfo(ids[i], p.x, p.y);
        list.push_back(it->second);
        // Erased before dispatch, so a handler no longer counts this finger as active; the Touch
        // itself must live until the dispatcher returns, hence the release at the end.
        m_touches.erase(it);
    }
    if (!list.empty())
        Director::getInstance()->getTouchDispatcher()->touches(list, cancel ? TouchDispatcher::CANCELLED
                                                                             : TouchDispatcher::ENDED);
    for (Touch* t : list) t->release();
}

void GLView::handleTouchesEnd(int n, const int ids[], const float xs[], const float ys[]) {
    handleEnd(n, ids, xs, ys, false);
}

void GLView::handleTouchesCancel(int n, const int ids[], const float xs[], const float ys[]) {
    handleEnd(n, ids, xs, ys, true);
}

void GLView::touchBegin(int id, const Point& gl) {
    Point f = glToFrame(gl);
    handleTouchesBegin(1, &id, &f.x, &f.y);
}
void GLView::touchMove(int id, const Point& gl) {
    Point f = glToFrame(gl);
    handleTouchesMove(1, &id, &f.x, &f.y);
}
void GLView::touchEnd(int id, const Point& gl) {
    Point f = glToFrame(gl);
    handleTouchesEnd(1, &id, &f.x, &f.y);
}
void GLView::touchCancel(int id, const Point& gl) {
    Point f = glToFrame(gl);
    handleTouchesCancel(1, &id, &f.x, &f.y);
}

void GLView::dropAllTouches() {
    for (auto& kv : m_touches) kv.second->release();
    m_touches.clear();
}

void GLView::setIMEKeyboardState(bool open) {
    m_keyboardOpen = open;
    m_keyboardJournal.push_back(open);
}

}  // namespace engine
