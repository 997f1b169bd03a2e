/*
 * Runs engine actions on nodes of a running scene with hand-made time steps and checks position,
 * rotation, colour, grid or callbacks at chosen moments. ActionTest::stageNode supplies nodes
 * owned by the scene, and checkSamples takes one action through a list of sample times. Tests call
 * step(0) before the timed steps so that an action has its start values before time runs. After
 * that the elapsed time is the sum of the steps, which is how the expected numbers are worked out.
 */
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/SplineActions.h"
#include "engine/effects/GridActions.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
class ActionTest : public EngineTest {
protected:
    // A node in the running scene, kept alive across frames by its parent.
    Node* stageNode() {
        // Made on first use and shared by the later nodes of the same test. Each test gets a new
        // fixture object, so the pointer starts as null again.
        if (!scene_) scene_ = runScene();
        Node* n = Node::create();
        scene_->addChild(n);
        return n;
    }
    // Null until the first stageNode call, so a test that uses it directly has to call stageNode
    // first.
    Scene* scene_ = nullptr;
};

struct Sample {
    float after;  // seconds elapsed since the first step
    float value;
};

// Runs the action on a node, first step at 0, then steps to each sample time.
void checkSamples(ActionTest* self, Node* n, Action* a, std::function<float(Node*)> read,
                  std::vector<Sample> samples, std::function<void(float)> step) {
    (void)self;
    n->runAction(a);
    step(0);  // the first step takes start values: update(0)
    float now = 0;
    for (auto& s : samples) {
        // Sample times are totals while step takes a difference: samples at 0.5, 1 and 2 give
        // steps of 0.5, 0.5 and 1. The samples must be in ascending order, or a step would be
        // negative.
        step(s.after - now);
        now = s.after;
        EXPECT_NEAR(read(n), s.value, 1e-3) << "at t=" << s.after;
    }
}
}  // namespace

// Some expected values need working out. RotateTo from 350 to 10 turns by +20, so it ends at 370
// and not at 10, and a start of -450 is first cut to -90, which gives -45 half way. FadeIn is at
// 127.5 half way, read as 127; FadeOut after 0.5 of 2 s is 255 * 0.75 = 191.25, read as 191. The
// reversed TintBy adds 100 to a blue of 200 and is held at 255.
TEST_F(ActionTest, IntervalFormulasAtChosenTimes) {
    auto px = [](Node* n) { return n->getPositionX(); };
    auto py = [](Node* n) { return n->getPositionY(); };
    auto rot = [](Node* n) { return n->getRotation(); };
    auto skx = [](Node* n) { return n->getSkewX(); };
    auto scx = [](Node* n) { return n->getScaleX(); };
    auto op = [](Node* n) { return (float)n->getOpacity(); };
    auto red = [](Node* n) { return (float)n->getColor().r; };
    auto blue = [](Node* n) { return (float)n->getColor().b; };
    // BezierConfig lists the end point first, then the two control points, and BezierTo takes them
    // as absolute positions. In its case, seen from the start y of 10, both control points are 100
    // up and the end is level, so half way adds 3 * 0.125 * 100 = 37.5 for each control point.
    struct Case {
        const char* what;
        std::function<void(Node*)> setup;
        // A factory, so the action is created only when its case runs, after setup has prepared
        // the node.
        std::function<Action*()> make;
        std::function<float(Node*)> read;
        // Most values are start + change * time / duration: MoveBy from x 10 by 100 over 2 s is at
        // 10 + 100 * 0.25 = 35 after 0.5 s. Its sample at 3 s checks that the node stays at the
        // end value.
        std::vector<Sample> samples;
    } cases[] = {
        {"MoveBy", [](Node* n) { n->setPosition(10, 0); }, [] { return MoveBy::create(2, Point(100, 50)); }, px,
         {{0.5f, 35}, {1, 60}, {2, 110}, {3, 110}}},
        {"MoveBy reverse", [](Node* n) { n->setPosition(10, 0); },
         [] { return MoveBy::create(2, Point(100, 50))->reverse(); }, py, {{1, -25}, {2, -50}}},
        {"MoveTo", [](Node* n) { n->setPosition(0, 100); }, [] { return MoveTo::create(1, Point(0, 0)); }, py,
         {{0.25f, 75}, {1, 0}}},
        {"RotateTo wraps to the short way", [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(1, 10); }, rot, {{0.5f, 360}, {1, 370}}},
        {"RotateTo start mod 360", [](Node* n) { n->setRotation(-450); },
         [] { return RotateTo::create(1, 0); }, rot, {{0.5f, -45}, {1, 0}}},
        {"RotateBy reverse", [](Node* n) { n->setRotation(30); },
         [] { return RotateBy::create(1, 90)->reverse(); }, rot, {{0.5f, -15}, {1, -60}}},
        {"SkewTo", [](Node* n) { n->setSkewX(-10); }, [] { return SkewTo::create(1, 30, 0); }, skx,
         {{0.5f, 10}, {1, 30}}},
        {"SkewBy reverse", [](Node* n) { n->setSkewX(5); }, [] { return SkewBy::create(1, 20, 4)->reverse(); },
         skx, {{1, -15}}},
        {"ScaleTo", [](Node* n) { n->setScale(2); }, [] { return ScaleTo::create(1, 1); }, scx,
         {{0.5f, 1.5f}, {1, 1}}},
        {"ScaleBy multiplies", [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(1, 3); }, scx,
         {{0.5f, 4}, {1, 6}}},
        {"ScaleBy reverse divides", [](Node* n) { n->setScale(2); },
         [] { return ScaleBy::create(1, 4)->reverse(); }, scx, {{1, 0.5f}}},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1); }, op,
         {{0.5f, 127}, {1, 255}}},
        {"FadeOut", [](Node*) {}, [] { return FadeOut::create(2); }, op, {{0.5f, 191}, {2, 0}}},
        {"FadeTo lerps from the start", [](Node* n) { n->setOpacity(200); }, [] { return FadeTo::create(1, 100); },
         op, {{0.5f, 150}, {1, 100}}},
        {"TintTo", [](Node* n) { n->setColor(Color3B(0, 0, 0)); }, [] { return TintTo::create(1, 200, 0, 100); },
         red, {{0.5f, 100}, {1, 200}}},
        {"TintBy signed", [](Node* n) { n->setColor(Color3B(0, 0, 200)); },
         [] { return TintBy::create(1, 0, 0, -100); }, blue, {{0.5f, 150}, {1, 100}}},
        {"TintBy reverse", [](Node* n) { n->setColor(Color3B(0, 0, 200)); },
         [] { return TintBy::create(1, 0, 0, -100)->reverse(); }, blue, {{1, 255}}},
        {"BezierBy", [](Node* n) { n->setPosition(10, 10); },
         [] { return BezierBy::create(1, BezierConfig{{100, 0}, {0, 100}, {100, 100}}); }, px,
         // x(t) = 10 + 3t^2(1-t)*100 + t^3*100
         {{0.5f, 10 + 37.5f + 12.5f}, {1, 110}}},
        {"BezierTo", [](Node* n) { n->setPosition(10, 10); },
         [] { return BezierTo::create(1, BezierConfig{{110, 10}, {10, 110}, {110, 110}}); }, py,
         {{0.5f, 10 + 37.5f + 37.5f}, {1, 10}}},
        {"Delay changes nothing", [](Node* n) { n->setPosition(3, 3); }, [] { return DelayTime::create(1); }, px,
         {{0.5f, 3}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = stageNode();
        c.setup(n);
        checkSamples(this, n, c.make(), c.read, c.samples, [this](float dt) { step(dt); });
        n->removeFromParent();
    }
}

TEST_F(ActionTest, FinishedActionsAreRemovedAndTagsFindTheFirst) {
    Node* n = stageNode();
    Action* a = MoveBy::create(1, Point(1, 0));
    a->setTag(5);
    Action* b = MoveBy::create(1, Point(0, 1));
    b->setTag(5);
    n->runAction(a);
    n->runAction(b);
    EXPECT_EQ(n->getActionByTag(5), a);
    // Stops just the first match: a goes, while b with the same tag stays, runs to its end and
    // moves y to 1.
    n->stopActionByTag(5);
    EXPECT_EQ(n->getActionByTag(5), b);
    step(0);
    step(1);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(n->getPositionY(), 1);
}

TEST_F(ActionTest, SequenceFinishesEachPartBeforeTheNext) {
    Node* n = stageNode();
    std::vector<std::string> log;
    auto* seq = Sequence::create({MoveBy::create(1, Point(10, 0)), CallFunc::create([&] { log.push_back("cb"); }),
                                  MoveBy::create(3, Point(0, 30))});
    // 1 + 0 + 3: the callback takes no time.
    ASSERT_NEAR(seq->getDuration(), 4, 1e-6);
    n->runAction(seq);
    step(0);
    step(0.5f);
    EXPECT_NEAR(n->getPositionX(), 5, 1e-4);
    EXPECT_TRUE(log.empty());
    step(1.0f);  // a big step skips past the end of the first move: it still lands at 10
    EXPECT_NEAR(n->getPositionX(), 10, 1e-4);
    EXPECT_EQ(log.size(), 1u);
    // The total is now 1.5 s, so the second move has had 0.5 of its 3 s, a sixth of 30.
    EXPECT_NEAR(n->getPositionY(), 5, 1e-3);
    step(2.5f);
    EXPECT_NEAR(n->getPositionY(), 30, 1e-4);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(log.size(), 1u);

    // One element and zero length both work.
    int calls = 0;
    // Both sequences run in the same step(0), one callback from the first and two from the second.
    // With no length at all they must still run every part once.
    n->runAction(Sequence::create({CallFunc::create([&] { ++calls; })}));
    n->runAction(Sequence::create({CallFunc::create([&] { ++calls; }), CallFunc::create([&] { ++calls; })}));
    step(0);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Sequence::create({}), nullptr);
}

TEST_F(ActionTest, RepeatCountsAndForeverCarriesOvershoot) {
    Node* n = stageNode();
    int runs = 0;
    n->runAction(Repeat::create(Sequence::create({MoveBy::create(1, Point(10, 0)), CallFunc::create([&] { ++runs; })}), 3));
    step(0);
    // One whole run and half of the next: x is 10 + 5 and the callback has run once.
    step(1.5f);
    EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
    EXPECT_EQ(runs, 1);
    // This single step crosses the ends of the second and third runs, so both callbacks are due in
    // it. The total of 3.5 s is past the 3 s of the repeat, and the surplus must not move the node
    // beyond 30.
    step(2);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    for (int times : {0, -5}) {  // must end, without moving
        Node* m = stageNode();
        m->runAction(Repeat::create(MoveBy::create(1, Point(10, 0)), times));
        step(0);
        step(0.1f);
        EXPECT_EQ(m->numberOfRunningActions(), 0u);
        EXPECT_EQ(m->getPositionX(), 0);
    }

    Node* f = stageNode();
    f->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    step(0);
    step(1.25f);  // a quarter of the second turn
    EXPECT_NEAR(f->getRotation(), 90 + 22.5f, 1e-3);
    // A hundred more turns in one step still leave the action running, as it has no end of its
    // own.
    step(100);
    EXPECT_EQ(f->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatRunsItsCountAtFramesThatMissTheBoundaries) {
    // (run length, count) stepped at 1/30 s and at a step that divides none of
    // them: the last run is never started once more, even when a frame lands
    // just past the summed boundaries by float rounding.
    struct Row {
        // Length of one run. The row with 0 has no total time, yet its 4 runs must all happen.
        float seconds;
        int count;
    };
    const Row rows[] = {{0.1f, 3}, {0.2f, 3}, {0.1f, 6}, {0.2f, 6}, {0.3f, 7}, {0.333f, 7}, {0.0f, 4}};
    for (float dt : {1.0f / 30, 0.043f}) {
        std::vector<Node*> nodes;
        std::vector<int> runs(std::size(rows), 0);
        for (size_t i = 0; i < std::size(rows); ++i) {
            nodes.push_back(stageNode());
            // Each callback holds a pointer into runs, so the vector is sized before the loop and
            // must not grow while the actions run.
            int* count = &runs[i];
            nodes.back()->runAction(Repeat::create(
                Sequence::create({MoveBy::create(rows[i].seconds, Point(10, 0)), CallFunc::create([count] { ++*count; })}),
                rows[i].count));
        }
        step(0);
        // The longest row lasts 0.333 * 7 = 2.331 s, so by 2.5 s every action has had time to end.
        for (float elapsed = 0; elapsed < 2.5f; elapsed += dt) step(dt);
        for (size_t i = 0; i < std::size(rows); ++i) {
            EXPECT_NEAR(nodes[i]->getPositionX(), 10.0f * rows[i].count, 1e-3) << i << " at " << dt;
            EXPECT_EQ(runs[i], rows[i].count) << i << " at " << dt;
            EXPECT_EQ(nodes[i]->numberOfRunningActions(), 0u) << i << " at " << dt;
        }
    }

    // A long repeat of short runs keeps time: half way through, half the runs
    // are done (boundaries summed run by run drift behind by tens of runs).
    Node* n = stageNode();
    int runs = 0;
    n->runAction(Repeat::create(
        Sequence::create({MoveBy::create(0.001f, Point(1, 0)), CallFunc::create([&] { ++runs; })}), 100000));
    step(0);
    // 100000 runs of 0.001 s last 100 s, so these 50 s are half of them. Each step has to complete
    // about 1000 runs, each moving x by 1.
    for (int s = 0; s < 50; ++s) step(1);
    EXPECT_NEAR(runs, 50000, 1);
    EXPECT_NEAR(n->getPositionX(), 50000, 1.001f);
}

TEST_F(ActionTest, SplinePointsFollowTheCardinalFormula) {
    // Three points make two segments of half the time each, so 0.75 is half way through the
    // second. The fourth point it needs would be past the end of the array, so the last point
    // stands in for it.
    PointArray pts({{0, 0}, {100, 0}, {100, 100}});
    // t = 0.75: deltaT 0.5 -> p 1, lt 0.5; points 0, 1, 2, 2.
    Point expect = cardinalSplineAt(pts.getControlPointAtIndex(0), pts.getControlPointAtIndex(1),
                                    pts.getControlPointAtIndex(2), pts.getControlPointAtIndex(2), 0.5f, 0.5f);
    // The weights are worked out here to check cardinalSplineAt independently; s is (1 - tension)
    // / 2 for a tension of 0.5. They come to -0.03125, 0.53125, 0.53125 and -0.03125, which add up
    // to 1, so the expected point is (103.125, 50).
    float t = 0.5f, s = 0.25f;
    float b1 = s * (-t * t * t + 2 * t * t - t), b2 = s * (-t * t * t + t * t) + 2 * t * t * t - 3 * t * t + 1;
    float b3 = s * (t * t * t - 2 * t * t + t) - 2 * t * t * t + 3 * t * t, b4 = s * (t * t * t - t * t);
    EXPECT_NEAR(expect.x, 0 * b1 + 100 * b2 + 100 * b3 + 100 * b4, 1e-4);
    EXPECT_NEAR(expect.y, 0 * b1 + 0 * b2 + 100 * b3 + 100 * b4, 1e-4);

    Node* n = stageNode();
    n->setPosition(5, 5);
    n->runAction(CatmullRomBy::create(2, pts));
    step(0);
    // 1.5 of 2 s is the t of 0.75 used above. The curve is relative, so the start (5, 5) is added
    // to its points.
    step(1.5f);
    EXPECT_NEAR(n->getPositionX(), 5 + expect.x, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 5 + expect.y, 1e-3);
    step(0.5f);
    EXPECT_NEAR(n->getPositionX(), 105, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 105, 1e-3);

    // The By reversal walks back to the start.
    Node* r = stageNode();
    r->setPosition(105, 105);
    r->runAction(CatmullRomBy::create(2, pts)->reverse());
    step(0);
    step(1);
    EXPECT_NEAR(r->getPositionX(), 105, 1e-3);  // the middle point (100, 0) relative to the start
    EXPECT_NEAR(r->getPositionY(), 5, 1e-3);
    step(1);
    EXPECT_NEAR(r->getPositionX(), 5, 1e-3);
    EXPECT_NEAR(r->getPositionY(), 5, 1e-3);

    EXPECT_EQ(CardinalSplineTo::create(1, PointArray(), 0), nullptr);
    EXPECT_TRUE(logged("Invalid configuration. It must at least have one control point"));
}

TEST_F(ActionTest, ActionsSurviveTheirTargetGoingAway) {
    Node* n = stageNode();
    // The callback takes the node from its parent while the sequence is still being stepped, with
    // a move left to run. After that step n points to a deleted node, which is why the last check
    // asks the action manager instead.
    n->runAction(Sequence::create({CallFunc::create([n] { n->removeFromParent(); }), MoveBy::create(1, Point(1, 1))}));
    step(0);  // the node is released and deleted during its own action's step
    step(1);
    EXPECT_EQ(Director::getInstance()->getActionManager()->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, Shaky3DMakesAGridAndCanFailToMakeOne) {
    Node* n = stageNode();
    n->setContentSize(Size(100, 100));
    // A fixed seed gives the same random offsets in each run; the checks below only need them to
    // stay within the range of 4.
    Shaky3D::setSeed(7);
    n->runAction(Shaky3D::create(1, GridSize(2, 2), 4, false));
    step(0);
    auto* g = dynamic_cast<Grid3D*>(n->getGrid());
    ASSERT_NE(g, nullptr);
    // A grid of 2 by 2 cells has 3 by 3 corners.
    EXPECT_EQ(g->vertexCount(), 9u);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) {
            Vertex3F v = g->getVertex(GridSize(i, j)), o = g->getOriginalVertex(GridSize(i, j));
            EXPECT_LE(std::fabs(v.x - o.x), 4);
            EXPECT_LE(std::fabs(v.y - o.y), 4);
            EXPECT_EQ(v.z, 0);
        }
    Node* m = stageNode();
    // Makes the next grid creation fail. The action must then be stepped to its end with no grid
    // to write to.
    Grid3D::failNextCreate(true);
    m->runAction(Shaky3D::create(1, GridSize(2, 2), 4, false));
    step(0);
    step(1);
    EXPECT_EQ(m->getGrid(), nullptr);
}

TEST_F(ActionTest, PausedNodesHoldActionsAddedLater) {
    Node* n = stageNode();
    // The pause comes before runAction, to check that an action added to a paused node waits as
    // well.
    n->pauseSchedulerAndActions();
    n->runAction(MoveBy::create(1, Point(10, 0)));
    step(0);
    step(0.5f);
    EXPECT_EQ(n->getPositionX(), 0);
    n->resumeSchedulerAndActions();
    // The 0.5 s that passed during the pause must not count: the move starts only now, and the
    // next half second takes x to 5.
    step(0);
    step(0.5f);
    EXPECT_NEAR(n->getPositionX(), 5, 1e-4);
    // Off stage and back: the action waits, then goes on.
    n->retain();
    // False leaves the node's actions in place, so they can go on when it returns.
    n->removeFromParentAndCleanup(false);
    step(0.25f);
    EXPECT_NEAR(n->getPositionX(), 5, 1e-4);
    scene_->addChild(n);
    n->release();
    // 0.5 s before and 0.25 s after make 7.5; the 0.25 s spent off stage is not counted.
    step(0.25f);
    EXPECT_NEAR(n->getPositionX(), 7.5f, 1e-4);
}
