/*
 * Checks the query side of the UI node script functions: tree listings, positions and sizes, the
 * node behind a mouse event, custom event data, and the spaces in which the functions exist. Nodes
 * are set up through command(), so the queries run after the queued tasks are done. Queries about
 * unknown nodes are expected to give an empty or zero result, not an error.
 */
#include "UINodeTestSupport.h"

#include <fstream>

using namespace uicmdtest;

const QuiraApiTable& uiNodeApiTable();

namespace {
class UINodeQuery : public UINodeTest {};

std::vector<std::string> readList(const std::string& path)
{
    // Blank lines and lines starting with '#' are skipped. A file that cannot be opened gives an
    // empty list, which the caller's check on the size then catches.
    std::vector<std::string> names;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            names.push_back(line);
    return names;
}
} // namespace

TEST_F(UINodeQuery, ChildrenDeepFollowTheTreeAndShallowFollowTheRecordedParent)
{
    ASSERT_EQ(command("CreateUINodeSprite(0, 'p', 'root', 'icon')\n"
                      "CreateUINodeSprite(0, 'b', 'p', 'icon')\n"
                      "CreateUINodeSprite(0, 'a', 'p', 'icon')\n"
                      "CreateUINodeSprite(0, 'a1', 'a', 'icon')\n"
                      "CreateUINodeSprite(0, 'z', 'root', 'icon')"),
              "");
    // A registered node moved below a plain engine node is still found by the deep walk.
    engine::Node* holder = engine::Node::create();
    // The holder is unknown to the manager, so it should never appear in a list, though the deep
    // walk must pass through it to reach 'z'.
    root->addChild(holder);
    engine::Node* z = node("z");
    // Leaving the old parent gives up that parent's reference. The extra retain keeps 'z' alive
    // until the holder has taken its own, and the release then restores the balance.
    z->retain();
    z->removeFromParentAndCleanup(false);
    holder->addChild(z);
    z->release();

    // The deep list goes parent before child, with siblings in the order they were added, so 'b'
    // comes before 'a'. The shallow list below sorts by name and gives 'a' first.
    EXPECT_EQ(eval(s, "table.concat(GetNodeAllChildren('p', true), ',')"), "b,a,a1");
    EXPECT_EQ(eval(s, "table.concat(GetNodeAllChildren('p', false), ',')"), "a,b");
    EXPECT_EQ(eval(s, "table.concat(GetNodeAllChildren('root', true), ',')"), "p,b,a,a1,z");
    // 'z' is still listed here because its recorded parent is root, although its engine parent is
    // now the holder. The holder itself shows in neither list.
    EXPECT_EQ(eval(s, "table.concat(GetNodeAllChildren('root', false), ',')"), "p,z");
    EXPECT_EQ(eval(s, "#GetNodeAllChildren('nothing', true)"), "0");
    EXPECT_EQ(eval(s, "GetUIObjectFather('nothing')"), "");
    EXPECT_EQ(number(s, "GetNodeZ('nothing')"), 0);
}

TEST_F(UINodeQuery, PositionsAndSizesInThousandthsOfAPixel)
{
    // The anchor of 'p' is set to 0, 0 so that its position is also the origin for its child. Then
    // the world position of 'c' is a plain sum: 100000 + 10000 across and 5000 + 20500 up.
    ASSERT_EQ(command("CreateUINodeSprite(0, 'p', 'root', 'icon')\n"
                      "CreateUINodeSprite(0, 'c', 'p', 'icon')\n"
                      "SetAnchorPoint(0, 'p', 0, 0)\n"
                      "SetUINodePos(0, 'p', 100000, 5000)\n"
                      "SetUINodePos(0, 'c', 10000, 20500)\n"
                      "SetScale(0, 'c', 0, 150)"),
              "");
    struct Case {
        const char* expr;
        double want;
    } cases[] = {
        {"GetUIPos('c', 0, false)", 10000},         {"GetUIPos('c', 1, false)", 20500},
        {"GetUIPos('c', 0, true)", 110000},         {"GetUIPos('c', 1, true)", 25500},
        {"GetUIPos('nothing', 0, true)", 0},        {"GetControlHeightWide('c', 0)", 30000},
        {"GetControlHeightWide('c', 1)", 30000},    {"GetControlHeightWide('nothing', 1)", 0},
        {"GetPictureWideHeight('btn', 0)", 100000}, {"GetPictureWideHeight('btn', 1)", 40000},
        {"GetPictureWideHeight('nostyle', 0)", 0},
    };
    // The sprite 'c' is 20 by 30 pixels and only its width is scaled, by 150 percent: 20 * 1.5
    // gives 30000 for the width, and the unscaled height is 30000 too. The picture size of 'btn'
    // comes from its 100 by 40 image without any node.
    for (const Case& c : cases)
        EXPECT_EQ(number(s, c.expr), c.want) << c.expr;
    EXPECT_EQ(eval(s, "tostring(IsHaveMaskWord('c'))"), "false");
}

TEST_F(UINodeQuery, AButtonEventRunsTheTriggerThatReadsTheMouseNodeAndCommandsItsAnswer)
{
    // The trigger 't' is tied to t_Conditions and t_Actions by its name, and registered for event
    // id 42. Its action stores the mouse node at once but sends its label change with a delay of
    // 20000.
    ASSERT_EQ(run(s, "function t_Conditions() return true end\n"
                     "function t_Actions() mouse = GetCurCustomMouseUINode() SetLabelText(20000, 'l', 'clicked') end\n"
                     "TriggerRegisterUIObjectMouseEventEvent('t', 't_e', 42)"),
              "");
    EXPECT_EQ(eval(s, "GetCurCustomMouseUINode()"), "");
    EXPECT_EQ(eval(s, "GetDragUINode()"), "");
    ASSERT_EQ(command("CreateUINodeButton(0, 'b', 'root', 'ui/btn.png', '', '', 0)\n"
                      "CreateUINodeSprite(0, 's', 'root', 'icon')\n"
                      "CreateUINodeLabel(0, 'l', 'root', 'idle', 'Arial', 20)\n"
                      "SetUINodeEventId(0, 'b', 0, 42)\n"
                      "SetUINodeEventId(0, 's', 0, 42)"),
              "");
    // A sprite raises nothing, nor a button code that has no event id.
    ASSERT_EQ(command("ProcessUIObjectCustomEvent(0, 's', 0)\nProcessUIObjectCustomEvent(0, 'b', 1)"), "");
    // Both nodes carry id 42 for code 0, so the silence of 's' comes from its being a sprite, and
    // that of 'b' from code 1 having no id.
    EXPECT_EQ(eval(s, "tostring(mouse)"), "nil");

    ASSERT_EQ(command("ProcessUIObjectCustomEvent(0, 'b', 0)"), "");
    EXPECT_EQ(eval(s, "mouse"), "b");
    EXPECT_EQ(eval(s, "GetCurCustomMouseUINode()"), "b");
    // The trigger's own command waits out its delay.
    EXPECT_EQ(eval(s, "GetLabelText('l')"), "idle");
    // The step of 10 in command() was too short for the delay, and this further 30 is enough.
    tick(m_now + 30.0f);
    EXPECT_EQ(eval(s, "GetLabelText('l')"), "clicked");
}

TEST_F(UINodeQuery, CustomEventDataIsTheLastUICustomEventsValues)
{
    ASSERT_EQ(run(s, "function c_Conditions() return true end\n"
                     "function c_Actions() got = table.concat(GetUICustomEventData(), '|') end\n"
                     "TriggerRegisterEvUICustomMessageEvent('c', 'c_e', 5)"),
              "");
    EXPECT_EQ(eval(s, "#GetUICustomEventData()"), "0");
    // No task group is needed: the trigger has run by the time the call returns.
    ASSERT_EQ(run(s, "SendMessageToUI(5, {'ab', 'c'})"), "");
    EXPECT_EQ(eval(s, "got"), "ab|c");
    // No trigger listens to event 6, so 'got' keeps its old value, yet the stored event data is
    // replaced all the same.
    ASSERT_EQ(run(s, "SendMessageToUI(6, {'new'})"), "");
    EXPECT_EQ(eval(s, "got"), "ab|c");
    EXPECT_EQ(eval(s, "table.concat(GetUICustomEventData(), '|')"), "new");
}

// The checked-in list of the UI node functions, against the table and the live registry:
// a misspelt name or a wrong set of space types shows here.
TEST_F(UINodeQuery, EveryUINodeFunctionIsAGlobalOfTheUISpacesAndCompetitionUIOnly)
{
    std::vector<std::string> listed =
        readList(std::string(KELM_SOURCE_DIR) + "/tests/scriptapi/ui/ui-node-functions.txt");
    ASSERT_EQ(listed.size(), 100u);
    const QuiraApiTable& table = uiNodeApiTable();
    // This has to hold before the loop, which uses one index for both lists. The order of the file
    // must therefore match the order of the table.
    ASSERT_EQ(table.count, listed.size());
    for (size_t i = 0; i < table.count; ++i) {
        EXPECT_EQ(table.entries[i].name, listed[i]) << i;
        EXPECT_EQ(table.entries[i].mask, QS_UI_NODE) << listed[i];
    }
    std::map<std::string, std::vector<int>> types;
    for (const auto& reg : scriptApiRegistrations())
        types[reg.second].push_back(reg.first);
    // The exact vector also catches a function registered twice for one space type. A name with no
    // registration gives an empty vector and fails here.
    for (const std::string& name : listed)
        EXPECT_EQ(types[name], (std::vector<int>{0, 3})) << name;

    QuiraSpace* login = space(1, "Login");
    QuiraSpace* battleUI = space(3, "CompetitionUI");
    // One absent and one present case in live spaces show that the registrations really decide
    // which globals a script sees.
    EXPECT_EQ(eval(login, "type(SetVisible)"), "nil");
    EXPECT_EQ(eval(battleUI, "type(SetVisible)"), "function");
}
