// The scene-graph node: its children and their order, transform, colour and opacity,
// and the actions and schedules it starts and stops with its running state.
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/effects/Grid.h"
#include "engine/render/GLProgram.h"

namespace engine {
namespace {
// Each node holds a reference to its children and a plain pointer to its parent, and passes colour
// and opacity down that tree. Entering marks a node as running, enters its children and resumes
// its actions and schedules; exiting pauses them, and cleanup discards them. Adding or reordering
// children only marks the list as dirty, and the next visit sorts it before drawing. The arrival
// counter, destroy hook and visit recorder here are shared by all nodes.
unsigned g_orderOfArrival = 0;
std::function<void(Node*)> g_destroyHook;
VisitRecorder* g_visitRecorder = nullptr;
constexpr float kDegToRad = 0.01745329252f;
}  // namespace

Node* Node::create() { return createInit<Node>(); }

Node::Node() = default;

Node::~Node() {
    // The hooks run while the children and held objects are still in place, though any derived
    // part is already destroyed.
    if (g_destroyHook) g_destroyHook(this);
    for (auto& cb : m_destroyCallbacks) cb(this);
    actionManager().removeAllActionsFromTarget(this);
    // The scheduled update captures this node's raw pointer, so it must not stay behind in the
    // scheduler.
    scheduler().unscheduleAllForTarget(this);
    for (Node* c : m_children) {
        // A child held elsewhere outlives this node and must not keep a pointer to a dead parent.
        c->m_parent = nullptr;
        c->release();
    }
    m_children.clear();
    safeRelease(m_userObject);
    safeRelease(m_shaderProgram);
    safeRelease(m_grid);
}

void Node::setGlobalDestroyHook(std::function<void(Node*)> hook) { g_destroyHook = std::move(hook); }

Scheduler& Node::scheduler() { return *Director::getInstance()->getScheduler(); }
ActionManager& Node::actionManager() { return *Director::getInstance()->getActionManager(); }

// --- tree

void Node::addChild(Node* child) { addChild(child, child ? child->m_zOrder : 0); }
// The child keeps its own tag; a null child is passed on so that the full overload reports it.
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->m_tag : -1); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        engineAssert(false, "addChild: child is null");
        return;
    }
    if (child->m_parent) {
        engineAssert(false, "addChild: child already has a parent");
        return;
    }
    if (child == this) {
        engineAssert(false, "addChild: a node cannot be its own child");
        return;
    }
    insertChild(child, zOrder);
    child->m_tag = tag;
    child->m_parent = this;
    // Brings the child in line with its new parent at once; without cascading it gets 255, which
    // leaves its own opacity unchanged.
    child->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
    child->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B());
    // Entering comes last, so that the child's onEnter already sees its parent, tag and colours.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->retain();
    m_reorderDirty = true;
    m_children.push_back(child);
    child->m_zOrder = z;
    child->m_orderOfArrival = ++g_orderOfArrival;
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    detachChild(child, (size_t)(it - m_children.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Runs while the parent link is still set, so the child's onExit can reach its parent.
    if (m_running) child->onExit();
    if (cleanup) child->cleanup();
    child->m_parent = nullptr;
    // onExit may have changed the list; find the child again.
    if (index >= m_children.size() || m_children[index] != child) {
        auto it = std::find(m_children.begin(), m_children.end(), child);
        // A child no longer in the list has already given up the list's reference, so it is not
        // released twice.
        if (it == m_children.end()) return;
        index = (size_t)(it - m_children.begin());
    }
    m_children.erase(m_children.begin() + (long)index);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag))
        removeChild(c, cleanup);
    else
        engineLog("removeChildByTag(tag = %d): child not found!", tag);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, in which case this node is destroyed before the call
    // returns.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> old;
    // Emptying the list first lets callbacks add new children without disturbing the loop; those
    // added stay.
    old.swap(m_children);
    for (Node* c : old) {
        if (m_running) c->onExit();
        if (cleanup) c->cleanup();
        c->m_parent = nullptr;
        c->release();
    }
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only; with duplicate tags the first in the current list order wins.
    for (Node* c : m_children)
        if (c->m_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : m_children)
        if (c->m_name == name) return c;
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child) return;
    m_reorderDirty = true;
    // The fresh number moves the child behind siblings of equal z, even if its z is unchanged:
    // with A at arrival 1 and B at 2, reordering A gives it 3 and the order B, A.
    child->m_orderOfArrival = ++g_orderOfArrival;
    child->m_zOrder = zOrder;
}

void Node::setZOrder(int z) {
    // Going through the parent marks its list for sorting; without one, the value is just stored,
    // and addChild picks it up later.
    if (m_parent)
        m_parent->reorderChild(this, z);
    else
        m_zOrder = z;
}

void Node::sortAllChildren() {
    if (!m_reorderDirty) return;
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_zOrder != b->m_zOrder) return a->m_zOrder < b->m_zOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_reorderDirty = false;
}

// --- transform

void Node::setPosition(const Point& p) { m_position = p; }

void Node::setAnchorPoint(const Point& ap) {
    m_anchorPoint = ap;
    // This cached offset depends on both anchor and size, so setContentSize recomputes it as well.
    m_anchorInPoints = Point(m_contentSize.width * ap.x, m_contentSize.height * ap.y);
}

void Node::ignoreAnchorPointForPosition(bool ignore) { m_ignoreAnchor = ignore; }

void Node::setContentSize(const Size& s) {
    m_contentSize = s;
    m_anchorInPoints = Point(s.width * m_anchorPoint.x, s.height * m_anchorPoint.y);
}

void Node::setScale(float s) { m_scaleX = m_scaleY = s; }
void Node::setScaleX(float s) { m_scaleX = s; }
void Node::setScaleY(float s) { m_scaleY = s; }

float Node::getScale() const {
    engineAssert(getScaleX() == getScaleY(), "Node::getScale: scaleX != scaleY, don't know which one to return");
    return getScaleX();
}

void Node::setRotation(float deg) { m_rotation = deg; }
void Node::setSkewX(float deg) { m_skewX = deg; }
void Node::setSkewY(float deg) { m_skewY = deg; }

AffineTransform Node::nodeToParentTransform() const {
    const Point& pos = getPosition();
    float sx = getScaleX(), sy = getScaleY();
    float x = pos.x, y = pos.y;
    if (m_ignoreAnchor) {
        // Offsets the anchor shift below. For an unrotated, unscaled 100x50 node with a centre
        // anchor, adding (50, 25) and subtracting it again leaves the origin at the position.
        x += m_anchorInPoints.x;
        y += m_anchorInPoints.y;
    }
    float c = 1, s = 0;
    if (m_rotation != 0) {
        // Negated so that positive degrees turn clockwise with y up: at 90 the x axis points down.
        float r = -m_rotation * kDegToRad;
        c = std::cos(r);
        s = std::sin(r);
    }
    bool skew = m_skewX != 0 || m_skewY != 0;
    const Point& ap = m_anchorInPoints;
    if (!skew && (ap.x != 0 || ap.y != 0)) {
        // Places the origin so that the anchor lands on the position. With anchor (50, 25), scale
        // 2 and position (200, 100) the origin is (100, 50), and the anchor maps back to (200,
        // 100).
        x += c * -ap.x * sx + -s * -ap.y * sy;
        y += s * -ap.x * sx + c * -ap.y * sy;
    }
    AffineTransform t{c * sx, s * sx, -s * sy, c * sy, x, y};
    if (skew) {
        // The right-hand matrix acts on a point first, so the order is anchor shift, skew, then
        // scale and rotation. That is why the shift above is left out when skewing.
        AffineTransform k{1, std::tan(m_skewY * kDegToRad), std::tan(m_skewX * kDegToRad), 1, 0, 0};
        t = t.concat(k);
        if (ap.x != 0 || ap.y != 0) t = t.concat(AffineTransform{1, 0, 0, 1, -ap.x, -ap.y});
    }
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor goes on the left, since it acts after everything below it. Nothing is cached,
    // so the cost grows with depth.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform().concat(t);
    return t;
}

Rect Node::boundingBox() const {
    const Size& cs = getContentSize();
    return nodeToParentTransform().applyToRect(Rect(0, 0, cs.width, cs.height));
}

Point Node::convertToNodeSpace(const Point& world) const { return worldToNodeTransform().apply(world); }
Point Node::convertToWorldSpace(const Point& local) const { return nodeToWorldTransform().apply(local); }
Point Node::convertToNodeSpaceAR(const Point& world) const { return convertToNodeSpace(world) - m_anchorInPoints; }
Point Node::convertToWorldSpaceAR(const Point& local) const { return convertToWorldSpace(local + m_anchorInPoints); }
Point Node::convertTouchToNodeSpace(const Touch* t) const { return convertToNodeSpace(t->getLocation()); }
Point Node::convertTouchToNodeSpaceAR(const Touch* t) const { return convertToNodeSpaceAR(t->getLocation()); }

// --- colour

void Node::setColor(const Color3B& c) {
    m_color = c;
    updateDisplayedColor(m_parent && m_parent->m_cascadeColor ? m_parent->m_displayedColor : Color3B());
}

void Node::setOpacity(uint8_t o) {
    m_opacity = o;
    updateDisplayedOpacity(m_parent && m_parent->m_cascadeOpacity ? m_parent->m_displayedOpacity : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Integer arithmetic rounds down: 128 under a parent of 128 gives 16384 / 255 = 64. The
    // product is computed as int, so it does not overflow.
    m_displayedOpacity = (uint8_t)(m_opacity * parentOpacity / 255);
    if (m_cascadeOpacity)
        for (Node* c : m_children) c->updateDisplayedOpacity(m_displayedOpacity);
}

void Node::updateDisplayedColor(const Color3B& p) {
    m_displayedColor = Color3B((uint8_t)(m_color.r * p.r / 255), (uint8_t)(m_color.g * p.g / 255),
                               (uint8_t)(m_color.b * p.b / 255));
    if (m_cascadeColor)
        for (Node* c : m_children) c->updateDisplayedColor(m_displayedColor);
}

void Node::setCascadeOpacityEnabled(bool v) {
    m_cascadeOpacity = v;
    // Switching off passes 255, which returns the children to their own opacity.
    for (Node* c : m_children) c->updateDisplayedOpacity(v ? m_displayedOpacity : 255);
}

void Node::setCascadeColorEnabled(bool v) {
    m_cascadeColor = v;
    for (Node* c : m_children) c->updateDisplayedColor(v ? m_displayedColor : Color3B());
}

// --- lifecycle

void Node::onEnter() {
    // Set before the children enter: one added from a callback is entered by addChild, and the
    // copied list keeps it from being entered twice.
    m_running = true;
    std::vector<Node*> kids = m_children;  // a child's onEnter may change the list
    for (Node* c : kids) c->onEnter();
    resumeSchedulerAndActions();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    m_running = false;
    std::vector<Node*> kids = m_children;
    for (Node* c : kids) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    for (Node* c : m_children) c->cleanup();
}

// --- actions

Action* Node::runAction(Action* a) {
    if (!a) {
        engineAssert(false, "runAction: action is null");
        return nullptr;
    }
    // On a node that is not running the action is added paused, and onEnter resumes it.
    actionManager().addAction(a, this, !m_running);
    return a;
}

void Node::stopAction(Action* a) { actionManager().removeAction(a); }
void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actionManager().getActionByTag(tag, this); }
void Node::stopAllActions() { actionManager().removeAllActionsFromTarget(this); }
size_t Node::numberOfRunningActions() const { return actionManager().numberOfRunningActionsInTarget(this); }

// --- scheduling

void Node::scheduleUpdateWithPriority(int priority) {
    scheduler().scheduleUpdate(this, priority, [this](float dt) { update(dt); }, !m_running);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval) {
    scheduler().schedule(this, key, std::move(fn), interval, !m_running);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }

void Node::unscheduleAllSelectors() { scheduler().unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
}

// --- drawing

namespace {
// How many children ahead a visit fetches.
constexpr size_t kVisitPrefetch = 4;
}  // namespace

void Node::visit() {
    // Hides the whole subtree, which is then neither sorted, counted nor recorded.
    if (!m_visible) return;
    ++m_visitCount;
    if (g_visitRecorder) g_visitRecorder->recordVisit(this);
    if (m_reorderDirty) sortAllChildren();
    // Read once, so a child changing the active state cannot separate beforeDraw from afterDraw.
    bool gridOn = m_grid && m_grid->isActive();
    if (gridOn) m_grid->beforeDraw();
    // Children are scattered over the heap: fetching a few ahead hides the
    // walk's memory latency. (The list is read afresh each step: a child's
    // visit may change it.)
    auto prefetchAhead = [this](size_t i) {
        if (i + kVisitPrefetch < m_children.size()) __builtin_prefetch(m_children[i + kVisitPrefetch]);
    };
    // Primes the first four, because the loops fetch from index 4 onward.
    for (size_t k = 0; k < kVisitPrefetch && k < m_children.size(); ++k) __builtin_prefetch(m_children[k]);
    size_t i = 0;
    // Relies on the sort: the first child with z of 0 or more ends this loop. With z values -1, 0
    // and 2 the order is -1, this node, 0, 2.
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) {
        prefetchAhead(i);
        m_children[i]->visit();
    }
    draw();
    for (; i < m_children.size(); ++i) {
        prefetchAhead(i);
        m_children[i]->visit();
    }
    if (gridOn) m_grid->afterDraw(this);
}

// The recorder is a plain pointer that nodes never release; null turns recording off.
void Node::setVisitRecorder(VisitRecorder* r) { g_visitRecorder = r; }
VisitRecorder* Node::getVisitRecorder() { return g_visitRecorder; }

void Node::setShaderProgram(GLProgram* p) { assignRef(m_shaderProgram, p); }
void Node::setGrid(GridBase* g) { assignRef(m_grid, g); }

}  // namespace engine
