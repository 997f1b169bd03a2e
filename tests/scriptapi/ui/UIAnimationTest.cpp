/*
 * Runs the UI animation, point, page view, frame list and particle functions from Lua and checks
 * what they return or do to the nodes. An animation step is a plain Lua table of seven fields; the
 * script puts steps in a list, SetUINodeAction sets that list on a named node, and frame() then
 * moves engine time so that the resulting position or angle can be read. Changes to nodes are
 * tasks that run after the script, while queries answer during it.
 */
#include "UINodeTestSupport.h"

#include "engine/actions/ActionManager.h"
#include "ui/views/JXPageView.h"

using namespace uicmdtest;

namespace {
class UIAnimation : public UINodeTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first, because the sprite is hung under 'root'.
        UINodeTest::SetUp();
        ASSERT_EQ(command("CreateUINodeSprite(0, 'n', 'root', 'icon')"), "");
        // An empty answer from command() only says that no error was raised, so the node itself is
        // looked up. A fatal failure here keeps the test body from running.
        ASSERT_NE(node("n"), nullptr);
    }
    // One frame of the engine after the tasks ran.
    void frame(float dt) { engine::Director::getInstance()->step(dt); }
    // A step table as "type,time,targetType,p1,p2,p3,reverse".
    std::string record(const std::string& builderCall)
    {
        // Wrapping the statements in a function called on the spot makes them one expression for
        // eval. table.concat takes only strings and numbers, so a missing field or a boolean
        // reverse raises an error instead of passing; that is why reverse is expected as 0 or 1.
        return eval(s, "(function() local r = " + builderCall +
                           " return table.concat({r.type, r.time, r.targetType, r.p1, r.p2, r.p3, r.reverse}, ',') "
                           "end)()");
    }
};
} // namespace

TEST_F(UIAnimation, BuildersFillEverySevenFields)
{
    // The order of the rows matters. For the six curve builders, types 11 to 16, p1 is a running
    // number for the stored point list, 1 to 6 in order of the calls, and an empty list takes a
    // number too. Adding, dropping or moving a curve row shifts the numbers after it.
    struct Case {
        const char* call;
        const char* fields;
    } cases[] = {
        {"CreateUIActionDelayTime(250)", "0,250,0,0,0,0,0"},
        {"CreateUIActionMove(500, 0, 100000, 0, true)", "1,500,0,100000,0,0,1"},
        {"CreateUIActionRotate(500, 1, 90, false)", "2,500,1,90,0,0,0"},
        {"CreateUIActionSkew(500, 0, 10, 20, true)", "3,500,0,10,20,0,1"},
        {"CreateUIActionScale(500, 1, 150, 50, false)", "4,500,1,150,50,0,0"},
        {"CreateUIActionFateIn(100)", "5,100,0,0,0,0,0"},
        {"CreateUIActionFateOut(100)", "6,100,0,0,0,0,0"},
        {"CreateUIActionFateTo(100, 128)", "7,100,0,128,0,0,0"},
        {"CreateUIActionTint(100, 0, -10, 20, 300, true)", "8,100,0,-10,20,300,1"},
        {"CreateUIActionRepeat(3, true)", "9,0,0,3,1,0,0"},
        {"CreateAccelerationUIAction(100, 1, 5000, 6000, 700)", "10,100,1,5000,6000,700,0"},
        {"CreateBezier(100, 0, CreatePoint2D(0, 0), CreatePoint2D(1000, 0), CreatePoint2D(1000, 1000))",
         "11,100,0,1,0,0,0"},
        {"CreateCCCardinalSpline(100, 1, {}, 500)", "12,100,1,2,500,0,0"},
        {"CreateCatmullRomSplines(100, 0, {CreatePoint2D(1000, 2000)})", "13,100,0,3,0,0,0"},
        {"CreateAccelerateBezier(100, 1, {x = 0, y = 0}, {x = 1, y = 1}, {x = 2, y = 2}, 400)", "14,100,1,4,400,0,0"},
        {"CreateAccelerateCCCardinalSpline(100, 0, {{x = 1, y = 1}}, 300, 900)", "15,100,0,5,300,900,0"},
        {"CreateAccelerateCatmullRomSplines(100, 0, {{x = 1, y = 1}}, 900)", "16,100,0,6,900,0,0"},
        {"CreateShakyUIAction(100, 3000, 4000, 5000)", "17,100,0,3000,4000,5000,0"},
        {"CreateProgressBarValueChangeUIAction(100, 20, 80)", "18,100,0,20,80,0,0"},
        {"CreateUIActionScrollViewContainMove(100, 1, -5000)", "19,100,0,1,-5000,0,0"},
        {"CreateUIActionProgressTimerProgressFromTo(100, 0, 100)", "20,100,0,0,100,0,0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(record(c.call), c.fields) << c.call;
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UIAnimation, ScriptsRunOnTheNodeWhenTheTaskRuns)
{
    engine::Node* n = node("n");
    ASSERT_EQ(command("SetUINodeAction(0, 'n', {CreateUIActionMove(500, 0, 100000, 0, true)}, 0)"), "");
    // After a frame of no length, one frame of 0.5 s spans the whole 500 ms step. The move is
    // relative, 100000 thousandths being 100 points, and reverse turns it into -100.
    frame(0);
    frame(0.5f);
    EXPECT_FLOAT_EQ(n->getPosition().x, -100) << "the reverse of a move by +100 px";
    // Target type 1 names the end point itself, so the node goes from -100 to 100. A relative move
    // of the same size would end at 0.
    ASSERT_EQ(command("SetUINodeAction(0, 'n', {CreateUIActionMove(500, 1, 100000, 0, true)}, 0)"), "");
    frame(0);
    frame(0.5f);
    EXPECT_FLOAT_EQ(n->getPosition().x, 100) << "the absolute form ignores reverse";

    // A curve step's points are taken by the first script that runs it.
    ASSERT_EQ(command("curve = CreateBezier(1000, 1, CreatePoint2D(0, 0), CreatePoint2D(0, 0), "
                      "CreatePoint2D(10000, 20000))\n"
                      "SetUINodeAction(0, 'n', {curve}, 0)\n"
                      "SetUINodeAction(0, 'n', {curve, CreateUIActionRotate(100, 1, 30, false)}, 0)"),
              "");
    // Both scripts run on the node together. The first takes the curve to 10000 and 20000
    // thousandths, which is 10 and 20. The second finds the points gone, and its curve step must
    // then take no time: 1000 ms plus the 100 ms turn would not fit into the one second given
    // here.
    frame(0);
    frame(1.0f);
    EXPECT_FLOAT_EQ(n->getPosition().x, 10);
    EXPECT_FLOAT_EQ(n->getPosition().y, 20);
    EXPECT_FLOAT_EQ(n->getRotation(), 30);

    // A repeat first is skipped; a tag stops a repeating script.
    ASSERT_EQ(command("SetUINodeAction(0, 'n', {CreateUIActionRepeat(3, false), CreateUIActionMove(100, 0, 1000, 0, "
                      "false)}, 0)\n"
                      "SetUINodeAction(0, 'n', {CreateUIActionRotate(100, 0, 10, false), CreateUIActionRepeat(0, "
                      "true)}, 7)"),
              "");
    // The move starts from x 10 and adds 1. The frames cover 0.2 s, so a repeated 100 ms move
    // would have gone on to 12; 11 shows that it ran once.
    frame(0);
    frame(0.1f);
    frame(0.1f);
    EXPECT_FLOAT_EQ(n->getPosition().x, 11);
    ASSERT_EQ(command("RemoveUIActionByTag(0, 'n', 7)"), "");
    // The angle is read after the stop. Another 0.5 s would hold five more turns of 10 degrees if
    // the script were still running.
    float turned = n->getRotation();
    frame(0.5f);
    EXPECT_FLOAT_EQ(n->getRotation(), turned);
}

TEST_F(UIAnimation, AStepTableMissingAKeyIsRefused)
{
    // The first step is good and the second has no reverse field. The error has to name the
    // command, the place in the list and the missing key, so that a script writer can find the
    // step.
    std::string err = inGroup(s, "SetUINodeAction(0, 'n', {CreateUIActionDelayTime(1), {type = 1, time = 5, "
                                 "targetType = 0, p1 = 0, p2 = 0, p3 = 0}}, 0)");
    EXPECT_NE(err.find("[SetUINodeAction]"), std::string::npos) << err;
    EXPECT_NE(err.find("[2]"), std::string::npos) << err;
    EXPECT_NE(err.find("reverse"), std::string::npos) << err;
    // A field that is present but of the wrong type is refused as well, and again named in the
    // error.
    err = inGroup(s, "SetUINodeAction(0, 'n', {{type = 1, time = 'x', targetType = 0, p1 = 0, p2 = 0, p3 = 0, "
                     "reverse = 0}}, 0)");
    EXPECT_NE(err.find("time"), std::string::npos) << err;
    // Time moves on so that a task left behind by either call would run. No action on the node
    // means a list is refused as a whole, its good first step included.
    tick(m_now += 10);
    EXPECT_EQ(engine::Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(node("n")), 0u);
}

TEST_F(UIAnimation, PointListsOfNoneAndOfTheMostPoints)
{
    // The points are plain tables, so their values are taken as points and not divided by 1000 as
    // CreatePoint2D does. The absolute spline ends on the last one, x 65535, and the empty list
    // after it must neither fail nor move the node.
    ASSERT_EQ(command("local pts = {} for i = 1, 65535 do pts[i] = {x = i, y = 0} end\n"
                      "SetUINodeAction(0, 'n', {CreateCCCardinalSpline(1000, 1, pts, 0), "
                      "CreateCatmullRomSplines(1000, 1, {})}, 0)"),
              "");
    frame(0);
    frame(2.0f);
    // The tolerance of 1 leaves room for float rounding along so long a path.
    EXPECT_NEAR(node("n")->getPosition().x, 65535, 1);
}

TEST_F(UIAnimation, PointFunctions)
{
    EXPECT_EQ(number(s, "GetPointLength(0, 0, 3000, 4000)"), 5000);
    // The angle is that of the direction from the second point to the first: from (1, 0) back to
    // (0, 0) is 180 degrees, and from (0, 0) up to (0, 1) is 90.
    EXPECT_EQ(number(s, "GetAngleBetween2Point({x = 0, y = 0}, {x = 1, y = 0})"), 180);
    EXPECT_EQ(number(s, "GetAngleBetween2Point({x = 0, y = 1}, {x = 0, y = 0})"), 90);
    // Half way along the line of length 10 gives x 5; the last argument moves the point off the
    // line, here by 1.
    EXPECT_EQ(eval(s, "(function() local p = GetRelativelyPointFrom2Point({x = 0, y = 0}, {x = 10, y = 0}, 50, 10) "
                      "return p.x .. ',' .. p.y end)()"),
              "5,1");
    EXPECT_EQ(eval(s, "(function() local p = CreatePoint2D(1500, -250) return p.x .. ',' .. p.y end)()"),
              "1.5,-0.25");
    EXPECT_EQ(number(s, "CoordinateValueConversion(-77)"), -77);
    EXPECT_EQ(number(s, "GetProgressBarMovieTime(0, 100, 500)"), 2000);
    EXPECT_EQ(number(s, "GetProgressBarMovieTime(30, 30, 0)"), 0);
    EXPECT_EQ(number(s, "GetProgressBarMovieTime(10, 30, 0)"), 0) << "no division by zero";
}

TEST_F(UIAnimation, PageViewCommands)
{
    ASSERT_EQ(command("CreatePageView(0, 'pv', 'root', 300000, 100000, 5)\n"
                      "early = GetPageViewCurPage('pv')\n"
                      "CreatePageViewVertical(0, 'vp', 'root', 100000, 100000, 5, 50000)\n"
                      "CreatePageView2(0, 'p2', 'root', 100000, 100000, 2, 40000)\n"
                      "CreateUINodeButton(0, 'b', 'root', 'ui/btn.png', '', '', 0)\n"
                      "PageViewAddChild(0, 'pv', 9, 1500, 2500, 'b')\n"
                      "SetPageViewAcuity(0, 'pv', 1999)\n"
                      "SetLockPageView(0, 'vp', true)\n"
                      "PageTo(0, 'vp', 3)"),
              "");
    // The query ran inside the script, before the task that makes 'pv', so it found no page view
    // and gave 0.
    EXPECT_EQ(number(s, "early"), 0);
    auto* pv = dynamic_cast<JXPageViewBase*>(node("pv"));
    auto* vp = dynamic_cast<JXPageViewBase*>(node("vp"));
    auto* p2 = dynamic_cast<JXPageViewBase*>(node("p2"));
    ASSERT_NE(pv, nullptr);
    ASSERT_NE(vp, nullptr);
    ASSERT_NE(p2, nullptr);
    // Five pages of 300 points each make a container 1500 wide.
    EXPECT_FLOAT_EQ(pv->getContainer()->getContentSize().width, 1500);
    EXPECT_FLOAT_EQ(p2->getPageLength(), 40);
    // The acuity is cut to whole units: 1999 becomes 1, not 1.999.
    EXPECT_FLOAT_EQ(pv->getPageTuringAcuity(), 1);
    EXPECT_FALSE(vp->isTurningAllowed());
    // Page 9 of 5 is brought down to the last page, which has index 4 because getPage counts from
    // 0 and the script from 1.
    EXPECT_EQ(node("b")->getParent(), pv->getPage(4));
    EXPECT_EQ(node("b")->getPosition(), engine::Point(1.5f, 2.5f));
    // Locking stops turning by touch, yet PageTo still moves the locked view to page 3.
    EXPECT_EQ(number(s, "GetPageViewCurPage('vp')"), 3);
    EXPECT_EQ(number(s, "GetPageViewMaxPage('vp')"), 5);
    EXPECT_EQ(number(s, "GetPageViewMaxPage('b')"), 0);
    // Page numbers outside the range are held to its ends: 0 becomes 1, where beforePage then
    // stays, and 99 becomes 5.
    ASSERT_EQ(command("PageTo(0, 'pv', 0)\nPageToByAction(0, 'vp', 99)\nnextPage(0, 'p2')\nbeforePage(0, 'pv')"), "");
    EXPECT_EQ(number(s, "GetPageViewCurPage('pv')"), 1);
    EXPECT_EQ(number(s, "GetPageViewCurPage('vp')"), 5);
    EXPECT_EQ(number(s, "GetPageViewCurPage('p2')"), 2);
    // The current page already reads 5 while the turn is still moving; thirty frames, one second
    // in all, let the container come to rest.
    for (int i = 0; i < 30; ++i)
        frame(1.0f / 30);
    // Four pages of 50 lie above the fifth, and 100 - 50 brings it to the top of the 100-point
    // view, so y is 250.
    EXPECT_EQ(vp->getContainer()->getPosition(), engine::Point(0, 4 * 50 + 100 - 50));
}

TEST_F(UIAnimation, FrameListsAndParticles)
{
    Config::UIListFrame shine;
    shine.id = 1, shine.name.setString("shine"), shine.atlas.setString("common");
    shine.frames = {ClientString("gold"), ClientString("gold2"), ClientString("gone")};
    table<UIListFrameInfoReader>("UIListFrame.dat", std::vector<Config::UIListFrame>{shine});
    Config::ParticlesInfo fire{1, ClientString("fire"), ClientString("fire")};
    table<ParticlesInfoReader>("ParticlesInfo.dat", std::vector<Config::ParticlesInfo>{fire});
    writeCommonAtlas();
    EXPECT_EQ(number(s, "GetUIListframeNumber('shine')"), 3);
    EXPECT_EQ(number(s, "GetUIListframeNumber('none')"), 0);
    // The size is taken before the batch, so that the one new record can be put down to the
    // frame-list sprite. The last two commands name 'p2', which has no node, and still raise no
    // error.
    size_t before = ui->registry().size();
    ASSERT_EQ(command("CreateUINodeListFrameByResourceTag(0, 'lf', 'root', 'shine')\n"
                      "CreateParticleSystem(0, 'p1', 'root', 'Particles/fire.plist')\n"
                      "CreateParticlelByResourceTag(0, 'p2', 'root', 'fire')\n"
                      "SetParticlePositionType(0, 'p2', 1)\n"
                      "SetParticleSystemStop(0, 'p2', true)"),
              "");
    ASSERT_NE(info("lf"), nullptr);
    EXPECT_EQ(info("lf")->listFrameName, "shine");
    EXPECT_EQ(ui->registry().size(), before + 1) << "particle commands make no node";
}
