/*
 * Exercises the UI manager's registry, which keeps a record per node name beside the engine's own
 * node tree. The tests build small trees, mostly of Ground nodes, then remove, re-create or move
 * them and compare both sides, since some calls change only the records and engine code can change
 * only the tree. Others cover touch priority, data attached to nodes, stored point lists,
 * generated names and the conversion between pixels and points.
 */
#include "UITestSupport.h"

#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXDragLayer.h"

using namespace uitest;

namespace {
class Registry : public UITest {
protected:
    // A Ground node registered under the parent name.
    engine::Node* ground(const char* name, const char* father)
    {
        ui->createGround(name, father);
        // Found by name, so after a refused creation this returns the older node of that name, if
        // there is one, and not null.
        return ui->getNode(name);
    }
    // The manager returns C strings; converting them makes the vectors compare by text instead of
    // by address.
    static std::vector<std::string> names(const std::vector<const char*>& v)
    {
        return std::vector<std::string>(v.begin(), v.end());
    }
};
} // namespace

TEST_F(Registry, LookupFallsBackToRootLayersAndReusedNamesDropTheOldSubtree)
{
    engine::Node* a = ground("a", "root");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getParent(), root);
    // The root layer has no record of its own, so getNode finds it while getUIObjectIsExist says
    // no.
    EXPECT_EQ(ui->getNode("root"), root);
    EXPECT_FALSE(ui->getUIObjectIsExist("root"));
    EXPECT_EQ(ui->getNode("nothing"), nullptr);
    EXPECT_STREQ(ui->getUIObjectFather("a"), "root");
    EXPECT_EQ(ui->getUIObjectFather("nothing"), nullptr);
    ground("a1", "a");
    ground("a2", "a1");
    ground("b", "root");

    // Re-creating "a" under another parent removes the old node and every record below it.
    engine::Node* again = ground("a", "b");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, a);
    EXPECT_FALSE(ui->getUIObjectIsExist("a1"));
    EXPECT_FALSE(ui->getUIObjectIsExist("a2"));
    EXPECT_EQ(again->getParent(), ui->getNode("b"));
    // Only b is left directly under root, because the new a now hangs below b.
    EXPECT_EQ(root->getChildrenCount(), 1u);

    // A creation whose parent does not resolve leaves the old node alone.
    ui->createGround("a", "missing");
    EXPECT_EQ(ui->getNode("a"), again);
}

TEST_F(Registry, RemovalWithAndWithoutTheNodeItself)
{
    engine::Node* p = ground("p", "root");
    ground("c1", "p");
    ground("c2", "c1");
    // With false the node and its record stay, but everything below goes, including c2 two levels
    // down.
    ui->removeUINode("p", false);
    EXPECT_TRUE(ui->getUIObjectIsExist("p"));
    EXPECT_EQ(p->getChildrenCount(), 0u);
    EXPECT_FALSE(ui->getUIObjectIsExist("c1"));
    EXPECT_FALSE(ui->getUIObjectIsExist("c2"));

    ui->removeUINode("p", true);
    EXPECT_FALSE(ui->getUIObjectIsExist("p"));
    EXPECT_EQ(root->getChildrenCount(), 0u);
    ui->removeUINode("root", true); // root layers are not cleared this way
    EXPECT_EQ(ui->getNode("root"), root);

    // delNode drops records only.
    engine::Node* q = ground("q", "root");
    ground("q1", "q");
    ui->delNode(q);
    EXPECT_FALSE(ui->getUIObjectIsExist("q"));
    EXPECT_FALSE(ui->getUIObjectIsExist("q1"));
    // The engine tree keeps q1 under q although both records are gone; the user data of q is reset
    // to null.
    EXPECT_EQ(q->getChildrenCount(), 1u);
    EXPECT_EQ(q->getUserData(), nullptr);
}

TEST_F(Registry, ANodeDestroyedByEngineCodeLeavesAClearedRecord)
{
    engine::Node* n = ground("gone", "root");
    ground("kept", "root");
    // This removal bypasses the manager, so the name keeps a record whose node is null. Code that
    // takes a record by name must check its node before using it.
    root->removeChild(n, true);
    step();
    UINodeInfo* info = ui->getNodeInfoFromName("gone");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->node, nullptr);
    EXPECT_EQ(ui->getNode("gone"), nullptr);
    // Commands on it do nothing; re-creating the name works.
    ui->setVisible("gone", false);
    ui->removeUINode("gone", true);
    EXPECT_FALSE(ui->getUIObjectIsExist("gone"));
    EXPECT_NE(ground("gone", "root"), nullptr);
}

TEST_F(Registry, DeepAndFlatChildLists)
{
    // The tree becomes root > a > (plain > y, c) and root > b > x, where plain has no record.
    engine::Node* a = ground("a", "root");
    engine::Node::create(); // unregistered nodes are walked, not listed
    engine::Node* plain = engine::Node::create();
    a->addChild(plain);
    ui->createGround("c", "a");
    ui->changeUINodeFather("c", "a"); // same parent: stays a child of a
    ground("b", "root");
    ground("x", "b");
    engine::Node* y = Ground::create();
    plain->addChild(y);
    // Registered under "a" although its engine parent is plain, so the recorded father and the
    // real parent differ.
    ui->registerNode("y", y, UI_TYPE_GROUND, "a");

    // The deep list follows the node tree depth first, parent before children: y is reached
    // through plain, which is left out itself.
    EXPECT_EQ(names(ui->getNodeAllChildren("root", true)), (std::vector<std::string>{"a", "y", "c", "b", "x"}));
    EXPECT_EQ(names(ui->getNodeAllChildren("root", false)), (std::vector<std::string>{"a", "b"}));
    // y counts as a direct child of a here, and the order is c, y and not the y, c of the walk
    // above.
    EXPECT_EQ(names(ui->getNodeAllChildren("a", false)), (std::vector<std::string>{"c", "y"}));
    // Moving a node has to change both the recorded father and the parent in the engine tree.
    ui->changeUINodeFather("x", "a");
    EXPECT_STREQ(ui->getUIObjectFather("x"), "a");
    EXPECT_EQ(ui->getNode("x")->getParent(), a);
}

TEST_F(Registry, PriorityIsInheritedAndAppliedToWidgets)
{
    tmp.write("ui/b.png", pngHeader(10, 10));
    ui->createUINodeButton("btn", "root", "ui/b.png", "", "", 0);
    ASSERT_TRUE(ui->getUIObjectIsExist("btn"));
    EXPECT_EQ(ui->getNodeInfoFromName("btn")->answerPriority, 0);
    // Set replaces the value and add builds on it: 10 + 5 = 15. The sum must match in the record,
    // the widget and the touch dispatcher.
    ui->setButtonAnswerPriority("btn", 10);
    ui->addAnswerPriority("btn", 5);
    JXButton* b = dynamic_cast<JXButton*>(ui->getNode("btn"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ui->getNodeInfoFromName("btn")->answerPriority, 15);
    EXPECT_EQ(b->getAnswerPriority(), 15);
    EXPECT_EQ(engine::Director::getInstance()->getTouchDispatcher()->getPriority(b), 15);

    ui->setButtonAnswerPriority("btn", -10);
    // The parent's -10 is taken over on creation, so it must be set before the child is made.
    ui->createUINodeButton("inner", "btn", "ui/b.png", "", "", 0);
    EXPECT_EQ(ui->getNodeInfoFromName("inner")->answerPriority, -10);
    EXPECT_EQ(dynamic_cast<JXButton*>(ui->getNode("inner"))->getAnswerPriority(), -10);

    ground("g", "btn");
    ui->setButtonAnswerPriority("g", 7); // only recorded
    EXPECT_EQ(ui->getNodeInfoFromName("g")->answerPriority, 7);
}

TEST_F(Registry, PerNodeDataPointsAndUniqueNames)
{
    ground("n", "root");
    Tarvik::TinyBinary v;
    v.setData(3, "abc");
    ui->setUINodeStringCustomData("n", "k", v);
    EXPECT_EQ(ui->getUINodeStringCustomData("n", "k"), v);
    EXPECT_TRUE(ui->getUINodeStringCustomData("n", "other").empty());
    EXPECT_TRUE(ui->getUINodeStringCustomData("nothing", "k").empty());
    std::vector<Tarvik::TinyBinary> out{v};
    // An unknown node leaves the output vector as it was, with its one entry. For a known node the
    // content is replaced: two entries, not three.
    ui->getUINodeCustomData("nothing", out);
    EXPECT_EQ(out.size(), 1u);
    ui->setUINodeCustom("n", {v, v});
    ui->getUINodeCustomData("n", out);
    EXPECT_EQ(out.size(), 2u);

    // Function ids behave as a sorted set: {5, 3, 5} holds 3 and 5, adding 1 and deleting 3 leaves
    // 1, 5.
    ui->setUIObjectFunction("n", {5, 3, 5});
    ui->addUIObjectFunction("n", 1);
    ui->delUIObjectFunction("n", 3);
    EXPECT_EQ(ui->getUIFunction("n"), (std::vector<int>{1, 5}));
    EXPECT_TRUE(ui->getIsHasUIFunction(ui->getNode("n"), 5));
    EXPECT_FALSE(ui->getIsHasUIFunction(static_cast<engine::Node*>(nullptr), 5));

    int id = ui->createPoint2DIndex({{1, 2}, {3, 4}});
    EXPECT_EQ(ui->getPoint2DByIndex(id).size(), 2u);
    // The first read took the points out, so a second read of the same id is empty, as for an id
    // that was not created.
    EXPECT_TRUE(ui->getPoint2DByIndex(id).empty());
    EXPECT_TRUE(ui->getPoint2DByIndex(99).empty());

    // The returned pointers refer to shared buffers that later calls reuse. Number 8 goes to slot
    // 1 and not slot 0, so names[0] keeps its text. A caller that needs a name for longer must
    // copy it.
    const char* names[9];
    for (int i = 0; i < 9; ++i)
        names[i] = ui->getOnlyStr();
    EXPECT_STREQ(names[0], "progress_onlystr_0");
    EXPECT_STREQ(names[8], "progress_onlystr_8");
    EXPECT_STREQ(names[1], "progress_onlystr_8"); // the ninth overwrote ring slot 1
    EXPECT_STREQ(names[2], "progress_onlystr_2");
}

TEST_F(Registry, UnitsFollowTheContentScaleFactor)
{
    engine::Director::getInstance()->setContentScaleFactor(2);
    EXPECT_FLOAT_EQ(UIManager::PixelToPoint(100), 50);
    EXPECT_FLOAT_EQ(UIManager::PointToPixel(50), 100);
    ground("g", "root");
    ui->setUINodePostion("g", 100, 40);
    EXPECT_EQ(ui->getNode("g")->getPosition(), engine::Point(50, 20));
    // Positions go in as pixels, are held as points and come back in thousandths of a pixel: 100 /
    // 2 = 50 points, then 50 x 2 x 1000 = 100000. The flags false, false give x here and true,
    // true give y.
    EXPECT_EQ(ui->getUIPos("g", false, false), 100000);
    EXPECT_EQ(ui->getUIPos("g", true, true), 40000);
}
