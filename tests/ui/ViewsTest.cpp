/*
 * Exercises the scroll, page and city views by creating them through the UI manager and reading
 * the position of their inner container. Touches are sent through the GL view, and settle() then
 * runs the frames that a turn or snap back needs. Page turns are also watched from Lua, through
 * event id 55. Sizes go to the UI manager in thousandths of a point, so 100000 is 100 points,
 * while positions read back are in points.
 */
#include "UITables.h"

#include "framework/util/KeypadAdapter.h"
#include "script/event/QuiraEvents.h"
#include "ui/views/JXPVCityView.h"
#include "ui/views/JXPageView.h"
#include "ui/views/JXScrollView.h"
#include "ui/widgets/JXButton.h"

using namespace uitest;
using engine::Point;

namespace {

// The id 55 is the one the page tests assign to UI_EVENT_PAGE_TURNED.
const char* kPageScript = R"(
function main()
  turned_Conditions = function() return true end
  turned_Actions = function() note("turned") end
  TriggerRegisterUIObjectMouseEventEvent("turned", "turned_e", 55)
end
)";

class Views : public UITablesTest {
protected:
    // The style table must be loaded before any view is created, because scroll views name their
    // background style "bg".
    void SetUp() override
    {
        UITablesTest::SetUp();
        tmp.write("ui/alpha.png", pngHeader(4, 4));
        tmp.write("ui/bg.png", pngHeader(50, 50));
        table("UIStyle.dat", R"(
{"id":1,"name":"alpha","image":"alpha.png","atlas":"","additive":0}
{"id":2,"name":"bg","image":"bg.png","atlas":"","additive":0}
)");
        table("UIFont.dat", R"({"id":1,"name":"BaseFont_1","font":"Arial"})");
    }
    void TearDown() override
    {
        // One test sets the factor to 2. Putting it back here works even when that test stops
        // early at a failed ASSERT.
        engine::Director::getInstance()->setContentScaleFactor(1);
        UITablesTest::TearDown();
    }
    // Splits the way into equal moves: from x 90 to 40 in two steps the touch passes 65 and then
    // 40. The cast to float keeps i / steps from being an integer division, which would give 0
    // until the last step.
    void drag(Point from, Point to, int steps = 1)
    {
        view()->touchBegin(0, from);
        for (int i = 1; i <= steps; ++i)
            view()->touchMove(0, from + (to - from) * ((float)i / steps));
        view()->touchEnd(0, to);
    }
    // A 100 x 100 scroll view at the origin over 300 x 300 content.
    JXScrollView* scroll(const char* name = "sv")
    {
        ui->createScrollView(name, "root", 100000, 100000, "bg", 300000, 300000);
        return dynamic_cast<JXScrollView*>(ui->getNode(name));
    }
    JXPageViewBase* pages(const char* name, bool vertical, int count)
    {
        if (vertical)
            ui->createPageViewVertical(name, "root", count, 100000, 100000, 100000);
        else
            ui->createPageView(name, "root", count, 100000, 100000, 100000);
        return dynamic_cast<JXPageViewBase*>(ui->getNode(name));
    }
    // Runs 60 frames of 1/30 s, two seconds in all, which is enough for the turns in these tests
    // to finish.
    void settle()
    {
        for (int i = 0; i < 60; ++i)
            step(1.0f / 30);
    }
};

} // namespace

TEST_F(Views, ScrollViewIsMadeOverAContainerAtLeastTheViewsSize)
{
    ui->createScrollView("small", "root", 100000, 80000, "bg", 10000, 10000);
    JXScrollView* v = dynamic_cast<JXScrollView*>(ui->getNode("small"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(ui->getNodeInfoFromName("small")->nodeType, UI_TYPE_SCROLL_VIEW);
    // The content asked for is 10 x 10, smaller than the view, so the container takes the view's
    // 100 x 80.
    EXPECT_EQ(v->getContainer()->getContentSize(), engine::Size(100, 80));
    EXPECT_EQ(v->getContentSize(), engine::Size(100, 80));
    EXPECT_FLOAT_EQ(v->getMinScale(), 0.6f);
    EXPECT_FLOAT_EQ(v->getMaxScale(), 3.0f);
    EXPECT_FALSE(v->isBounceable());
    EXPECT_TRUE(v->isClipped());
    // A style name missing from the table leaves no node behind.
    ui->createScrollView("nostyle", "root", 100000, 80000, "missing", 10000, 10000);
    EXPECT_FALSE(ui->getUIObjectIsExist("nostyle"));
}

TEST_F(Views, ADragStartsOnlyBeyondTenPoints)
{
    JXScrollView* v = scroll();
    ASSERT_NE(v, nullptr);
    view()->touchBegin(0, Point(50, 50));
    view()->touchMove(0, Point(40, 50)); // exactly 10: nothing
    EXPECT_EQ(v->getContainer()->getPosition(), Point(0, 0));
    EXPECT_FALSE(v->isTouchMoved());
    // The distance is now 10.01. The container moves by all of it, not just by the part beyond the
    // threshold.
    view()->touchMove(0, Point(39.99f, 50));
    EXPECT_TRUE(v->isTouchMoved());
    EXPECT_NEAR(v->getContainer()->getPosition().x, -10.01f, 1e-3);
    view()->touchEnd(0, Point(39.99f, 50));

    // A press that stayed inside the threshold ends without moving anything.
    Point before = v->getContainer()->getPosition();
    view()->touchBegin(0, Point(50, 50));
    view()->touchMove(0, Point(45, 50));
    view()->touchEnd(0, Point(45, 50));
    // Frames are run here so that a wrongly started glide would show up as a changed position.
    settle();
    EXPECT_FALSE(v->isDecelerating());
    EXPECT_EQ(v->getContainer()->getPosition(), before);
}

TEST_F(Views, LockInContentKeepsTheMovedFlagOffAgainstABound)
{
    JXScrollView* v = scroll();
    v->lockInContent(true);
    view()->touchBegin(0, Point(50, 50));
    // The container is at x 0, the largest offset it may have, so a pull to the right has nowhere
    // to go.
    view()->touchMove(0, Point(70, 50)); // right: the container is at its maximum already
    EXPECT_FALSE(v->isTouchMoved());
    EXPECT_EQ(v->getContainer()->getPosition(), Point(0, 0));
    view()->touchMove(0, Point(30, 50)); // back left: it can move
    EXPECT_TRUE(v->isTouchMoved());
    view()->touchEnd(0, Point(30, 50));
}

TEST_F(Views, WheelKeysZoomOnlyWhenScalingIsOnButAreAlwaysTaken)
{
    JXScrollView* v = scroll();
    // Scaling is still off: the key is reported as taken, but the zoom stays at 1.
    EXPECT_TRUE(v->onKeypadSignal(KeypadListener::KEY_WHEEL_FORWARD));
    EXPECT_FLOAT_EQ(v->getZoomScale(), 1.0f);
    v->enableScale(true);
    // Sent through the adapter instead of the view, which shows that the view is registered there
    // as a listener.
    KeypadAdapter::getSharedAdapter()->onKeySignal(KeypadListener::KEY_WHEEL_FORWARD);
    EXPECT_FLOAT_EQ(v->getZoomScale(), 1.1f);
    EXPECT_TRUE(v->onKeypadSignal(KeypadListener::KEY_WHEEL_BACK));
    EXPECT_FLOAT_EQ(v->getZoomScale(), 1.0f);
    // A key that is not a wheel key is not taken, so others may handle it.
    EXPECT_FALSE(v->onKeypadSignal(static_cast<KeypadListener::KeyType>(3)));
}

TEST_F(Views, ShowZonesAndDirection)
{
    JXScrollView* v = scroll();
    // The lowest offset is the view's size less the content's, 100 - 300 = -200, and the middle is
    // -100. Zone 9 ends in the middle, like zone 5.
    struct Z {
        int zone;
        Point at;
    } zones[] = {{2, Point(-200, 0)}, {3, Point(-200, -200)}, {1, Point(0, -200)}, {4, Point(0, 0)},
                 {5, Point(-100, -100)}, {9, Point(-100, -100)}};
    for (const Z& z : zones) {
        ui->setScrollViewShowZone("sv", z.zone);
        EXPECT_EQ(v->getContainer()->getPosition(), z.at) << z.zone;
    }
    ui->setScrollViewDirection("sv", 1);
    EXPECT_EQ(v->getDirection(), engine::ScrollView::VERTICAL);
    // An unknown direction leaves the earlier one in place.
    ui->setScrollViewDirection("sv", 7);
    EXPECT_EQ(v->getDirection(), engine::ScrollView::VERTICAL);
}

TEST_F(Views, PageViewsAreLaidOutAndTurnedByCommands)
{
    QuiraSpace* s = uiSpace(kPageScript);
    ASSERT_NE(s, nullptr);
    JXPageViewBase* h = pages("pv", false, 5);
    ASSERT_NE(h, nullptr);
    ui->setUINodeEventId("pv", UI_EVENT_PAGE_TURNED, 55);
    // Five pages of 100 points side by side.
    EXPECT_EQ(h->getContainer()->getContentSize(), engine::Size(500, 100));
    EXPECT_EQ(ui->getPageViewMaxPage("pv"), 5);
    EXPECT_EQ(ui->getPageViewCurPage("pv"), 1);
    // Pages count from 1 here, so 0 is raised to 1. The view was there already, but the turn is
    // still reported.
    ui->pageTo("pv", 0, false);
    EXPECT_EQ(ui->getPageViewCurPage("pv"), 1);
    EXPECT_EQ(seen(s), "turned");
    ui->pageTo("pv", 9, false);
    EXPECT_EQ(ui->getPageViewCurPage("pv"), 5);
    // Page 9 is cut to page 5, whose offset is -(5 - 1) * 100.
    EXPECT_EQ(h->getContainer()->getPosition(), Point(-400, 0));
    ui->nextPage("pv"); // stays on the last page, turns again
    settle();
    EXPECT_EQ(seen(s), "turned,turned");

    JXPageViewBase* v = pages("vp", true, 5);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getContainer()->getPosition(), Point(0, 0)); // view height - page length
    ui->pageTo("vp", 3, false);
    // A vertical view moves its container upward: page 3 is at (3 - 1) * 100 = 200.
    EXPECT_EQ(v->getContainer()->getPosition(), Point(0, 200));
    EXPECT_EQ(ui->getPageViewCurPage("vp"), 3);
    // The fraction is dropped: 50999 thousandths become 50, not 50.999.
    ui->setPageViewPageTuringAcuity("vp", 50999);
    EXPECT_FLOAT_EQ(v->getPageTuringAcuity(), 50);

    ui->createUINodeButton("b", "root", "ui/btn.png", "", "", 0);
    // The priority is set on the page view before the button is added, and the button takes it
    // over when it becomes a child.
    ui->setButtonAnswerPriority("pv", -7);
    // Unlike pageTo, this index starts at 0. The offsets 5000 and 6000 become 5 and 6 points.
    ui->pageViewAddChild("pv", 0, 5000, 6000, "b");
    JXButton* b = dynamic_cast<JXButton*>(ui->getNode("b"));
    EXPECT_EQ(b->getParent(), h->getPage(0));
    EXPECT_EQ(b->getPosition(), Point(5, 6));
    EXPECT_EQ(ui->getNodeInfoFromName("b")->answerPriority, -7);
    EXPECT_EQ(b->getAnswerPriority(), -7);
    // An index past the end goes to the last page, number 4, and the button leaves page 0 for it.
    ui->pageViewAddChild("pv", 99, 0, 0, "b");
    EXPECT_EQ(b->getParent(), h->getPage(4));
    // Asked about a node that is not a page view, the manager answers 0.
    EXPECT_EQ(ui->getPageViewCurPage("b"), 0);
}

TEST_F(Views, ADragOfTheAcuityTurnsAPageAndOnePointLessSnapsBack)
{
    QuiraSpace* s = uiSpace(kPageScript);
    JXPageViewBase* h = pages("pv", false, 3);
    ui->setUINodeEventId("pv", UI_EVENT_PAGE_TURNED, 55);
    drag(Point(90, 50), Point(40, 50), 2); // exactly the acuity
    // Checked before settling: the container has followed the finger by 50 points, and the turn
    // then carries it to -100.
    EXPECT_EQ(h->getContainer()->getPosition().x, -50);
    settle();
    EXPECT_EQ(ui->getPageViewCurPage("pv"), 2);
    EXPECT_EQ(h->getContainer()->getPosition(), Point(-100, 0));
    EXPECT_EQ(seen(s), "turned");

    // One point short of the 50 needed, so the container returns to page 2 at -100.
    drag(Point(90, 50), Point(41, 50), 2); // 49 points
    settle();
    EXPECT_EQ(ui->getPageViewCurPage("pv"), 2);
    EXPECT_EQ(h->getContainer()->getPosition(), Point(-100, 0));
    EXPECT_EQ(seen(s), "turned") << "a snap back still reports";

    ui->setLockPageView("pv", true);
    // 80 points would be more than enough to turn, but a locked view neither moves to another page
    // nor reports anything.
    drag(Point(90, 50), Point(10, 50), 2);
    settle();
    EXPECT_EQ(ui->getPageViewCurPage("pv"), 2);
    EXPECT_EQ(seen(s), "");
}

TEST_F(Views, TheTurnRunsAtThreeThousandOverTheScaleSquared)
{
    // Set before the view is made. The speed is then 3000 / (2 * 2) = 750 points a second, so 0.1
    // s covers 75 points.
    engine::Director::getInstance()->setContentScaleFactor(2);
    JXPageViewBase* h = pages("pv", false, 3);
    ASSERT_NE(h, nullptr);
    float length = h->getPageLength();
    ui->pageTo("pv", 3, true);
    step(0.1f);
    EXPECT_NEAR(h->getContainer()->getPosition().x, -75, 1e-3) << "750 points a second";
    settle();
    // Page 3 rests two page lengths to the left. The length is read from the view and not written
    // as a number.
    EXPECT_EQ(h->getContainer()->getPosition(), Point(-2 * length, 0));
}

TEST_F(Views, APageViewOfNoPagesIgnoresPageCommands)
{
    JXPageViewBase* h = pages("none", false, 0);
    ASSERT_NE(h, nullptr);
    ui->createUINodeButton("b", "root", "ui/btn.png", "", "", 0);
    // With no pages there is no valid number to clamp to, so each command has to return without
    // touching a page.
    ui->pageTo("none", 1, false);
    ui->nextPage("none");
    ui->beforePage("none");
    ui->pageViewAddChild("none", 1, 0, 0, "b");
    settle();
    EXPECT_EQ(ui->getNode("b")->getParent(), root);
    EXPECT_EQ(ui->getPageViewMaxPage("none"), 0);
}

TEST_F(Views, CityViewFillsTheWindowAndTakesTouchesAtOneHundred)
{
    tmp.write("ui/mask.png", pngHeader(10, 10));
    // This replaces the table from SetUp and must be in place before createCity: it adds the style
    // "mask" and drops "bg".
    table("UIStyle.dat", R"(
{"id":1,"name":"alpha","image":"alpha.png","atlas":"","additive":0}
{"id":2,"name":"mask","image":"mask.png","atlas":"","additive":0}
)");
    ui->createCity("city", "root", 480000, 320000);
    JXPVCityView* c = dynamic_cast<JXPVCityView*>(ui->getNode("city"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getContainer()->getContentSize(), engine::Size(960, 640));
    // The container is centred over a 480 x 320 view: 240 - 480 = -240 and 160 - 320 = -160.
    EXPECT_EQ(c->getContainer()->getPosition(), Point(-240, -160));
    EXPECT_FLOAT_EQ(c->getMinScale(), 0.5f);
    EXPECT_TRUE(c->isLockInContent());
    EXPECT_EQ(c->getAnswerPriority(), 100);
    // The city view keeps its own priority of 100, whatever is asked for.
    ui->setButtonAnswerPriority("city", 3);
    EXPECT_EQ(c->getAnswerPriority(), 100);
    // Centring on 100 would need an offset of 240 - 100 = 140, which would uncover the left edge,
    // so it is held at 0.
    c->setScreenCenterPos(Point(100, 100));
    EXPECT_EQ(c->getContainer()->getPosition(), Point(0, 0)) << "held inside the bounds";
    c->setScreenCenterPos(Point(480, 320));
    EXPECT_EQ(c->getContainer()->getPosition(), Point(-240, -160));
    drag(Point(100, 100), Point(150, 100), 2); // a drag the city module hears of on release
    // The moved flag is cleared again by the time the touch has ended.
    EXPECT_FALSE(c->isTouchMoved());
}
