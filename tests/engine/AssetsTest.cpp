/*
 * Checks how pictures, atlases, bitmap fonts, XML and plist texts are loaded, using files written
 * to a temporary folder that the fixture sets as search path. pngHeader, atlasPlist and kFnt make
 * the good files, which the tests load through the texture, sprite frame and font caches. Those
 * caches are shared by the process, so AssetsTest empties them before and after each test. Other
 * tests damage the good files at random or cut a text short, and expect a refusal or a sound
 * result.
 */
#include <tinyxml2.h>

#include <cmath>
#include <limits>
#include <random>

#include "EngineFixture.h"
#include "engine/assets/BMFontConfig.h"
#include "engine/assets/Plist.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"
#include "engine/assets/XmlText.h"
#include "engine/widgets/Animation.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Sprite.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::TempDir;

namespace {
// The first 33 bytes of a PNG: signature and IHDR chunk (CRC not checked).
std::string pngHeader(unsigned w, unsigned h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // The length 4 is passed because these bytes begin with zeros, where a string built from the
    // literal alone would end. They say that the IHDR data is 13 bytes long.
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    // Each number is written with its highest byte first: 64 becomes 0, 0, 0, 64.
    for (unsigned v : {w, h})
        for (int k = 3; k >= 0; --k) s += (char)((v >> (8 * k)) & 0xFF);
    // Bit depth 8, colour type 6 and three zeros complete the 13 bytes after width and height; the
    // last four zeros take the place of the checksum.
    s += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    return s;
}

// Builds a format 2 atlas with one plain and one rotated frame; only the texture name varies.
// btn_normal has a source size of 44 by 24 around a frame of 40 by 20, so tests can tell the two
// sizes apart, and its place before btn_down is checked as document order.
std::string atlasPlist(const std::string& texture) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>btn_normal.png</key><dict>
   <key>frame</key><string>{{2,4},{40,20}}</string>
   <key>offset</key><string>{1,-1}</string>
   <key>rotated</key><false/>
   <key>sourceSize</key><string>{44,24}</string>
  </dict>
  <key>btn_down.png</key><dict>
   <key>frame</key><string>{{50,4},{20,40}}</string>
   <key>offset</key><string>{0,0}</string>
   <key>rotated</key><true/>
   <key>sourceSize</key><string>{40,20}</string>
  </dict>
 </dict>
 <key>metadata</key><dict>
  <key>format</key><integer>2</integer>
  <key>textureFileName</key><string>)" + texture + R"(</string>
 </dict>
</dict></plist>)";
}

// Glyphs for 1 (code 49), 2 (50) and the space (32), with a kerning of -2 for the pair 1, 2 and no
// other. The layout test's expected numbers are worked out from these, so a change here has to be
// carried over there.
const char* kFnt =
    "info face=\"Test\" size=16\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
    "page id=0 file=\"digits.png\"\n"
    "chars count=3\n"
    "char id=49 x=0 y=0 width=8 height=16 xoffset=1 yoffset=2 xadvance=10 page=0\n"
    "char id=50 x=8 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=12 page=0\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n"
    "kerning first=49 second=50 amount=-2\n";

class AssetsTest : public EngineTest {
protected:
    // Tests reuse names such as ui/atlas.png, so the caches are emptied first; an entry kept from
    // an earlier test would be found in place of the new file.
    void SetUp() override {
        EngineTest::SetUp();
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        BMFontConfig::purgeCache();
        FileUtils::getInstance()->setSearchPaths({tmp.path()});
    }
    // The caches are emptied while the engine fixture is still set up, hence before the base
    // TearDown.
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        BMFontConfig::purgeCache();
        EngineTest::TearDown();
    }
    TempDir tmp;
};
}  // namespace

TEST_F(AssetsTest, TexturesReadPngSizesAndRefuseBrokenHeaders) {
    // This loads in spite of its .pn_ ending, while text.png below has the right ending and the
    // wrong contents and is refused.
    tmp.write("ui/a.pn_", pngHeader(64, 32));
    // 20 bytes end just after the width, so the height is missing.
    tmp.write("ui/broken.png", pngHeader(64, 32).substr(0, 20));
    tmp.write("ui/zero.png", pngHeader(0, 32));
    tmp.write("ui/text.png", "not an image at all, just text");
    auto* tc = TextureCache::getInstance();
    Texture2D* t = tc->addImage("ui/a.pn_");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 64u);
    EXPECT_EQ(t->getPixelsHigh(), 32u);
    EXPECT_EQ(tc->addImage("ui/a.pn_"), t);  // one texture per full path
    // Content size is pixels divided by the scale factor: 64 by 32 at a factor of 2 is 32 by 16.
    // The director is shared, so the factor is put back to 1 afterwards.
    Director::getInstance()->setContentScaleFactor(2);
    EXPECT_EQ(t->getContentSize(), Size(32, 16));
    Director::getInstance()->setContentScaleFactor(1);
    for (const char* bad : {"ui/broken.png", "ui/zero.png", "ui/text.png", "ui/missing.png"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(tc->addImage(bad), nullptr);
        EXPECT_EQ(Sprite::create(bad), nullptr);
    }
    EXPECT_TRUE(logged("is not a PNG image"));
    EXPECT_TRUE(logged("cannot read image ui/missing.png"));
    tc->reloadAllTextures();
    EXPECT_EQ(t->reloadCount(), 1u);
    EXPECT_EQ(GLJournal::entries().back(), "reloadAllTextures");
    AutoreleasePool::instance().drain();  // what the end of a frame does
    // With the pool drained nothing uses the texture any more, so the cache lets it go and t must
    // not be used from here on.
    tc->removeUnusedTextures();
    EXPECT_EQ(tc->count(), 0u);
}

TEST_F(AssetsTest, AtlasFramesLoadWithAndWithoutPrefix) {
    tmp.write("ui/atlas.png", pngHeader(128, 64));
    tmp.write("ui/atlas.plist", atlasPlist("atlas.png"));
    auto* fc = SpriteFrameCache::getInstance();
    fc->addSpriteFramesWithFile("ui/atlas.plist");
    SpriteFrame* f = fc->spriteFrameByName("btn_normal.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRect(), Rect(2, 4, 40, 20));
    EXPECT_EQ(f->getOffset(), Point(1, -1));
    EXPECT_EQ(f->getOriginalSize(), Size(44, 24));
    EXPECT_TRUE(fc->spriteFrameByName("btn_down.png")->isRotated());

    // Prefixed names, as character atlases use; names already cached stay.
    Texture2D* tex = TextureCache::getInstance()->addImage("ui/atlas.png");
    // Cached beforehand under the name that the prefix would give btn_down.png, so the load below
    // meets a name already taken.
    SpriteFrame* mine = SpriteFrame::create(tex, Rect(0, 0, 1, 1));
    fc->addSpriteFrame(mine, "hero_btn_down.png");
    fc->addSpriteFramesWithFile("ui/atlas.plist", tex, "hero_");
    EXPECT_NE(fc->spriteFrameByName("hero_btn_normal.png"), nullptr);
    EXPECT_EQ(fc->spriteFrameByName("hero_btn_down.png"), mine);

    auto list = fc->framesFromFile("ui/atlas.plist", tex);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first, "btn_normal.png");  // document order
    EXPECT_EQ(list[1].first, "btn_down.png");

    Sprite* s = Sprite::createWithSpriteFrameName("btn_normal.png");
    ASSERT_NE(s, nullptr);
    // The sprite takes the source size of 44 by 24 as its own, while the texture rectangle stays
    // the 40 by 20 cut from the atlas.
    EXPECT_EQ(s->getContentSize(), Size(44, 24));
    EXPECT_EQ(s->getTextureRect(), Rect(2, 4, 40, 20));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    EXPECT_TRUE(logged("Invalid spriteFrameName: nope.png"));
}

TEST_F(AssetsTest, AnimateShowsFrameIByTime) {
    tmp.write("ui/atlas.png", pngHeader(128, 64));
    tmp.write("ui/atlas.plist", atlasPlist("atlas.png"));
    auto* fc = SpriteFrameCache::getInstance();
    fc->addSpriteFramesWithFile("ui/atlas.plist");
    SpriteFrame* a = fc->spriteFrameByName("btn_normal.png");
    SpriteFrame* b = fc->spriteFrameByName("btn_down.png");
    // Starts on b, so that seeing a after step(0) shows that the action has set it.
    Sprite* s = Sprite::createWithSpriteFrame(b);
    runScene()->addChild(s);
    s->runAction(Animate::create(Animation::createWithSpriteFrames({a, b}, 0.5f)));
    step(0);
    EXPECT_TRUE(s->isFrameDisplayed(a));
    step(0.49f);
    EXPECT_TRUE(s->isFrameDisplayed(a));
    // The total is now 0.51 s, just past the change at 0.5 s.
    step(0.02f);
    EXPECT_TRUE(s->isFrameDisplayed(b));
    step(1);
    EXPECT_TRUE(s->isFrameDisplayed(b));  // the original frame is not put back
    // With no frames there is nothing to show, and the action must end at once.
    s->runAction(Animate::create(Animation::createWithSpriteFrames({}, 0.5f)));
    step(0);
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
}

// The expected sizes follow one rule: a narrow character is half the font size wide, a wide one
// the full size, and a line is as high as the font size. At size 20, two wide characters and one
// narrow give 20 + 20 + 10 = 50. At size 10, "one two" would need 35 and so breaks in a box 30
// wide, and a box 20 wide holds four letters, which splits ten into three lines.
TEST_F(AssetsTest, TrueTypeMetricsAreStable) {
    struct Case {
        const char* text;
        float size;
        // The box for the text. A side of 0 is worked out from the text, while a side that is
        // given is kept even when the text is smaller, as with "x" in 100 by 50.
        Size dims;
        Size expect;
        size_t lines;
    } cases[] = {
        {"Hello", 20, {}, {50, 20}, 1},
        {"ab\ncdef", 10, {}, {20, 20}, 2},
        {"\xe4\xbd\xa0\xe5\xa5\xbd!", 20, {}, {50, 20}, 1},  // two wide code points and one narrow
        {"one two three", 10, {30, 0}, {30, 30}, 3},         // wraps at spaces
        {"abcdefghij", 10, {20, 0}, {20, 30}, 3},            // no space: breaks mid-word
        {"x", 10, {100, 50}, {100, 50}, 1},
        {"", 16, {}, {0, 16}, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        LabelTTF* l = LabelTTF::create(c.text, "Arial", c.size, c.dims, TextHAlignment::LEFT);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getContentSize(), c.expect);
        EXPECT_EQ(l->getLines().size(), c.lines);
    }
    LabelTTF* l = LabelTTF::create("ab", "Arial", 10);
    l->setString("abcd");
    EXPECT_EQ(l->getContentSize(), Size(20, 10));
    // A new text must bring a new texture width as well, not only a new label size.
    EXPECT_EQ(l->getTexture()->getPixelsWide(), 20u);
}

TEST_F(AssetsTest, BitmapFontLayoutAndReusedGlyphs) {
    tmp.write("fonts/digits.png", pngHeader(64, 64));
    tmp.write("fonts/digits.fnt", kFnt);
    LabelBMFont* l = LabelBMFont::create("12", "fonts/digits.fnt");
    ASSERT_NE(l, nullptr);
    // advances 10, then 12 less 2 of kerning
    EXPECT_EQ(l->getContentSize(), Size(20, 20));
    Sprite* one = l->glyphAt(0);
    Sprite* two = l->glyphAt(1);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // Glyphs are placed by their centre, with y counted up from the bottom: x is offset 1 plus
    // half the width 8, and y is line height 20 less offset 2 less half the height 16.
    EXPECT_EQ(one->getPosition(), Point(0 + 1 + 4, 20 - 2 - 8));
    // The pen stands at 10 after the first glyph, and the kerning of the pair 1, 2 pulls this one
    // back by 2.
    EXPECT_EQ(two->getPosition(), Point(10 - 2 + 0 + 5, 20 - 2 - 8));
    EXPECT_EQ(two->getTextureRect(), Rect(8, 0, 10, 16));
    l->setString("21\n1");
    EXPECT_EQ(l->glyphAt(0), one);  // reused by index
    // The first line is 12 + 10 = 22 wide, as the pair 2, 1 has no kerning, and two lines of 20
    // make the height.
    EXPECT_EQ(l->getContentSize(), Size(22, 40));
    // The line break takes index 2, so the last 1 is glyph 3; it sits on the bottom line, at the
    // same height as in a label of one line.
    EXPECT_EQ(l->glyphAt(3)->getPositionY(), 20 - 2 - 8);

    // Each font fails in its own way: no page line, a char with a negative x and no sizes, a
    // picture that does not exist and, last in the list, a font file that was never written.
    tmp.write("fonts/nopage.fnt", "common lineHeight=20\nchar id=49 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=9\n");
    tmp.write("fonts/badchar.fnt", "common lineHeight=20\npage id=0 file=\"digits.png\"\nchar id=49 x=-4 y=0\n");
    tmp.write("fonts/noimage.fnt", "common lineHeight=20\npage id=0 file=\"gone.png\"\n");
    for (const char* bad : {"fonts/nopage.fnt", "fonts/badchar.fnt", "fonts/noimage.fnt", "fonts/missing.fnt"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(LabelBMFont::create("1", bad), nullptr);
    }
    EXPECT_TRUE(logged("fnt: no page file"));
}

namespace {
// What a PNG header declares, read here on its own: the signature, an IHDR chunk
// of 13 bytes, then a width and height of 1 to 65536. False when it declares none.
bool declaredPngSize(const std::string& s, unsigned& w, unsigned& h) {
    // Reads four bytes, highest first. The cast to unsigned char keeps bytes from 0x80 up from
    // turning negative and filling the higher bits. The caller has to make sure that at + 4 is
    // within the string.
    auto be32 = [&s](size_t at) {
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) v = v << 8 | (unsigned char)s[at + k];
        return v;
    };
    // The height field ends at byte 24 (8 + 4 + 4 + 4 + 4), so after this check the reads below
    // stay inside the string.
    if (s.size() < 24 || s.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return false;
    if (be32(8) != 13 || s.compare(12, 4, "IHDR") != 0) return false;
    w = be32(16);
    h = be32(20);
    return w >= 1 && h >= 1 && w <= 65536 && h <= 65536;
}

// False as soon as one of the four numbers is NaN or infinite.
bool finite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}
}  // namespace

// Random damage to good files ends in a clean refusal or a sound load: a picture
// loads exactly when its header still declares a size, at that size; an atlas that
// no longer parses adds no frame; a font label that is made has a finite size.
TEST_F(AssetsTest, DamagedFilesAreRefusedOrLoadSoundly) {
    // The fixed seed makes every run damage the files in the same way, so a failing round can be
    // repeated. Adding or moving an rng() call changes all the files made after it.
    std::mt19937 rng(20251226);
    std::string goods[] = {pngHeader(32, 32), atlasPlist("atlas.png"), kFnt};
    tmp.write("f/digits.png", pngHeader(64, 64));
    tmp.write("f/atlas.png", pngHeader(64, 64));
    int pictures = 0, atlases = 0, labels = 0;
    for (int round = 0; round < 300; ++round) {
        for (int kind = 0; kind < 3; ++kind) {
            std::string s = goods[kind];
            int edits = 1 + (int)(rng() % 8);
            // Erasing can leave the string empty, and rng() % 0 would be undefined, so the edits
            // stop there.
            for (int e = 0; e < edits && !s.empty(); ++e) {
                size_t at = rng() % s.size();
                switch (rng() % 3) {
                    case 0: s[at] = (char)(rng() & 0xFF); break;
                    // Removes 1 to 16 bytes; erase itself stops at the end of the string when
                    // fewer are left.
                    case 1: s.erase(at, 1 + rng() % 16); break;
                    default: s.insert(at, 1, (char)(rng() & 0xFF)); break;
                }
            }
            // A new name for each round and kind, so the caches cannot answer with an earlier
            // round's file.
            std::string name = "f/r" + std::to_string(round) + (kind == 0 ? ".png" : kind == 1 ? ".plist" : ".fnt");
            tmp.write(name, s);
            if (kind == 0) {
                unsigned w = 0, h = 0;
                // Damage beyond the first 24 bytes leaves this true, and the picture must then
                // still load.
                const bool declared = declaredPngSize(s, w, h);
                Texture2D* tex = TextureCache::getInstance()->addImage(name);
                ASSERT_EQ(declared, tex != nullptr) << name;
                if (tex) {
                    EXPECT_EQ(w, tex->getPixelsWide()) << name;
                    EXPECT_EQ(h, tex->getPixelsHigh()) << name;
                    ++pictures;
                }
            } else if (kind == 1) {
                Texture2D* tex = TextureCache::getInstance()->addImage("f/atlas.png");
                PlistValue v;
                std::string err;
                // Parsing the text separately tells which outcome to expect. A text that parses
                // may still give no frames, so the frame count is checked only when it does not.
                const bool parsed = parsePlist(s, v, err);
                const size_t before = SpriteFrameCache::getInstance()->count();
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name, tex);
                const auto frames = SpriteFrameCache::getInstance()->framesFromFile(name, tex);
                if (!parsed) {
                    EXPECT_FALSE(err.empty()) << name;
                    EXPECT_EQ(before, SpriteFrameCache::getInstance()->count()) << name;
                    EXPECT_TRUE(frames.empty()) << name;
                }
                // The frames are autoreleased: the pool owns them.
                for (const auto& f : frames) EXPECT_TRUE(finite(f.second->getRect())) << name << " " << f.first;
                if (!frames.empty()) ++atlases;
            } else if (LabelBMFont* label = LabelBMFont::create("1 2\n21", name)) {
                // A null label counts as a refusal and passes; only a label that was made is
                // measured.
                const Size size = label->getContentSize();
                EXPECT_TRUE(std::isfinite(size.width) && std::isfinite(size.height)) << name;
                EXPECT_GE(size.width, 0) << name;
                EXPECT_GE(size.height, 0) << name;
                ++labels;
            }
        }
    }
    // The damage leaves some of each kind whole enough to load.
    EXPECT_GT(pictures, 0);
    EXPECT_GT(atlases, 0);
    EXPECT_GT(labels, 0);
}

TEST_F(AssetsTest, EveryAtlasFormatGivesTheSameFrame) {
    tmp.write("a/t.png", pngHeader(64, 64));
    // The formats write the same frame in different ways: 0 as single numbers, 1 as strings, 3 as
    // strings under other keys. Format 2 is the one that atlasPlist writes. Format 0 gives the
    // original height as -16, which must come out as 16.
    struct Case {
        int format;
        const char* dict;
    } cases[] = {
        {0, "<key>x</key><real>2</real><key>y</key><real>4</real><key>width</key><real>10</real>"
            "<key>height</key><real>12</real><key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
            "<key>originalWidth</key><integer>14</integer><key>originalHeight</key><integer>-16</integer>"},
        {1, "<key>frame</key><string>{{2,4},{10,12}}</string><key>offset</key><string>{1,-1}</string>"
            "<key>sourceSize</key><string>{14,16}</string>"},
        {3, "<key>textureRect</key><string>{{2,4},{10,12}}</string><key>spriteOffset</key><string>{1,-1}</string>"
            "<key>spriteSourceSize</key><string>{14,16}</string><key>textureRotated</key><false/>"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.format);
        std::string name = "a/f" + std::to_string(c.format) + ".plist";
        tmp.write(name, std::string("<plist><dict><key>frames</key><dict><key>f.png</key><dict>") + c.dict +
                            "</dict></dict><key>metadata</key><dict><key>format</key><integer>" +
                            std::to_string(c.format) + "</integer></dict></dict></plist>");
        Texture2D* tex = TextureCache::getInstance()->addImage("a/t.png");
        auto frames = SpriteFrameCache::getInstance()->framesFromFile(name, tex);
        ASSERT_EQ(frames.size(), 1u);
        SpriteFrame* f = frames[0].second;
        EXPECT_EQ(f->getRect(), Rect(2, 4, 10, 12));
        EXPECT_EQ(f->getOffset(), Point(1, -1));
        EXPECT_EQ(f->getOriginalSize(), Size(14, 16));
    }
}

// A text that ends inside a UTF-8 sequence once made the XML reader step past its end
// (seen by the sanitizers); every XML reader goes through the one length-bounded parse.
TEST_F(AssetsTest, XmlEndingInsideAUtf8SequenceStaysInBounds) {
    // Each text ends on the first byte of a longer sequence: 0xE3 and 0xEF announce three bytes
    // and 0xF0 four, none of which follow. The cuts fall in a key, in element text, in an
    // attribute and at the very start.
    const std::string cuts[] = {"<plist><dict><key>\xe3", "<a>\xf0", "<a b=\"\xe3", "\xef"};
    for (const std::string& text : cuts) {
        PlistValue v;
        std::string err;
        EXPECT_FALSE(parsePlist(text, v, err)) << text;
        engine::XmlDocument doc;
        EXPECT_FALSE(parseXmlText(doc, text)) << text;
    }
    engine::XmlDocument doc;
    // A complete sequence must still be accepted: 0xC3 0xA9 is a whole character, and its bytes
    // come back unchanged.
    EXPECT_TRUE(parseXmlText(doc, "<a>caf\xc3\xa9</a>"));
    EXPECT_STREQ(doc.RootElement()->GetText(), "caf\xc3\xa9");
    tmp.write("cut.xml", "<userDefaultRoot><entry key=\"k\" value=\"\xe3");
    engine::XmlDocument fromFile;
    // The file reader gets a full path here, with no search paths involved. A cut file and a
    // missing one both give false.
    EXPECT_FALSE(loadXmlFile(fromFile, tmp.path() + "cut.xml"));
    EXPECT_FALSE(loadXmlFile(fromFile, tmp.path() + "missing.xml"));
}

// Numbers past int's range (a particle count of 10^60 once was undefined behaviour).
TEST_F(AssetsTest, PlistIntegersOutsideTheIntRangeClampToItsEnds) {
    PlistValue v;
    std::string err;
    ASSERT_TRUE(parsePlist("<plist><dict><key>a</key><integer>8888888888888888888888888888888</integer>"
                           "<key>b</key><real>-1e60</real><key>c</key><string>99999999999999999999</string>"
                           "<key>d</key><integer>-12</integer></dict></plist>",
                           v, err)) << err;
    // The same clamping must hold for an integer, a real and a string. Casting a double beyond
    // int's range is undefined in C++, so the limit has to be applied before the cast.
    EXPECT_EQ(v["a"].asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(v["b"].asInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(v["c"].asInt(), std::numeric_limits<int>::max());
    // A value within the range passes through unchanged, sign included.
    EXPECT_EQ(v["d"].asInt(), -12);
}
