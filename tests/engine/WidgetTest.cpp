/*
 * Exercises the widgets through the same entrances a host uses: touches go in at the GLView and
 * typed text through the Director's IME calls, while the tests read back state, positions and
 * delegate callbacks. The fixture makes frame and design size equal, writes a small background
 * image and starts a scene. Layout and animation advance only when a frame is stepped, so tests
 * step before reading them. Text tests must attach the field to the IME, or tap the edit box,
 * before typing.
 */
#include "EngineFixture.h"
#include "engine/GLView.h"
#include "engine/assets/Texture.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/TextInput.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::TempDir;

namespace {
// Builds just enough of a PNG for its size to be read: signature, header chunk and dimensions,
// with no image data.
std::string pngHeader(unsigned w, unsigned h) {
    // The explicit length 16 is needed because the literal holds zero bytes, at which a plain C
    // string would end.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers with the high byte first, so 30 is written as 00 00 00 1E.
    for (unsigned v : {w, h})
        for (int k = 3; k >= 0; --k) s += (char)((v >> (8 * k)) & 0xFF);
    // Nine zero bytes fill the rest of the chunk: five remaining header fields and a four-byte
    // checksum.
    return s + std::string(9, '\0');
}

class WidgetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        view = Director::sharedOpenGLView();
        view->setFrameSize(960, 640);
        // With design size equal to frame size the scale is 1, so touch points in the tests can be
        // read as scene points.
        view->setDesignResolutionSize(960, 640, ResolutionPolicy::NO_BORDER);
        Director::getInstance()->setOpenGLView(view);
        FileUtils::getInstance()->setSearchPaths({tmp.path()});
        tmp.write("bg.png", pngHeader(30, 30));
        scene = runScene();
    }
    void TearDown() override {
        // The scene goes first, while its textures are still cached; then the shared cache is
        // emptied, so one test's images do not carry over to the next.
        EngineTest::TearDown();
        TextureCache::getInstance()->removeAllTextures();
    }
    TempDir tmp;
    GLView* view = nullptr;
    Scene* scene = nullptr;
    // A member, not a local, since the button's handler writes here through this.
    std::vector<unsigned> events;
};
}  // namespace

TEST_F(WidgetTest, NineSliceLaysPartsOutAtVisit) {
    // The second rectangle is the stretchable middle, which leaves fixed borders of 10 on every
    // side of the 30 by 30 image.
    Scale9Sprite* s = Scale9Sprite::create("bg.png", Rect(0, 0, 30, 30), Rect(10, 10, 10, 10));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
    scene->addChild(s);
    s->setPreferredSize(Size(100, 50));
    // Setting the preferred size does not move the parts by itself; the visit in this frame does.
    step(0);
    EXPECT_FLOAT_EQ(s->getCentre()->getScaleX(), 8);  // (100 - 20) / 10
    EXPECT_FLOAT_EQ(s->getCentre()->getScaleY(), 3);  // (50 - 20) / 10
    // Corners keep their size, so the top right one starts at 100 - 10 and 50 - 10.
    EXPECT_EQ(s->getTopRight()->getPosition(), Point(90, 40));
    EXPECT_EQ(s->getTop()->getPosition(), Point(10, 40));
    EXPECT_FLOAT_EQ(s->getTop()->getScaleX(), 8);
    EXPECT_FLOAT_EQ(s->getLeft()->getScaleY(), 3);
    EXPECT_EQ(s->getBottomRight()->getPosition(), Point(90, 0));
    // Texture rectangles count y from the top while positions count from the bottom: the bottom
    // right part is at y 20 in the image and y 0 on screen.
    EXPECT_EQ(s->getTopLeft()->getTextureRect(), Rect(0, 0, 10, 10));
    EXPECT_EQ(s->getBottomRight()->getTextureRect(), Rect(20, 20, 10, 10));
    EXPECT_EQ(Scale9Sprite::create("missing.png"), nullptr);
}

TEST_F(WidgetTest, ButtonTouchSequencesSendControlEvents) {
    ControlButton* b = ControlButton::create(LabelTTF::create("OK", "Arial", 20), Scale9Sprite::create("bg.png"));
    // Each axis takes the larger of padded title and image: max(36, 30) by max(24, 30).
    ASSERT_NE(b, nullptr);
    // Title 20x20 plus margins 8/2 each side is 36x24; the image is 30x30.
    EXPECT_EQ(b->getContentSize(), Size(36, 30));
    b->setPosition(100, 100);  // centred there: spans 82..118 x 85..115
    scene->addChild(b);
    // One handler collects the events in sending order, so the table can check order as well as
    // kind.
    b->addTargetWithActionForControlEvents(nullptr, [this](Ref*, unsigned e) { events.push_back(e); }, 0x1FF);

    struct Case {
        const char* what;
        std::vector<std::pair<char, Point>> touches;
        // A move that crosses the edge sends EXIT or ENTER in place of OUTSIDE or INSIDE. In the
        // long drag, 105 is inside, 200 crosses out, 210 stays out and 100 crosses back in.
        std::vector<unsigned> expect;
    } cases[] = {
        {"tap", {{'b', {100, 100}}, {'e', {100, 100}}}, {control::TOUCH_DOWN, control::TOUCH_UP_INSIDE}},
        {"drag out and back",
         {{'b', {100, 100}}, {'m', {105, 100}}, {'m', {200, 100}}, {'m', {210, 100}}, {'m', {100, 100}}, {'e', {100, 100}}},
         {control::TOUCH_DOWN, control::DRAG_INSIDE, control::DRAG_EXIT, control::DRAG_OUTSIDE, control::DRAG_ENTER,
          control::TOUCH_UP_INSIDE}},
        {"release outside", {{'b', {100, 100}}, {'m', {200, 100}}, {'e', {200, 100}}},
         {control::TOUCH_DOWN, control::DRAG_EXIT, control::TOUCH_UP_OUTSIDE}},
        {"cancel", {{'b', {100, 100}}, {'c', {100, 100}}}, {control::TOUCH_DOWN, control::TOUCH_CANCEL}},
        {"miss", {{'b', {10, 10}}, {'e', {10, 10}}}, {}},
    };
    // The cases share one button, so every sequence has to leave it unpressed for the next; the
    // highlight check confirms that.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        for (auto& t : c.touches) {
            switch (t.first) {
                case 'b': view->touchBegin(0, t.second); break;
                case 'm': view->touchMove(0, t.second); break;
                case 'e': view->touchEnd(0, t.second); break;
                // Any letter other than b, m or e is a cancel; the table uses 'c'.
                default: view->touchCancel(0, t.second); break;
            }
        }
        EXPECT_EQ(events, c.expect);
        EXPECT_FALSE(b->isHighlighted());
    }
    // Zoom while pressed, back when released.
    view->touchBegin(0, Point(100, 100));
    EXPECT_EQ(b->getState(), control::HIGHLIGHTED);
    // A frame of zero length comes first, then 0.05 s is enough for the zoom to reach its full
    // 1.1.
    step(0);
    step(0.05f);
    EXPECT_NEAR(b->getScaleX(), 1.1f, 1e-4);
    view->touchEnd(0, Point(100, 100));
    step(0);
    step(0.05f);
    EXPECT_NEAR(b->getScaleX(), 1.0f, 1e-4);
    // A disabled or hidden button takes no touch.
    events.clear();
    b->setEnabled(false);
    view->touchBegin(0, Point(100, 100));
    view->touchEnd(0, Point(100, 100));
    // Enabled again so that the next touch tests hiding alone.
    b->setEnabled(true);
    b->setVisible(false);
    view->touchBegin(0, Point(100, 100));
    view->touchEnd(0, Point(100, 100));
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTest, ScrollViewDragsClampsAndCoasts) {
    ScrollView* sv = ScrollView::create(Size(200, 100));
    sv->setContentSize(Size(600, 100));
    sv->setDirection(ScrollView::HORIZONTAL);
    sv->setPosition(0, 0);
    scene->addChild(sv);
    // The lower bound is view size minus content size: 200 - 600 = -400 across, and 100 - 100 = 0
    // up.
    EXPECT_EQ(sv->minContainerOffset(), Point(-400, 0));
    EXPECT_EQ(sv->maxContainerOffset(), Point(0, 0));
    Node* item = Node::create();
    sv->addChild(item);
    // Children go into the moving container, not the view itself, so a child's parent is not the
    // ScrollView.
    EXPECT_EQ(item->getParent(), sv->getContainer());

    struct Recorder : ScrollViewDelegate {
        int scrolls = 0;
        void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
        void scrollViewDidZoom(ScrollView*) override {}
    } rec;
    sv->setDelegate(&rec);
    view->touchBegin(0, Point(150, 50));
    view->touchMove(0, Point(140, 50));
    view->touchMove(0, Point(100, 60));  // y ignored: horizontal only
    // The moves add -10 and -40, and each one makes a single scroll callback.
    EXPECT_EQ(sv->getContentOffset(), Point(-50, 0));
    EXPECT_EQ(rec.scrolls, 2);
    // The last move's -40 becomes the starting speed of the coast.
    view->touchEnd(0, Point(100, 60));
    EXPECT_TRUE(sv->isDecelerating());
    // Inertia: -40 then -38, -36.1, ... until the step is at most 1 point.
    step(0);
    // The coast advances by frames, not by elapsed time: even step(0) moves the full -40, from -50
    // to -90. The next step is 40 * 0.95 = 38.
    EXPECT_NEAR(sv->getContentOffset().x, -90, 1e-3);
    step(1.f / 30);
    EXPECT_NEAR(sv->getContentOffset().x, -128, 1e-3);
    // The cap of 200 frames keeps a coast that fails to stop from hanging the test.
    for (int i = 0; i < 200 && sv->isDecelerating(); ++i) step(1.f / 30);
    EXPECT_FALSE(sv->isDecelerating());
    // Steps shrinking by 5% from 40 could add up to nearly 800 points, far past the -400 bound, so
    // the view may have to come back.
    for (int i = 0; i < 10; ++i) step(1.f / 30);  // the animated settle back inside
    float settled = sv->getContentOffset().x;
    EXPECT_LE(settled, 0);
    EXPECT_GE(settled, -400);

    // Offsets outside the bounds are kept only when bouncing is on.
    sv->setBounceable(false);
    sv->setContentOffset(Point(50, 0));
    EXPECT_EQ(sv->getContentOffset(), Point(0, 0));
    sv->setContentOffset(Point(-1000, 0));
    EXPECT_EQ(sv->getContentOffset(), Point(-400, 0));
    // A touch outside the view is not claimed.
    view->touchBegin(1, Point(300, 50));
    view->touchMove(1, Point(250, 50));
    view->touchEnd(1, Point(250, 50));
    EXPECT_EQ(sv->getContentOffset(), Point(-400, 0));
}

TEST_F(WidgetTest, TextFieldTakesLimitsAndReportsText) {
    TextFieldTTF* tf = TextFieldTTF::create("name?", "Arial", 20);
    scene->addChild(tf);
    // getString() gives the placeholder while nothing is typed; getInputText() gives what was
    // really entered.
    EXPECT_EQ(tf->getString(), "name?");
    EXPECT_TRUE(tf->isShowingPlaceHolder());
    struct Limit : TextFieldDelegate {
        int maxChars = 3;
        int deletes = 0;
        // Returning true refuses the text. A newline is let through before counting, so the limit
        // cannot block the end of input.
        bool onTextFieldInsertText(TextFieldTTF* f, const char* t, int len) override {
            if (*t == '\n') return false;
            return f->getCharCount() + utf8CharCount(std::string(t, (size_t)len)) > maxChars;
        }
        bool onTextFieldDeleteBackward(TextFieldTTF*, const char*, int) override {
            ++deletes;
            // False lets the deletion go ahead; the delegate merely counts the calls.
            return false;
        }
    } limit;
    tf->setDelegate(&limit);
    ASSERT_TRUE(tf->attachWithIME());
    EXPECT_TRUE(view->isIMEKeyboardOpen());
    // The length is in bytes, while the limit and getCharCount() count characters.
    Director::getInstance()->imeInsert("a\xc3\xa9", 3);  // "aé": two characters
    EXPECT_EQ(tf->getInputText(), "a\xc3\xa9");
    EXPECT_EQ(tf->getCharCount(), 2);
    // Refusal covers the whole insert: "x" alone would have fitted, but nothing is added.
    Director::getInstance()->imeInsert("xy", 2);  // refused: would make 4
    EXPECT_EQ(tf->getCharCount(), 2);
    Director::getInstance()->imeDeleteBackward();  // removes the whole "é"
    EXPECT_EQ(tf->getInputText(), "a");
    Director::getInstance()->imeDeleteBackward();
    EXPECT_EQ(tf->getString(), "name?");
    EXPECT_EQ(limit.deletes, 2);
    Director::getInstance()->imeDeleteBackward();  // nothing left: no call
    EXPECT_EQ(limit.deletes, 2);
    // Stray continuation bytes are deleted without reading before the start.
    tf->setString("\x80\x80");
    // No lead byte precedes these two, so the backward search has to stop at the start of the
    // text; a single delete removes both.
    Director::getInstance()->imeDeleteBackward();
    EXPECT_EQ(tf->getInputText(), "");
    // What precedes the newline is kept, the newline itself is not stored, and the keyboard
    // closes.
    Director::getInstance()->imeInsert("ok\n", 3);  // the newline ends input
    EXPECT_EQ(tf->getInputText(), "ok");
    EXPECT_FALSE(view->isIMEKeyboardOpen());
}

TEST_F(WidgetTest, EditBoxOpensKeyboardAndCutsToMaxLength) {
    EditBox* eb = EditBox::create(Size(200, 40), Scale9Sprite::create("bg.png"));
    ASSERT_NE(eb, nullptr);
    eb->setPosition(300, 300);
    scene->addChild(eb);
    struct Rec : EditBoxDelegate {
        std::vector<std::string> log;
        void editBoxEditingDidBegin(EditBox*) override { log.push_back("begin"); }
        void editBoxEditingDidEnd(EditBox*) override { log.push_back("end"); }
        void editBoxTextChanged(EditBox*, const std::string& t) override { log.push_back("changed " + t); }
        void editBoxReturn(EditBox*) override { log.push_back("return"); }
    } rec;
    eb->setDelegate(&rec);
    eb->setMaxLength(4);
    view->touchBegin(0, Point(300, 300));
    view->touchEnd(0, Point(300, 300));
    EXPECT_TRUE(eb->isKeyboardOpen());
    EXPECT_TRUE(view->isIMEKeyboardOpen());
    // The first character takes three bytes but counts as one, so three letters still fit. The
    // delegate sees the text after the cut, and typing also ends the editing session.
    eb->typeText("\xe4\xbd\xa0hello");  // cut to 4 code points
    EXPECT_EQ(eb->getText(), "\xe4\xbd\xa0hel");
    EXPECT_EQ(rec.log, (std::vector<std::string>{"begin", "changed \xe4\xbd\xa0hel", "end", "return"}));
    EXPECT_FALSE(view->isIMEKeyboardOpen());
}

// Random bytes typed and deleted: the count always matches the text and
// deleting never reads before its start.
TEST_F(WidgetTest, TextFieldSurvivesRandomBytes) {
    TextFieldTTF* tf = TextFieldTTF::create("", "Arial", 10);
    ASSERT_TRUE(tf->attachWithIME());
    unsigned seed = 99;
    // A fixed seed repeats the same run each time. The unsigned product wraps by definition, and
    // the shift drops the low bits, which vary least in such a generator.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 2000; ++i) {
        // Two inserts to one delete on average, so the text tends to grow and deletes usually have
        // something to remove.
        if (next() % 3) {
            std::string bytes;
            // One to four arbitrary bytes, so sequences may be broken, cut short or joined across
            // two inserts.
            for (unsigned k = 0, n = 1 + next() % 4; k < n; ++k) bytes += (char)(next() & 0xFF);
            // After a detach, later input would no longer reach this field.
            if (bytes.find('\n') != std::string::npos) continue;  // a newline detaches
            Director::getInstance()->imeInsert(bytes.data(), (int)bytes.size());
        } else {
            Director::getInstance()->imeDeleteBackward();
        }
        // Checked after every change, so a mismatch stops the loop at the step that caused it.
        ASSERT_EQ(tf->getCharCount(), utf8CharCount(tf->getInputText()));
    }
    tf->detachWithIME();
}
