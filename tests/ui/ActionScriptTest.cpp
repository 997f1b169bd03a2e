/*
 * Checks node movement by running actions under hand-driven frame steps, so results depend on the
 * step lengths and not on real time. The first tests build action objects directly and compare the
 * node with computed points. The later ones hand lists of integer step records to setUINodeAction,
 * which finds the node by name and turns the list into a running action. Curve steps do not carry
 * their points: the list is stored first and the record holds its index. A battle task group can
 * also start a script, and then its times and initial speeds are scaled by the playback rate.
 * After starting an action, the tests that check motion give a zero-length step before the timed
 * ones.
 */
#include "UITestSupport.h"

#include <cmath>
#include <functional>
#include <random>

#include "engine/actions/ActionManager.h"
#include "engine/actions/CompositeActions.h"
#include "engine/effects/Grid.h"
#include "script/task/FDelayTask.h"
#include "ui/actions/JXAccelerationActions.h"
#include "ui/actions/JXViewActions.h"
#include "ui/views/JXScrollView.h"
#include "ui/widgets/JXGraySprite.h"
#include "ui/widgets/JXProgressBar.h"

using namespace uitest;
using engine::Point;

namespace {

// Builds one script record. Times are in milliseconds, and a target type of 1 means an absolute
// target where 0 means an offset from the current state. Lengths and speeds are in thousandths of
// a point, so 10000 moves by 10 points, while angles are whole degrees and scales are percentages.
UIActionQuiraData act(int type, int time, int to, int p1 = 0, int p2 = 0, int p3 = 0, int reverse = 0)
{
    UIActionQuiraData d;
    d.type = type;
    d.time = time;
    d.targetType = to;
    d.p1 = p1;
    d.p2 = p2;
    d.p3 = p3;
    d.reverse = reverse;
    return d;
}

class ActionScripts : public UITest {
protected:
    // Scripts address nodes by name, so the node is made through the manager under "root" and
    // looked up again. Two nodes used in one test need different names.
    engine::Node* node(const char* name = "n")
    {
        ui->createGround(name, "root");
        return ui->getNode(name);
    }
    // Runs an action on a fresh node at the origin and reports the node
    // after the given share of the duration (1 s long).
    engine::Node* runFor(engine::Action* a, float share)
    {
        // A new node for each run keeps the position left by one action out of the next check,
        // which matters for the relative actions.
        engine::Node* n = engine::Node::create();
        root->addChild(n);
        n->runAction(a);
        // Without this zero step the share below would be spent on starting the action, and the
        // checks at half time would see the wrong moment.
        step(0);     // the first step takes the start values
        step(share); // duration 1 s
        return n;
    }
    // Stores a point list and returns the index that a curve step carries in its first parameter.
    // A step that takes the list empties it, so each index serves one step.
    int parked(std::vector<Point2D> pts) { return ui->createPoint2DIndex(pts); }
};

// (control 1, control 2, end)
engine::BezierConfig curve(Point c1, Point c2, Point end)
{
    engine::BezierConfig c;
    c.controlPoint_1 = c1;
    c.controlPoint_2 = c2;
    c.endPosition = end;
    return c;
}

// Rounds to three decimals before a comparison. EXPECT_FLOAT_EQ allows only a few units in the
// last place, so a residue such as 0.000001 would otherwise differ from an expected 0.
float near(float v)
{
    return std::round(v * 1000) / 1000;
}

} // namespace

// ---- custom actions: (action, t) -> position

TEST_F(ActionScripts, CustomActionsFollowTheirCurves)
{
    engine::PointArray two({Point(0, 0), Point(100, 0)});
    engine::PointArray bent({Point(0, 0), Point(10, 0), Point(10, 10)});
    // One row per action: a factory, the share of the one-second duration to run, and the expected
    // position. The factory is called inside the loop, so an action is created just before its own
    // node runs it, while the captured point arrays are still alive.
    struct Case {
        const char* what;
        std::function<engine::Action*()> make;
        float t;
        Point at;
    };
    // The straight moves follow s = u*t + (d - u)*t*t, with u the initial speed and d the
    // distance. At t = 0.5 and d = 100, u = 100 gives 50, u = 0 gives 25, and u = 150 gives 75 -
    // 12.5 = 62.5. The curves ease their time in the same way with d = 1, so u = 1 is linear. A
    // spline over two points spends half its time per segment and therefore reaches the second
    // point at t = 1/2.
    const Case cases[] = {
        {"u = d is linear", [] { return JXCCAccelerationTo::create(1, Point(100, 0), 100); }, 0.5f, Point(50, 0)},
        {"u = 0 covers a quarter at half time", [] { return JXCCAccelerationBy::create(1, Point(100, 0), 0); }, 0.5f,
         Point(25, 0)},
        {"u > 1 starts fast", [] { return JXCCAccelerationBy::create(1, Point(0, 100), 150); }, 0.5f, Point(0, 62.5f)},
        {"a zero-length move ends at its end", [] { return JXCCAccelerationBy::create(1, Point(0, 0), 3); }, 0.5f,
         Point(0, 0)},
        {"Bezier by", [] { return JXPVBezierBy::create(1, curve(Point(40, 0), Point(0, 40), Point(40, 40))); }, 1.0f,
         Point(40, 40)},
        {"accelerated Bezier at rest starts slow",
         [] { return JXCCAccelerationBezierBy::create(1, curve(Point(80, 0), Point(0, 0), Point(0, 0)), 0); }, 0.5f,
         Point(0, 0) /* filled below */},
        {"accelerated spline over 2 points, u = 1, t = 1/2",
         [&] { return JXCCAccelerationCardinalSplineTo::create(1, two, 0.5f, 1); }, 0.5f, Point(100, 0)},
        {"accelerated spline at its end", [&] { return JXCCAccelerationCardinalSplineBy::create(1, bent, 0, 1); },
         1.0f, Point(10, 10)},
        {"reversed By spline returns to the start",
         [&] { return JXCCAccelerationCardinalSplineBy::create(1, bent, 0, 1)->reverse(); }, 1.0f, Point(-10, -10)},
        {"reversed To spline ends at the first point",
         [&] { return JXCCAccelerationCatmullRomTo::create(1, bent, 1)->reverse(); }, 1.0f, Point(0, 0)},
        {"Catmull-Rom by, eased from rest", [&] { return JXCCAccelerationCatmullRomBy::create(1, two, 0); }, 1.0f,
         Point(100, 0)},
    };
    for (const Case& c : cases) {
        engine::Node* n = runFor(c.make(), c.t);
        Point want = c.at;
        // The row is recognised by the start of its text, so renaming it would leave the
        // placeholder (0, 0) as the expected point. The value computed here is 33.75.
        if (std::string(c.what).rfind("accelerated Bezier", 0) == 0) {
            // t' = 0.25: B(0, 80, 0, 0, 0.25) = 3 * 0.25 * 0.5625 * 80
            want = Point(3 * 0.25f * 0.5625f * 80, 0);
        }
        EXPECT_FLOAT_EQ(near(n->getPosition().x), near(want.x)) << c.what;
        EXPECT_FLOAT_EQ(near(n->getPosition().y), near(want.y)) << c.what;
        EXPECT_FALSE(std::isnan(n->getPosition().x)) << c.what;
    }
}

TEST_F(ActionScripts, SplineSegmentsAreOneNthOfTheEasedTime)
{
    // Three points, deltaT = 1/3: at t' = 2/3 the path is at the last point
    // and then bends away from it and back.
    engine::PointArray pts({Point(0, 0), Point(30, 0), Point(60, 0)});
    engine::Node* n = runFor(JXCCAccelerationCardinalSplineTo::create(1, pts, 0, 1), 2.0f / 3);
    EXPECT_NEAR(n->getPosition().x, 60, 1e-3);
    // An empty point list gives null and a log line instead of an action, so a caller must test
    // the result before running it.
    EXPECT_EQ(JXCCAccelerationCardinalSplineTo::create(1, engine::PointArray(), 0, 1), nullptr);
    EXPECT_TRUE(engineLogged("Invalid configuration. It must at least have one control point"));
}

// The end point is absolute while each run starts where the last one stopped. The first run covers
// (45, -5) from (5, 5); if that offset were reused, the second run would end at (95, -5) instead
// of (50, 0).
TEST_F(ActionScripts, ABezierToInARepeatLandsOnTheSameEndEachTime)
{
    engine::Node* n = engine::Node::create();
    root->addChild(n);
    n->setPosition(5, 5);
    n->runAction(engine::Repeat::create(JXPVBezierTo::create(1, curve(Point(50, 50), Point(0, 50), Point(50, 0))), 3));
    step(0);
    for (int i = 1; i <= 3; ++i) {
        step(1.0f);
        EXPECT_NEAR(n->getPosition().x, 50, 1e-3) << i;
        EXPECT_NEAR(n->getPosition().y, 0, 1e-3) << i;
    }
}

TEST_F(ActionScripts, ContainerMoveAndProgressValueAndShake)
{
    // A container no wider than the view: nothing moves, in either direction.
    engine::Node* narrow = engine::Node::create();
    narrow->setContentSize(engine::Size(100, 300));
    JXScrollView* v = JXScrollView::create(engine::Size(100, 100), narrow);
    root->addChild(v);
    v->runAction(JXPVScrollViewContainerMove::create(1, 1, -50));
    step(0);
    step(1);
    EXPECT_EQ(narrow->getPosition(), Point(0, 0));

    engine::Node* wide = engine::Node::create();
    wide->setContentSize(engine::Size(300, 100));
    JXScrollView* w = JXScrollView::create(engine::Size(100, 100), wide);
    root->addChild(w);
    // The lowest offset is view width less container width, 100 - 300 = -200. Half of -500 is
    // -250, already past it, so the container is at -200 by half time. Limiting only the target
    // would show -100 there.
    w->runAction(JXPVScrollViewContainerMove::create(1, 0, -500)); // held at the minimum offset
    step(0);
    step(0.5f);
    EXPECT_EQ(wide->getPosition(), Point(-200, 0));

    ui->createProgressbar("bar", "root", "ui/btn.png", "ui/btn.png");
    ui->createUINodeSprite("sprite", "root", "icon");
    JXProgressBar* bar = dynamic_cast<JXProgressBar*>(ui->getNode("bar"));
    ASSERT_NE(bar, nullptr);
    bar->runAction(JXPVProgressbarValueChangeAction::create(1, 20, 80, -1));
    // The same action on a plain sprite, which has no value to change, must run through without
    // harm.
    ui->getNode("sprite")->runAction(JXPVProgressbarValueChangeAction::create(1, 20, 80, -1));
    step(0);
    // The action takes percentages while the bar reports a fraction, so 20 to 80 reads as 0.2 to
    // 0.8.
    EXPECT_FLOAT_EQ(bar->getValue(), 0.2f);
    step(1);
    EXPECT_FLOAT_EQ(bar->getValue(), 0.8f);
    bar->runAction(JXPVProgressbarValueChangeAction::create(1, 0, 50, 7)); // reported to the city as well
    step(0);
    step(1);
    EXPECT_FLOAT_EQ(bar->getValue(), 0.5f);

    engine::Node* s = ui->getNode("sprite");
    s->runAction(JXPVShaky3D::create(0.5f, engine::GridSize(2, 2), 3, false));
    step(0);
    EXPECT_NE(s->getGrid(), nullptr);
    step(1);
    EXPECT_EQ(s->getGrid(), nullptr) << "the shake takes its grid away when it stops";
    // A grid with no columns is refused with null, as there would be nothing to shake.
    EXPECT_EQ(JXPVShaky3D::create(1, engine::GridSize(0, 4), 3, false), nullptr);
}

// ---- action scripts

TEST_F(ActionScripts, ARepeatWrapsTheStepsBeforeItAndEndsTheList)
{
    engine::Node* n = node();
    // A repeat with no step before it has nothing to wrap, so no action may be started at all.
    ui->setUINodeAction("n", {act(UI_ACTION_REPEAT, 0, 0, 3)}, 0);
    EXPECT_EQ(engine::Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(n), 0u);

    ui->setUINodeAction("n",
                        {act(UI_ACTION_MOVE, 1000, 0, 10000, 0), act(UI_ACTION_REPEAT, 0, 0, 3),
                         act(UI_ACTION_ROTATE, 1000, 1, 90)},
                        0);
    step(0);
    // Three runs of one second need three steps. The fourth would reveal an extra run as x = 40,
    // or the rotation listed after the repeat as a turned node.
    for (int i = 0; i < 4; ++i)
        step(1.0f);
    EXPECT_NEAR(n->getPosition().x, 30, 1e-3);
    EXPECT_EQ(n->getRotation(), 0);
}

TEST_F(ActionScripts, ARepeatedScriptRunsExactlyItsCount)
{
    // [move by (or to) px in ms, repeat count], stepped to its end at a frame
    // step of 1/30 s and at one that divides none of the durations: a frame
    // landing just past a run's end by float rounding must not start one more.
    struct Row {
        // For the offset rows endX is the distance times the runs that really happen, so 10 points
        // three times is 30. The row with the huge count moves one point per run, which makes its
        // final x the number of runs itself.
        int ms, count, to, px;
        float endX;
    };
    const Row rows[] = {
        {100, 3, 0, 10, 30},
        {200, 3, 0, 10, 30},
        {100, 6, 0, 10, 60},
        {200, 6, 0, 10, 60},
        {300, 7, 0, 10, 70},
        {333, 7, 0, 10, 70},
        {1000, 2, 0, -25, -50},
        {0, 3, 0, 10, 30},       // no length: every run in the first frame
        {0, 2000000000, 0, 1, UI_ACTION_MAX_INSTANT_RUNS}, // a hostile count is bounded
        {100, 0, 0, 10, 10},     // a count below 1 runs once
        {100, -4, 0, 10, 10},
        {0, 0, 0, 10, 10},
        {100, 3, 1, 20, 20},     // absolute: every run ends on the same point
        {333, 7, 1, -15, -15},
    };
    for (float dt : {1.0f / 30, 0.043f}) {
        std::vector<engine::Node*> nodes;
        for (const Row& r : rows) {
            // The index starts again at 0 for the second frame step, so the step is part of the
            // name to keep the two passes on separate nodes.
            std::string name = "r" + std::to_string(nodes.size()) + "@" + std::to_string(dt);
            nodes.push_back(node(name.c_str()));
            ui->setUINodeAction(name.c_str(), {act(UI_ACTION_MOVE, r.ms, r.to, r.px * 1000, 0), act(UI_ACTION_REPEAT, 0, 0, r.count)},
                                0);
        }
        step(0);
        // The longest row lasts 7 * 333 ms = 2.331 s, so 2.6 s lets every row finish with some
        // frames to spare. A new row that lasts longer needs a higher limit.
        for (float elapsed = 0; elapsed < 2.6f; elapsed += dt)
            step(dt);
        for (size_t i = 0; i < nodes.size(); ++i) {
            const Row& r = rows[i];
            EXPECT_NEAR(nodes[i]->getPosition().x, r.endX, 1e-3)
                << "(" << r.ms << " ms, " << r.count << (r.to ? ", to " : ", by ") << r.px << ") at " << dt;
            // The position alone could look right while an action is still alive, for example in
            // the absolute rows, so the node must also have nothing left running.
            EXPECT_EQ(nodes[i]->numberOfRunningActions(), 0u) << i << " at " << dt;
        }
    }
}

TEST_F(ActionScripts, CurveStepsTakeTheirPointLists)
{
    engine::Node* n = node();
    // A Bezier step needs three points: two controls and the end. With only two it is skipped, but
    // its stored list must still be released.
    int two = parked({{0, 0}, {10, 10}});
    ui->setUINodeAction("n", {act(UI_ACTION_BEZIER, 1000, 0, two)}, 0);
    EXPECT_TRUE(ui->getPoint2DByIndex(two).empty()) << "the list is taken even though the step is skipped";
    EXPECT_EQ(engine::Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(n), 0u);

    int three = parked({{0, 40}, {40, 40}, {40, 0}});
    int none = parked({});
    // Only the middle step can act here, as the spline has no points and the node is no scroll
    // view. The skipped spline must also take no time, or the Bezier would not have reached (40,
    // 0) after one second.
    ui->setUINodeAction("n",
                        {act(UI_ACTION_CARDINAL_SPLINE, 1000, 0, none), act(UI_ACTION_BEZIER, 1000, 1, three),
                         act(UI_ACTION_SCROLL_CONTAINER_MOVE, 1000, 0, 0, 5000)},
                        0);
    step(0);
    step(1.0f);
    EXPECT_NEAR(n->getPosition().x, 40, 1e-3) ;
    EXPECT_NEAR(n->getPosition().y, 0, 1e-3);
}

TEST_F(ActionScripts, StepKindsDoWhatTheirTableSays)
{
    struct Case {
        UIActionQuiraData d;
        std::function<bool(engine::Node*)> check;
    };
    // Reversing negates an offset, while a reversed scale is inverted: 200 and 400 percent become
    // 0.5 and 0.25. Opacity and absolute tint keep the low byte, so 0x180 becomes 0x80 and 0x110
    // becomes 0x10. The reversed tint of -55 would raise red from 255 to 310, and it has to stay
    // at 255 and not wrap to 54. Type 99 is unknown and leaves the node where it was.
    const Case cases[] = {
        {act(UI_ACTION_MOVE, 1000, 1, 20000, 30000), [](engine::Node* n) { return n->getPosition() == Point(20, 30); }},
        {act(UI_ACTION_MOVE, 1000, 0, 20000, 30000, 0, 1),
         [](engine::Node* n) { return n->getPosition() == Point(-20, -30); }},
        {act(UI_ACTION_ROTATE, 1000, 0, 45, 0, 0, 1), [](engine::Node* n) { return n->getRotation() == -45; }},
        {act(UI_ACTION_SKEW, 1000, 1, 10, 20), [](engine::Node* n) { return n->getSkewX() == 10 && n->getSkewY() == 20; }},
        {act(UI_ACTION_SCALE, 1000, 0, 200, 400, 0, 1),
         [](engine::Node* n) { return n->getScaleX() == 0.5f && n->getScaleY() == 0.25f; }},
        {act(UI_ACTION_FADE_TO, 1000, 0, 0x180), [](engine::Node* n) { return n->getOpacity() == 0x80; }},
        {act(UI_ACTION_TINT, 1000, 1, 0x110, 20, 30),
         [](engine::Node* n) { return n->getColor() == engine::Color3B(0x10, 20, 30); }},
        {act(UI_ACTION_TINT, 1000, 0, -55, 0, 0, 1),
         [](engine::Node* n) { return n->getColor() == engine::Color3B(255, 255, 255); }},
        {act(UI_ACTION_ACCELERATION, 1000, 0, 100000, 0, 0), [](engine::Node* n) { return n->getPosition() == Point(100, 0); }},
        {act(UI_ACTION_SHAKY, 1000, 0, 2000, 3000, 3000), [](engine::Node* n) { return n->getGrid() == nullptr; }},
        {act(99, 1000, 0, 5000), [](engine::Node* n) { return n->getPosition() == Point(); }},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string name = "s" + std::to_string(i++);
        ui->createUINodeSprite(name.c_str(), "root", "icon");
        engine::Node* n = ui->getNode(name.c_str());
        ui->setUINodeAction(name.c_str(), {c.d}, 0);
        step(0);
        step(1.0f);
        // A frame beyond the one-second end lets actions that clean up when they stop, such as the
        // shake with its grid, do so before the check.
        step(0.1f);
        EXPECT_TRUE(c.check(n)) << "kind " << c.d.type << " case " << i - 1;
    }
}

namespace {
// A task of the battle-effect group that runs one action script.
class ActionTask : public FDelayTask {
public:
    ActionTask(std::vector<UIActionQuiraData> list, std::string node = "n")
        : FDelayTask(0, nullptr), m_list(std::move(list)), m_node(std::move(node))
    {
    }
    // Starts the script when the group starts the task, so that the battle's playback rate applies
    // to it. The task is finished at once and does not wait for the action, which runs on under
    // the action manager.
    void InitDelayTask(float) override
    {
        UIManager::getInstance()->setUINodeAction(m_node.c_str(), m_list, 0);
        SetTaskStatus(FINISHED);
    }

private:
    std::vector<UIActionQuiraData> m_list;
    std::string m_node;
};
} // namespace

TEST_F(ActionScripts, BattlePlaybackScalesTimesAndInitialSpeeds)
{
    engine::Node* n = node();
    DelayTaskGroupManage* g = DelayTaskGroupManage::getInstance();
    g->setCurCompetitionAccelerate(200); // factor 0.5
    g->createNewDelayTaskGroup("battle", DelayTaskGroupManage::HANDLE_COMPETITION_EFFECT);
    g->queueTask(new ActionTask({act(UI_ACTION_MOVE, 333, 1, 10000, 0),
                                 act(UI_ACTION_ACCELERATION, 1000, 0, 0, 100000, 50000)}));
    g->endDelayTaskGroup();
    // The script does not exist until this update runs the task, so the lookup below must come
    // after it.
    g->update(1.0f);
    // The script was set with tag 0, and its action is found under tag -1.
    engine::Action* seq = engine::Director::getInstance()->getActionManager()->getActionByTag(-1, n);
    ASSERT_NE(seq, nullptr);
    // Times are scaled as whole milliseconds: 333 * 0.5 = 166.5 is cut to 166, and 1000 becomes
    // 500.
    EXPECT_FLOAT_EQ(static_cast<engine::FiniteTimeAction*>(seq)->getDuration(), 0.166f + 0.5f);
    step(0);
    step(0.166f);
    step(0.25f); // half of the 0.5 s acceleration: u doubled to 100 points over d = 100 is linear
    EXPECT_NEAR(n->getPosition().y, 50, 0.01);
}

TEST_F(ActionScripts, BattlePlaybackHoldsAHostileTimeInRange)
{
    // At 1 % playback the factor is 100: the longest and shortest times scaled
    // by it are held at the ends of the 32-bit range, not wrapped.
    engine::Node* n = node();
    engine::Node* m = node("m");
    DelayTaskGroupManage* g = DelayTaskGroupManage::getInstance();
    g->setCurCompetitionAccelerate(1);
    g->createNewDelayTaskGroup("battle", DelayTaskGroupManage::HANDLE_COMPETITION_EFFECT);
    // Each script gets its own node, since both actions carry tag -1 and could not be told apart
    // on one node.
    g->queueTask(new ActionTask({act(UI_ACTION_DELAY, INT32_MAX, 0)}));
    g->queueTask(new ActionTask({act(UI_ACTION_DELAY, INT32_MIN, 0)}, "m"));
    g->endDelayTaskGroup();
    g->update(1.0f);
    engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
    auto* longest = static_cast<engine::FiniteTimeAction*>(actions->getActionByTag(-1, n));
    auto* shortest = static_cast<engine::FiniteTimeAction*>(actions->getActionByTag(-1, m));
    ASSERT_NE(longest, nullptr);
    ASSERT_NE(shortest, nullptr);
    // Wrapping INT32_MAX * 100 to 32 bits would give -100 ms, a negative duration. Held at the
    // limit, it stays INT32_MAX milliseconds.
    EXPECT_FLOAT_EQ(longest->getDuration(), INT32_MAX / 1000.0f);
    EXPECT_LE(shortest->getDuration(), 0.0f);
}

TEST_F(ActionScripts, RemoveByTagStopsARepeatingScript)
{
    engine::Node* n = node();
    ui->setUINodeAction("n", {act(UI_ACTION_MOVE, 1000, 0, 1000, 0), act(UI_ACTION_REPEAT, 0, 0, 0, 1)}, 7);
    step(0);
    step(2.0f);
    ui->removeUIActionByTag("n", 7);
    // Sampled after the removal, so any later change can only come from an action that survived
    // it. Exact equality is right here because nothing should touch the position.
    float x = n->getPosition().x;
    step(1.0f);
    EXPECT_EQ(n->getPosition().x, x);
    ui->setUINodeAction("root", {act(UI_ACTION_MOVE, 1000, 0, 1000, 0)}, 0); // root layers run none
    EXPECT_EQ(engine::Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(root), 0u);
}

TEST_F(ActionScripts, RandomScriptsLeaveEveryNodeFinite)
{
    // Random scripts never hang or crash, and leave every node with a finite
    // position, scale and rotation (no script of no length or huge values divides
    // by zero or overflows).
    std::mt19937 rng(20261227);
    std::uniform_int_distribution<int> anyInt(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int> kind(-2, 23), small(-3, 3), count(0, 6);
    ui->createScrollView("sv", "root", 100000, 100000, "none", 10, 10); // no style table: nothing
    for (int round = 0; round < 300; ++round) {
        // Five names are used in turn, so a script gets five frames, 0.25 s in all, before its
        // name is made again.
        std::string name = "f" + std::to_string(round % 5);
        ui->createUINodeSprite(name.c_str(), "root", "icon");
        std::vector<UIActionQuiraData> list;
        int len = count(rng);
        for (int i = 0; i < len; ++i) {
            UIActionQuiraData d;
            d.type = kind(rng);
            // Every third round draws a time from the whole integer range. The others stay between
            // -300 and 300 ms, so zero, negative and very short steps come up often.
            d.time = round % 3 == 0 ? anyInt(rng) : small(rng) * 100;
            d.targetType = small(rng);
            // Odd rounds use any integer, which is mostly a bad index for a curve step. Even
            // rounds store a real list of 0 to 6 equal points, which covers empty, too short and
            // zero-length curves.
            d.p1 = round % 2 ? anyInt(rng) : ui->createPoint2DIndex(std::vector<Point2D>(count(rng), {1.0f, 2.0f}));
            d.p2 = round % 4 == 1 ? anyInt(rng) : small(rng) * 1000;
            d.p3 = anyInt(rng) % 100000;
            d.reverse = small(rng);
            list.push_back(d);
        }
        ui->setUINodeAction(name.c_str(), list, round % 3);
        step(0.05f);
    }
    for (int i = 0; i < 5; ++i) {
        const std::string name = "f" + std::to_string(i);
        engine::Node* n = ui->getNode(name.c_str());
        ASSERT_NE(n, nullptr) << name;
        // One infinite or NaN value fails here, and the message names the node and the value.
        for (float v : {n->getPosition().x, n->getPosition().y, n->getScaleX(), n->getScaleY(), n->getRotation()})
            EXPECT_TRUE(std::isfinite(v)) << name << " " << v;
    }
    // A name made again keeps one node under it: the root holds the five, nothing more.
    EXPECT_EQ(root->getChildren().size(), 5u);
}
