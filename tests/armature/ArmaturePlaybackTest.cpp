/*
 * Plays the hero armature's movements frame by frame and checks the events, poses and speeds that
 * come out. A movement first runs a transition from the current pose, then its play phase, which
 * completes or loops; the frame counts in the tests follow from the "to", "dr" and "drTW" values
 * in the fixture's skeleton. Later tests feed the tween node directly and let the bone's update
 * carry the result to the picture. Others cover steps of extreme size, easing, scaling and the
 * reuse of pooled tweens.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ArmatureFixture.h"
#include "armature/ProcessBase.h"
#include "armature/Tween.h"
#include "armature/TweenNode.h"
#include "engine/Director.h"
#include "ui/widgets/JXGraySprite.h"

using namespace armaturetest;

namespace {

using Events = std::vector<std::string>;

TEST_F(ArmatureTest, CreationBuildsLayersBonesAndAnchors)
{
    Armature* a = hero();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getParent(), scene);
    EXPECT_EQ(a->getDisplayLayer()->getZOrder(), 100);
    EXPECT_EQ(a->getHideOnLayer()->getZOrder(), 101);
    EXPECT_EQ(a->getHideUnderLayer()->getZOrder(), 1);
    ASSERT_EQ(a->getBoneList().size(), 2u);
    Bone* body = a->getBone("body");
    Bone* arm = a->getBone("arm");
    ASSERT_TRUE(body && arm);
    EXPECT_EQ(arm->getParent(), body);
    // The anchor is the pivot over the picture size with y turned round: 50 / 100 and 1 - 30 / 60
    // give (0.5, 0.5).
    EXPECT_EQ(body->getDisplay()->getAnchorPoint(), engine::Point(0.5f, 0.5f));
    // A pivot of (0, 0) is the top left corner, which is y = 1 once y points up.
    EXPECT_EQ(arm->getDisplay()->getAnchorPoint(), engine::Point(0, 1));
    EXPECT_EQ(arm->getDisplay()->getZOrder(), 1);
    EXPECT_EQ(body->getHideOnDisplay()->getOpacity(), 0);
    EXPECT_EQ(body->getDisplay()->getParent(), a->getDisplayLayer());
    EXPECT_EQ(body->getHideUnderDisplay()->getParent(), a->getHideUnderLayer());
    EXPECT_FALSE(dynamic_cast<JXGraySprite*>(body->getHideOnDisplay())->isDrawSelf());

    // The first name picks the armature and the second the animation; null comes back when either
    // is unknown.
    EXPECT_EQ(Armature::create("hero", "nothing", scene, 0, false, nullptr), nullptr);
    EXPECT_EQ(Armature::create("nobody", "hero", scene, 0, false, nullptr), nullptr);
}

// The armature is still returned, holding the body bone made before the failure. Playing on it is
// allowed but sends no events, so a caller has to ask isBroken().
TEST_F(ArmatureTest, AMissingPictureLeavesTheArmatureBroken)
{
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("arm.pn_");
    Armature* a = hero();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isBroken());
    EXPECT_EQ(a->getBoneList().size(), 1u);
    ASSERT_EQ(engine::MessageBox::shown().size(), 1u);
    EXPECT_EQ(engine::MessageBox::shown()[0].text, "Invalid spriteFrameName: arm.pn_");
    a->getAnimation()->playTo("walk", -1, -1, true, 0);
    frames(a, 5);
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(ArmatureTest, AChildBoneTurnsWithItsParent)
{
    Armature* a = hero();
    // A step of no time places the bones without moving any movement on.
    a->update(0);
    Bone* arm = a->getBone("arm");
    // The arm's (20, 0) turned by the body's 90 degrees, from the body's (10, -5).
    EXPECT_NEAR(arm->getDisplay()->getPositionX(), 10, 1e-4);
    // The quarter turn is clockwise, so (20, 0) becomes (0, -20): x stays 10 and y is -5 - 20 =
    // -25.
    EXPECT_NEAR(arm->getDisplay()->getPositionY(), -25, 1e-4);
    EXPECT_FLOAT_EQ(arm->getDisplay()->getRotation(), 90);
    EXPECT_FLOAT_EQ(a->getBone("body")->getDisplay()->getRotation(), 90);
}

// "walk" ends its loops at frames 6, 12 and 18, hence three events in 18 frames. "hit" needs 2
// frames of transition and 4 of play, well inside its 10. "still" has a single frame and reports
// its completion with no start before it.
TEST_F(ArmatureTest, MovementPhasesSendTheirEvents)
{
    struct Case {
        const char* movement;
        bool loop;
        int frames;
        Events events;
    } cases[] = {
        // The transition ends at frame 2; the play phase keeps that frame, so
        // the first loop ends 4 frames later, the next ones every 6.
        {"walk", true, 18, {"start:walk", "loopComplete:walk", "loopComplete:walk", "loopComplete:walk"}},
        {"hit", false, 10, {"start:hit", "complete:hit"}},
        {"still", false, 3, {"complete:still"}},
    };
    for (const Case& c : cases) {
        Armature* a = hero();
        // The armatures of all rows report to the fixture's one listener, so the events of the row
        // before are dropped.
        listener.events.clear();
        a->getAnimation()->playTo(c.movement, -1, -1, c.loop, 0);
        frames(a, c.frames);
        EXPECT_EQ(listener.events, c.events) << c.movement;
        a->removeFromParent();
    }
}

TEST_F(ArmatureTest, TheFirstLoopEndsFourFramesAfterTheStart)
{
    Armature* a = hero();
    a->getAnimation()->playTo("walk", -1, -1, true, 0);
    frames(a, 2);
    EXPECT_EQ(listener.events, (Events{"start:walk"}));
    frames(a, 3);
    // Frame 5, one short of the loop end.
    EXPECT_EQ(listener.events.size(), 1u);
    frames(a, 1);
    EXPECT_EQ(listener.events, (Events{"start:walk", "loopComplete:walk"}));
    frames(a, 5);
    EXPECT_EQ(listener.events.size(), 2u);
    frames(a, 1);
    // Frame 12, six after the first loop ended at frame 6.
    EXPECT_EQ(listener.events.size(), 3u);
}

TEST_F(ArmatureTest, CountedPlayCompletesAndRestoresTheSpeed)
{
    Armature* a = hero();
    a->setAnimationAcceleration(2);
    a->getAnimation()->playToByCount("walk", -1, -1, true, 2, true, 0);
    frames(a, 6); // two frames a step at acceleration 2
    // Six frames at double speed are twelve steps, and the loops end at steps 6 and 12. The second
    // is the last one counted, so it sends "complete" in place of "loopComplete".
    EXPECT_EQ(listener.events, (Events{"start:walk", "loopComplete:walk", "complete:walk"}));
    // The speed goes back to the 1 it had before it was set to 2, and the playing name is cleared.
    EXPECT_FLOAT_EQ(a->getAnimationAcceleration(), 1.0f);
    EXPECT_EQ(a->getAnimation()->getPlayingAniID(), "");
}

TEST_F(ArmatureTest, AccelerationAndItsRestore)
{
    Armature* a = hero();
    a->setAnimationAcceleration(2);
    a->getAnimation()->playTo("hit", -1, -1, false, 0);
    // Three frames at double speed cover the 2 transition and 4 play frames of "hit".
    frames(a, 3);
    EXPECT_EQ(listener.events, (Events{"start:hit", "complete:hit"}));
    a->setAnimationAcceleration(0.5f);
    a->returnOriginallySpeed();
    // The speed restored is the one before the latest change, 2, and not the initial 1.
    EXPECT_FLOAT_EQ(a->getAnimationAcceleration(), 2.0f);
}

// The refused call logs one line and leaves "walk" as the playing movement, whose transition still
// ends at frame 2.
TEST_F(ArmatureTest, AnUnknownMovementChangesNothing)
{
    Armature* a = hero();
    a->getAnimation()->playTo("walk", -1, -1, true, 0);
    a->getAnimation()->playTo("fly", -1, -1, true, 0);
    EXPECT_EQ(logged("mBoneAniData can not be null"), 1);
    EXPECT_EQ(a->getAnimation()->getPlayingAniID(), "walk");
    frames(a, 2);
    EXPECT_EQ(listener.events, (Events{"start:walk"}));
}

TEST_F(ArmatureTest, ATransitionOfNoFramesLogsEveryFrame)
{
    Armature* a = hero();
    // The second argument replaces the movement's own transition length when it is not -1; here it
    // is 0.
    a->getAnimation()->playTo("walk", 0, -1, true, 0);
    frames(a, 3);
    EXPECT_EQ(logged("mTotalFrames is zero!"), 3 * 3); // the animation and both tweens
    EXPECT_TRUE(listener.events.empty());
}

// "hit" lists key frames for the body alone, so the arm is hidden from the first step on rather
// than left in its old pose.
TEST_F(ArmatureTest, ABoneWithoutFramesInTheMovementIsHidden)
{
    Armature* a = hero();
    a->getAnimation()->playTo("hit", -1, -1, false, 0);
    a->update(1.0f / 30);
    EXPECT_FALSE(a->getBone("arm")->getDisplay()->isVisible());
    EXPECT_TRUE(a->getBone("body")->getDisplay()->isVisible());
}

TEST_F(ArmatureTest, ALoopingDelayStartsTowardsThePoseAtTheDelay)
{
    Armature* a = hero();
    a->getAnimation()->playTo("sway", -1, -1, true, 0);
    // p = 4 x 0.75 = 3: halfway through the second key frame, towards the first.
    TweenNode* node = a->getBone("body")->getTweenNode();
    // No frame has run: playTo itself sets the start and the delta of the transition.
    EXPECT_FLOAT_EQ(node->startX, 0);
    // The second key frame begins at frame 2 with x = 10, and frame 3 is halfway back to 0, so the
    // pose aimed at has x = 5.
    EXPECT_FLOAT_EQ(node->deltaX, 5);
}

TEST_F(ArmatureTest, KeyFramesThatLastNothingShowTheFirstFrame)
{
    // Both key frames have a length of 0, so there is no span to divide the progress by. The x of
    // the first, 3, has to come out and not the 9 of the last.
    ConnectionData::sharedConnectionData()->addDataFromText("zero.xml", R"(<s><animations><animation name="zero">
      <mov name="m" dr="2" to="1" drTW="2" lp="1"><b name="body"><f x="3" dr="0"/><f x="9" dr="0"/></b></mov>
    </animation></animations></s>)");
    Armature* a = Armature::create("hero", "zero", scene, 0, false, nullptr);
    a->getAnimation()->playTo("m", -1, -1, true, 0);
    frames(a, 4);
    EXPECT_FLOAT_EQ(a->getBone("body")->getTweenNode()->x, 3);
}

// A host may step a frame by any float: none may overflow the loop count or the
// frame clock, and a looping movement loops on afterwards.
TEST_F(ArmatureTest, ExtremeStepsKeepTheClocksInRange)
{
    // Infinite, not-a-number, huge and negative steps, taken at double speed so that the largest
    // finite float overflows when multiplied.
    const float steps[] = {INFINITY, FLT_MAX, 1e6f, 3e9f, NAN, -1e6f, -INFINITY};
    for (const char* movement : {"walk", "sway", "hit"}) {
        for (float dt : steps) {
            Armature* a = hero();
            a->setAnimationAcceleration(2);
            a->getAnimation()->playTo(movement, -1, -1, std::string(movement) != "hit", 0);
            frames(a, 9);  // into the loop
            // Three in a row, so that a clock already pushed to its limit by one step is pushed
            // again.
            for (int i = 0; i < 3; ++i) a->update(dt);
            // Only what the ordinary frames afterwards send is to count.
            listener.events.clear();
            frames(a, 12);
            ArmatureAnimation* anim = a->getAnimation();
            // A loop count that wrapped round would show as a value under LOOP_SINGLE.
            EXPECT_GE(anim->getLoop(), ProcessBase::LOOP_SINGLE) << movement << " after " << dt;
            for (const char* bone : {"body", "arm"}) {
                const engine::Node* shown = a->getBone(bone)->getDisplay();
                if (shown) {
                    EXPECT_FALSE(std::isinf(shown->getPositionX())) << movement << " after " << dt;
                }
            }
            // Looping on is asked of "walk" after finite, positive steps. The 12 frames at double
            // speed are 24 steps, four loops of 6, so an end must fall among them.
            if (std::string(movement) == "walk" && std::isfinite(dt) && dt > 0) {
                EXPECT_NE(std::find(listener.events.begin(), listener.events.end(), "loopComplete:walk"),
                          listener.events.end()) << "after " << dt;
            }
            a->removeFromParent();
        }
    }
}

TEST_F(ArmatureTest, EasingValues)
{
    EXPECT_FLOAT_EQ(ProcessBase::easeValue(0, 0.5f), 0.5f);
    EXPECT_NEAR(ProcessBase::easeValue(2, 0.5f), 0.5f, 1e-6);
    // An easing of 1 follows the sine, sin(45 degrees) = 0.7071, fast at first. At -1 it is 1 -
    // cos(45 degrees) = 0.2929, slow at first.
    EXPECT_NEAR(ProcessBase::easeValue(1, 0.5f), 0.7071f, 1e-4);
    EXPECT_NEAR(ProcessBase::easeValue(-1, 0.5f), 0.2929f, 1e-4);
}

TEST(TweenNodeTest, SkewPairsSplitIntoRotationAndSkew)
{
    struct Case {
        float kx, ky, rotation, a, b;
    } cases[] = {{30, 30, 30, 0, 0}, {30, 0, 0, 30, 0}, {30, 10, 30, 0, 20}};
    // An equal pair is a plain rotation. With a skewY of 0 the 30 stays a skew, while (30, 10)
    // becomes a rotation of 30 and a skewY of 30 - 10 = 20.
    for (const Case& c : cases) {
        BaseNode from, to;
        to.skewX = c.kx;
        to.skewY = c.ky;
        TweenNode n;
        n.betweenValue(&from, &to);
        n.tweenTo(1);
        EXPECT_FLOAT_EQ(n.rotation, c.rotation) << c.kx << "," << c.ky;
        EXPECT_FLOAT_EQ(n.skewX, c.a);
        EXPECT_FLOAT_EQ(n.skewY, c.b);
    }
}

TEST_F(ArmatureTest, BoneScaleAndOpacityFollowTheTween)
{
    Armature* a = hero();
    Bone* body = a->getBone("body");
    engine::Node* display = body->getDisplay();
    BaseNode from, to;
    TweenNode* node = body->getTweenNode();

    from.scaleX = to.scaleX = 1.5f; // no delta: not animated
    from.alpha = to.alpha = 128;
    // The tween node alone holds the new pose; the picture changes when the bone's update copies
    // it over.
    node->betweenValue(&from, &to);
    node->tweenTo(0.5f);
    body->update(0);
    EXPECT_FLOAT_EQ(display->getScaleX(), 1.0f);
    EXPECT_EQ(display->getOpacity(), 255); // a constant alpha shows the bone alpha

    to.scaleX = 2.0f;
    from.scaleX = 1.0f;
    from.alpha = 0;
    to.alpha = 255;
    node->betweenValue(&from, &to);
    node->tweenTo(0.5f);
    body->update(0);
    // Scale 1 to 2 at half way is 1.5, and alpha 0 to 255 gives 127.5, cut to 127.
    EXPECT_FLOAT_EQ(display->getScaleX(), 1.5f);
    EXPECT_EQ(display->getOpacity(), 127);

    // At progress 0 the alpha is 0, and both the picture and its hide-on copy are made invisible
    // rather than drawn at zero opacity.
    node->tweenTo(0);
    body->update(0);
    EXPECT_FALSE(display->isVisible());
    EXPECT_FALSE(body->getHideOnDisplay()->isVisible());

    from.alpha = 255;
    to.alpha = 400; // past opaque: clamped, not wrapped
    node->betweenValue(&from, &to);
    node->tweenTo(1);
    body->update(0);
    // Kept in a byte without the clamp, 400 would come out as 400 - 256 = 144.
    EXPECT_EQ(display->getOpacity(), 255);
}

TEST_F(ArmatureTest, DefaultScaleMultipliesTheNodeScale)
{
    Armature* a = hero();
    a->setDefaultScale(2);
    a->setScaleX(1.5f);
    // The node holds 1.5 x 2 = 3, while the armature's own getters leave the default scale out, so
    // a caller reads back what it set.
    EXPECT_FLOAT_EQ(a->engine::Node::getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(a->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(a->getScaleY(), 1.0f);
}

TEST_F(ArmatureTest, TweensGoBackToThePool)
{
    Armature* a = hero();
    a->getAnimation()->playTo("walk", -1, -1, true, 0);
    a->removeFromParent();
    // The pool still refers to the armature after it leaves the scene; draining frees it, and with
    // it the two tweens go back.
    engine::AutoreleasePool::instance().drain();
    size_t pooled = Tween::pooledCount();
    ASSERT_GE(Tween::freeCount(), 2u);
    Armature* b = hero();
    EXPECT_EQ(Tween::pooledCount(), pooled); // reused, none made
    // A tween handed out twice would make two bones share one pose.
    EXPECT_NE(b->getAnimation()->getTween("body"), b->getAnimation()->getTween("arm"));
}

} // namespace
