// Role-head views (type 11) over a one-bone skeleton and its character atlas.
#include "UITables.h"

#include "armature/Armature.h"
#include "armature/Bone.h"
#include "armature/ConnectionData.h"
#include "ui/views/JXPVRoleHeadView.h"

using namespace uitest;

namespace {

// The names tie the data together: the model table refers to "hero", the tests look up the bone
// "body" and play "idle". A rename here has to be made there too.
const char* kSkeleton = R"(<skeleton>
 <TextureAtlas><SubTexture name="body" pX="20" pY="20" width="40" height="40"/></TextureAtlas>
 <armatures><armature name="hero"><b name="body" bi="body" x="0" y="0" z="0"/></armature></armatures>
 <animations><animation name="hero">
  <mov name="idle" dr="10" to="2" drTW="10" lp="1"><b name="body"><f x="0" dr="10"/></b></mov>
 </animation></animations>
</skeleton>)";

class RoleHead : public UITablesTest {
protected:
    void SetUp() override
    {
        UITablesTest::SetUp();
        // The skeleton store is shared by the whole process, so it is emptied before and after
        // each test; otherwise data loaded earlier under the same names could be found instead of
        // these files.
        ConnectionData::sharedConnectionData()->removeAll(true);
        tmp.write("ui/alpha.png", pngHeader(4, 4));
        tmp.write("char/heroes/hero.xml", kSkeleton);
        // The "__50" in the atlas name means pictures at half size, which the armature's scale has
        // to make up for.
        tmp.write("char/heroes/hero__50.plist", kBodyAtlas);
        tmp.write("char/heroes/hero__50.pn_", pngHeader(64, 64));
        table("UIStyle.dat", R"([1,"alpha","alpha.png","",0])");
        // 100 x 200 at scale 100; model 2 names a folder outside the resources.
        table("roleModelInfo.dat", R"(
[1,"heroes","hero","hero","hero__50",100,200,100,[],""]
[2,"../up","hero","hero","hero__50",100,200,100,[],""]
)");
    }
    void TearDown() override
    {
        ConnectionData::sharedConnectionData()->removeAll(true);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        UITablesTest::TearDown();
    }
    JXPVRoleHeadView* head(const char* name)
    {
        UINodeInfo* info = ui->getNodeInfoFromName(name);
        // Null for an unknown name, for a node of another type and for a record whose node is
        // gone.
        return info && info->nodeType == UI_TYPE_ROLE_HEAD ? dynamic_cast<JXPVRoleHeadView*>(info->node) : nullptr;
    }
};

} // namespace

TEST_F(RoleHead, PictureScaleFromTheImageName)
{
    // The number after "__" is a percentage: 80 gives 0.8 and 150 gives 1.5. A missing suffix, a
    // missing number or zero falls back to 1, which also keeps the later division by this scale
    // away from zero.
    const std::pair<const char*, float> cases[] = {
        {"char/a/hero__80.pn_", 0.8f}, {"char/a/hero.pn_", 1.0f}, {"char/a/hero__0.pn_", 1.0f},
        {"char/a/hero__", 1.0f},       {"char/a/x__150.pn_", 1.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.second, JXPVRoleHeadView::pictureScale(c.first)) << c.first;
}

TEST_F(RoleHead, FittedFormAndScaledForm)
{
    // Sizes come in thousandths of a pixel and the fraction is dropped, so 50999 becomes 50. The
    // width ratio 50 / 100 is smaller than the height ratio 200 / 200 and sets the fit of 0.5. The
    // half-size pictures then need an armature scale of 0.5 / 0.5 = 1.
    ui->createRoleHeadUINode("fit", "root", 1, 50999, 200000); // 50 x 200 pixels: half the model's width
    JXPVRoleHeadView* v = head("fit");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->getArmature(), nullptr);
    EXPECT_FLOAT_EQ(50, v->getViewSize().width);
    EXPECT_FLOAT_EQ(0.5f, v->getChildScale());
    EXPECT_FLOAT_EQ(0.5f / 0.5f, v->getArmature()->getScaleX()); // fit / picture scale
    EXPECT_FLOAT_EQ(25, v->getArmature()->getPosition().x);
    EXPECT_FLOAT_EQ(50, v->getArmature()->getPosition().y); // (200 - 200 x 0.5) / 2
    EXPECT_FALSE(v->isTouchEnabled());

    // In this form the last argument is a percentage, 200 for a factor of 2, and the view keeps
    // the model's own 100 width instead of the 300 passed in. The armature starts at y = 200 x 2 =
    // 400, and model position 1 brings it down to 0.
    ui->createRoleHeadUINode2("big", "root", 1, 300000, 300000, 200); // k = 2
    JXPVRoleHeadView* b = head("big");
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(100, b->getViewSize().width); // the model's own size
    EXPECT_FLOAT_EQ(2, b->getChildScale());
    EXPECT_FLOAT_EQ(400, b->getArmature()->getPosition().y);
    ui->setRoleHeadModelPos("big", 1);
    EXPECT_FLOAT_EQ(0, b->getArmature()->getPosition().y);
    EXPECT_FLOAT_EQ(150 - 100, b->getArmature()->getPosition().x);

    ui->setOpacity("big", 40);
    ui->playTo("big", "idle", true, false);
    EXPECT_TRUE(b->getArmature()->isVisible());
}

TEST_F(RoleHead, MissingRecordOrUnsafeFolder)
{
    ui->createRoleHeadUINode("none", "root", 9, 100000, 100000);
    EXPECT_FALSE(ui->getUIObjectIsExist("none"));
    ui->createRoleHeadUINode("up", "root", 2, 100000, 100000); // the view, without an armature
    ASSERT_NE(head("up"), nullptr);
    EXPECT_EQ(nullptr, head("up")->getArmature());
    // Nothing is expected of these two calls except that they cope with a view that has no
    // armature.
    ui->setRoleHeadModelPos("up", 1);
    ui->playTo("up", "idle", true, false);
}

// Fade steps of an action script reach the bones of an armature node and of the
// armature inside a role head; a fade-to on a role head fades the view itself.
TEST_F(RoleHead, FadesOfActionScriptsReachTheBones)
{
    // Builds one action step lasting 1000 ms; p1 matters to the fade-to step, where it carries the
    // target opacity.
    auto fade = [](int kind, int p1 = 0) {
        UIActionQuiraData d;
        d.type = kind;
        d.time = 1000;
        d.p1 = p1;
        return d;
    };
    ui->createArmature("arm", "root", "hero", "char/heroes/hero.xml", "char/heroes/hero__50.plist",
                       "char/heroes/hero__50.pn_", 1.0f);
    ui->createRoleHeadUINode("head", "root", 1, 100000, 200000);
    UINodeInfo* info = ui->getNodeInfoFromName("arm");
    // The record's type is checked before the cast, because the name alone does not tell what kind
    // of node was made.
    ASSERT_TRUE(info != nullptr && info->nodeType == UI_TYPE_ARMATURE);
    Armature* arm = dynamic_cast<Armature*>(info->node);
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(head("head"), nullptr);
    Armature* inner = head("head")->getArmature();
    ASSERT_NE(inner, nullptr);
    Bone* armBone = arm->getBone("body");
    Bone* innerBone = inner->getBone("body");
    ASSERT_TRUE(armBone != nullptr && innerBone != nullptr);

    ui->setUINodeAction("arm", {fade(UI_ACTION_FADE_OUT)}, 0);
    ui->setUINodeAction("head", {fade(UI_ACTION_FADE_IN)}, 0);
    // The first step after setting an action only starts it, so a step of zero is spent on that
    // and the full 0.5 s counts afterwards.
    step(0);
    step(0.5f);
    // Halfway, fading out from 255 and fading in from 0 meet at about 127, so the two fades are
    // told apart only after the next step.
    EXPECT_NEAR(armBone->getAlpha(), 127, 1);
    EXPECT_NEAR(innerBone->getAlpha(), 127, 1);
    EXPECT_EQ(arm->getOpacity(), 255); // the bones fade, not the node
    // The total of 1.1 s is past the end of the action; the values must stop at 0 and 255.
    step(0.6f);
    EXPECT_EQ(armBone->getAlpha(), 0);
    EXPECT_EQ(innerBone->getAlpha(), 255);

    // Only the low byte of the target counts: 0x140 is 320, which gives 0x40, or 64. On the
    // armature the bones go from 0 up to 64; on the role head the view's own opacity goes to 64
    // while its bone stays at 255.
    ui->setUINodeAction("arm", {fade(UI_ACTION_FADE_TO, 0x140)}, 0);
    ui->setUINodeAction("head", {fade(UI_ACTION_FADE_TO, 0x140)}, 0);
    step(0);
    step(1.1f);
    EXPECT_EQ(armBone->getAlpha(), 0x40);
    EXPECT_EQ(head("head")->getOpacity(), 0x40);
    EXPECT_EQ(innerBone->getAlpha(), 255);
}
