/*
 * Runs the UI node commands from Lua against a small set of nodes and checks the engine objects
 * and the node records afterwards. A script names its nodes; the changes run as tasks once it has
 * ended, so a query in the same script still sees the old state. Positions and sizes are given in
 * thousandths of a point, scales in percent. A command sent to a node of the wrong kind is mostly
 * passed over without an error, so many checks compare against a node that must stay as it was.
 */
#include "UINodeTestSupport.h"

#include "engine/Layer.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ProgressTimer.h"
#include "engine/assets/Texture.h"
#include "engine/widgets/Sprite.h"
#include "ui/input/JXRZTextFieldTTFWithCursor.h"
#include "ui/views/JXScrollView.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXGraySprite.h"
#include "ui/widgets/JXLabelTTF.h"
#include "ui/widgets/JXProgressBar.h"

using namespace uicmdtest;

namespace {
// Gives each test one node of each kind used below, under short names; the child order under
// 'root' is the order of creation.
class UINodeCommand : public UINodeTest {
protected:
    void SetUp() override
    {
        UINodeTest::SetUp();
        ASSERT_EQ(command("CreateUINodeSprite(0, 's', 'root', 'icon')\n"
                          "CreateUINodeSpriteByResourceTag(0, 'w', 'root', 'btn')\n"
                          "CreateUINodeLabel(0, 'l', 'root', 'Hello', 'Arial', 20)\n"
                          "CreateUINodeButton(0, 'b', 'root', 'ui/btn.png', '', '', 0)\n"
                          "CreateLayer(0, 'layer', 'root', 'black', 50000, 50000)\n"
                          "CreateProgressBar(0, 'hp', 'root', 'ui/bar.png', 'ui/bar.png')\n"
                          "CreateProgressTimerObject(0, 'cd', 'root', 'icon')"),
                  "");
        // 'cd' is made last, so finding it shows that the batch ran to its end.
        ASSERT_NE(node("cd"), nullptr);
    }
};
} // namespace

TEST_F(UINodeCommand, TransformsColoursAndVisibilityApplyWhenTheTaskRuns)
{
    engine::Node* sp = node("s");
    // The button's colour and the label's opacity are noted first, because the commands sent to
    // them below must leave both alone.
    engine::Color3B buttonColour = node("b")->getColor();
    uint8_t labelOpacity = node("l")->getOpacity();
    ASSERT_EQ(command("SetUINodePos(0, 's', 1500, -250)\n"
                      "SetScale(0, 's', 0, 50)\n"
                      "SetRotate(0, 's', 45)\n"
                      "setSkew(0, 's', 0, 10)\n"
                      "setSkew(0, 's', 1, 20)\n"
                      "SetAnchorPoint(0, 's', 0, 100)\n"
                      "SetColor(0, 's', 256, 300, -1)\n"
                      "SetColor(0, 'b', 10, 10, 10)\n"
                      "SetOpacity(0, 'l', 10)\n"
                      "SetOpacity(0, 'b', 300)\n"
                      "SetPosZ(0, 'l', 9)\n"
                      "SetVisible(0, 'root', false)\n"
                      "early = GetUIPos('s', 0, false)"),
              "");
    // The query ran inside the script, before the task that sets the position, and so saw 0.
    EXPECT_EQ(number(s, "early"), 0);
    EXPECT_FLOAT_EQ(sp->getPosition().x, 1.5f);
    EXPECT_FLOAT_EQ(sp->getPosition().y, -0.25f);
    // The position is read back in the unit it was set in: 1.5 points give 1500.
    EXPECT_EQ(number(s, "GetUIPos('s', 0, false)"), 1500);
    // Axis 0 changes x alone, so y keeps its 1.0.
    EXPECT_FLOAT_EQ(sp->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(sp->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(sp->getRotation(), 45.0f);
    EXPECT_FLOAT_EQ(sp->getSkewX(), 10.0f);
    EXPECT_FLOAT_EQ(sp->getSkewY(), 20.0f);
    EXPECT_FLOAT_EQ(sp->getAnchorPoint().y, 1.0f);
    // Colour values keep their low byte and are not held to the range: 256 becomes 0, 300 becomes
    // 44 and -1 becomes 255.
    EXPECT_EQ(sp->getColor().r, 0);
    EXPECT_EQ(sp->getColor().g, 44);
    EXPECT_EQ(sp->getColor().b, 255);
    // SetColor does not reach a button and SetOpacity does not reach a label, while a button does
    // take the opacity, again cut to its low byte: 300 gives 44.
    EXPECT_EQ(node("b")->getColor().r, buttonColour.r);
    EXPECT_EQ(node("l")->getOpacity(), labelOpacity);
    EXPECT_EQ(node("b")->getOpacity(), 300 & 0xFF);
    EXPECT_EQ(number(s, "GetNodeZ('l')"), 9);
    // A root layer takes the node commands; its children keep their own flags.
    EXPECT_FALSE(root->isVisible());
    // The query tells a node's own flag, so 's' still counts as visible under the hidden root.
    EXPECT_EQ(eval(s, "tostring(GetUIObjectIsVisiable('s'))"), "true");
    EXPECT_EQ(eval(s, "tostring(GetUIObjectIsVisiable('root'))"), "false");

    ASSERT_EQ(command("SetScale(0, 's', 7, 200)\nSetVisible(0, 's', false)"), "");
    // Axis 7 is taken as y, and x keeps the 0.5 from before.
    EXPECT_FLOAT_EQ(sp->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(sp->getScaleX(), 0.5f);
    EXPECT_EQ(eval(s, "tostring(GetUIObjectIsVisiable('s'))"), "false");
}

TEST_F(UINodeCommand, WidthAndHeightScaleFromTheCurrentScaleAndForeFrontKeepsTheOthersInOrder)
{
    // The styled sprite is 100 x 40 points.
    ASSERT_EQ(command("SetScale(0, 'w', 0, 200)\nSetUIWideHeight(0, 'w', 0, 100000)\n"
                      "SetUIWideHeight(0, 'w', 1, 80000)"),
              "");
    // The factor is worked out from the unscaled size and multiplied into the present scale. For
    // x, 100 / 100 times 2.0 stays 2.0, so the drawn width is 200 points and not the 100 asked
    // for. For y, 80 / 40 times 1.0 gives 2.0 and a height of 80.
    EXPECT_FLOAT_EQ(node("w")->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node("w")->getScaleY(), 2.0f);
    EXPECT_EQ(number(s, "GetControlHeightWide('w', 0)"), 200000);
    EXPECT_EQ(number(s, "GetControlHeightWide('w', 1)"), 80000);

    // The node goes to the start of the child list and the rest keep their order.
    ASSERT_EQ(command("SetChildForeFront(0, 'cd')"), "");
    std::vector<std::string> order;
    // Children without a node record are passed over, so the list holds named nodes alone.
    for (engine::Node* n : root->getChildren())
        if (UINodeInfo* i = UIManager::getNodeInfo(n))
            order.push_back(i->name);
    EXPECT_EQ(order, (std::vector<std::string>{"cd", "s", "w", "l", "b", "layer", "hp"}));
}

TEST_F(UINodeCommand, EventMapsFunctionsPrioritiesAndCustomDataLiveInTheRecord)
{
    // The doubled backslash in the C++ text leaves an escape for Lua to read, so the script itself
    // makes the zero byte in the custom data.
    ASSERT_EQ(command("SetUINodeEventId(0, '', 0, 5)\n"
                      "SetUINodeEventId(0, 's', 0, 77)\n"
                      "ForbitControlEvent(0, 's', 3, false)\n"
                      "ForbitControlEvent(0, 's', 4, true)\n"
                      "SetButtonAnswerPriority(0, 'b', -5)\n"
                      "AddAnswerPriority(0, 'b', 10)\n"
                      "AddAnswerPriority(0, 'b', 10)\n"
                      "SetUIObjectFunction(0, 's', {3, 1, 3})\n"
                      "AddUIObjectFunction(0, 's', 2)\n"
                      "ReduceUIFunction(0, 's', 1)\n"
                      "ReduceUIFunction(0, 's', 8)\n"
                      "SetDragConnectionUIFunction(0, 9)\n"
                      "SetUINodeCustomData(0, 's', {'a\\0b', 'c'})\n"
                      "SetUINodeStringCustomData(0, 's', 'k', 'v\\0w')\n"
                      "SetUINodeStringCustomData(0, 's', 'k', 'x')"),
              "");
    // The record is read directly, since the event ids and the forbidden codes have no query in
    // this test.
    UINodeInfo* sp = info("s");
    EXPECT_EQ(sp->eventIds, (std::map<int, int>{{0, 77}}));
    // True adds a code to the forbidden set and false takes it out; taking out 3, which was not
    // there, does no harm.
    EXPECT_EQ(sp->forbidCodes, (std::set<int>{4}));
    // AddAnswerPriority adds to the present value: -5 + 10 + 10 is 15.
    EXPECT_EQ(info("b")->answerPriority, 15);
    // The functions form a sorted set: {3, 1, 3} keeps one 3, then 2 is added and 1 removed.
    // Removing 8, which is not there, changes nothing.
    EXPECT_EQ(eval(s, "table.concat(GetUIFunction('s'), ',')"), "2,3");
    EXPECT_EQ(eval(s, "tostring(GetIsHasUIFunction('s', 3))"), "true");
    EXPECT_EQ(eval(s, "tostring(GetIsHasUIFunction('s', 1))"), "false");
    // An unknown node gives an empty table; nil would make the length operator fail.
    EXPECT_EQ(eval(s, "#GetUIFunction('nothing')"), "0");
    EXPECT_EQ(ui->getDragConnectionUIFunction(), 9);

    // Packed values go back as the script gave them, zero bytes included.
    EXPECT_EQ(eval(s, "GetUINodeCustomData('s')[1]"), std::string("a\0b", 3));
    EXPECT_EQ(eval(s, "#GetUINodeCustomData('s')"), "2");
    // A second value under the same key replaces the first.
    EXPECT_EQ(eval(s, "GetUINodeStringCustomData('s', 'k')"), "x");
    // A key that was never set still gives a string, so scripts need no nil check.
    EXPECT_EQ(eval(s, "type(GetUINodeStringCustomData('s', 'never'))"), "string");
    EXPECT_EQ(eval(s, "GetUINodeStringCustomData('nothing', 'k')"), "");
}

TEST_F(UINodeCommand, LabelTextSizeColourAndStroke)
{
    auto* l = dynamic_cast<JXLabelTTF*>(node("l"));
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(command("SetLabelSize(0, 'l', 120000, 30500)\nSetLabelColor(0, 'l', 'gold')\n"
                      "SetLabelColor(0, 's', 'gold')\nSetLabelColor(0, 'b', 'gold')\n"
                      "SetLabelStrokeSize(0, 'l', 2500)"),
              "");
    // The stroke is cut to whole points, 2500 giving 2, while the label's size keeps its fraction,
    // 30500 giving 30.5.
    EXPECT_FLOAT_EQ(l->getStrokeWidth(), 2.0f);
    EXPECT_FLOAT_EQ(l->getDimensions().width, 120.0f);
    EXPECT_FLOAT_EQ(l->getDimensions().height, 30.5f);
    // The named colour has a green value of 200. It reaches the label and also a plain sprite, but
    // the button keeps 255.
    EXPECT_EQ(l->getColor().g, 200);
    EXPECT_EQ(node("s")->getColor().g, 200);
    EXPECT_EQ(node("b")->getColor().g, 255);

    // New text puts the stroke width back to 1, so a script that wants another width has to set it
    // after the text. The button takes no text, and reading it gives an empty string.
    ASSERT_EQ(command("SetLabelText(0, 'l', 'World')\nSetLabelText(0, 'b', 'no')"), "");
    EXPECT_FLOAT_EQ(l->getStrokeWidth(), 1.0f);
    EXPECT_EQ(eval(s, "GetLabelText('l')"), "World");
    EXPECT_EQ(eval(s, "GetLabelText('b')"), "");
    EXPECT_EQ(eval(s, "GetLabelText('nothing')"), "");

    // Code 1 sets the vertical alignment and code 0 the horizontal one; neither call disturbs the
    // other. A stroke of 999 is less than one whole point and becomes 0.
    ASSERT_EQ(command("setAlignment(0, 'l', 1, 2)\nsetAlignment(0, 'l', 0, 1)\nSetLabelStrokeSize(0, 'l', 999)"),
              "");
    EXPECT_FLOAT_EQ(l->getStrokeWidth(), 0.0f);
    EXPECT_EQ(static_cast<int>(l->getVerticalAlignment()), 2);
    EXPECT_EQ(static_cast<int>(l->getHorizontalAlignment()), 1);
}

TEST_F(UINodeCommand, SpriteButtonLayerBarAndTimerSettings)
{
    // The rows run on the same sprite, and each expects a pair unlike the one before it, so a mode
    // that wrote nothing would be caught. Mode 9 must write ZERO for both factors and not leave
    // the last pair in place.
    struct Blend {
        int mode;
        unsigned src, dst;
    } blends[] = {{1, engine::blend::ONE, engine::blend::ONE},
                  {4, engine::blend::SRC_ALPHA, engine::blend::DST_ALPHA},
                  {9, engine::blend::ZERO, engine::blend::ZERO}};
    auto* sprite = dynamic_cast<engine::Sprite*>(node("s"));
    ASSERT_NE(sprite, nullptr);
    for (const Blend& b : blends) {
        ASSERT_EQ(command("SetSpriteBlendFun(0, 's', " + std::to_string(b.mode) + ", 0)"), "");
        EXPECT_EQ(sprite->getBlendFunc().src, b.src) << b.mode;
        EXPECT_EQ(sprite->getBlendFunc().dst, b.dst) << b.mode;
    }

    // SetLayerTouch is also sent to the sprite 's', which is no layer; it must pass without an
    // error and let the commands after it run.
    ASSERT_EQ(command("SetSpriteState(0, 's', 3)\n"
                      "SetButtonClickDelay(0, 'b', 500)\n"
                      "SetLayerTouch(0, 'layer', true)\n"
                      "SetLayerTouch(0, 's', true)\n"
                      "SetProcessBarValue(0, 'hp', 50)\n"
                      "SetProgressTimerPercentage(0, 'cd', 40)"),
              "");
    EXPECT_EQ(dynamic_cast<JXGraySprite*>(node("s"))->getSpriteState(), 3);
    // The script gives milliseconds and the record holds seconds.
    EXPECT_FLOAT_EQ(info("b")->fDelayTime, 0.5f);
    EXPECT_TRUE(dynamic_cast<engine::Layer*>(node("layer"))->isTouchEnabled());
    EXPECT_EQ(number(s, "getProgressBarValue('hp')"), 50);
    // A node that is no progress bar gives 0.
    EXPECT_EQ(number(s, "getProgressBarValue('s')"), 0);
    EXPECT_FLOAT_EQ(dynamic_cast<engine::ProgressTimer*>(node("cd"))->getPercentage(), 40.0f);

    // Touch is switched off again, since the flag was on and a command that could only switch on
    // would otherwise pass.
    ASSERT_EQ(command("SetLayerTouch(0, 'layer', false)"), "");
    EXPECT_FALSE(dynamic_cast<engine::Layer*>(node("layer"))->isTouchEnabled());
}

TEST_F(UINodeCommand, FlowLayoutPlacesTheChildrenThatHoldTheCode)
{
    // Three 20-point icons in a 100-point layer, the middle one without the code.
    ASSERT_EQ(command("CreateLayer(0, 'row', 'root', 'black', 100000, 30000)\n"
                      "CreateUINodeSprite(0, 'i1', 'row', 'icon')\n"
                      "CreateUINodeSprite(0, 'i2', 'row', 'icon')\n"
                      "CreateUINodeSprite(0, 'i3', 'row', 'icon')\n"
                      "AddUIObjectFunction(0, 'i1', 6)\nAddUIObjectFunction(0, 'i3', 6)\n"
                      "SetUINodePos(0, 'i2', 77000, 0)\n"
                      "SetFlowArrange(0, 'row', 6, 1, 10000)"),
              "");
    EXPECT_FLOAT_EQ(node("i1")->getPosition().x, 10.0f); // anchor 0.5 of 20 points
    EXPECT_FLOAT_EQ(node("i3")->getPosition().x, 40.0f); // 20 + 10 spacing + 10
    // 'i2' keeps its own place and takes up no room in the row. If it were counted, 'i3' would
    // stand at 70 and not at 40.
    EXPECT_FLOAT_EQ(node("i2")->getPosition().x, 77.0f);
}

TEST_F(UINodeCommand, ProgressBarsTimersButtonsAndLabelOutlines)
{
    // The script names the background first: a 200-point bar behind a 100-point fill.
    ASSERT_EQ(command("CreateProgressBar(0, 'hp2', 'root', 'ui/bar.png', 'ui/btn.png')\n"
                      "CreateProgressBarByResource(0, 'mp2', 'root', 'bar', 'btn')"),
              "");
    // Bars made from file paths and bars made from resource names must agree on which picture is
    // the background and which the fill.
    for (const char* n : {"hp2", "mp2"}) {
        auto* bar = dynamic_cast<JXProgressBar*>(node(n));
        ASSERT_NE(bar, nullptr) << n;
        EXPECT_FLOAT_EQ(bar->getBackgroundSprite()->getContentSize().width, 200.0f) << n;
        EXPECT_EQ(bar->getProgressSprite()->getTexture()->getPixelsWide(), 100u) << n;
    }
    ASSERT_EQ(command("SetProgressBarHideBackGround(0, 'hp2', true)\n"
                      "SetProgressBarMovie(0, 'hp2', -1, 50, 1000)\n"
                      "SetProgressBarMovieDistanceEventId(0, 'hp2', 9, 100)\n"
                      "SetProgressTimerType(0, 'cd', 1)\n"
                      "SetProgressTimerMidpoint(0, 'cd', 500, 250)\n"
                      "SetProgressTimerBarChangeRate(0, 'cd', 1000, 0)\n"
                      "SetProgressTimerReverseDirection(0, 'cd', true)\n"
                      "SetSpriteState(0, 'b', 1)\n"
                      "SetSpriteState(0, 'b', 2)\n"
                      "setButtonTouchDownNotStopTransfer(0, 'b')\n"
                      "SetButtonImage(0, 's', 'btn')\n"
                      "SetLabelStrokeColor(0, 'l', 'gold')\n"
                      "SetLabelStrokeColor(0, 'l', 'nocolour')"),
              "");
    auto* bar = dynamic_cast<JXProgressBar*>(node("hp2"));
    EXPECT_FALSE(bar->getBackgroundSprite()->isVisible());
    // The movie asked for from -1 to 50 is not running after the batch.
    EXPECT_FALSE(bar->isMovieOn());
    // Indexing the map would add a missing key with the value 0, so comparing with 9 still fails
    // if the event id was never stored.
    EXPECT_EQ(info("hp2")->eventIds[UI_EVENT_BAR_MOVIE_STEP], 9);
    auto* timer = dynamic_cast<engine::ProgressTimer*>(node("cd"));
    EXPECT_EQ(static_cast<int>(timer->getType()), 1);
    // The midpoint and the change rate are given in thousandths: 500 and 250 give 0.5 and 0.25,
    // and 1000 gives 1.0.
    EXPECT_FLOAT_EQ(timer->getMidpoint().x, 0.5f);
    EXPECT_FLOAT_EQ(timer->getMidpoint().y, 0.25f);
    EXPECT_FLOAT_EQ(timer->getBarChangeRate().x, 1.0f);
    EXPECT_TRUE(timer->isReverseDirection());
    auto* button = dynamic_cast<JXButton*>(node("b"));
    // The button was set to state 1 and then to 2, and is gray afterwards.
    EXPECT_TRUE(button->isGray());
    EXPECT_FALSE(button->isSwallow());
    // SetButtonImage works on a plain sprite too: 's' now shows the 100-pixel button picture.
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(node("s"))->getTexture()->getPixelsWide(), 100u);
    auto* l = dynamic_cast<JXLabelTTF*>(node("l"));
    // An unknown colour name leaves the stroke as it was, so the green value of 'gold' is still
    // there.
    EXPECT_EQ(l->getStrokeColour().g, 200);
    EXPECT_EQ(l->getOpacity(), 128);
}

// Functions whose widgets come later take their arguments and change nothing yet.
TEST_F(UINodeCommand, ViewsAndTheTextFieldAreMadeAndDrivenFromLua)
{
    // The limit of 3 is set before the text on purpose: the six letters are read back whole
    // further down, so the limit does not cut text that a script sets. The last statement asks
    // about 'in' while the node is still to be made.
    ASSERT_EQ(command("CreateInputLabel(0, 'in', 'root', 'plain', 20, 100000, 30000)\n"
                      "CreateScrollView(0, 'sv', 'root', 100000, 100000, 'btn', 50000, 300000)\n"
                      "CreateCity(0, 'city', 'root', 480000, 320000)\n"
                      "SetInputLabelLimit(0, 'in', 3)\n"
                      "SetInputLabelPassword(0, 'in')\n"
                      "SetInputReturnType(0, 'in', 1)\n"
                      "SetInputLabelIsInspectMaskWord(0, 'in', false)\n"
                      "SetScrollViewDirection(0, 'sv', 1)\n"
                      "SetScrollViewShowZone(0, 'sv', 3)\n"
                      "SetLabelText(0, 'in', 'abcdef')\n"
                      "masked = IsHaveMaskWord('in')"),
              "");
    EXPECT_EQ(info("in")->nodeType, UI_TYPE_INPUT);
    EXPECT_EQ(info("sv")->nodeType, UI_TYPE_SCROLL_VIEW);
    EXPECT_EQ(info("city")->nodeType, UI_TYPE_CITY);
    // Both casts are checked before use, as the settings below exist on these classes and not on
    // the plain node.
    auto* field = dynamic_cast<JXRZTextFieldTTFWithCursor*>(node("in"));
    auto* sv = dynamic_cast<JXScrollView*>(node("sv"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(sv, nullptr);
    EXPECT_EQ(field->getLimitFontCount(), 3);
    EXPECT_EQ(field->getInputFlag(), 0);
    EXPECT_FALSE(field->getIsInspectMaskWord());
    EXPECT_EQ(field->getEditBox()->getReturnType(), engine::EditBox::DONE);
    EXPECT_EQ(eval(s, "GetLabelText('in')"), "abcdef");
    EXPECT_EQ(sv->getDirection(), engine::ScrollView::VERTICAL);
    // The view is 100 high and its content 300, so the container starts at 100 - 300 = -200, which
    // shows the top of the content.
    EXPECT_EQ(sv->getContainer()->getPosition(), engine::Point(0, -200));
    // The query ran before the text field existed, and it answers false for a missing node.
    EXPECT_EQ(eval(s, "tostring(masked)"), "false");
}

TEST_F(UINodeCommand, EditsAndPageTurnsReachTheScriptsTriggers)
{
    // Each trigger is a pair of global functions, name_Conditions and name_Actions, registered for
    // one event id. The action adds the trigger's name and the current node to 'seen', so one
    // string shows which events came, in what order and for which node.
    s->runBuf("seen = ''\n"
              "function on(name, id)\n"
              "  _G[name .. '_Conditions'] = function() return true end\n"
              "  _G[name .. '_Actions'] = function() seen = seen .. name .. ':' .. GetCurCustomMouseUINode() .. ' ' end\n"
              "  TriggerRegisterUIObjectMouseEventEvent(name, name .. '_e', id)\n"
              "end\n"
              "on('begin', 71) on('finish', 72) on('turned', 73)");
    // The page view is made through the manager at once, so it exists before the script below
    // gives it an event id.
    ui->createPageView("pv", "root", 3, 100000, 100000, 100000);
    // The event map ties a kind of event on a node to the id its trigger waits for: 9 is the start
    // of an edit, 10 its end and 5 a page turn.
    ASSERT_EQ(command("CreateInputLabel(0, 'in', 'root', 'plain', 20, 100000, 30000)\n"
                      "SetUINodeEventId(0, 'in', 9, 71)\n"
                      "SetUINodeEventId(0, 'in', 10, 72)\n"
                      "SetUINodeEventId(0, 'pv', 5, 73)"),
              "");
    auto* field = dynamic_cast<JXRZTextFieldTTFWithCursor*>(node("in"));
    ASSERT_NE(field, nullptr);
    // Taking the input focus starts the edit, and typing with true as the second argument ends it.
    // The turn without animation comes last, so the three events have one fixed order.
    field->attachWithIME();
    field->getEditBox()->typeText("hi", true);
    ui->pageTo("pv", 2, false);
    // The space at the end belongs there, since each action adds one after the node's name.
    EXPECT_EQ(eval(s, "seen"), "begin:in finish:in turned:pv ");
    EXPECT_EQ(eval(s, "GetLabelText('in')"), "hi");
}
