/*
 * Checks the basic widgets one by one: gray sprites, nine-slice sprites, stroked labels, progress
 * bars, picture labels and colour layers. Most tests create a widget, change one property and
 * compare the geometry, shader values or draw counts that follow from it. Work that a widget puts
 * off until it is drawn shows only after step(), so several tests check both before and after a
 * frame. The image sizes written to the temporary folder are the source of the expected numbers.
 */
#include <functional>

#include "UITestSupport.h"

#include "engine/render/GLProgram.h"
#include "engine/render/RenderTexture.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXGraySprite.h"
#include "ui/widgets/JXLabelBMFont.h"
#include "ui/widgets/JXLabelTTF.h"
#include "ui/widgets/JXLayerColor.h"
#include "ui/widgets/JXProgressBar.h"
#include "ui/widgets/JXScale9Sprite.h"

using namespace uitest;
using engine::Point;
using engine::Size;

namespace {
class Widgets : public UITest {};

// Reads an integer uniform back from the program. The start value -99 differs from the 0 and 1 the
// tests expect, so a read that leaves v alone fails the comparison.
int uniform(engine::GLProgram* p, const char* name)
{
    int v = -99;
    p->uniformInt(p->getUniformLocationForName(name), v);
    return v;
}
} // namespace

TEST_F(Widgets, GraySpriteStatesFollowTheGrayFlag)
{
    JXGraySprite* s = JXGraySprite::create("ui/icon.pn_");
    ASSERT_NE(s, nullptr);
    s->setGray(true);
    EXPECT_EQ(s->getSpriteState(), SPRITE_GRAY);
    // Gray and highlight are kept apart: asking for highlight on a gray sprite gives the combined
    // state, and taking gray away below leaves the highlight.
    s->setSpriteState(SPRITE_HIGHLIGHT);
    EXPECT_EQ(s->getSpriteState(), SPRITE_GRAY_HIGHLIGHT);
    s->setGray(false);
    EXPECT_EQ(s->getSpriteState(), SPRITE_HIGHLIGHT);
    s->setGray(true);
    // Normal removes the highlight but not the gray flag, so the state falls back to gray.
    s->setSpriteState(SPRITE_NORMAL);
    EXPECT_EQ(s->getSpriteState(), SPRITE_GRAY);

    engine::GLProgram* p = s->getSelfProgram();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s->getShaderProgram(), p);
    EXPECT_EQ(uniform(p, "u_bgray"), 1);
    EXPECT_EQ(uniform(p, "u_bhigh"), 0);
    EXPECT_EQ(p->attributes().at("a_texCoord"), 2u);
    // The number of recorded GL calls is compared, which shows that setting an unchanged state
    // sends nothing to the program.
    size_t calls = p->calls().size();
    s->setSpriteState(SPRITE_NORMAL); // the same state again: nothing
    EXPECT_EQ(p->calls().size(), calls);

    // Back to normal uses the standard program.
    s->setGray(false);
    EXPECT_EQ(s->getShaderProgram(), engine::ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor"));

    // An unknown frame name gives null and a single message box, which SetUp's clear makes
    // countable.
    EXPECT_EQ(JXGraySprite::createWithSpriteFrameName("none"), nullptr);
    ASSERT_EQ(engine::MessageBox::shown().size(), 1u);
    EXPECT_EQ(engine::MessageBox::shown()[0].text, "Invalid spriteFrameName: none");
    EXPECT_EQ(engine::MessageBox::shown()[0].title, "ERROR");
}

TEST_F(Widgets, ARendererResetRebuildsTheProgramOnceAtTheNextDraw)
{
    JXGraySprite* gray = JXGraySprite::create("ui/icon.pn_");
    JXGraySprite* plain = JXGraySprite::create("ui/icon.pn_");
    root->addChild(gray);
    root->addChild(plain);
    gray->setGray(true);
    EXPECT_EQ(gray->getProgramBuilds(), 1);
    step();
    EXPECT_EQ(gray->getProgramBuilds(), 1);
    // The reset only marks the program as lost. The build count rises at the next draw, and the
    // frame after that must not build again.
    ui->onSystemResetInitialRenderer();
    step();
    EXPECT_EQ(gray->getProgramBuilds(), 2);
    // The rebuilt program starts without values, so the gray flag has to be sent to it again.
    EXPECT_EQ(uniform(gray->getSelfProgram(), "u_bgray"), 1);
    step();
    EXPECT_EQ(gray->getProgramBuilds(), 2);
    // This sprite stayed in the normal state, so it never needed a program of its own, not even
    // after the reset.
    EXPECT_EQ(plain->getSelfProgram(), nullptr);

    // A program that cannot be built falls back to the standard one.
    JXGraySprite* broken = JXGraySprite::create("ui/icon.pn_");
    // Must be set before the state changes, because setSpriteState is what builds the program.
    engine::GLProgram::failNextInit(true);
    broken->setSpriteState(SPRITE_HIGHLIGHT);
    EXPECT_EQ(broken->getShaderProgram(),
              engine::ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor"));
    EXPECT_TRUE(engineLogged("refreshSelfProgram Failed"));

    // Draw self off: the sprite draws nothing, its children still do.
    JXGraySprite* child = JXGraySprite::create("ui/icon.pn_");
    plain->addChild(child);
    plain->setDrawSelf(false);
    // Counts are taken just before one frame, so the child must gain exactly one draw and its
    // parent none.
    unsigned before = plain->getDrawCount(), childBefore = child->getDrawCount();
    step();
    EXPECT_EQ(plain->getDrawCount(), before);
    EXPECT_EQ(child->getDrawCount(), childBefore + 1);
}

TEST_F(Widgets, NineSlicePartsAreGraySpriteChildren)
{
    JXScale9Sprite* whole = JXScale9Sprite::create("ui/btn.png");
    ASSERT_NE(whole, nullptr);
    // Without insets the image is not cut up, and the single part has tag 0.
    EXPECT_EQ(whole->getChildrenCount(), 1u);
    ASSERT_NE(whole->part(0), nullptr);
    EXPECT_EQ(whole->part(1), nullptr);
    whole->setContentSize(Size(300, 100));
    root->addChild(whole);
    step();
    EXPECT_EQ(whole->part(0)->getPosition(), Point(0, 0));
    EXPECT_EQ(whole->part(0)->getScaleX(), 1.0f); // not stretched
    EXPECT_EQ(whole->part(0)->getContentSize(), Size(100, 40));
    EXPECT_EQ(JXScale9Sprite::create("ui/none.png"), nullptr);

    JXScale9Sprite* nine = JXScale9Sprite::create("ui/btn.png");
    engine::SpriteBatchNode* batch = nine->getBatchNode();
    // Held for the length of the call, since the sprite may let go of its batch while it is being
    // updated with that same batch.
    batch->retain();
    // The centre rectangle leaves a border of 10 on each side of the 100 x 40 image: 10 + 80 + 10
    // across and 10 + 20 + 10 down.
    nine->updateWithBatchNode(batch, engine::Rect(0, 0, 100, 40), false, engine::Rect(10, 10, 80, 20));
    batch->release();
    ASSERT_EQ(nine->getChildrenCount(), 9u);
    // The centre lies lowest, tags 1 to 4 above it and tags 5 to 8 on top.
    const int zOf[9] = {0, 1, 1, 1, 1, 2, 2, 2, 2};
    for (int tag = 0; tag < 9; ++tag) {
        ASSERT_NE(nine->part(tag), nullptr) << tag;
        EXPECT_EQ(nine->getChildByTag(tag), nine->part(tag));
        EXPECT_EQ(nine->part(tag)->getZOrder(), zOf[tag]) << tag;
    }
    EXPECT_EQ(nine->part(0)->getTextureRect(), engine::Rect(10, 10, 80, 20));
    // The last part is the far corner of the image, from 90 to 100 across and 30 to 40 down.
    EXPECT_EQ(nine->part(8)->getTextureRect(), engine::Rect(90, 30, 10, 10));
    nine->setContentSize(Size(200, 60));
    root->addChild(nine);
    step(); // laid out at visit
    // The borders keep their size, so the centre fills 200 - 2 * 10 = 180 points from 80 points of
    // image, a scale of 2.25.
    EXPECT_FLOAT_EQ(nine->part(0)->getScaleX(), 180.0f / 80.0f);
    // The far corner starts one border in from the edges: 200 - 10 and 60 - 10.
    EXPECT_EQ(nine->part(6)->getPosition(), Point(190, 50));
    EXPECT_TRUE(shell.forced.empty());

    // Unexpected shapes go to the forced log, and drawing goes on.
    struct Shape {
        // One disturbed layout: make sets it up, undo restores it, and lines is the exact forced
        // log expected in between, in order.
        const char* what;
        std::function<void()> make, undo;
        std::vector<std::string> lines;
    };
    engine::Node* extra = engine::Node::create();
    engine::SpriteBatchNode* holder = engine::SpriteBatchNode::create("ui/btn.png", 9);
    extra->retain();  // they outlive the frames stepped below
    holder->retain();
    engine::Sprite* centre = nine->part(0);
    const Shape shapes[] = {
        {"an extra child", [&] { nine->addChild(extra); }, [&] { nine->removeChild(extra); },
         {"PVScale9Sprite Has Multi Children"}},
        {"the centre moved into a batch",
         [&] {
             // Removal drops the parent's reference, so the part is held until undo has put it
             // back.
             centre->retain();
             centre->removeFromParentAndCleanup(false);
             holder->addChild(centre);
         },
         [&] {
             centre->removeFromParentAndCleanup(false);
             // Z order 0 and tag 0 are what the centre had before. The release that follows
             // balances the retain in make.
             nine->addChild(centre, 0, 0);
             centre->release();
         },
         {"PVScale9Sprite Center Parent Error", "PVScale9Sprite centre Has BatchNode ?"}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        // Also drops anything logged while the previous shape was being undone.
        shell.forced.clear();
        shape.make();
        // A size equal to the current one might not cause a new layout, so the width goes to 201
        // here and back to 200 afterwards.
        nine->setContentSize(Size(201, 60));  // positions dirty again
        step();
        EXPECT_EQ(shell.forced, shape.lines);
        shape.undo();
        nine->setContentSize(Size(200, 60));
        step();
    }
    extra->release();
    holder->release();
    nine->setSpriteState(SPRITE_HIGHLIGHT);
    // State and gray flag are set on the whole sprite and must reach all nine parts.
    nine->setGray(true);
    for (int tag = 0; tag < 9; ++tag)
        EXPECT_EQ(nine->part(tag)->getSpriteState(), SPRITE_GRAY_HIGHLIGHT) << tag;
}

TEST_F(Widgets, LabelStrokeIsRedrawnWithTheText)
{
    JXLabelTTF* l = JXLabelTTF::create("abcd", "Arial", 20); // 40 x 20
    ASSERT_NE(l, nullptr);
    l->setStroke(2.0f, engine::Color3B(255, 0, 0));
    engine::RenderTexture* rt = l->getStrokeTexture();
    ASSERT_NE(rt, nullptr);
    // The stroke of 2 is added on both sides: 40 + 4 by 20 + 4.
    EXPECT_EQ(rt->getContentSize(), Size(44, 24));
    // Counts how often the label itself was drawn into the texture. The stroke is made of 24 such
    // copies, drawn in the stroke colour, after which the label's own colour is put back.
    size_t drawn = 0;
    for (const auto& r : rt->records())
        if (r.node == l)
            ++drawn;
    EXPECT_EQ(drawn, 24u);
    // A negative z order puts the stroke behind the label's text.
    EXPECT_EQ(rt->getZOrder(), -1);
    EXPECT_EQ(l->getColor(), engine::Color3B(255, 255, 255)); // restored
    // Six characters of 10 points plus the stroke give 64. The texture is fetched from the label
    // again, because new text makes a new one.
    l->setString("abcdef");
    ASSERT_NE(l->getStrokeTexture(), nullptr);
    EXPECT_EQ(l->getStrokeTexture()->getContentSize(), Size(64, 24));

    JXLabelTTF* bare = JXLabelTTF::create("ab", "Arial", 20);
    // Changing the text must not create a stroke that was never asked for.
    bare->setString("abc");
    EXPECT_EQ(bare->getStrokeTexture(), nullptr);
    // If the render texture cannot be created, the label is left without a stroke.
    engine::RenderTexture::failNextCreate(true);
    bare->setStroke(1.0f);
    EXPECT_EQ(bare->getStrokeTexture(), nullptr);
}

TEST_F(Widgets, ProgressBarFillReverseBoundsAndMovie)
{
    tmp.write("ui/bar.png", pngHeader(100, 10));
    tmp.write("ui/bg.png", pngHeader(120, 20));
    ui->createProgressbar("bar", "root", "ui/bar.png", "ui/bg.png");
    JXProgressBar* b = dynamic_cast<JXProgressBar*>(ui->getNode("bar"));
    ASSERT_NE(b, nullptr);
    // The widget takes the size of the larger background, not that of the bar.
    EXPECT_EQ(b->getContentSize(), Size(120, 20));
    ui->setProgressBarValue("bar", 25);
    // 25 of 100 shows the left quarter of the 100-point image.
    EXPECT_EQ(b->getProgressSprite()->getTextureRect(), engine::Rect(0, 0, 25, 10));
    EXPECT_EQ(ui->getProgressBarValue("bar"), 25);
    ui->setProgressBarReverseShow("bar", true);
    // Reversed, the same quarter is cut from the right end, from 75 to 100.
    EXPECT_EQ(b->getProgressSprite()->getTextureRect(), engine::Rect(75, 0, 25, 10));
    // The bar is centred in the 120-point background and spans 10 to 110, so the reversed fill is
    // placed at the right end.
    EXPECT_EQ(b->getProgressSprite()->getPosition(), Point(110, 10));
    // The minimum has passed the old maximum, so the maximum is pushed to one above it.
    b->setMinimumValue(5);
    EXPECT_EQ(b->getMaximumValue(), 6);

    // A movie from 0.5 to 2.25 at speed 1, reporting every 0.5 s.
    QuiraSpace* s = uiSpace(R"(
function main()
  step_Conditions = function() return true end
  step_Actions = function() note("step") end
  TriggerRegisterUIObjectMouseEventEvent("step", "step_e", 31)
end
)");
    ASSERT_NE(s, nullptr);
    // The bar is made anew under the same name, so b is fetched again before it is used.
    ui->createProgressbar("bar", "root", "ui/bar.png", "ui/bg.png");
    b = dynamic_cast<JXProgressBar*>(ui->getNode("bar"));
    ui->setProgressBarMovieDistance("bar", 31, 500);
    // Start and end are in hundredths. The way of 1.75 at 0.1 a frame takes 17.5 frames, so the
    // movie ends in the 18th.
    ui->setProgressBarMovie("bar", 50, 225, 1000);
    std::vector<float> shown;
    int frames = 0;
    // The cap of 100 frames keeps a movie that never ends from hanging the test.
    while (b->isMovieOn() && frames < 100) {
        step(0.1f);
        shown.push_back(b->getValue());
        ++frames;
    }
    EXPECT_EQ(frames, 18);
    // The movie runs through full bars, and what is left of 2.25 is a quarter.
    EXPECT_NEAR(b->getValue(), 0.25f, 1e-4);
    EXPECT_EQ(seen(s), "step,step,step"); // after 0.6 s, 1.2 s, and at the end
    // A negative start is refused and no movie begins.
    ui->setProgressBarMovie("bar", -1, 50, 1000); // ignored
    EXPECT_FALSE(b->isMovieOn());
}

TEST_F(Widgets, PictureLabelWaveAndSpacing)
{
    tmp.write("fonts/digits.png", pngHeader(64, 64));
    // The font holds a single character, id 49, which is "1". Every other character is missing
    // from it.
    tmp.write("fonts/digits.fnt", "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
                                  "page id=0 file=\"digits.png\"\n"
                                  "char id=49 x=0 y=0 width=8 height=16 xoffset=0 yoffset=2 xadvance=10 page=0\n");
    ui->createPictureLabel("num", "root", "111", "fonts/digits.fnt");
    JXLabelBMFont* l = dynamic_cast<JXLabelBMFont*>(ui->getNode("num"));
    ASSERT_NE(l, nullptr);
    float x0 = l->glyphAt(0)->getPositionX(), x1 = l->glyphAt(1)->getPositionX();
    float y0 = l->glyphAt(0)->getPositionY();
    // Scales the glyphs to 120 percent, shifts the second one by 10 and widens the gaps by 2. The
    // third glyph is back at the first one's height, which makes the wave.
    l->setWaveShow(120, 10, 2);
    EXPECT_FLOAT_EQ(l->glyphAt(1)->getPositionX() - l->glyphAt(0)->getPositionX(), x1 - x0 + 2);
    EXPECT_FLOAT_EQ(l->glyphAt(1)->getPositionY(), y0 - 10);
    EXPECT_FLOAT_EQ(l->glyphAt(2)->getPositionY(), y0);
    EXPECT_FLOAT_EQ(l->glyphAt(0)->getScaleX(), 1.2f);
    // "2" is not in the font: the miss is logged, but the label still keeps the full text.
    ui->setULabelText("num", "12");
    EXPECT_TRUE(engineLogged("FontDefinition could not be found!"));
    EXPECT_STREQ(ui->getLabelText("num"), "12");
}

TEST_F(Widgets, ColourLayerClaimsTouchesInsideItsRectangle)
{
    JXLayerColor* l = JXLayerColor::create(engine::Color4B(1, 2, 3, 4), 100, 50);
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->isTouchEnabled());
    l->setAnchorPoint(Point(0.5f, 0.5f));
    // With the anchor in the middle, the 100 x 50 rectangle runs from -50 to 50 and from -25 to 25
    // around the position.
    EXPECT_EQ(l->m_squareVertices[0], Point(-50, -25));
    EXPECT_EQ(l->m_squareVertices[3], Point(50, 25));
    l->setPosition(Point(200, 200));
    root->addChild(l);
    ui->createUINodeButton("under", "root", "ui/btn.png", "", "", 0);
    JXButton* b = dynamic_cast<JXButton*>(ui->getNode("under"));
    ASSERT_NE(b, nullptr);
    b->setPosition(Point(200, 200));
    l->setTouchEnabled(true);
    // Set after touch is enabled, so the new value has to be passed on to the dispatcher. Lower
    // numbers are asked first, which puts the layer ahead of the button.
    l->setAnswerPriority(-5);
    EXPECT_EQ(engine::Director::getInstance()->getTouchDispatcher()->getPriority(l), -5);
    view()->touchBegin(0, Point(240, 210)); // inside both: the layer swallows it
    EXPECT_FALSE(b->isPushed());
    view()->touchEnd(0, Point(240, 210));
    // The same touch as before now reaches the button, although the layer is still registered.
    l->setVisible(false); // an invisible layer claims nothing
    view()->touchBegin(0, Point(240, 210));
    EXPECT_TRUE(b->isPushed());
    view()->touchEnd(0, Point(240, 210));
}

TEST_F(Widgets, ARotatedFrameGivesARotatedPart)
{
    tmp.write("ui/rot.png", pngHeader(128, 64));
    tmp.write("ui/rot.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>turned</key><dict>
   <key>frame</key><string>{{50,4},{20,40}}</string>
   <key>offset</key><string>{0,0}</string>
   <key>rotated</key><true/>
   <key>sourceSize</key><string>{40,20}</string>
  </dict>
 </dict>
 <key>metadata</key><dict>
  <key>format</key><integer>2</integer>
  <key>textureFileName</key><string>rot.png</string>
 </dict>
</dict></plist>)");
    // The frames must be in the cache before one can be looked up by name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/rot.plist");
    engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName("turned");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isRotated());
    // Created empty and given its frame afterwards. The part must take over the rotated flag, and
    // the size comes from the frame's rectangle.
    JXScale9Sprite* s = JXScale9Sprite::create();
    s->setSpriteFrame(f);
    ASSERT_NE(s->part(0), nullptr);
    EXPECT_TRUE(s->part(0)->isTextureRectRotated());
    EXPECT_EQ(s->getContentSize(), f->getRect().size);
}
