/*
 * Builds small node trees and checks draw order, enter and exit order, destruction, transforms,
 * cascading colour and opacity, scene replacement and a layer's touch registration. Probe nodes
 * write into the fixture's log as the tree calls them, so a test arranges a tree, steps a frame or
 * moves a subtree, and compares the log with the expected order. Tests about running nodes begin
 * with runScene(); the transform and opacity tests need no scene. Nodes made by create() belong to
 * the autorelease pool, so a test that needs one past a drain must retain it.
 */
#include <cmath>

#include "EngineFixture.h"
#include "engine/Layer.h"
#include "engine/Node.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
class NodeTest : public EngineTest {
protected:
    // Were this a local of the test body, Probe::onExit would write through a dangling pointer
    // when the scene exits.
    std::vector<std::string> log;  // outlives TearDown, which exits the scene
};

// Reports its callbacks to a log it does not own; with log left null it stays silent.
class Probe : public Node {
public:
    static Probe* create() { return createInit<Probe>(); }
    std::vector<std::string>* log = nullptr;
    std::string name;
    // The base call enters the children first, so a child's line comes before its parent's. onExit
    // logs before its base call, which gives the mirrored order: "enter c", "enter p", "exit p",
    // "exit c".
    void onEnter() override {
        Node::onEnter();
        if (log) log->push_back("enter " + name);
    }
    void onExit() override {
        if (log) log->push_back("exit " + name);
        Node::onExit();
    }
    void draw() override {
        if (log) log->push_back("draw " + name);
    }
};

// The tolerance absorbs float rounding, such as the cosine of 90 degrees not coming out as exactly
// zero.
void expectNear(const Point& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-3) << "x";
    EXPECT_NEAR(p.y, y, 1e-3) << "y";
}
}  // namespace

TEST_F(NodeTest, ChildrenSortByZThenArrivalAtVisit) {
    Scene* scene = runScene();
    struct { const char* name; int z; } kids[] = {{"a", 1}, {"b", -1}, {"c", 0}, {"d", 1}, {"e", -1}};
    for (auto& k : kids) {
        Probe* p = Probe::create();
        p->log = &log;
        p->name = k.name;
        // Children stay in arrival order until a visit sorts them, so index 0 is still "a" when
        // the reorder below picks it.
        scene->addChild(p, k.z);
    }
    // Re-ordering moves a child behind equal-z siblings (new arrival).
    scene->reorderChild(scene->getChildren()[0], 1);  // "a" again at z 1, now after "d"
    // Adding to a running scene has already logged an "enter" line per probe; they would spoil the
    // comparison of draws.
    log.clear();
    step(0.f);
    EXPECT_EQ(log, (std::vector<std::string>{"draw b", "draw e", "draw c", "draw d", "draw a"}));
}

TEST_F(NodeTest, EnterExitAndCleanupFollowTheTree) {
    Scene* scene = runScene();
    Probe* parent = Probe::create();
    parent->log = &log;
    parent->name = "p";
    Probe* child = Probe::create();
    child->log = &log;
    child->name = "c";
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent, 0, 7);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(scene->getChildByTag(7), parent);

    // Gives the child a scheduler entry, so that the two kinds of removal below can be told apart
    // by counting entries.
    child->scheduleUpdate();
    parent->removeFromParentAndCleanup(false);  // kept alive by nothing but the pool
    EXPECT_EQ(log, (std::vector<std::string>{"enter c", "enter p", "exit p", "exit c"}));
    EXPECT_EQ(Director::getInstance()->getScheduler()->updateEntryCount(), 2u);  // action manager + child
    // Holds the parent across the re-adding; the scene has its own hold by the time this one is
    // given back.
    parent->retain();
    scene->addChild(parent);
    parent->release();
    // Cleanup reaches down the subtree: the call is on the parent, yet the entry that disappears
    // is the child's.
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(Director::getInstance()->getScheduler()->updateEntryCount(), 1u);
}

TEST_F(NodeTest, DestroyHooksFireWhenThePoolDrops) {
    std::vector<Node*> gone;
    // The hook is global and captures a local by reference, so it has to be reset before this test
    // returns.
    Node::setGlobalDestroyHook([&](Node* n) { gone.push_back(n); });
    Node* n = Node::create();
    int local = 0;
    n->addDestroyCallback([&](Node*) { ++local; });
    Node* kept = Node::create();
    // The retain raises the count to 2 and the drain takes it back to 1, so this node survives and
    // stays out of the hook's list.
    kept->retain();
    AutoreleasePool::instance().drain();
    Node::setGlobalDestroyHook(nullptr);
    EXPECT_EQ(local, 1);
    ASSERT_EQ(gone.size(), 1u);
    // Compares addresses only; n is already destroyed here and must not be dereferenced.
    EXPECT_EQ(gone[0], n);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST_F(NodeTest, TransformsAndHitTests) {
    struct Case {
        const char* what;
        Point pos, anchor;
        Size size;
        float sx, sy, rot, skewX;
        // When set, pos places the lower-left corner instead of the anchor: (10, 10) stays (10,
        // 10), where the centred anchor would give (-40, -15).
        bool ignoreAnchor;
        // In the scaled row the anchor is (50, 25) in points, so local (100, 50) is (50, 25) away
        // from it, becomes (100, 12.5) after scaling, and lands at (200, 112.5) once pos is added.
        Point local, world;  // local point and where it lands in the parent
        // The axis-aligned box in the parent's space: a 10 by 20 node turned clockwise spans 20 by
        // 10 and lies below its origin.
        Rect box;
    } cases[] = {
        {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, 0, false, {0, 0}, {10, 20}, {10, 20, 100, 50}},
        {"centred", {100, 100}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, 0, false, {0, 0}, {50, 75}, {50, 75, 100, 50}},
        {"scaled", {100, 100}, {0.5f, 0.5f}, {100, 50}, 2, 0.5f, 0, 0, false, {100, 50}, {200, 112.5f}, {0, 87.5f, 200, 25}},
        {"ignore anchor", {10, 10}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, 0, true, {0, 0}, {10, 10}, {10, 10, 100, 50}},
        {"rotated 90 cw", {0, 0}, {0, 0}, {10, 20}, 1, 1, 90, 0, false, {10, 0}, {0, -10}, {0, -10, 20, 10}},
        {"skew x 45", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 45, false, {0, 10}, {10, 10}, {0, 0, 20, 10}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.pos);
        n->setScaleX(c.sx);
        n->setScaleY(c.sy);
        n->setRotation(c.rot);
        n->setSkewX(c.skewX);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        // The node has no parent, so parent space and world space coincide and c.world also serves
        // the inverse check below.
        expectNear(n->nodeToParentTransform().apply(c.local), c.world.x, c.world.y);
        Rect b = n->boundingBox();
        expectNear(b.origin, c.box.origin.x, c.box.origin.y);
        expectNear(Point(b.size.width, b.size.height), c.box.size.width, c.box.size.height);
        // Round trip through the inverse.
        expectNear(n->convertToNodeSpace(c.world), c.local.x, c.local.y);
    }
}

TEST_F(NodeTest, WorldSpaceGoesThroughAncestors) {
    Node* outer = Node::create();
    outer->setPosition(100, 0);
    outer->setScale(2);
    Node* inner = Node::create();
    inner->setPosition(10, 10);
    inner->setContentSize(Size(20, 20));
    inner->setAnchorPoint(Point(0.5f, 0.5f));
    outer->addChild(inner);
    // The inner corner sits at (10, 10) - (10, 10) = (0, 0) in outer, hence (100, 0) in the world.
    // The AR variants measure from the anchor, at (10, 10) in outer, which gives 100 + 2 * 10 =
    // 120 and 20.
    expectNear(inner->convertToWorldSpace(Point(0, 0)), 100, 0);
    expectNear(inner->convertToWorldSpaceAR(Point(0, 0)), 120, 20);
    expectNear(inner->convertToNodeSpaceAR(Point(120, 20)), 0, 0);
    // A world point inside the node's rectangle hits it, one outside does not.
    Rect local(0, 0, 20, 20);
    // Undoing the offset and the scale turns (139, 39) into (19.5, 19.5), just inside, and (141,
    // 20) into (20.5, 10), just outside.
    EXPECT_TRUE(local.containsPoint(inner->convertToNodeSpace(Point(139, 39))));
    EXPECT_FALSE(local.containsPoint(inner->convertToNodeSpace(Point(141, 20))));
}

TEST_F(NodeTest, OpacityCascadesOnlyWhenAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // Switching the cascade on updates the child at once, without a frame: 128 * 128 / 255 is 64
    // after truncation.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setColor(Color3B(255, 0, 128));
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, SceneReplacementAppliesAtNextFrame) {
    Scene* first = runScene();
    Scene* second = Scene::create();
    Node* n = Node::create();
    first->addChild(n);
    // Leaves an entry that must go with the old scene; the one left at the end is the action
    // manager's.
    n->scheduleUpdate();
    Director::getInstance()->replaceScene(second);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), first);
    step(0.1f);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
    // The old scene was cleaned up: its node's update is gone.
    EXPECT_EQ(Director::getInstance()->getScheduler()->updateEntryCount(), 1u);
}

TEST_F(NodeTest, LayerTouchRegistrationFollowsRunning) {
    Scene* scene = runScene();
    Layer* layer = Layer::create();
    // Enabling touch before the layer runs is remembered, and registration follows when the layer
    // enters the scene.
    layer->setTouchEnabled(true);
    auto* td = Director::getInstance()->getTouchDispatcher();
    EXPECT_FALSE(td->isRegistered(layer));
    scene->addChild(layer);
    EXPECT_TRUE(td->isRegistered(layer));
    layer->removeFromParent();
    EXPECT_FALSE(td->isRegistered(layer));
    EXPECT_TRUE(Layer::create()->isIgnoreAnchorPointForPosition());
}
