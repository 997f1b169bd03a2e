/*
 * Exercises frame stepping, message box recording, progress timers and sprite quads without
 * waiting for real time: a test moves time on itself by calling step with a number of seconds.
 * Nodes that need frames hang under a scene from runScene, while the sprite checks read the quad
 * straight after each setter.
 */
#include "EngineFixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/assets/Texture.h"
#include "engine/widgets/ProgressTimer.h"
#include "engine/widgets/Sprite.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
class DirectorTest : public EngineTest {};
}

TEST_F(DirectorTest, StoppedOrEndedDirectorRunsNoFrames) {
    Scene* s = runScene();
    Node* n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1, Point(10, 0)));
    Director* d = Director::getInstance();
    // A zero-length frame lets the action have its first frame without adding time, so the later
    // half seconds are measured exactly.
    step(0);
    d->stopAnimation();
    step(0.5f);
    EXPECT_EQ(n->getPositionX(), 0);
    d->startAnimation();
    step(0.5f);
    // 10 units in 1 s give 5 after half a second. The half second stepped while stopped is not
    // made up, or x would be 10.
    EXPECT_NEAR(n->getPositionX(), 5, 1e-4);
    unsigned frames = d->getTotalFrames();
    d->end();
    step(0.5f);
    EXPECT_TRUE(d->isEnded());
    EXPECT_EQ(d->getTotalFrames(), frames);
    EXPECT_NEAR(n->getPositionX(), 5, 1e-4);
}

TEST_F(DirectorTest, MessageBoxesAreRecordedAndLogged) {
    MessageBox::show("Failed to read \nItem.dat\n", "ERROR");
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].title, "ERROR");
    EXPECT_EQ(MessageBox::shown()[0].text, "Failed to read \nItem.dat\n");
    EXPECT_TRUE(logged("MessageBox [ERROR] Failed to read"));
}

TEST_F(DirectorTest, ProgressTimerPercentagesAndFromTo) {
    Sprite* sp = Sprite::createWithTexture(Texture2D::createWithSize(40, 10));
    ProgressTimer* pt = ProgressTimer::create(sp);
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(pt->getType(), ProgressTimer::RADIAL);
    EXPECT_EQ(pt->getMidpoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(pt->getContentSize(), Size(40, 10));
    pt->setType(ProgressTimer::BAR);
    // Values outside 0 to 100 are clamped: 150 reads back as 100 and -1 as 0.
    pt->setPercentage(150);
    EXPECT_EQ(pt->getPercentage(), 100);
    pt->setPercentage(-1);
    EXPECT_EQ(pt->getPercentage(), 0);
    runScene()->addChild(pt);
    pt->runAction(ProgressFromTo::create(2, 20, 80));
    // From 20 to 80 in 2 s is 30 points a second, so the readings are 20, 50 and 80.
    step(0);
    EXPECT_FLOAT_EQ(pt->getPercentage(), 20);
    step(1);
    EXPECT_FLOAT_EQ(pt->getPercentage(), 50);
    step(1);
    EXPECT_FLOAT_EQ(pt->getPercentage(), 80);
}

TEST_F(DirectorTest, SpriteColourOpacityAndFlip) {
    Sprite* sp = Sprite::createWithTexture(Texture2D::createWithSize(40, 10));
    sp->setColor(Color3B(200, 100, 0));
    // Each channel is scaled by 128 / 255: 200 becomes about 100.4 and 100 about 50.2, held as 100
    // and 50.
    sp->setOpacity(128);
    // Opacity modifies RGB by default (premultiplied).
    EXPECT_EQ(sp->getQuadColor(0), Color4B(100, 50, 0, 128));
    // The quad must follow without another setColor, and the full 200 and 100 show that the sprite
    // kept its unscaled colour.
    sp->setOpacityModifyRGB(false);
    EXPECT_EQ(sp->getQuadColor(3), Color4B(200, 100, 0, 128));
    sp->setFlipY(true);
    EXPECT_TRUE(sp->isFlipY());
    sp->setBlendFunc(BlendFunc{blend::SRC_ALPHA, blend::ONE});
    EXPECT_EQ(sp->getBlendFunc().src, 0x302u);
}
