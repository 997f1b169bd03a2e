// The UI manager's armature commands over a two-bone skeleton file, its bone
// pictures and a character atlas.
#include "UITables.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/Bone.h"
#include "armature/ConnectionData.h"
#include "engine/actions/Action.h"
#include "ui/widgets/JXGraySprite.h"

using namespace uitest;

namespace {

// Two bones share one 100 x 60 picture; "arm" hangs off "body" at x 5, the distance that the
// picture scale checks multiply. The dr values count frames at 30 a second: "walk" has 30 frames
// (two keys of 15), so one second, and "long" has 45. Changing any of these numbers changes the
// times and speeds expected below.
const char* kSkeleton = R"(<skeleton>
 <TextureAtlas><SubTexture name="body" pX="50" pY="30" width="100" height="60"/></TextureAtlas>
 <armatures><armature name="hero">
  <b name="body" bi="body" x="0" y="0" z="0"/><b name="arm" parent="body" bi="body" x="5" y="0" z="1"/>
 </armature></armatures>
 <animations><animation name="hero">
  <mov name="walk" dr="30" to="2" drTW="30" lp="1"><b name="body"><f x="0" dr="15"/><f x="5" dr="15"/></b></mov>
  <mov name="long" dr="45" to="2" drTW="45" lp="0"><b name="body"><f x="0" dr="45"/></b></mov>
 </animation></animations>
</skeleton>)";

// One plist serves as character atlas and as the common UI atlas. Both frames fit into the 128 x
// 64 picture header written beside each copy, and their keys carry the ".pn_" ending by which the
// tests look frames up.
const char* kCharPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>body.pn_</key><dict><key>frame</key><string>{{0,0},{100,60}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{100,60}</string></dict>
  <key>cap.pn_</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
 </dict>
 <key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict></plist>)";

class ArmatureCommands : public UITablesTest {
protected:
    // The connection data and the frame cache are shared singletons that outlive a test, so
    // skeleton data is dropped before this test's own files are written.
    void SetUp() override
    {
        UITablesTest::SetUp();
        ConnectionData::sharedConnectionData()->removeAll(true);
        tmp.write("arm/hero.xml", kSkeleton);
        tmp.write("char/heroes/hero.plist", kCharPlist);
        tmp.write("char/heroes/hero.pn_", pngHeader(128, 64));
        tmp.write("ui/common.plist", kCharPlist);
        tmp.write("ui/common.png", pngHeader(128, 64));
        table("UIStyle.dat", R"({"id":1,"name":"btn","image":"btn.png","atlas":"","additive":0})");
        table("UIColor.dat", R"({"id":1,"name":"IC_001","red":10,"green":20,"blue":30,"alpha":200})");
        table("UIListFrame.dat", R"({"id":1,"name":"shine","atlas":"common","additive":0,"frames":["cap.pn_","body.pn_"]})");
        // make() names a plist and a picture that are not written here, so the bones can find
        // "body.pn_" only because this frame is already cached. No texture is needed: the tests
        // use only its 100 x 60 size.
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 100, 60)), "body.pn_");
        // "tag" is a plain sprite, the target for commands that must ignore anything that is not
        // an armature.
        ui->createUINodeSpriteByResourceTag("tag", "root", "btn");
    }
    // Cached frames would otherwise reach the next test, where a picture expected to be absent
    // would be found.
    void TearDown() override
    {
        ConnectionData::sharedConnectionData()->removeAll(true);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        UITablesTest::TearDown();
    }
    // Gives null for an unknown name as well as for a node of another type, so a test has to
    // assert the result before using it.
    Armature* armature(const char* name = "hero1")
    {
        UINodeInfo* info = ui->getNodeInfoFromName(name);
        return info && info->nodeType == UI_TYPE_ARMATURE ? dynamic_cast<Armature*>(info->node) : nullptr;
    }
    Armature* make()
    {
        ui->createArmature("hero1", "root", "hero", "arm/hero.xml", "arm/none.plist", "arm/none.png", 2.0f);
        return armature();
    }
};

TEST_F(ArmatureCommands, CreationRegistersTheArmatureUnderItsParent)
{
    Armature* a = make();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getParent(), root);
    EXPECT_FLOAT_EQ(a->getDefaultScale(), 2.0f);
    EXPECT_STREQ(ui->getUIObjectFather("hero1"), "root");

    // Three refusals: a path that climbs out with "..", an armature name the skeleton does not
    // have, and a parent that does not exist. None may leave a record behind.
    ui->createArmature("bad", "root", "hero", "../arm/hero.xml", "a.plist", "a.png", 1.0f);
    ui->createArmature("none", "root", "nobody", "arm/hero.xml", "a.plist", "a.png", 1.0f);
    ui->createArmature("orphan", "nowhere", "hero", "arm/hero.xml", "a.plist", "a.png", 1.0f);
    EXPECT_FALSE(ui->getUIObjectIsExist("bad"));
    EXPECT_FALSE(ui->getUIObjectIsExist("none"));
    EXPECT_FALSE(ui->getUIObjectIsExist("orphan"));
}

TEST_F(ArmatureCommands, OffColourAndBigArmaturesTakeTheirAtlasAndPictureScale)
{
    // With its atlas absent the armature is still created and registered, but reports itself
    // broken. Creating "off" again once the files and frames exist must give a sound one under the
    // same name.
    ui->createOffColorArmature("off", "root", "hero", "arm/hero.xml", "heroes", "base", "hero__80", 1.0f);
    ASSERT_NE(armature("off"), nullptr);
    EXPECT_TRUE(armature("off")->isBroken()); // the atlas "hero__80" has no pictures yet
    tmp.write("char/heroes/hero__80.plist", kCharPlist);
    tmp.write("char/heroes/hero__80.pn_", pngHeader(128, 64));
    // Frames of a character atlas are cached under the atlas name, an underscore and the picture
    // name, hence "hero__80_body.pn_".
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 10, 10)), "hero__80_body.pn_");
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 10, 10)), "hero__80_arm.pn_");
    ui->createOffColorArmature("off", "root", "hero", "arm/hero.xml", "heroes", "base", "hero__80", 1.0f);
    Armature* off = armature("off");
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->isBroken());
    EXPECT_FALSE(off->isVisible());
    // A step of no time places the bones without advancing the animation; the display positions
    // are read only after it.
    off->update(0);
    // Picture scale 0.8: positions grow by it (content scale 1).
    EXPECT_NEAR(off->getBone("arm")->getDisplay()->getPositionX(), 5 * 0.8f, 1e-4);

    // The same atlas, but the big armature is expected to use 1.5 instead of 0.8, so the arm lands
    // at 7.5 and not at 4.
    ui->createBigArmature("big", "root", "hero", "arm/hero.xml", "heroes", "no effect", "hero__80", 1.0f);
    Armature* big = armature("big");
    ASSERT_NE(big, nullptr);
    big->update(0);
    EXPECT_NEAR(big->getBone("arm")->getDisplay()->getPositionX(), 5 * 1.5f, 1e-4);
}

TEST_F(ArmatureCommands, BonePlacementOnTheGrid)
{
    make();
    ui->createUINodeSpriteByResourceTag("mark", "root", "btn");
    struct Case {
        int code;
        // Offsets from the picture's centre, half its size in each direction: 100 x 60 gives 50
        // and 30. Code 5 is the centre, 9 the bottom right and 1 the top left.
        engine::Point at;
    } cases[] = {{5, {0, 0}}, {9, {50, -30}}, {1, {-50, 30}}};
    for (const Case& c : cases) {
        // The same node is attached again in each round, so its position must be set afresh and
        // not added to the last one.
        ui->attachUINodeToBoneAndPoint("mark", "hero1", "body", c.code, 0, 0);
        engine::Node* mark = ui->getNode("mark");
        EXPECT_EQ(mark->getParent(), armature()->getBone("body")->getHideOnDisplay()) << c.code;
        EXPECT_EQ(mark->getPosition(), c.at) << c.code;
    }
    // The offset is given in thousandths of a point: 2000 moves the node by 2. This variant hangs
    // it on the bone's under-display instead.
    ui->attachUnderUINodeToBoneAndPoint("mark", "hero1", "body", 5, 2000, 0);
    EXPECT_EQ(ui->getNode("mark")->getParent(), armature()->getBone("body")->getHideUnderDisplay());
    EXPECT_EQ(ui->getNode("mark")->getPosition(), engine::Point(2, 0));
    EXPECT_STREQ(ui->getUIObjectFather("mark"), "root"); // the record keeps its father
}

TEST_F(ArmatureCommands, PlayingTimingAndSpeed)
{
    Armature* a = make();
    // 45 frames at 30 a second make 1500 ms. A node that is no armature gives 0.
    EXPECT_EQ(ui->GetArmatureTime("hero1", "long"), 1500);
    EXPECT_EQ(ui->GetArmatureTime("tag", "long"), 0);

    ui->playTo("hero1", "walk", true, false);
    // One frame's time moves the animation on, so that "left running" and "started again" can be
    // told apart.
    a->update(1.0f / 30);
    float frame = a->getAnimation()->getCurrentFrame();
    ui->playTo("hero1", "walk", true, false); // the same movement: left running
    EXPECT_FLOAT_EQ(a->getAnimation()->getCurrentFrame(), frame);
    ui->playTo("hero1", "walk", true, true);  // replay: started again
    EXPECT_FLOAT_EQ(a->getAnimation()->getCurrentFrame(), 0);

    // "walk" lasts one second, so playing it twice within 1000 ms needs double speed.
    ui->playArmatureMovementTimed(a, "walk", 1000, 2, false, true);
    EXPECT_FLOAT_EQ(a->getAnimationAcceleration(), 2.0f);
    ui->playArmatureMovementTimed(a, "walk", 0, 2, false, true); // no time: the speed stays
    EXPECT_FLOAT_EQ(a->getAnimationAcceleration(), 2.0f);

    // The velocity is a percentage: 150 becomes 1.5. The multi speed is a separate factor kept on
    // the animation, and setting it for one armature leaves the manager's own multiple speed at 1.
    ui->setArmatureAnimationVelocity("hero1", 150);
    EXPECT_FLOAT_EQ(a->getAnimationAcceleration(), 1.5f);
    ui->setMultiSpeed("hero1", 3);
    EXPECT_FLOAT_EQ(a->getAnimation()->getSpeed(), 3.0f);
    // Also a percentage. The scale is set outright: 50 gives 0.5, not half of the default scale 2.
    ui->setArmatureScale("hero1", true, 50);
    EXPECT_FLOAT_EQ(a->getScaleY(), 0.5f);
    EXPECT_EQ(ui->getMultipleSpeed(), 1);
}

TEST_F(ArmatureCommands, CharacterActionsAndBoneEntries)
{
    table("charAction.dat", "[4,\"walk\"]\n[5,\"long\"]");
    // Each row is an entry number and its candidate bone names in order of preference. Entry 1
    // starts with "wing", which the skeleton lacks, so the search has to go on to "arm".
    table("boneInfo.dat", "[1,[\"wing\",\"arm\",\"body\"]]\n[2,[]]\n[3,[\"wing\"]]");
    Armature* a = make();
    ui->playArmatureAnimation("hero1", 1000, 4, 2, false, true);
    EXPECT_EQ(a->getAnimation()->getPlayingAniID(), "walk");
    EXPECT_FLOAT_EQ(a->getAnimationAcceleration(), 2.0f); // 30 frames twice in a second
    a->update(1.0f / 30);
    float frame = a->getAnimation()->getCurrentFrame();
    ui->playArmatureAnimation("hero1", 500, 4, 1, false, false); // the same movement, no replay: unchanged
    EXPECT_FLOAT_EQ(a->getAnimation()->getCurrentFrame(), frame);
    EXPECT_FLOAT_EQ(a->getAnimationAcceleration(), 2.0f);
    ui->playArmatureAnimation("hero1", 1000, 9, 1, false, true); // unknown action: nothing
    ui->playArmatureAnimation("tag", 1000, 5, 1, false, true);   // not an armature: nothing
    EXPECT_EQ(a->getAnimation()->getPlayingAniID(), "walk");
    // The movement changes to "long" although no duration is given; only the speed is carried over
    // from the earlier play.
    ui->playArmatureAnimation("hero1", 0, 5, 1, false, true); // no time: the speed stays
    EXPECT_EQ(a->getAnimation()->getPlayingAniID(), "long");
    EXPECT_FLOAT_EQ(a->getAnimationAcceleration(), 2.0f);

    EXPECT_STREQ(ui->getArmatureBone("hero1", 1), "arm"); // the first name the armature has
    EXPECT_EQ(ui->getArmatureBone("hero1", 2), nullptr);  // no names
    EXPECT_EQ(ui->getArmatureBone("hero1", 3), nullptr);  // no such bone
    EXPECT_EQ(ui->getArmatureBone("hero1", 8), nullptr);  // no entry
    EXPECT_EQ(ui->getArmatureBone("tag", 1), nullptr);    // not an armature
}

TEST_F(ArmatureCommands, PropertyCommandsReachEveryBone)
{
    Armature* a = make();
    ui->setOpacity("hero1", 100);
    ui->setColor("hero1", 1, 2, 3);
    ui->setSpriteState("hero1", 1);
    // Opacity, colour and sprite state were set on the armature alone; each bone has its own
    // display, so the commands must pass the values on.
    for (Bone* b : a->getBoneList()) {
        EXPECT_EQ(b->getAlpha(), 100);
        EXPECT_EQ(b->getDisplay()->getColor(), engine::Color3B(1, 2, 3));
        EXPECT_EQ(dynamic_cast<JXGraySprite*>(b->getDisplay())->getSpriteState(), 1);
    }
    // The colour row brings its own alpha: 200 replaces the opacity of 100 set above.
    ui->setLabelColor("hero1", "IC_001");
    EXPECT_EQ(a->getBone("arm")->getAlpha(), 200);
    EXPECT_EQ(a->getBone("arm")->getDisplay()->getColor(), engine::Color3B(10, 20, 30));
}

TEST_F(ArmatureCommands, CharacterAtlasFramesCarryTheAtlasName)
{
    // Cached before loading, under the name that the atlas's "cap.pn_" will get, to show that
    // loading adds the absent frames without replacing this one.
    engine::SpriteFrame* kept = engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 1, 1));
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(kept, "hero_cap.pn_");
    ui->addSpriteFramesWithFile("heroes", "ignored", "hero");
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    ASSERT_NE(cache->spriteFrameByName("hero_body.pn_"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("hero_body.pn_")->getRect().size, engine::Size(100, 60));
    EXPECT_EQ(cache->spriteFrameByName("hero_cap.pn_"), kept); // a cached frame stays
    ui->addSpriteFramesWithFile("heroes", "", "../hero");       // refused
    ui->addSpriteFramesWithFile("heroes", "", "missing");       // nothing to read
}

TEST_F(ArmatureCommands, AListFrameAnimationReplacesTheEarlierOne)
{
    ui->createUINodeListFrameByResourceTag("shiny", "root", "shine");
    engine::Node* s = ui->getNode("shiny");
    ASSERT_NE(s, nullptr);
    // The first animation is still running when the second starts; a single remaining action shows
    // that it was replaced and not joined.
    ui->playListFrame("shiny", 100, 2, false);
    ui->playListFrame("shiny", 100, 0, true);
    EXPECT_EQ(s->numberOfRunningActions(), 1u);
    EXPECT_NE(s->getActionByTag(2323), nullptr);
    ui->playListFrame("tag", 100, 0, true); // a sprite without a list frame
    EXPECT_EQ(ui->getNode("tag")->numberOfRunningActions(), 0u);
    // None of its frames cached any more: nothing new to play, and the old
    // animation is stopped all the same.
    // Frames of no length all land in one frame: a hostile count is bounded.
    ui->playListFrame("shiny", 0, 2000000000, false);
    // No time has to pass, since frames of zero length are over at once, however often they
    // repeat.
    step(0);
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
    // Starts an endless animation again, so that there is something to stop when the cache is
    // emptied.
    ui->playListFrame("shiny", 100, 0, true);
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    ui->playListFrame("shiny", 100, 0, true);
    EXPECT_EQ(s->getActionByTag(2323), nullptr);
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
}

} // namespace
