// The armature commands from a UI space, over the two-bone skeleton file and the
// character action and bone entry tables.
#include "UINodeTestSupport.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ConnectionData.h"
#include "config/bones.h"
#include "engine/assets/SpriteFrame.h"

using namespace uicmdtest;

namespace {

// Gives each test an armature 'hero1' with loaded action and bone tables. The skeleton data and
// sprite frames sit in process-wide singletons, so both the set-up and the tear-down clear
// skeletons, and the tear-down drops the frames too.
class UIArmatureCommands : public UINodeTest {
protected:
    void SetUp() override
    {
        UINodeTest::SetUp();
        // Skeletons left by an earlier test must go first, so that the file written next is the
        // one read.
        ConnectionData::sharedConnectionData()->removeAll(true);
        write("arm/hero.xml", kHeroSkeleton);
        // The bone picture; the armature's own atlas is left missing.
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 100, 60)), "body.pn_");
        table<charActionReader>("charAction.dat", std::vector<Config::charAction>{{4, ClientString("walk")},
                                                                                   {5, ClientString("half")}});
        // Row 1 lists two names that the skeleton lacks before a real bone, and row 2 lists none
        // that it has; the bone query is checked against both.
        Config::boneInfo third{1, {ClientString("wing"), ClientString("tail"), ClientString("arm")}};
        Config::boneInfo none{2, {ClientString("wing")}};
        table<boneInfoReader>("boneInfo.dat", std::vector<Config::boneInfo>{third, none});
        ASSERT_EQ(command("CreateArmature(0, 'hero1', 'root', 'hero', 'arm/hero.xml', 'arm/none.plist', "
                          "'arm/none.png')"),
                  "");
        // Checks the record's kind and the node's class in one go, since armature() gives null if
        // either is wrong.
        ASSERT_NE(armature(), nullptr);
    }
    void TearDown() override
    {
        ConnectionData::sharedConnectionData()->removeAll(true);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        UINodeTest::TearDown();
    }
    Armature* armature()
    {
        // The record is looked up by name on each call, so a missing node or one of another kind
        // gives null and not a bad pointer.
        UINodeInfo* i = info("hero1");
        return i && i->nodeType == UI_TYPE_ARMATURE ? dynamic_cast<Armature*>(i->node) : nullptr;
    }
};

} // namespace

TEST_F(UIArmatureCommands, QueriesAnswerAtOnce)
{
    EXPECT_EQ(number(s, "GetArmatureActionTime('hero1', 'short')"), 666);
    // A node that is no armature gives 0 and no error.
    EXPECT_EQ(number(s, "GetArmatureActionTime('root', 'short')"), 0);
    EXPECT_EQ(eval(s, "GetArmatureBone('hero1', 1)"), "arm"); // the first two names are no bones
    // A row without a matching bone, an id without a row and an unknown node do not raise an
    // error. The last is checked by type, as a script may join the answer to other text and nil
    // would break that.
    EXPECT_EQ(eval(s, "GetArmatureBone('hero1', 2)"), "");
    EXPECT_EQ(eval(s, "GetArmatureBone('hero1', 9)"), "");
    EXPECT_EQ(eval(s, "type(GetArmatureBone('nobody', 1))"), "string");
}

TEST_F(UIArmatureCommands, ActionsMovementsAndCountedPlay)
{
    Armature* a = armature();
    ArmatureAnimation* anim = a->getAnimation();
    // The script passes an action id; the charAction table turns 4 into the movement name "walk".
    ASSERT_EQ(command("PlayArmatureAction(0, 'hero1', 4, true)"), "");
    EXPECT_EQ(anim->getPlayingAniID(), "walk");
    // The armature is moved on by hand by one thirtieth of a second. Without a frame above 0,
    // playing on and starting again could not be told apart below.
    a->update(1.0f / 30);
    float frame = anim->getCurrentFrame();
    ASSERT_GT(frame, 0);
    ASSERT_EQ(command("PlayArmatureActionNotReplaceSameAction(0, 'hero1', 4, true)"), "");
    EXPECT_FLOAT_EQ(anim->getCurrentFrame(), frame); // kept running from where it was
    ASSERT_EQ(command("PlayArmatureAction(0, 'hero1', 4, true)"), "");
    EXPECT_FLOAT_EQ(anim->getCurrentFrame(), 0); // restarted
    // Id 99 has no row and is passed over without an error, so the script goes on to PlayTo, which
    // takes the movement name directly.
    ASSERT_EQ(command("PlayArmatureAction(0, 'hero1', 99, true)\nPlayTo(0, 'hero1', 'short', false)"), "");
    EXPECT_EQ(anim->getPlayingAniID(), "short");

    // The rows build on each other and must stay in order. The second leaves "half" playing at
    // 2.0; the third asks for 250 ms, which would be 4.0, but keeps 2.0 because that action
    // already plays, and the unknown action 77 changes nothing either. The velocity is a
    // percentage, 150 being 1.5.
    struct Case {
        const char* call;
        float acceleration;
    } cases[] = {
        {"SetArmatureAnimation(0, 'hero1', 1000, 5, 2, false)", 1.0f}, // 15 frames twice in a second
        {"SetArmatureAnimation(0, 'hero1', 500, 5, 2, false)", 2.0f},
        {"SetArmatureAnimationNotReplaceSameAction(0, 'hero1', 250, 5, 2, false)", 2.0f}, // already playing
        {"SetArmatureAnimation(0, 'hero1', 1000, 77, 2, false)", 2.0f},                  // unknown action
        {"SetArmatureAnimationVelocity(0, 'hero1', 150)", 1.5f},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(command(c.call), "") << c.call;
        EXPECT_FLOAT_EQ(a->getAnimationAcceleration(), c.acceleration) << c.call;
    }
    EXPECT_EQ(anim->getPlayingAniID(), "half");
    // Axis 0 is x and the other code used here, 3, is taken as y; the sizes are percentages.
    ASSERT_EQ(command("SetArmatureScale(0, 'hero1', 0, 50)\nSetArmatureScale(0, 'hero1', 3, 25)"), "");
    EXPECT_FLOAT_EQ(a->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(a->getScaleY(), 0.25f);
}

TEST_F(UIArmatureCommands, CountedPlayInABattleEffectGroupFollowsTheBattleSpeed)
{
    DelayTaskGroupManage* groups = DelayTaskGroupManage::getInstance();
    // The battle speed belongs to a shared manager and outlives the test, so it is put back to 100
    // at the end.
    groups->setCurCompetitionAccelerate(200);
    ASSERT_EQ(inGroup(s, "SetArmatureAnimation(0, 'hero1', 1000, 5, 2, false)", "battle", 3), "");
    // The battle group is driven by hand: inGroup only hands the script over, and the ticks let
    // its task run.
    tick(m_now);
    tick(m_now += 10.0f);
    EXPECT_FLOAT_EQ(armature()->getAnimationAcceleration(), 0.5f); // 1.0 at the factor 100 / 200
    ASSERT_EQ(command("SetArmatureAnimation(0, 'hero1', 1000, 5, 2, false)"), ""); // a UI group: no factor
    EXPECT_FLOAT_EQ(armature()->getAnimationAcceleration(), 1.0f);
    groups->setCurCompetitionAccelerate(100);
}

TEST_F(UIArmatureCommands, NodesHangOnBones)
{
    ASSERT_EQ(command("CreateUINodeSprite(0, 'n', 'root', 'icon')\nCreateUINodeSprite(0, 'm', 'root', 'icon')\n"
                      "AttachUINodeToBoneAndPoint(0, 'n', 'hero1', 'body', 9, 0, 0)\n"
                      "AttachUnderUINodeToBoneAndPoint(0, 'm', 'hero1', 'arm', 5, 0, 0)"),
              "");
    engine::Node* n = node("n");
    // The picture is 100 x 60 around its centre, so point 9 lies half its width to the right and
    // half its height down: 50 and -30. Point 5 is the centre, which leaves 'm' at x 0.
    EXPECT_FLOAT_EQ(n->getPosition().x, 50);
    EXPECT_FLOAT_EQ(n->getPosition().y, -30);
    // Hanging a node on a bone moves it out of 'root', for the Under form as well.
    EXPECT_NE(n->getParent(), root);
    EXPECT_FLOAT_EQ(node("m")->getPosition().x, 0);
    EXPECT_NE(node("m")->getParent(), root);
    ASSERT_EQ(command("CreateUINodeSprite(0, 'k', 'root', 'icon')\nAttachUIToBone(0, 'k', 'hero1', 'wing')"), "");
    EXPECT_EQ(node("k")->getParent(), root); // no such bone: nothing happens
}

TEST_F(UIArmatureCommands, FrameListSpriteWithEveryParameter)
{
    Config::UIListFrame shine;
    shine.id = 1, shine.name.setString("shine"), shine.atlas.setString("common");
    shine.frames = {ClientString("gold"), ClientString("gold2")};
    table<UIListFrameInfoReader>("UIListFrame.dat", std::vector<Config::UIListFrame>{shine});
    writeCommonAtlas();
    ASSERT_EQ(command("CreateUINodeListFrameByResourceTagAllParam(0, 'lf', 'root', 'shine', 0, 100, 12000, -3000, "
                      "4, 200, 50, 100, 2, false)"),
              "");
    engine::Node* lf = node("lf");
    ASSERT_NE(lf, nullptr);
    // The scales are percentages, 200 and 50.
    EXPECT_FLOAT_EQ(lf->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(lf->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(lf->getAnchorPoint().y, 1.0f);
    // The running frame animation carries the tag 2323, by which the test finds it on the sprite.
    ASSERT_NE(lf->getActionByTag(2323), nullptr);
    ASSERT_EQ(command("PlayListFrame(0, 'lf', 100, 1, true)"), "");
    EXPECT_EQ(lf->numberOfRunningActions(), 1u); // the second replaced the first
    // The armature may have actions of its own, so the count is compared with the one before and
    // not with 0.
    size_t actions = node("hero1")->numberOfRunningActions();
    ASSERT_EQ(command("PlayListFrame(0, 'hero1', 100, 1, true)"), ""); // not a frame-list sprite
    EXPECT_EQ(node("hero1")->numberOfRunningActions(), actions);
}
