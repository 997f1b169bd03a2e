#pragma once
// The scene-graph node: a tree ordered by (z, order of arrival), with an
// affine transform, colour and opacity, actions and schedules.
//
// Ownership: a parent holds one reference on each child. Nodes made by
// `create()` are autoreleased; the pool is drained at the end of every
// frame, so a node nobody retained by then is deleted. A node's destructor
// stops its actions and schedules and fires its destroy callbacks, so no
// engine record ever points at a deleted node.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Scheduler;
class ActionManager;
class Touch;
class GLProgram;
class GridBase;
class Node;

// Key identifying a member-function schedule, so it can be unscheduled.
template <class T>
std::string selectorKey(void (T::*sel)(float)) {
    std::string k(sizeof sel, '\0');
    std::memcpy(&k[0], &sel, sizeof sel);
    return k;
}

// Told of every node visited while it is installed (render textures record
// what they would draw this way).
class VisitRecorder {
public:
    virtual ~VisitRecorder() = default;
    virtual void recordVisit(Node* node) = 0;
};

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    // With cleanup false, the node's actions and schedules survive.
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    Node* getParent() const { return m_parent; }
    void setParent(Node* p) { m_parent = p; }
    virtual std::vector<Node*>& getChildren() { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    virtual void reorderChild(Node* child, int zOrder);
    // Stable sort by (z, order of arrival); run at visit time when marked dirty
    // (the visit tests the mark inline, so a clean node costs no call).
    virtual void sortAllChildren();
    bool isReorderChildDirty() const { return m_reorderDirty; }

    int getZOrder() const { return m_zOrder; }
    void setZOrder(int z);
    unsigned getOrderOfArrival() const { return m_orderOfArrival; }
    void setOrderOfArrival(unsigned o) { m_orderOfArrival = o; }

    int getTag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& n) { m_name = n; }
    void* getUserData() const { return m_userData; }
    void setUserData(void* d) { m_userData = d; }
    Ref* getUserObject() const { return m_userObject; }
    void setUserObject(Ref* o) { assignRef(m_userObject, o); }

    // Called from the destructor, last-registered last.
    void addDestroyCallback(std::function<void(Node*)> cb) { m_destroyCallbacks.push_back(std::move(cb)); }
    // A process-wide hook told of every node destruction (the UI registry uses it).
    static void setGlobalDestroyHook(std::function<void(Node*)> hook);

    // --- transform
    virtual void setPosition(const Point& p);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    virtual const Point& getPosition() const { return m_position; }
    float getPositionX() const { return getPosition().x; }
    float getPositionY() const { return getPosition().y; }
    void setPositionX(float x) { setPosition(Point(x, getPosition().y)); }
    void setPositionY(float y) { setPosition(Point(getPosition().x, y)); }
    virtual void setAnchorPoint(const Point& ap);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    const Point& getAnchorPointInPoints() const { return m_anchorInPoints; }
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchor; }
    virtual void setContentSize(const Size& s);
    virtual const Size& getContentSize() const { return m_contentSize; }
    virtual void setScale(float s);
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    // The uniform scale; asserts (and answers X) when X and Y differ.
    virtual float getScale() const;
    virtual float getScaleX() const { return m_scaleX; }
    virtual float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float deg);
    float getRotation() const { return m_rotation; }
    virtual void setSkewX(float deg);
    virtual void setSkewY(float deg);
    float getSkewX() const { return m_skewX; }
    float getSkewY() const { return m_skewY; }
    virtual void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }
    float getVertexZ() const { return m_vertexZ; }
    void setVertexZ(float z) { m_vertexZ = z; }

    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    // The axis-aligned box of the transformed content rectangle, in parent space.
    Rect boundingBox() const;
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    // The AR forms measure from the anchor point.
    Point convertToNodeSpaceAR(const Point& world) const;
    Point convertToWorldSpaceAR(const Point& local) const;
    Point convertTouchToNodeSpace(const Touch* t) const;
    Point convertTouchToNodeSpaceAR(const Touch* t) const;

    // --- colour and opacity
    virtual void setColor(const Color3B& c);
    virtual const Color3B& getColor() const { return m_color; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    virtual void setOpacity(uint8_t o);
    virtual uint8_t getOpacity() const { return m_opacity; }
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    virtual void setOpacityModifyRGB(bool v) { m_opacityModifyRGB = v; }
    virtual bool isOpacityModifyRGB() const { return m_opacityModifyRGB; }
    // A cascading node passes its displayed opacity / colour on to its children.
    void setCascadeOpacityEnabled(bool v);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool v);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- lifecycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    // Stops actions and schedules, recursively.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // --- actions
    Action* runAction(Action* a);
    void stopAction(Action* a);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    void stopAllActions();
    size_t numberOfRunningActions() const;

    // --- scheduling (entries are paused while the node is not running)
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    void schedule(const std::string& key, std::function<void(float)> fn, float interval = 0);
    template <class T>
    void schedule(void (T::*sel)(float), float interval = 0) {
        T* self = static_cast<T*>(this);
        schedule(selectorKey(sel), [self, sel](float dt) { (self->*sel)(dt); }, interval);
    }
    void unschedule(const std::string& key);
    template <class T>
    void unschedule(void (T::*sel)(float)) { unschedule(selectorKey(sel)); }
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing (headless: the visit walks the tree and calls draw hooks)
    virtual void visit();
    virtual void draw() {}
    GLProgram* getShaderProgram() const { return m_shaderProgram; }
    void setShaderProgram(GLProgram* p);
    GridBase* getGrid() const { return m_grid; }
    void setGrid(GridBase* g);

    // How often this node has been visited (for tests).
    unsigned getVisitCount() const { return m_visitCount; }
    static void setVisitRecorder(VisitRecorder* r);
    static VisitRecorder* getVisitRecorder();

protected:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);
    void markTransformDirty() {}
    static Scheduler& scheduler();
    static ActionManager& actionManager();

    // What a visit reads of every node comes first, in the object's first
    // 64 bytes, so a frame's walk over the tree touches one line per node.
    std::vector<Node*> m_children;
    GridBase* m_grid = nullptr;
    int m_zOrder = 0;
    unsigned m_visitCount = 0;
    bool m_reorderDirty = false;
    bool m_visible = true;
    unsigned m_orderOfArrival = 0;

    Node* m_parent = nullptr;
    int m_tag = -1;
    std::string m_name;
    void* m_userData = nullptr;
    Ref* m_userObject = nullptr;

    Point m_position;
    Point m_anchorPoint;
    Point m_anchorInPoints;
    Size m_contentSize;
    bool m_ignoreAnchor = false;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    float m_skewX = 0, m_skewY = 0;
    float m_vertexZ = 0;

    Color3B m_color, m_displayedColor;
    uint8_t m_opacity = 255, m_displayedOpacity = 255;
    bool m_opacityModifyRGB = false;
    bool m_cascadeOpacity = false, m_cascadeColor = false;

    bool m_running = false;
    GLProgram* m_shaderProgram = nullptr;
    std::vector<std::function<void(Node*)>> m_destroyCallbacks;
};

}  // namespace engine
