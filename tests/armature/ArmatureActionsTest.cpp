/*
 * Checks the armature fade and tint actions on the two-bone hero skeleton. An action is started on
 * a target by hand and moved straight to a chosen progress, then the bones' alphas or their
 * pictures' colours are compared. No scheduler takes part, so the results depend on the progress
 * alone. The target kind given to a fade decides whether the node itself or the armature it holds
 * is changed.
 */
#include "ArmatureFixture.h"
#include "armature/ArmatureActions.h"
#include "armature/TweenNode.h"

using namespace armaturetest;

namespace {

// A node holding an armature of its own, as the role head view does.
class Holder : public engine::Node, public ArmatureHolder {
public:
    Armature* getArmature() const override { return armature; }
    Armature* armature = nullptr;
};

class ArmatureActionsTest : public ArmatureTest {
protected:
    // Runs the action to progress t on the target and reads the bones back.
    void runTo(engine::ActionInterval* action, engine::Node* target, float t)
    {
        // The start has to come first, as it binds the target; t is a share of the duration from 0
        // to 1, not seconds.
        action->startWithTarget(target);
        action->update(t);
    }
    std::vector<int> alphas(Armature* a)
    {
        std::vector<int> out;
        for (Bone* b : a->getBoneList())
            out.push_back(b->getAlpha());
        return out;
    }
};

TEST_F(ArmatureActionsTest, FadesSetEveryBoneAlpha)
{
    Armature* a = hero();
    // Alphas are cut to whole numbers: half of 255 is 127.5 and gives 127, three quarters is
    // 191.25 and gives 191. The rows share one armature, yet the fade to 0 expects half of 255,
    // not half of the 191 the row before it left.
    struct Case {
        engine::ActionInterval* action;
        float t;
        int alpha;
    } cases[] = {
        {ArmatureFadeIn::create(1, ARMATURE_TARGET), 0.5f, 127},
        {ArmatureFadeIn::create(1, ARMATURE_TARGET), 1.0f, 255},
        {ArmatureFadeOut::create(1, ARMATURE_TARGET), 0.25f, 191},
        {ArmatureFadeTo::create(1, 0), 0.5f, 127},
        {ArmatureFadeTo::create(1, 55), 1.0f, 55},
    };
    for (const Case& c : cases) {
        runTo(c.action, a, c.t);
        EXPECT_EQ(alphas(a), (std::vector<int>{c.alpha, c.alpha})) << c.t;
    }
}

TEST_F(ArmatureActionsTest, TheTargetKindPicksTheArmature)
{
    Armature* a = hero();
    Holder* holder = new Holder();
    holder->autorelease();
    holder->armature = a;
    runTo(ArmatureFadeOut::create(1, ARMATURE_TARGET), holder, 1);
    EXPECT_EQ(alphas(a), (std::vector<int>{255, 255})); // not an armature: nothing
    runTo(ArmatureFadeOut::create(1, ARMATURE_HOLDER_TARGET), holder, 1);
    EXPECT_EQ(alphas(a), (std::vector<int>{0, 0}));
    // The kind 7 selects no armature, so the alphas stay at the 0 left by the fade-out instead of
    // reaching 255.
    runTo(ArmatureFadeIn::create(1, 7), a, 1);
    EXPECT_EQ(alphas(a), (std::vector<int>{0, 0}));
}

TEST_F(ArmatureActionsTest, FadesReverseIntoEachOther)
{
    engine::ActionInterval* in = ArmatureFadeIn::create(2, ARMATURE_HOLDER_TARGET);
    auto* out = dynamic_cast<ArmatureFadeOut*>(in->reverse());
    ASSERT_NE(out, nullptr);
    EXPECT_FLOAT_EQ(out->getDuration(), 2);
    EXPECT_NE(dynamic_cast<ArmatureFadeIn*>(out->reverse()), nullptr);
}

TEST_F(ArmatureActionsTest, ColourChangeTintsEveryBone)
{
    Armature* a = hero();
    // Halfway from white to red, green and blue stand at 127.5 and are cut to 127.
    runTo(ArmatureColorChange::create(1, engine::Color3B(255, 255, 255), engine::Color3B(255, 0, 0)), a, 0.5f);
    for (Bone* b : a->getBoneList())
        EXPECT_EQ(b->getDisplay()->getColor(), engine::Color3B(255, 127, 127));
}

TEST_F(ArmatureActionsTest, BoneAlphaShowsThroughAConstantKeyFrameAlpha)
{
    Armature* a = hero();
    Bone* body = a->getBone("body");
    BaseNode pose;
    // The same pose at both ends leaves no alpha delta, so the picture shows the bone's own alpha,
    // 127 from the half fade-in.
    body->getTweenNode()->betweenValue(&pose, &pose);
    body->getTweenNode()->tweenTo(0.5f);
    runTo(ArmatureFadeIn::create(1, ARMATURE_TARGET), a, 0.5f);
    body->update(0);
    EXPECT_EQ(body->getDisplay()->getOpacity(), 127);
}

} // namespace
