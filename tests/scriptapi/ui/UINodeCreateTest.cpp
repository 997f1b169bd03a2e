/*
 * Drives the Lua commands that create, replace and remove UI nodes and checks what they leave
 * behind. Command strings go through command(), which queues them in a task group and then ticks
 * the clock, so the asserts after it see finished work. Results are read from two sides: node()
 * and info() give the engine object and the manager's record, while eval() and number() ask the
 * same things through Lua queries. An empty string back from command() means that the Lua code
 * raised no error; it does not mean that a node was made, so the tests check that separately.
 */
#include "UINodeTestSupport.h"

#include "engine/EngineLog.h"
#include "engine/Layer.h"
#include "ui/widgets/JXLabelTTF.h"

using namespace uicmdtest;

namespace {
class UINodeCreate : public UINodeTest {};
} // namespace

TEST_F(UINodeCreate, NodesAppearWhenTheirTasksRunInQueueOrderUnderTheirParents)
{
    // The order of the lines matters: the panel is made first, and the nodes after it name it as
    // parent, so they can only be attached once its task has run. The sprite with the empty name
    // raises no error but leaves no record. The last line queries 'ok' while the creations are
    // still queued.
    ASSERT_EQ(command("CreateLayerAllParam(0, 'panel', 'root', 'black', 400000, 300000, 0, 0, 10000, 20000, 3,"
                      "  100, 100, -5, true)\n"
                      "CreateUINodeButtonByResourceTag(0, 'ok', 'panel', 'btn', 'OK', 'plain', 24)\n"
                      "CreateUINodeButton(0, 'plainBtn', 'panel', 'ui/btn.png', '', '', 0)\n"
                      "CreateUINodeSprite(0, 'icon', 'panel', 'icon')\n"
                      "CreateUINodeSpriteByResourceTag(0, 'icon2', 'panel', 'icon')\n"
                      "CreateUINodeLabel(0, 'title', 'panel', 'Hello', 'Arial', 20)\n"
                      "CreateUINodeLabelByResourceTag(0, 'sub', 'panel', 'Sub', 'plain', 16)\n"
                      "CreateProgressBar(0, 'hp', 'panel', 'ui/bar.png', 'ui/bar.png')\n"
                      "CreateProgressBarByResource(0, 'mp', 'panel', 'bar', 'bar')\n"
                      "CreateProgressTimerObject(0, 'cd', 'panel', 'icon')\n"
                      "CreateUINodeSprite(0, '', 'panel', 'icon')\n"
                      "seenEarly = GetUIObjectIsExist('ok')"),
              "");
    // A query in the same call still sees the state before the commands.
    EXPECT_EQ(eval(s, "tostring(seenEarly)"), "false");

    struct Want {
        const char* name;
        int type;
    } wants[] = {{"panel", UI_TYPE_LAYER},  {"ok", UI_TYPE_BUTTON},         {"plainBtn", UI_TYPE_BUTTON},
                 {"icon", UI_TYPE_SPRITE},  {"icon2", UI_TYPE_SPRITE},      {"title", UI_TYPE_LABEL},
                 {"sub", UI_TYPE_LABEL},    {"hp", UI_TYPE_PROGRESS_BAR},   {"mp", UI_TYPE_PROGRESS_BAR},
                 {"cd", UI_TYPE_PROGRESS_TIMER}};
    // The ASSERT on the record has to come before the type check, which dereferences it. A missing
    // node stops the test here with its name in the message.
    for (const Want& w : wants) {
        ASSERT_NE(info(w.name), nullptr) << w.name;
        EXPECT_EQ(info(w.name)->nodeType, w.type) << w.name;
        // The priority the panel got right after its creation is what its children inherit.
        if (std::string(w.name) != "panel") {
            // None of the child commands passes a priority, so -5 can only have come from the
            // panel's own setting.
            EXPECT_EQ(info(w.name)->answerPriority, -5) << w.name;
        }
    }
    EXPECT_EQ(info("panel")->fatherName, "root");
    EXPECT_EQ(eval(s, "tostring(GetUIObjectIsExist('ok'))"), "true");
    EXPECT_EQ(eval(s, "tostring(GetUIObjectIsExist(''))"), "false");
    // The shallow list comes back in name order, not creation order: 'cd' was made last of the
    // named nodes yet stands first. The nameless sprite adds no entry.
    EXPECT_EQ(eval(s, "table.concat(GetNodeAllChildren('panel', false), ',')"),
              "cd,hp,icon,icon2,mp,ok,plainBtn,sub,title");
    EXPECT_EQ(eval(s, "GetUIObjectFather('title')"), "panel");

    // The full-parameter layer: placed, ordered and touchable.
    EXPECT_EQ(number(s, "GetUIPos('panel', 0, false)"), 10000);
    EXPECT_EQ(number(s, "GetUIPos('panel', 1, false)"), 20000);
    EXPECT_EQ(number(s, "GetNodeZ('panel')"), 3);
    EXPECT_EQ(info("panel")->answerPriority, -5);
    // The record does not hold the touch flag, so it is read from the engine layer itself, which
    // also proves that the panel is a Layer.
    EXPECT_TRUE(dynamic_cast<engine::Layer*>(node("panel"))->isTouchEnabled());
    EXPECT_EQ(number(s, "GetControlHeightWide('panel', 0)"), 400000);
}

TEST_F(UINodeCreate, FullParameterButtonSpriteAndLabelApplyTheirSettings)
{
    // Three long argument lists are applied in one go. The asserts below pick out values that are
    // converted on the way, such as percentages and colour parts, or that would be easy to swap
    // with a neighbour.
    ASSERT_EQ(command("CreateUINodeButtonByResourceTagAllParam(0, 'b', 'root', 'btn', 'Go', 'plain', 20, 50, 50,"
                      "  1500, -250, 4, 50, 200, 7, 0, 0, false, true, false, 1, false, {'ab', 'c'})\n"
                      "CreateUINodeSpriteByResourceTagAllParam(0, 's', 'root', 'icon', 0, 0, 2000, 3000, 1, 100, 100,"
                      "  300)\n"
                      "CreateUINodeLabelByResourceTagAllParam(0, 'l', 'root', 'Hi', 'plain', 20, 0, 100, 0, 0, 2, 1, 0,"
                      "  120000, 30000, 'gold')"),
              "");
    engine::Node* b = node("b");
    ASSERT_NE(b, nullptr);
    // Scales are given in percent for each axis, so 50 becomes 0.5 across and 200 becomes 2.0 up.
    // Different values show that the axes are not mixed up.
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 2.0f);
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(info("b")->answerPriority, 7);
    EXPECT_EQ(number(s, "GetUIPos('b', 0, false)"), 1500);
    EXPECT_EQ(number(s, "GetUIPos('b', 1, false)"), -250);
    // The trailing table {'ab', 'c'} is kept as the node's custom data, and its two entries come
    // back as a Lua table of length 2.
    EXPECT_EQ(number(s, "#GetUINodeCustomData('b')"), 2);

    ASSERT_NE(node("s"), nullptr);
    // Opacity is cut to one byte and not clamped: 300 is 0x12C, so 44 remains, where a clamp would
    // give 255.
    EXPECT_EQ(node("s")->getOpacity(), 300 & 0xFF);
    EXPECT_EQ(number(s, "GetUIPos('s', 1, false)"), 3000);

    auto* l = dynamic_cast<JXLabelTTF*>(node("l"));
    ASSERT_NE(l, nullptr);
    // The colour comes from the 'gold' record of the fixture's table, whose red is 0x1FF, green
    // 200 and alpha 128. The alpha ends up as the label's opacity.
    EXPECT_EQ(l->getColor().r, 0xFF); // 0x1FF cut to its low 8 bits
    EXPECT_EQ(l->getColor().g, 200);
    EXPECT_EQ(l->getOpacity(), 128);
    EXPECT_FLOAT_EQ(l->getAnchorPoint().y, 1.0f);
}

TEST_F(UINodeCreate, ASecondCreationReplacesTheFirstAndRemovalKeepsOrDropsTheNode)
{
    // Builds the chain a, b, c below root, so that replacing 'a' has both a child and a grandchild
    // to clear away.
    ASSERT_EQ(command("CreateUINodeSprite(0, 'a', 'root', 'icon')\n"
                      "CreateUINodeSprite(0, 'b', 'a', 'icon')\n"
                      "CreateUINodeSprite(0, 'c', 'b', 'icon')"),
              "");
    engine::Node* first = node("a");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(command("CreateUINodeSprite(0, 'a', 'root', 'icon')"), "");
    // Reusing a name makes a new node instead of updating the old one. The whole old subtree goes
    // with it, so the records of 'b' and 'c' vanish too, and root still holds one child, not two.
    EXPECT_NE(node("a"), first);
    EXPECT_EQ(info("b"), nullptr);
    EXPECT_EQ(info("c"), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);

    // The chain is built again because the replacement above removed it. With false as the last
    // argument, the removal empties 'a' of its descendants but keeps the node and its record.
    ASSERT_EQ(command("CreateUINodeSprite(0, 'b', 'a', 'icon')\n"
                      "CreateUINodeSprite(0, 'c', 'b', 'icon')\n"
                      "RemoveUINode(0, 'a', false)"),
              "");
    EXPECT_NE(info("a"), nullptr);
    EXPECT_EQ(info("b"), nullptr);
    EXPECT_EQ(info("c"), nullptr);
    EXPECT_EQ(node("a")->getChildrenCount(), 0u);
    // With true the node itself goes as well. Removing a name that was never registered is
    // accepted without an error.
    ASSERT_EQ(command("RemoveUINode(0, 'a', true)\nRemoveUINode(0, 'never', true)"), "");
    EXPECT_EQ(info("a"), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(UINodeCreate, MissingParentsAndRecordsCreateNothing)
{
    ASSERT_EQ(command("CreateUINodeSprite(0, 'keep', 'root', 'icon')"), "");
    engine::Node* keep = node("keep");
    // The first line reuses an existing name with an unknown parent, and the old node must survive
    // it, so a failed creation may not remove the node it was going to replace. The other lines
    // each name a colour, style or font that is not in the fixture's tables.
    ASSERT_EQ(command("CreateUINodeSprite(0, 'keep', 'nowhere', 'icon')\n"
                      "CreateLayer(0, 'l', 'root', 'nocolour', 1000, 1000)\n"
                      "CreateUINodeSpriteByResourceTag(0, 's', 'root', 'nostyle')\n"
                      "CreateUINodeLabelByResourceTag(0, 't', 'root', 'x', 'nofont', 12)\n"
                      "CreatePictureLabelByResource(0, 'p', 'root', '1', 'nofont')\n"
                      "CreateProgressBarByResource(0, 'bar', 'root', 'bar', 'nostyle')\n"
                      "CreateProgressTimerObject(0, 'cd', 'root', 'nostyle')"),
              "");
    EXPECT_EQ(node("keep"), keep);
    for (const char* n : {"l", "s", "t", "p", "bar", "cd"})
        EXPECT_EQ(info(n), nullptr) << n;
    // The records alone would not show a node that was attached but never registered, so root's
    // child count is checked too: only 'keep' is there.
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(UINodeCreate, ButtonBackgroundsGoOnButtonsOnly)
{
    ASSERT_EQ(command("CreateUINodeButton(0, 'b', 'root', 'ui/btn.png', '', '', 0)\n"
                      "CreateUINodeSprite(0, 's', 'root', 'icon')"),
              "");
    // The count is taken beforehand because a button may already have children of its own. The
    // test then relies on the difference and not on a fixed number.
    size_t buttonChildren = node("b")->getChildrenCount();
    ASSERT_EQ(command("AddButtonBackGround(0, 'b', 'btn', 1000, 2000)\n"
                      "AddButtonBackGround(0, 's', 'btn', 1000, 2000)\n"
                      "AddButtonBackGround(0, 'b', 'nostyle', 0, 0)"),
              "");
    // Of the three calls only the first adds a child. The second targets a sprite and the third
    // names an unknown style, and neither raises a Lua error.
    EXPECT_EQ(node("b")->getChildrenCount(), buttonChildren + 1);
    EXPECT_EQ(node("s")->getChildrenCount(), 0u);
}

TEST_F(UINodeCreate, CommandsNeedAnOpenTaskGroupAndWellTypedArguments)
{
    // Outside a task group the call still returns normally to Lua, and the failure is reported
    // through a message box instead.
    ASSERT_EQ(run(s, "CreateUINodeSprite(0, 'x', 'root', 'icon')"), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "add Task error = not task group");
    // These are the same two steps in time that command() makes, so a task queued by mistake would
    // have had its chance to run before the record is looked up.
    tick(0.0f);
    tick(10.0f);
    EXPECT_EQ(info("x"), nullptr);

    // A table stands where a string is expected. Badly typed arguments do raise a Lua error, which
    // begins with the function's name in brackets; rfind with position 0 tests for exactly that
    // prefix.
    std::string err = inGroup(s, "CreateUINodeSprite(0, 'x', 'root', {})");
    EXPECT_EQ(err.rfind("[CreateUINodeSprite] ", 0), 0u) << err;
    err = inGroup(s, "SetUINodePos(0, 'x', 'left', 0)");
    EXPECT_EQ(err.rfind("[SetUINodePos] ", 0), 0u) << err;
}

TEST_F(UINodeCreate, MaskedSpriteSitsAtWholePointsAndNeedsItsParentAndStyle)
{
    std::vector<std::string> lines;
    engine::setLogHook([&lines](const std::string& l) { lines.push_back(l); });
    // The hook captures a local by reference, so it has to be cleared on each way out, including
    // an early return from an ASSERT. As this object is declared after the lines, it is destroyed
    // before them.
    struct Unhook {
        ~Unhook() { engine::setLogHook(nullptr); }
    } unhook;
    ASSERT_EQ(command("CreatMaskUINode(0, 'm', 'root', 'icon', 1999, 0, 10000, 10000, 100, 1999, 2500)\n"
                      "CreatMaskUINode(0, 'm2', 'nowhere', 'icon', 0, 0, 1000, 1000, 100, 0, 0)\n"
                      "CreatMaskUINode(0, 'm3', 'root', 'nostyle', 0, 0, 1000, 1000, 100, 0, 0)"),
              "");
    ASSERT_NE(info("m"), nullptr);
    EXPECT_EQ(info("m")->nodeType, UI_TYPE_SPRITE);
    // Fractions of a pixel are dropped, not rounded: 1999 thousandths gives 1, where rounding
    // would give 2, and 2500 gives 2.
    EXPECT_FLOAT_EQ(node("m")->getPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(node("m")->getPosition().y, 2.0f);
    EXPECT_EQ(info("m2"), nullptr);
    EXPECT_EQ(info("m3"), nullptr);
    // A missing parent and a missing style log the same text, so 'm2' and 'm3' together give two
    // equal lines, and 'm' adds none.
    EXPECT_EQ(lines, (std::vector<std::string>(2, "UIManager::creatMaskUINode Not find FatherNode!")));
}

TEST_F(UINodeCreate, PictureLabelsFromAFontFileOrThePictureFontTable)
{
    // The font describes only the characters with codes 49 and 50, the digits 1 and 2, so the
    // label texts in this test are made of those two.
    write("font/digits.png", pngHeader(64, 64));
    write("font/digits.fnt", "info face=\"Digits\" size=16\n"
                             "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
                             "page id=0 file=\"digits.png\"\n"
                             "chars count=2\n"
                             "char id=49 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=10 page=0\n"
                             "char id=50 x=8 y=0 width=10 height=16 xoffset=0 yoffset=0 xadvance=12 page=0\n");
    // The first label finds the font through the table record 'digits', whose file name has no
    // folder, while the second gives the path itself. The third has an empty name and must leave
    // no record.
    ASSERT_EQ(command("CreatePictureLabelByResource(0, 'score', 'root', '12', 'digits')\n"
                      "CreatePictureLabel(0, 'lvl', 'root', '1', 'font/digits.fnt', 5, 6, 'unused')\n"
                      "CreatePictureLabel(0, '', 'root', '1', 'font/digits.fnt', 0, 0, '')"),
              "");
    ASSERT_NE(info("score"), nullptr);
    EXPECT_EQ(info("score")->nodeType, UI_TYPE_PICTURE_LABEL);
    EXPECT_EQ(info("lvl")->nodeType, UI_TYPE_PICTURE_LABEL);
    EXPECT_EQ(info(""), nullptr);
    EXPECT_EQ(eval(s, "GetLabelText('score')"), "12");
    // The new text swaps the same two digits, so it needs no glyph that the font lacks, and shows
    // that SetLabelText works on picture labels as well.
    ASSERT_EQ(command("SetLabelText(0, 'score', '21')"), "");
    EXPECT_EQ(eval(s, "GetLabelText('score')"), "21");
}
