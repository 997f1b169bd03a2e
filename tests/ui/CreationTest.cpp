/*
 * Drives the UI manager by node name, the way a script would, and checks the engine nodes that
 * come out of it. The fixture first writes small images, an atlas, a bitmap font and the style,
 * colour, font and frame tables; the tests then make nodes under root, look them up again by name
 * and compare sizes, colours and positions with numbers worked out from those files. The fixture's
 * image sizes and table rows are therefore shared by several tests, and changing one shifts
 * expectations elsewhere. Units differ between commands: many sizes and offsets are thousandths,
 * while scales and anchors are percent.
 */
#include "UITables.h"

#include "engine/render/RenderTexture.h"
#include "ui/UIFactories.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXDragLayer.h"
#include "ui/widgets/JXGraySprite.h"
#include "ui/widgets/JXLabelBMFont.h"
#include "ui/widgets/JXLabelTTF.h"
#include "ui/widgets/JXLayerColor.h"
#include "ui/widgets/JXProgressBar.h"
#include "ui/widgets/JXProgressTimer.h"
#include "ui/widgets/JXScale9Sprite.h"

using namespace uitest;
using engine::Point;
using engine::Size;

namespace {
// Two unrotated 30 x 20 frames side by side, gold at x 0 and gold2 at x 30, which fit the 64 x 32
// sheet written in SetUp. No frame is called "gone", although the frame list "shine" asks for one.
std::string atlasPlist()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>gold</key><dict>
   <key>frame</key><string>{{0,0},{30,20}}</string>
   <key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/>
   <key>sourceSize</key><string>{30,20}</string>
  </dict>
  <key>gold2</key><dict>
   <key>frame</key><string>{{30,0},{30,20}}</string>
   <key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/>
   <key>sourceSize</key><string>{30,20}</string>
  </dict>
 </dict>
 <key>metadata</key><dict>
  <key>format</key><integer>2</integer>
  <key>textureFileName</key><string>common.png</string>
 </dict>
</dict></plist>)";
}

class Creation : public UITablesTest {
protected:
    void SetUp() override
    {
        UITablesTest::SetUp();
        tmp.write("ui/common.plist", atlasPlist());
        tmp.write("ui/common.png", pngHeader(64, 32));
        tmp.write("common.png", pngHeader(64, 32));
        // Bar and background differ in size on purpose: a progress bar that reports 120 x 20 has
        // taken the size of its background, not that of the 100 x 10 bar image.
        tmp.write("ui/bar.png", pngHeader(100, 10));
        tmp.write("ui/bg.png", pngHeader(120, 20));
        tmp.write("fonts/digits.png", pngHeader(64, 64));
        // The font holds a single glyph, character 49, which is the digit 1. Text for this font
        // has to be made of ones, as the "11" of the picture label is.
        tmp.write("fonts/digits.fnt", "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
                                      "page id=0 file=\"digits.png\"\n"
                                      "char id=49 x=0 y=0 width=8 height=16 xoffset=0 yoffset=2 xadvance=10 page=0\n");
        // A row with an empty atlas names an image file, and a row with an atlas names a frame in
        // it, so "coin" is the 30 x 20 frame gold. Row 5 points at an image that is never written
        // and row 6 at a path that climbs out with "..", which lets the tests tell a missing image
        // from a refused name while the record itself exists.
        table("UIStyle.dat", R"(
{"id":1,"name":"btn","image":"btn.png","atlas":"","additive":0}
{"id":2,"name":"coin","image":"gold","atlas":"common","additive":1}
{"id":3,"name":"bar","image":"bar.png","atlas":"","additive":0}
{"id":4,"name":"bg","image":"bg.png","atlas":"","additive":0}
{"id":5,"name":"lost","image":"nothing.png","atlas":"","additive":0}
{"id":6,"name":"escape","image":"../secret.png","atlas":"","additive":0}
)");
        table("UIColor.dat", R"({"id":1,"name":"IC_001","red":10,"green":20,"blue":30,"alpha":200})");
        table("UIFont.dat", R"({"id":1,"name":"BaseFont_1","font":"Arial"})");
        // The third frame does not exist in the atlas. The list must still give a running
        // animation, so one absent frame may not make the whole list fail.
        table("UIListFrame.dat", R"({"id":1,"name":"shine","atlas":"common","additive":1,"frames":["gold","gold2","gone"]})");
    }
};
} // namespace

// Runs one table over the creation commands, so that the registration rules are checked alike for
// each kind. A new kind needs a row with its name, its expected node type, the call and a check of
// its own.
TEST_F(Creation, EveryKindIsMadeRegisteredAndAddedLast)
{
    engine::Node* first = engine::Node::create();
    // If the child list were kept sorted by z, this node would stay last and the back() check in
    // the loop would fail for the new nodes.
    root->addChild(first, 100); // a child with a higher z already there
    // The make call is stored and runs only in the loop, one kind at a time, because the loop
    // expects the node just made to be the last child of root. The check runs after the record was
    // found, so it may use the node directly.
    struct Kind {
        const char* name;
        int type;
        std::function<void()> make;
        std::function<bool(engine::Node*)> check;
    };
    const char* n = nullptr;
    std::vector<Kind> kinds = {
        {"b1", 0, [&] { ui->createUINodeButton("b1", "root", "ui/btn.png", "Go", "Arial", 24); },
         [](engine::Node* x) { return dynamic_cast<JXButton*>(x) != nullptr; }},
        {"b2", 0, [&] { ui->createUINodeButtonByResourceTag("b2", "root", "coin", "Go", "BaseFont_1", 24); },
         [](engine::Node* x) { return dynamic_cast<JXButton*>(x)->getContentSize().width > 0; }},
        {"s1", 1, [&] { ui->createUINodeSprite("s1", "root", "icon"); },
         [](engine::Node* x) { return x->getContentSize() == Size(20, 30); }},
        {"s2", 1, [&] { ui->createUINodeSpriteByResourceTag("s2", "root", "coin"); },
         [](engine::Node* x) {
             // The style row's additive flag of 1 shows up as the blend pair ONE, ONE.
             return dynamic_cast<JXGraySprite*>(x)->getBlendFunc().src == engine::blend::ONE &&
                    dynamic_cast<JXGraySprite*>(x)->getBlendFunc().dst == engine::blend::ONE;
         }},
        {"s3", 1, [&] { ui->createWithSpriteFrameName("s3", "root", "gold2"); },
         [](engine::Node* x) { return x->getContentSize() == Size(30, 20); }},
        {"s4", 1, [&] { ui->createUINodeListFrameByResourceTag("s4", "root", "shine"); },
         [&](engine::Node*) { return ui->getNodeInfoFromName("s4")->listFrameName == "shine"; }},
        {"l1", 2, [&] { ui->createUINodeLabel("l1", "root", "hi", "Arial", 20); },
         [](engine::Node* x) { return dynamic_cast<JXLabelTTF*>(x)->getStrokeWidth() == 1.0f; }},
        {"l2", 2, [&] { ui->createUINodeLabelByResourceTag("l2", "root", "hi", "BaseFont_1", 20); },
         [](engine::Node* x) { return dynamic_cast<JXLabelTTF*>(x)->getFontName() == "Arial"; }},
        {"p1", 7, [&] { ui->createPictureLabel("p1", "root", "11", "fonts/digits.fnt"); },
         [](engine::Node* x) { return dynamic_cast<JXLabelBMFont*>(x) != nullptr; }},
        {"bar1", 9, [&] { ui->createProgressbar("bar1", "root", "ui/bar.png", "ui/bg.png"); },
         [](engine::Node* x) { return x->getContentSize() == Size(120, 20); }},
        {"bar2", 9, [&] { ui->createProgressbarByResourceTag("bar2", "root", "bar", "bg"); },
         [](engine::Node* x) { return x->getContentSize() == Size(120, 20); }},
        {"g", 13, [&] { ui->createGround("g", "root"); },
         [](engine::Node* x) { return dynamic_cast<Ground*>(x) != nullptr; }},
        {"lay", 15, [&] { ui->createLayer("lay", "root", "IC_001", 64000, 32000); },
         [](engine::Node* x) {
             // 64000 by 32000 thousandths give 64 x 32, and the alpha of the colour record becomes
             // the opacity, apart from the colour itself.
             return x->getContentSize() == Size(64, 32) && x->getOpacity() == 200 &&
                    x->getColor() == engine::Color3B(10, 20, 30);
         }},
        {"t", 17, [&] { ui->createUINodeProgressTimerByResourceTag("t", "root", "coin"); },
         [](engine::Node* x) { return dynamic_cast<JXProgressTimer*>(x)->getPercentage() == 100; }},
    };
    (void)n;
    for (Kind& k : kinds) {
        k.make();
        UINodeInfo* info = ui->getNodeInfoFromName(k.name);
        ASSERT_NE(info, nullptr) << k.name;
        EXPECT_EQ(info->nodeType, k.type) << k.name;
        EXPECT_EQ(info->fatherName, "root") << k.name;
        // The link goes both ways: the record holds the node, and the node's user data leads back
        // to the same record.
        EXPECT_EQ(info->node->getUserData(), info) << k.name;
        EXPECT_EQ(info->node->getParent(), root) << k.name;
        EXPECT_EQ(root->getChildren().back(), info->node) << k.name; // arrival order, z 0
        EXPECT_TRUE(k.check(info->node)) << k.name;
    }
    // Button extras.
    UINodeInfo* b = ui->getNodeInfoFromName("b2");
    EXPECT_FLOAT_EQ(b->fDelayTime, -1.0f);
    EXPECT_FLOAT_EQ(b->fCurDelayTime, 0.5f);
    EXPECT_EQ(dynamic_cast<JXButton*>(b->node)->getHorizontalOrigin(), -24);
    EXPECT_EQ(dynamic_cast<JXButton*>(b->node)->getVerticalMargin(), -12);

    ui->createParticleSystem("fx", "root", "fire");
    EXPECT_FALSE(ui->getUIObjectIsExist("fx"));
}

// The surviving or vanished old node shows the order of the steps when a name is reused: parent
// and style record are resolved first, then the old node goes, and only then is the image loaded.
// A failure in the first two changes nothing, while a later one leaves the name empty.
TEST_F(Creation, MissingParentsRecordsAndImages)
{
    ui->createGround("n", "root");
    engine::Node* old = ui->getNode("n");
    ui->createUINodeSpriteByResourceTag("n", "nowhere", "coin"); // parent missing: old node stays
    EXPECT_EQ(ui->getNode("n"), old);
    ui->createUINodeSpriteByResourceTag("n", "root", "no-style"); // record missing: old node stays
    EXPECT_EQ(ui->getNode("n"), old);
    ui->createUINodeSpriteByResourceTag("n", "root", "lost"); // image missing: old node gone, nothing made
    EXPECT_FALSE(ui->getUIObjectIsExist("n"));
    // The old node has left its parent too, not just the name registry.
    EXPECT_EQ(root->getChildrenCount(), 0u);

    ui->createGround("b", "root");
    // The font record belongs to the late steps: when it is missing, the ground that held the name
    // b is already gone and no button takes its place.
    ui->createUINodeButtonByResourceTag("b", "root", "btn", "Title", "NoFont", 20);
    EXPECT_FALSE(ui->getUIObjectIsExist("b"));
    ui->createUINodeButtonByResourceTag("b", "root", "btn", "", "NoFont", 20); // no title: no font needed
    EXPECT_TRUE(ui->getUIObjectIsExist("b"));

    // Names that would leave the search paths are refused.
    ui->createUINodeSpriteByResourceTag("e", "root", "escape");
    // The refusal covers names passed directly, relative or absolute, as well as images reached
    // through a style row.
    ui->createUINodeSprite("e2", "root", "../icon");
    ui->createUINodeButton("e3", "root", "/etc/passwd", "", "", 0);
    EXPECT_FALSE(ui->getUIObjectIsExist("e"));
    EXPECT_FALSE(ui->getUIObjectIsExist("e2"));
    EXPECT_FALSE(ui->getUIObjectIsExist("e3"));
    EXPECT_EQ(CreateTempSprite("escape"), nullptr);
    // Two dots count only as a whole path component: "b..c" is an ordinary name, while ".."
    // between slashes or alone is refused.
    EXPECT_TRUE(isSafeResourceName("a/b..c/d"));
    EXPECT_FALSE(isSafeResourceName("a/../d"));
    EXPECT_FALSE(isSafeResourceName(".."));
}

TEST_F(Creation, MaskedSpriteThroughARenderTexture)
{
    // The parent is checked before the child image. Each failure logs its own message and
    // registers nothing.
    ui->creatMaskUINode("m", "nowhere", 0, 0, 10000, 10000, "coin", 100, 0, 0);
    EXPECT_TRUE(engineLogged("UIManager::creatMaskUINode Not find FatherNode!"));
    ui->creatMaskUINode("m", "root", 0, 0, 10000, 10000, "lost", 100, 0, 0);
    EXPECT_TRUE(engineLogged("UIManager::creatMaskUINode Not find sChildImage!"));
    EXPECT_FALSE(ui->getUIObjectIsExist("m"));

    ui->creatMaskUINode("m", "root", 5999, 0, 10000, 8000, "coin", 50, 12345, 2000);
    UINodeInfo* info = ui->getNodeInfoFromName("m");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->nodeType, UI_TYPE_SPRITE);
    JXGraySprite* s = dynamic_cast<JXGraySprite*>(info->node);
    ASSERT_NE(s, nullptr);
    // A picture drawn into a render texture is stored upside down compared with a loaded image, so
    // the sprite that shows it has to be flipped.
    EXPECT_TRUE(s->isFlipY());
    // 12345 / 1000 is cut to 12 and 2000 / 1000 gives 2; the remaining 345 thousandths are
    // dropped.
    EXPECT_EQ(s->getPosition(), Point(12, 2)); // whole points, no pixel conversion
    EXPECT_EQ(s->getAnchorPoint(), Point(0, 0));
    EXPECT_EQ(s->getContentSize(), Size(30, 20)); // the child's unscaled size
}

TEST_F(Creation, FactoriesAndPictureSizes)
{
    engine::Director::getInstance()->setContentScaleFactor(2);
    // False asks for the width and true for the height. With a scale factor of 2 the atlas frame's
    // width of 30 reads as 30 x 2 x 1000, while the image file's 40 pixels read as 40 x 1000. An
    // image or record that cannot be found reads as 0.
    EXPECT_EQ(ui->getPictureWideHeight("coin", false), 60000);
    EXPECT_EQ(ui->getPictureWideHeight("btn", true), 40000); // the 40-pixel image
    EXPECT_EQ(ui->getPictureWideHeight("lost", true), 0);
    EXPECT_EQ(ui->getPictureWideHeight("none", true), 0);
    EXPECT_NE(CreateTempSprite("coin"), nullptr);
    EXPECT_NE(CreateTempScale9Sprite("coin"), nullptr);
    EXPECT_NE(CreateTempScale9Sprite("btn"), nullptr);
    EXPECT_NE(CreateTempButton("coin"), nullptr);
    EXPECT_NE(CreateTempButton("btn"), nullptr);
    EXPECT_NE(CreateTempTexture2D("coin"), nullptr);
    EXPECT_EQ(CreateTempTexture2D("lost"), nullptr);
    JXGraySprite* anim = CreateTempListFrame("shine", 100, 0);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->numberOfRunningActions(), 1u);
    EXPECT_EQ(CreateTempListFrame("none", 100, 0), nullptr);
}

TEST_F(Creation, PropertyCommandsSetAndReadBack)
{
    ui->createUINodeSprite("s", "root", "icon"); // 20 x 30
    ui->createUINodeLabel("l", "root", "abc", "Arial", 20);
    ui->createUINodeButton("b", "root", "ui/btn.png", "", "", 0);
    engine::Node* s = ui->getNode("s");

    ui->setAnchorPoint("s", 50, 25);
    EXPECT_EQ(s->getAnchorPoint(), Point(0.5f, 0.25f));
    // False addresses the x axis and true the y axis, in percent, and setting one axis leaves the
    // other as it was.
    ui->setScale("s", false, 200);
    ui->setScale("s", true, 50);
    EXPECT_EQ(s->getScaleX(), 2.0f);
    EXPECT_EQ(s->getScaleY(), 0.5f);
    ui->setRotate("s", 30);
    ui->setSkew("s", true, 7);
    EXPECT_EQ(s->getRotation(), 30.0f);
    EXPECT_EQ(s->getSkewY(), 7.0f);
    ui->setRotate("s", 0);
    ui->setSkew("s", true, 0);
    ui->setVisible("s", false);
    EXPECT_FALSE(ui->getUIObjectIsVisiable("s"));
    ui->setVisible("root", false); // root layers resolve for "any" commands
    EXPECT_FALSE(root->isVisible());
    EXPECT_FALSE(ui->getUIObjectIsVisiable("root")); // but getters take registered names only
    ui->setPosZ("s", 4);
    EXPECT_EQ(ui->getNodeZ("s"), 4);
    // The sizes include the scale, in thousandths: 20 x 2.0 gives 40000 and 30 x 0.5 gives 15000.
    EXPECT_EQ(ui->getControlHeightWide("s", false), 40000);
    EXPECT_EQ(ui->getControlHeightWide("s", true), 15000);

    // The width factor multiplies the current scale.
    ui->setScale("s", false, 100);
    ui->setScale("s", false, 200);
    engine::Director::getInstance()->setContentScaleFactor(1);
    ui->createUINodeSprite("w", "root", "icon");
    ui->setScale("w", false, 200);
    s->setContentSize(Size(100, 30));
    // The wanted width of 150 over the content width of 100 is 1.5, and times the present scale of
    // 2 this makes 3. The result depends on the scale set before, so the call does not simply make
    // the node 150 wide.
    ui->setUIWideHeight("s", false, 150000);
    EXPECT_FLOAT_EQ(s->getScaleX(), 3.0f);
    // A label takes the width as its text dimensions instead of being scaled.
    ui->setUIWideHeight("l", false, 80000);
    EXPECT_EQ(dynamic_cast<JXLabelTTF*>(ui->getNode("l"))->getDimensions().width, 80.0f);

    // 300 does not clamp to 255 but wraps: 300 - 256 = 44.
    ui->setColor("s", 300, 2, 3); // low bytes
    EXPECT_EQ(s->getColor(), engine::Color3B(44, 2, 3));
    ui->setOpacity("s", 128);
    EXPECT_EQ(s->getOpacity(), 128);
    ui->setLabelColor("l", "IC_001");
    EXPECT_EQ(ui->getNode("l")->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(ui->getNode("l")->getOpacity(), 200);

    // Mode 7 comes right after mode 4 for a reason: an unknown mode replaces the earlier pair with
    // 0, 0 instead of leaving it in place.
    struct Blend {
        int mode;
        unsigned src, dst;
    } blends[] = {{0, 0, 0}, {1, 1, 1}, {2, 0x300, 0x306}, {3, 0x301, 0x307}, {4, 0x302, 0x304}, {7, 0, 0}};
    for (const Blend& b : blends) {
        ui->setSpriteBlendFunc("s", b.mode, 0);
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(s)->getBlendFunc().src, b.src) << b.mode;
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(s)->getBlendFunc().dst, b.dst) << b.mode;
    }

    JXButton* button = dynamic_cast<JXButton*>(ui->getNode("b"));
    // State 2 highlights a sprite but must not turn a button grey; only state 1 does that here.
    ui->setSpriteState("b", 2);
    EXPECT_FALSE(button->isGray());
    ui->setSpriteState("b", 1);
    EXPECT_TRUE(button->isGray());
    ui->setSpriteState("s", 2);
    EXPECT_EQ(dynamic_cast<JXGraySprite*>(s)->getSpriteState(), SPRITE_HIGHLIGHT);

    ui->setULabelText("l", "new");
    EXPECT_STREQ(ui->getLabelText("l"), "new");
    // A node that is not a label gives a null pointer rather than an empty string, so callers have
    // to test the result.
    EXPECT_EQ(ui->getLabelText("s"), nullptr);
    ui->setLabelSize("l", 50000, 20000);
    EXPECT_EQ(dynamic_cast<JXLabelTTF*>(ui->getNode("l"))->getDimensions(), Size(50, 20));

    // The command also works on a plain sprite, and the new image's size replaces the 100 x 30 set
    // by hand above.
    ui->setButtonImage("s", "coin");
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(s)->getContentSize(), Size(30, 20));
    ui->addButtonBackGround("b", "btn", 10000, 0);
    ASSERT_EQ(button->extraBackgrounds().size(), 1u);
    EXPECT_TRUE(button->extraBackgrounds()[0].sprite->isVisible());
    ui->setButtonTouchDownNotStopTransfer("b");
    EXPECT_FALSE(button->isSwallow());

    // The last child moves to the front of its parent's child array.
    ui->setChildForeFront("b");
    EXPECT_EQ(root->getChildren().front(), button);
    // Arrival order 0 is the lowest there is, so the node's order agrees with its new place at the
    // front of the array.
    EXPECT_EQ(button->getOrderOfArrival(), 0u);
}

// The children have different widths and a centred x anchor, so a position is the child's left
// edge plus half its width. The y of 7 shows that a row leaves the other axis alone.
TEST_F(Creation, FlowArrangeLaysTaggedChildrenInARowOrColumn)
{
    ui->createGround("row", "root");
    ui->getNode("row")->setContentSize(Size(100, 60));
    float widths[3] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        std::string name = "c" + std::to_string(i);
        ui->createGround(name.c_str(), "row");
        engine::Node* c = ui->getNode(name.c_str());
        c->setContentSize(Size(widths[i], 5));
        c->setAnchorPoint(Point(0.5f, 0));
        c->setPositionY(7);
        ui->addUIObjectFunction(name.c_str(), 9);
    }
    // Carries no tag 9 and must not count: its 40 points and one more gap would raise the total
    // from 70 to 115 and move the start.
    ui->createGround("untagged", "row");
    ui->getNode("untagged")->setContentSize(Size(40, 5));

    // Widths of 10 + 20 + 30 and two gaps of 5 make 70, and (100 - 70) / 2 = 15 centres them. The
    // left edges are then 15, 15 + 10 + 5 = 30 and 30 + 20 + 5 = 55.
    ui->flowArrange("row", 9, 0, 5000); // total 70, starting at 15
    EXPECT_FLOAT_EQ(ui->getNode("c0")->getPositionX(), 15 + 5);
    EXPECT_FLOAT_EQ(ui->getNode("c1")->getPositionX(), 30 + 10);
    EXPECT_FLOAT_EQ(ui->getNode("c2")->getPositionX(), 55 + 15);
    EXPECT_FLOAT_EQ(ui->getNode("c2")->getPositionY(), 7);
    // Mode -1 starts at the parent's left edge, so c0 sits at half its own width.
    ui->flowArrange("row", 9, -1, 5000);
    EXPECT_FLOAT_EQ(ui->getNode("c0")->getPositionX(), 5);
    // Mode 2 starts at the parent's right edge, 100, and c0 adds half its width of 10.
    ui->flowArrange("row", 9, 2, 0);
    EXPECT_FLOAT_EQ(ui->getNode("c0")->getPositionX(), 105);
    // The column starts at the parent's height of 60 and goes upwards: c1 follows by c0's height
    // of 5, with no gap. The y anchor is 0, so no half height is added.
    ui->flowArrange("row", 9, 4, 0); // a column from the top edge
    EXPECT_FLOAT_EQ(ui->getNode("c0")->getPositionY(), 60);
    EXPECT_FLOAT_EQ(ui->getNode("c1")->getPositionY(), 65);
}

TEST_F(Creation, TimerAndBarCommandsUseTheirOwnUnits)
{
    ui->createUINodeProgressTimerByResourceTag("t", "root", "coin");
    JXProgressTimer* t = dynamic_cast<JXProgressTimer*>(ui->getNode("t"));
    ASSERT_NE(t, nullptr);
    // A new timer is radial around its centre; the commands below turn it into a bar.
    EXPECT_EQ(t->getType(), engine::ProgressTimer::RADIAL);
    EXPECT_EQ(t->getMidpoint(), Point(0.5f, 0.5f));
    ui->setProgressTimerType("t", 1);
    ui->setProgressTimerBarChangeRate("t", 1000, 0); // thousandths
    // The midpoint is in thousandths like the change rate, so 500 means 0.5, but the percentage
    // below is a plain 40.
    ui->setProgressTimerMidpoint("t", 0, 500);
    ui->setProgressTimerPercentage("t", 40);
    ui->setProgressTimerReverseDirection("t", true);
    EXPECT_EQ(t->getType(), engine::ProgressTimer::BAR);
    EXPECT_EQ(t->getBarChangeRate(), Point(1, 0));
    EXPECT_EQ(t->getMidpoint(), Point(0, 0.5f));
    EXPECT_EQ(t->getPercentage(), 40.0f);
    // The timer stands at 40, yet the bar getter answers 0 because it reads progress bars only.
    EXPECT_EQ(ui->getProgressBarValue("t"), 0); // not a bar

    ui->createProgressbarByResourceTag("bar", "root", "bar", "bg");
    JXProgressBar* b = dynamic_cast<JXProgressBar*>(ui->getNode("bar"));
    ASSERT_NE(b, nullptr);
    ui->setProgressBarHideBackGround("bar", true);
    EXPECT_FALSE(b->getBackgroundSprite()->isVisible());
    ui->setProgressBarValue("t", 50); // a timer is no bar: nothing
    EXPECT_EQ(t->getPercentage(), 40.0f);
}
