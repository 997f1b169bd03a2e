// The scroll view's offsets and zoom, its one-finger drag and two-finger pinch, and the
// inertia after a release.
#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"

namespace engine {

// Moves a container node behind a fixed view in response to drags, pinches, inertia and direct
// calls. Drag and zoom end in setContentOffset, which applies the limits for a view that does not
// bounce and tells the delegate. A released drag schedules deaccelerateScrolling, which repeats
// the last drag step in shrinking form and then lets relocateContainer animate back into bounds.
// The limits depend on view size, container size and scale, so code that changes one of these
// calls updateInset.
ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* v = new ScrollView();
    if (!v->initWithViewSize(viewSize, container)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!container) {
        container = Layer::create();
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(Point(0, 0));
    }
    setViewSize(viewSize);
    setTouchEnabled(true);
    m_delegate = nullptr;
    m_bounceable = true;
    m_clippingToBounds = true;
    m_direction = BOTH;
    m_touchLength = 0;
    // Equal limits hold the zoom at 1 until setMinScale or setMaxScale widens the range.
    m_minScale = m_maxScale = 1;
    setContainer(container);
    return true;
}

// Null is ignored, so a container once set is not taken away. The anchor is forced to the
// bottom-left corner because the offset limits treat the container's position as that corner.
void ScrollView::setContainer(Node* c) {
    if (!c) return;
    if (m_container) Node::removeChild(m_container, true);
    m_container = c;
    m_container->ignoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(Point(0, 0));
    Node::addChild(m_container, 0, m_container->getTag());
    m_container->setPosition(0, 0);
    updateInset();
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    // The container itself, and children added before there is one, belong to the view node.
    if (child == m_container || !m_container)
        Node::addChild(child, zOrder, tag);
    else
        m_container->addChild(child, zOrder, tag);
}

void ScrollView::setViewSize(const Size& s) {
    m_viewSize = s;
    // The Layer version is called by name because this class's own setContentSize resizes the
    // container instead.
    Layer::setContentSize(s);
    updateInset();
}

const Size& ScrollView::getContentSize() const { return m_container ? m_container->getContentSize() : m_contentSize; }

void ScrollView::setContentSize(const Size& s) {
    if (m_container) {
        m_container->setContentSize(s);
        updateInset();
    }
}

// A view 200 wide over a container 500 wide at scale 1 gives -300, the offset at which the
// container's right edge meets the view's. A container smaller than the view gives a positive
// minimum, above the maximum of 0.
Point ScrollView::minContainerOffset() const {
    const Size& c = m_container->getContentSize();
    return Point(m_viewSize.width - c.width * m_container->getScaleX(),
                 m_viewSize.height - c.height * m_container->getScaleY());
}

Point ScrollView::maxContainerOffset() const { return Point(0, 0); }

// Widens the limits by a fifth of the view on each side, as room for inertia to overshoot. For a
// view 200 wide, a range of -300 to 0 becomes -340 to 40.
void ScrollView::updateInset() {
    if (!m_container) return;
    m_maxInset = maxContainerOffset();
    m_maxInset = Point(m_maxInset.x + m_viewSize.width * INSET_RATIO, m_maxInset.y + m_viewSize.height * INSET_RATIO);
    m_minInset = minContainerOffset();
    m_minInset = Point(m_minInset.x - m_viewSize.width * INSET_RATIO, m_minInset.y - m_viewSize.height * INSET_RATIO);
}

Point ScrollView::getContentOffset() const { return m_container->getPosition(); }

void ScrollView::notifyScroll() {
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Point& offsetIn, bool animated) {
    // An animated move is handed on before the clamp below, so the caller picks a target within
    // bounds, as relocateContainer does.
    if (animated) {
        setContentOffsetInDuration(offsetIn, BOUNCE_DURATION);
        return;
    }
    Point offset = offsetIn;
    if (!m_bounceable) {
        Point mn = minContainerOffset(), mx = maxContainerOffset();
        // The minimum is applied last and wins when the container is smaller than the view and the
        // limits cross.
        offset.x = std::max(mn.x, std::min(mx.x, offset.x));
        offset.y = std::max(mn.y, std::min(mx.y, offset.y));
    }
    m_container->setPosition(offset);
    notifyScroll();
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float dt) {
    // Stops a move still under way, so that two moves do not compete for the container's position.
    m_container->stopAllActions();
    auto* scroll = MoveTo::create(dt, offset);
    auto* done = CallFunc::create([this] {
        unschedule("animatedScroll");
        notifyScroll();
    });
    m_container->runAction(Sequence::create({scroll, done}));
    // The move changes the container directly, bypassing setContentOffset, so this schedule
    // reports the scrolling meanwhile. The callback at the end of the sequence removes it and
    // reports the final position.
    schedule("animatedScroll", [this](float) { notifyScroll(); }, 0);
}

float ScrollView::getZoomScale() const { return m_container->getScale(); }

void ScrollView::setZoomScale(float s) {
    if (m_container->getScale() == s) return;
    Point centre;
    // A zero touch length means no pinch has set a focus, so the middle of the view is used.
    if (m_touchLength == 0)
        centre = convertToWorldSpace(Point(m_viewSize.width * 0.5f, m_viewSize.height * 0.5f));
    else
        centre = m_touchPoint;
    // The focus is noted in container space before scaling, and the container is then shifted by
    // however far that point moved. With the view at the world origin and 200 wide, going from
    // scale 1 to 2 at offset 0 carries the middle from 100 to 200, so the shift is -100.
    Point oldCentre = m_container->convertToNodeSpace(centre);
    m_container->setScale(std::max(m_minScale, std::min(m_maxScale, s)));
    Point newCentre = m_container->convertToWorldSpace(oldCentre);
    Point shift = centre - newCentre;
    // The delegate hears of the zoom while the container has its new scale but its old offset; the
    // scroll notice follows from setContentOffset.
    if (m_delegate) m_delegate->scrollViewDidZoom(this);
    updateInset();
    setContentOffset(m_container->getPosition() + shift);
}

void ScrollView::setZoomScale(float s, bool) { setZoomScale(s); }

Rect ScrollView::getViewRect() const {
    Point screen = convertToWorldSpace(Point());
    float sx = getScaleX(), sy = getScaleY();
    for (Node* p = m_parent; p; p = p->getParent()) {
        sx *= p->getScaleX();
        sy *= p->getScaleY();
    }
    // Under a negative scale the converted origin is the right edge. With x 300, width 200 and
    // scale -1, the rectangle starts at 100 and is 200 wide.
    if (sx < 0) {
        screen.x += m_viewSize.width * sx;
        sx = -sx;
    }
    if (sy < 0) {
        screen.y += m_viewSize.height * sy;
        sy = -sy;
    }
    return Rect(screen.x, screen.y, m_viewSize.width * sx, m_viewSize.height * sy);
}

// Maps the view into container space: offset -100 at scale 2 with a view 200 wide covers 50 to
// 150. The node must be a direct child of the container, as its bounding box is compared in that
// space.
bool ScrollView::isNodeVisible(Node* n) const {
    Point off = getContentOffset();
    Size size = m_viewSize;
    float scale = getZoomScale();
    Rect view(-off.x / scale, -off.y / scale, size.width / scale, size.height / scale);
    return view.intersectsRect(n->boundingBox());
}

void ScrollView::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, false);
}

void ScrollView::onExit() {
    m_touches.clear();
    m_dragging = m_touchMoved = false;
    Layer::onExit();
}

bool ScrollView::onTouchBegan(Touch* t) {
    if (!isVisible()) return false;
    Rect frame = getViewRect();
    // The dispatcher knows nothing of clipping: refuse touches outside the view.
    if (m_touches.size() >= 2 || m_touchMoved ||
        !frame.containsPoint(m_container->convertToWorldSpace(m_container->convertTouchToNodeSpace(t))))
        return false;
    if (std::find(m_touches.begin(), m_touches.end(), t) == m_touches.end()) m_touches.push_back(t);
    // The first finger starts a drag and stops any running inertia, so the content halts under it.
    // A second finger is accepted only before the first has moved, and it turns the drag into a
    // pinch by clearing m_dragging.
    if (m_touches.size() == 1) {
        m_touchPoint = convertTouchToNodeSpace(t);
        m_touchMoved = false;
        m_dragging = true;
        m_scrollDistance = Point();
        m_touchLength = 0;
        unschedule("deaccelerate");
        m_decelerating = false;
    } else {
        m_touchPoint = convertTouchToNodeSpace(m_touches[0]).midpoint(convertTouchToNodeSpace(m_touches[1]));
        m_touchLength = m_container->convertTouchToNodeSpace(m_touches[0])
                            .distance(m_container->convertTouchToNodeSpace(m_touches[1]));
        m_dragging = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* t) {
    if (!isVisible()) return;
    if (std::find(m_touches.begin(), m_touches.end(), t) == m_touches.end()) return;
    if (m_touches.size() == 1 && m_dragging) {
        m_touchMoved = true;
        Rect frame = getViewRect();
        Point newPoint = convertTouchToNodeSpace(m_touches[0]);
        Point move = newPoint - m_touchPoint;
        // Updated even when the finger is outside the view, so the container does not jump when
        // the finger comes back in.
        m_touchPoint = newPoint;
        if (!frame.containsPoint(convertToWorldSpace(newPoint))) return;
        if (m_direction == VERTICAL) move = Point(0, move.y);
        if (m_direction == HORIZONTAL) move = Point(move.x, 0);
        // Kept as the starting step for inertia if the finger lifts now.
        m_scrollDistance = move;
        setContentOffset(m_container->getPosition() + move);
    } else if (m_touches.size() == 2 && !m_dragging) {
        // Both lengths are in container space, so the current scale must be multiplied in. Fingers
        // 100 apart at scale 1 that spread to 150 give scale 1.5, if the limits allow it. Measured
        // again without moving they are 100 apart in container space, and 1.5 x 100 / 100 stays at
        // 1.5.
        float len = m_container->convertTouchToNodeSpace(m_touches[0])
                        .distance(m_container->convertTouchToNodeSpace(m_touches[1]));
        if (m_touchLength > 0) setZoomScale(getZoomScale() * len / m_touchLength);
    }
}

void ScrollView::startInertia() {
    m_decelerating = true;
    schedule("deaccelerate", [this](float dt) { deaccelerateScrolling(dt); }, 0);
}

void ScrollView::onTouchEnded(Touch* t) {
    if (!isVisible()) return;
    auto it = std::find(m_touches.begin(), m_touches.end(), t);
    if (it != m_touches.end()) {
        // Checked before the touch is erased, while the count still includes it. m_dragging is
        // cleared below, before the scheduled step can run; otherwise that step would stop at
        // once.
        if (m_touches.size() == 1 && m_touchMoved) startInertia();
        m_touches.erase(it);
    }
    if (m_touches.empty()) {
        m_dragging = false;
        m_touchMoved = false;
    }
}

// A cancelled touch ends like a lifted one; the qualified call keeps a
// subclass's own end handling out of the cancel path.
void ScrollView::onTouchCancelled(Touch* t) { ScrollView::onTouchEnded(t); }

void ScrollView::deaccelerateScrolling(float) {
    // A new drag takes over from the glide.
    if (m_dragging) {
        unschedule("deaccelerate");
        m_decelerating = false;
        return;
    }
    m_container->setPosition(m_container->getPosition() + m_scrollDistance);
    // A bouncing view may glide into the inset margin, while others stop at the plain limits.
    Point mx = m_bounceable ? m_maxInset : maxContainerOffset();
    Point mn = m_bounceable ? m_minInset : minContainerOffset();
    Point pos = m_container->getPosition();
    float nx = std::max(mn.x, std::min(mx.x, pos.x));
    float ny = std::max(mn.y, std::min(mx.y, pos.y));
    m_scrollDistance = m_scrollDistance - Point(nx - pos.x, ny - pos.y);
    m_scrollDistance = m_scrollDistance * DEACCEL_RATE;
    setContentOffset(Point(nx, ny));
    // A step of 10 needs 45 frames at 0.95 to fall to 1 or less. Reaching a limit on either axis
    // ends the glide sooner. The exact comparisons work because the clamp returns the limit
    // itself.
    bool slow = std::fabs(m_scrollDistance.x) <= DEACCEL_DIST && std::fabs(m_scrollDistance.y) <= DEACCEL_DIST;
    bool atEdge = nx == mx.x || nx == mn.x || ny == mx.y || ny == mn.y;
    if (slow || atEdge) {
        unschedule("deaccelerate");
        m_decelerating = false;
        relocateContainer(true);
    }
}

// Corrects only the axes the view scrolls along. After a glide to x = 40 it returns to 0, and a
// container already within bounds is left alone without a notice.
void ScrollView::relocateContainer(bool animated) {
    Point old = m_container->getPosition();
    Point mx = maxContainerOffset(), mn = minContainerOffset();
    float nx = old.x, ny = old.y;
    if (m_direction == BOTH || m_direction == HORIZONTAL) nx = std::max(mn.x, std::min(mx.x, nx));
    if (m_direction == BOTH || m_direction == VERTICAL) ny = std::max(mn.y, std::min(mx.y, ny));
    if (nx != old.x || ny != old.y) setContentOffset(Point(nx, ny), animated);
}

}  // namespace engine
