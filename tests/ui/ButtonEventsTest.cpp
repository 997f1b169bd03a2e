/*
 * Sends touches, keys and direct commands to the UI manager's buttons and checks what reaches the
 * scripts. Touches go through the view's dispatcher to a button, whose codes are mapped to script
 * event numbers; the script notes a word for each event, and seen() returns the words in order and
 * starts afresh. Each check therefore covers only what happened since the last one. Nothing
 * happens by itself: press effects and long presses need step(), click delays need ui->update().
 */
#include "UITestSupport.h"

#include "engine/Keypad.h"
#include "engine/Touch.h"
#include "script/event/QuiraEvents.h"
#include "ui/ExtraKeyPadDelegate.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXDragLayer.h"
#include "ui/widgets/JXScale9Sprite.h"

using namespace uitest;
using engine::Point;

namespace {
// Script events the button's codes are mapped to.
enum { EV_UP = 11, EV_DOWN = 12, EV_OUTSIDE = 16, EV_LONG = 17, EV_ENTER = 22, EV_EXIT = 23, EV_DROP = 24 };

// on("up", 11) defines up_Conditions and up_Actions and registers them for event 11, so the
// numbers in main() must match the EV_ values. The click has its own registration and needs no
// mapped code, which is why it still arrives when down and up are held back.
const char* kScript = R"(
function on(name, id) 
  _G[name .. "_Conditions"] = function() return true end
  _G[name .. "_Actions"] = function() note(name) end
  TriggerRegisterUIObjectMouseEventEvent(name, name .. "_e", id)
end
function main()
  on("up", 11) on("down", 12) on("outside", 16) on("long", 17)
  on("enter", 22) on("exit", 23) on("drop", 24)
  click_Conditions = function() return true end
  click_Actions = function() note("click") end
  TriggerRegisterEvButtonClickedEvent("click", "click_e")
  menu_Conditions = function() return true end
  menu_Actions = function() note("menu") end
  TriggerRegisterEvExternSignalEvent("menu", "menu_e", 2)
end
)";

// Each test starts with one script space and the button "btn", a 100 x 40 box centred on (200,
// 200), thus reaching from 150 to 250 and from 180 to 220.
class ButtonEvents : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        space = uiSpace(kScript, 1);
        ASSERT_NE(space, nullptr);
        button = makeButton("btn", Point(200, 200));
    }
    // Maps seven button codes to script events, for example code 6 to EV_OUTSIDE. A node that is
    // missing or no button fails the test here and gives null.
    JXButton* makeButton(const char* name, Point at)
    {
        ui->createUINodeButton(name, "root", "ui/btn.png", "", "", 0);
        JXButton* b = dynamic_cast<JXButton*>(ui->getNode(name));
        EXPECT_NE(b, nullptr);
        if (b == nullptr)
            return nullptr;
        b->setPosition(at);
        for (auto code_id : {std::pair<int, int>{0, EV_UP}, {1, EV_DOWN}, {6, EV_OUTSIDE}, {7, EV_LONG},
                             {2, EV_ENTER}, {3, EV_EXIT}, {4, EV_DROP}})
            ui->setUINodeEventId(name, code_id.first, code_id.second);
        return b;
    }
    // No time passes between press and release, so a tap can never turn into a long press.
    void tap(Point p)
    {
        view()->touchBegin(0, p);
        view()->touchEnd(0, p);
    }
    std::vector<std::string> groupNames()
    {
        std::vector<std::string> out;
        for (auto* g : DelayTaskGroupManage::getInstance()->groups())
            out.push_back(g->name);
        return out;
    }
    QuiraSpace* space = nullptr;
    JXButton* button = nullptr;
};
} // namespace

TEST_F(ButtonEvents, ATapSendsDownThenTheClickMessageThenUpInside)
{
    tap(Point(240, 210)); // inside the 100 x 40 box centred on (200, 200)
    EXPECT_EQ(seen(space), "down,click,up");
    // Each message opens its own delay task group: the press, the click, then the release.
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"EvUIObjectMouseMsg", "EvButtonClickedMsg", "EvUIObjectMouseMsg"}));
    EXPECT_FALSE(DelayTaskGroupManage::getInstance()->isGroupOpen());
    EXPECT_STREQ(ui->getCurCustomMouseUINode(), "btn");

    // The right edge is at x 250, so this point misses by one.
    tap(Point(251, 200)); // outside: not claimed
    EXPECT_EQ(seen(space), "");

    // A code that was never mapped sends nothing and keeps the last node.
    ui->createUINodeButton("other", "root", "ui/btn.png", "", "", 0);
    ui->processUIKeyEvent("other", 0);
    // Only code 0 is forbidden for "btn"; code 1, sent below, still gets through.
    ui->forbitControlEvent("btn", 0, true);
    ui->processUIKeyEvent("btn", 0);
    EXPECT_EQ(seen(space), "");
    EXPECT_STREQ(ui->getCurCustomMouseUINode(), "btn");
    ui->processUIObjectCustomEvent("btn", 1);
    EXPECT_EQ(seen(space), "down");
}

TEST_F(ButtonEvents, TheMoveThresholdIsStrictlyMoreThanTenPoints)
{
    view()->touchBegin(0, Point(200, 200));
    // Exactly 10 points from the press is not a move yet; 210.01 is. A moved press released inside
    // still clicks.
    view()->touchMove(0, Point(210, 200));
    EXPECT_FALSE(button->isMoved());
    view()->touchMove(0, Point(210.01f, 200));
    EXPECT_TRUE(button->isMoved());
    view()->touchEnd(0, Point(210.01f, 200));
    EXPECT_EQ(seen(space), "down,click,up");

    // A press that moved sends no release when asked so.
    ui->setButtonMoveNotProcessRelease("btn");
    view()->touchBegin(0, Point(200, 200));
    // A move of 20 stays inside the box, so the click and the release are absent because of the
    // move and not because the touch left the button.
    view()->touchMove(0, Point(220, 200));
    view()->touchEnd(0, Point(220, 200));
    EXPECT_EQ(seen(space), "down");
}

TEST_F(ButtonEvents, DraggingOffKeepsTheHighlightAndReleasesOutside)
{
    view()->touchBegin(0, Point(200, 200));
    // Lets the press effect run until the scale has settled at 0.9.
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_NEAR(button->getScaleX(), 0.9f, 1e-4);
    view()->touchMove(0, Point(400, 200));
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_NEAR(button->getScaleX(), 0.9f, 1e-4);
    view()->touchEnd(0, Point(400, 200));
    EXPECT_EQ(seen(space), "down,outside");
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_NEAR(button->getScaleX(), 1.0f, 1e-4);
}

TEST_F(ButtonEvents, ALongPressIsReportedOnceAndTheClickFollowsUnlessAsked)
{
    view()->touchBegin(0, Point(200, 200));
    // 40 steps of 0.05 make two seconds of holding, yet only one "long" may arrive.
    for (int i = 0; i < 40; ++i)
        step(0.05f);
    view()->touchEnd(0, Point(200, 200));
    EXPECT_EQ(seen(space), "down,long,click,up");

    // With this set, a press that was reported as long sends neither click nor release. 25 steps,
    // or 1.25 s, are enough to become long.
    ui->setTouchDownInsideLongTimeNotProcessRelease("btn", true);
    view()->touchBegin(0, Point(200, 200));
    for (int i = 0; i < 25; ++i)
        step(0.05f);
    view()->touchEnd(0, Point(200, 200));
    EXPECT_EQ(seen(space), "down,long");

    // A press that moved never becomes a long press.
    view()->touchBegin(0, Point(200, 200));
    view()->touchMove(0, Point(215, 200));
    for (int i = 0; i < 30; ++i)
        step(0.05f);
    view()->touchEnd(0, Point(215, 200));
    EXPECT_EQ(seen(space), "down,click,up");
}

TEST_F(ButtonEvents, ClickDelayDropsEventsWhileItRuns)
{
    ui->setButtonClickDelay("btn", 300);
    tap(Point(200, 200)); // a new button is dead for its first half second
    EXPECT_EQ(seen(space), "click");
    ui->update(0.5f);
    // The accepted release of this tap starts the 0.3 s delay; its press does not, or the release
    // would be dropped.
    tap(Point(200, 200));
    EXPECT_EQ(seen(space), "down,click,up");
    ui->update(0.1f);
    tap(Point(200, 200)); // within 0.3 s: down and up dropped
    EXPECT_EQ(seen(space), "click");
    // 0.35 s have now passed since the accepted release. Had the dropped tap restarted the delay,
    // only 0.25 s would have passed and this press would be dropped too.
    ui->update(0.25f);
    view()->touchBegin(0, Point(200, 200));
    view()->touchEnd(0, Point(400, 200)); // up outside does not restart the delay
    EXPECT_EQ(seen(space), "down,outside");
    tap(Point(200, 200));
    EXPECT_EQ(seen(space), "down,click,up");

    // A delay on something that is not a button has no effect.
    ui->createGround("g", "root");
    ui->setButtonClickDelay("g", 300);
    // A negative time means that no delay is set.
    EXPECT_LT(ui->getNodeInfoFromName("g")->fDelayTime, 0);
}

TEST_F(ButtonEvents, InsideTestShapesMarginsClippingAndVisibility)
{
    // A point is in the diamond when its distances from the centre, divided by half the width (50)
    // and half the height (20), add up to at most 1. The corner gives 49/50 + 19/20 = 1.93 and is
    // out; the edge midpoint gives exactly 1 and is in. With a margin of 5 the box begins at 145
    // instead of 150, so 146 is inside.
    struct Case {
        const char* what;
        bool diamond;
        float margin;
        Point p;
        bool inside;
    } cases[] = {
        {"box corner", false, 0, Point(249, 219), true},
        {"diamond corner", true, 0, Point(249, 219), false},
        {"diamond edge midpoint", true, 0, Point(250, 200), true},
        {"diamond top midpoint", true, 0, Point(200, 220), true},
        {"4 pt left, no margin", false, 0, Point(146, 200), false},
        {"4 pt left, 5 pt margin", false, 5, Point(146, 200), true},
    };
    for (const Case& c : cases) {
        button->setDiamond(c.diamond);
        button->setSuspendDragRange(c.margin, c.margin);
        EXPECT_EQ(button->bInside(c.p, true), c.inside) << c.what;
    }
    button->setDiamond(false);
    EXPECT_FALSE(button->bInside(Point(146, 200), false)); // margins only with the flag

    // A clipped ancestor confines touches to its own box; an invisible one rejects them.
    ui->createGround("clip", "root");
    engine::Node* clip = ui->getNode("clip");
    clip->setContentSize(engine::Size(100, 100));
    ui->changeUINodeFather("btn", "clip");
    // The button covers x 40 to 140 while its parent ends at 100: x 120 is on the button but
    // outside the parent, x 60 is inside both.
    button->setPosition(Point(90, 50)); // reaches out to x 140
    EXPECT_TRUE(button->bInside(Point(120, 50), true));
    dynamic_cast<NodeCommonAttr*>(clip)->setClipped(true);
    EXPECT_FALSE(button->bInside(Point(120, 50), true));
    EXPECT_TRUE(button->bInside(Point(60, 50), true));
    clip->setVisible(false);
    // This point was accepted just above, so only the hidden parent can be the reason for the
    // silence.
    tap(Point(60, 50));
    EXPECT_EQ(seen(space), "");

    // A zero-width diamond holds nothing instead of dividing by zero.
    button->setDiamond(true);
    button->setSuspendDragRange(0, 0);
    clip->setVisible(true);
    button->setContentSize(engine::Size(0, 40));
    EXPECT_FALSE(button->bInside(Point(90, 50), true));
}

TEST_F(ButtonEvents, ThePressEffectKeepsTheCentreWhateverTheAnchor)
{
    button->setAnchorPoint(Point(0, 0));
    button->setPosition(Point(100, 100));
    view()->touchBegin(0, Point(150, 120));
    for (int i = 0; i < 3; ++i)
        step();
    // Shrinking to 0.9 about a corner anchor would pull the centre towards that corner. Moving the
    // node by half of the lost size prevents it: 105 + 90/2 = 150, the old centre. The button's
    // own getPosition() leaves this offset out, while the base class's includes it.
    EXPECT_NEAR(button->getScaleX(), 0.9f, 1e-4);
    EXPECT_NEAR(button->getOffsetPos().x, 5.0f, 1e-3); // 5 % of 100
    EXPECT_NEAR(button->getOffsetPos().y, 2.0f, 1e-3); // 5 % of 40
    EXPECT_EQ(button->getPosition(), Point(100, 100));
    EXPECT_NEAR(button->engine::Node::getPosition().x, 105.0f, 1e-3);
    view()->touchEnd(0, Point(150, 120));
}

TEST_F(ButtonEvents, DropTargetsInNameOrderAndTheDragStateAlwaysResets)
{
    JXButton* b2 = makeButton("b2", Point(220, 200)); // overlaps "btn"
    ui->addUIObjectFunction("btn", 3);
    ui->addUIObjectFunction("b2", 3);
    JXDragLayer* drag = JXDragLayer::create();
    scene->addChild(drag);
    ui->createGround("carried", "root");
    engine::Node* carried = ui->getNode("carried");
    // Taking the node from its parent gives up the parent's reference; the extra one keeps the
    // node alive until the drag layer holds it.
    carried->retain();
    carried->removeFromParentAndCleanup(false);
    drag->addChild(carried);
    carried->release();
    EXPECT_STREQ(ui->getDragUINode(), "carried");
    // Buttons that were given function 3 become the targets of this drag.
    ui->setDragConnectionUIFunction(3);

    // The drag layer sits before the buttons (priority -100) and does not swallow.
    ui->setButtonAnswerPriority("btn", 50);
    ui->setButtonAnswerPriority("b2", 50);
    // The drag starts away from both buttons, so neither reports a press.
    view()->touchBegin(0, Point(500, 500));
    view()->touchMove(0, Point(210, 200)); // into both
    EXPECT_EQ(seen(space), "enter,enter");
    auto* bg1 = dynamic_cast<JXScale9Sprite*>(button->getBackgroundSprite());
    auto* bg2 = dynamic_cast<JXScale9Sprite*>(b2->getBackgroundSprite());
    // Both buttons are entered, but only the first in name order is highlighted and later receives
    // the drop.
    EXPECT_EQ(bg2->getSpriteState(), SPRITE_HIGHLIGHT); // "b2" sorts before "btn"
    EXPECT_EQ(bg1->getSpriteState(), SPRITE_NORMAL);
    // The carried node moves by the finger's path, from (500, 500) to (210, 200).
    EXPECT_EQ(carried->getPosition(), Point(-290, -300));
    view()->touchEnd(0, Point(210, 200));
    EXPECT_EQ(seen(space), "drop");
    EXPECT_STREQ(ui->getCurCustomMouseUINode(), "b2");
    EXPECT_FALSE(carried->isVisible());
    EXPECT_EQ(ui->getDragConnectionUIFunction(), -1);
    EXPECT_STREQ(ui->getDragUINode(), "");

    ui->setDragConnectionUIFunction(3);
    ui->dragMoveEnd(Point(0, 0)); // no drag under way: still cleared
    EXPECT_EQ(ui->getDragConnectionUIFunction(), -1);

    // Taking a new node drops the records of the old one.
    ui->createGround("next", "root");
    engine::Node* next = ui->getNode("next");
    next->retain();
    next->removeFromParentAndCleanup(false);
    drag->addChild(next);
    next->release();
    EXPECT_FALSE(ui->getUIObjectIsExist("carried"));
    EXPECT_STREQ(ui->getDragUINode(), "next");
}

TEST_F(ButtonEvents, KeysAndSystemSignals)
{
    ExtraKeyPadDelegate* keys = ExtraKeyPadDelegate::create();
    engine::KeypadDispatcher* d = engine::Director::getInstance()->getKeypadDispatcher();
    d->addDelegate(keys);
    // Scripts not initialised: the back key ends the director, the Java side gets it, no script message.
    d->dispatchKeypadMSG(engine::KeypadDispatcher::BACK);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    EXPECT_EQ(shell.backKeys, 1);
    EXPECT_EQ(seen(space), "");
    d->dispatchKeypadMSG(engine::KeypadDispatcher::MENU);
    EXPECT_EQ(seen(space), "menu");
    EXPECT_EQ(lastGroup(), "EvExternSignalMsg");
    // The dispatcher belongs to the shared director, so the delegate is taken off before the test
    // ends.
    d->removeDelegate(keys);

    ui->coolDownUpdate(4);
    EXPECT_EQ(lastGroup(), "EvTimerMatureByEventIdMsg");
    ui->processCustomEvent(9, {}, MessageParamMap());
    EXPECT_EQ(lastGroup(), "EvUICustomMessageMsg 9");
    // Each send must take back the parameter set it put on the stack, or the depth would grow with
    // every message.
    EXPECT_EQ(QuiraMessageParamManager_Set::getInstance()->currentDepth(), 0u);
}

TEST_F(ButtonEvents, ANestedSendKeepsTheOuterGroupOpen)
{
    QuiraSpace* other = uiSpace(R"(
function main()
  c_Conditions = function() return true end
  c_Actions = function() note("custom") end
  TriggerRegisterEvUICustomMessageEvent("c", "e", 5)
end
)", 5);
    ASSERT_NE(other, nullptr);
    DelayTaskGroupManage* groups = DelayTaskGroupManage::getInstance();
    groups->createNewDelayTaskGroup("outer", 0);
    // Sent while "outer" is open, the message must join that group: it neither opens one of its
    // own nor closes the outer one.
    ui->processCustomEvent(5, {}, MessageParamMap());
    EXPECT_TRUE(groups->isGroupOpen());
    EXPECT_EQ(lastGroup(), "outer");
    groups->endDelayTaskGroup();
    EXPECT_EQ(seen(other), "custom");
}

TEST_F(ButtonEvents, ACancelledPressIsNoClick)
{
    view()->touchBegin(0, Point(200, 200));
    view()->touchCancel(0, Point(200, 200));
    // The press was already reported; a cancel adds neither a click nor a release of either kind,
    // but still resets the button's state.
    EXPECT_EQ(seen(space), "down");
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(button->isPushed());
}
