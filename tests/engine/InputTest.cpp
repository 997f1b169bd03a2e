/*
 * Feeds touches, keys, text input, notifications and audio calls into the engine and checks who is
 * told, and in what order. Delegates append a line to the shared log for each callback, and tests
 * compare the whole vector, so a call too many fails just like a missing one. The fixture gives
 * the screen and the design the same 960x640 size, so touch positions need no scaling until a test
 * changes the frame size.
 */
#include "EngineFixture.h"
#include "engine/Audio.h"
#include "engine/GLView.h"
#include "engine/IME.h"
#include "engine/Layer.h"
#include "engine/Keypad.h"
#include "engine/NotificationCenter.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
class InputTest : public EngineTest {
protected:
    void SetUp() override {
        // The base resets the director, so it has to run before the view is attached to it.
        EngineTest::SetUp();
        view = Director::sharedOpenGLView();
        view->setFrameSize(960, 640);
        view->setDesignResolutionSize(960, 640, ResolutionPolicy::NO_BORDER);
        Director::getInstance()->setOpenGLView(view);
    }
    GLView* view = nullptr;
    // Filled by the delegates of the tests; the engine's own log lines go to logLines in the base.
    std::vector<std::string> log;
};

// Logs each callback as name, event and touch id, such as "b moved 0". claim is the answer to
// onTouchBegan: after false, the delegate gets no further calls for that touch.
struct Rec : TouchDelegate {
    std::string name;
    bool claim;
    std::vector<std::string>* log;
    std::function<void()> onBegan;
    Rec(std::string n, bool c, std::vector<std::string>* l) : name(std::move(n)), claim(c), log(l) {}
    bool onTouchBegan(Touch* t) override {
        log->push_back(name + " began " + std::to_string(t->getID()));
        // Runs inside the dispatch and after the log entry, which lets a test change the delegate
        // list while it is being walked.
        if (onBegan) onBegan();
        return claim;
    }
    void onTouchMoved(Touch* t) override { log->push_back(name + " moved " + std::to_string(t->getID())); }
    void onTouchEnded(Touch* t) override { log->push_back(name + " ended " + std::to_string(t->getID())); }
    void onTouchCancelled(Touch* t) override { log->push_back(name + " cancelled " + std::to_string(t->getID())); }
};
}  // namespace

TEST_F(InputTest, PrioritySwallowingAndClaims) {
    auto* td = Director::getInstance()->getTouchDispatcher();
    Rec low("low", true, &log), a("a", false, &log), b("b", true, &log), swallow("sw", true, &log);
    // Lower numbers are asked first, so the order is a, b, swallow, low. a declines and hears only
    // the began call, b and swallow follow the touch to its end, and low hears nothing because
    // swallow claimed the touch with swallowing on.
    td->addTargetedDelegate(&b, 0, false);
    td->addTargetedDelegate(&a, 0, false);       // equal priority: newer asked first
    td->addTargetedDelegate(&swallow, 5, true);  // claims and hides from later ones
    td->addTargetedDelegate(&low, 10, false);
    // The refused call must leave the first registration as it was: at priority 3, a would be
    // asked after b.
    EXPECT_FALSE(td->addTargetedDelegate(&a, 3, true));  // twice is refused

    view->touchBegin(0, Point(10, 10));
    view->touchMove(0, Point(20, 10));
    view->touchEnd(0, Point(20, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"a began 0", "b began 0", "sw began 0", "b moved 0", "sw moved 0",
                                              "b ended 0", "sw ended 0"}));
}

TEST_F(InputTest, ChangesDuringDispatchWaitForTheEnd) {
    auto* td = Director::getInstance()->getTouchDispatcher();
    Rec first("first", true, &log), second("second", true, &log), late("late", true, &log);
    td->addTargetedDelegate(&first, 0, false);
    td->addTargetedDelegate(&second, 1, false);
    first.onBegan = [&] {
        td->addTargetedDelegate(&late, -1, false);  // not asked in this dispatch
        td->removeDelegate(&second);                // asked nothing more
    };
    view->touchBegin(1, Point(5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"first began 1"}));
    // Both changes have been applied by the time touchBegin returns.
    EXPECT_TRUE(td->isRegistered(&late));
    EXPECT_FALSE(td->isRegistered(&second));
    // Cleared so that the second touch does not repeat the add and the removal.
    first.onBegan = nullptr;
    view->touchEnd(1, Point(5, 5));
    // first claimed touch 1, so its end has just been logged and would get in the way of the next
    // comparison.
    log.clear();
    view->touchBegin(2, Point(5, 5));
    // late has priority -1 and so comes before first at 0, although it was added later.
    EXPECT_EQ(log, (std::vector<std::string>{"late began 2", "first began 2"}));
    view->touchCancel(2, Point(5, 5));
}

TEST_F(InputTest, TwoTouchesAtMostAndCoordinatesConvert) {
    auto* td = Director::getInstance()->getTouchDispatcher();
    Rec r("r", true, &log);
    td->addTargetedDelegate(&r, 0, false);
    int ids[3] = {4, 5, 6};
    float xs[3] = {0, 100, 200}, ys[3] = {0, 100, 200};
    // The view tracks two touches at a time, so 4 and 5 are delivered and 6 is dropped. Ending all
    // three later must cope with 6, which never began.
    view->handleTouchesBegin(3, ids, xs, ys);
    EXPECT_EQ(view->activeTouchCount(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"r began 4", "r began 5"}));
    view->handleTouchesEnd(3, ids, xs, ys);
    EXPECT_EQ(view->activeTouchCount(), 0u);

    // 1280x720 screen, 960x640 design, no border: scale max(1.333, 1.125).
    view->setFrameSize(1280, 720);
    EXPECT_NEAR(view->getScaleX(), 1280.f / 960, 1e-5);
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(960, 640));
    Point seen;
    // Stores the converted position and declines the touch, so only the began call matters here.
    struct Loc : TouchDelegate {
        Point* out;
        bool onTouchBegan(Touch* t) override {
            *out = t->getLocation();
            return false;
        }
    } loc;
    loc.out = &seen;
    // Takes r off the list, leaving loc as the only delegate asked.
    td->removeAllDelegates();
    td->addTargetedDelegate(&loc, 0, false);
    int id = 9;
    // At scale 1.333 the design is 853.3 pixels high on a 720 pixel screen, with 66.7 hidden at
    // top and bottom. So x is 640 / 1.333 = 480 and y is (360 + 66.7) / 1.333 = 320. The centre
    // gives the same y whichever way the axis points, so this does not test the direction.
    float x = 640, y = 360;  // the screen centre is the design centre
    view->handleTouchesBegin(1, &id, &x, &y);
    EXPECT_NEAR(seen.x, 480, 1e-3);
    EXPECT_NEAR(seen.y, 320, 1e-3);
    view->handleTouchesCancel(1, &id, &x, &y);
    view->setFrameSize(960, 640);
}

TEST_F(InputTest, KeypadImeNotificationsAndAudio) {
    struct Keys : KeypadDelegate {
        std::vector<std::string>* log;
        void keyBackClicked() override { log->push_back("back"); }
        void keyMenuClicked() override { log->push_back("menu"); }
    } keys;
    keys.log = &log;
    auto* kd = Director::getInstance()->getKeypadDispatcher();
    kd->addDelegate(&keys);
    Director::getInstance()->keyBack();
    Director::getInstance()->keyMenu();
    kd->removeDelegate(&keys);
    // Pressed after the removal, so it must add no second "back" to the log.
    Director::getInstance()->keyBack();
    EXPECT_EQ(log, (std::vector<std::string>{"back", "menu"}));

    // open is the answer to canDetachWithIME, which lets the test refuse a detach and then allow
    // it.
    struct Field : IMEDelegate {
        std::string text;
        bool open = true;
        bool canAttachWithIME() override { return true; }
        bool canDetachWithIME() override { return open; }
        // Takes exactly len bytes and does not rely on a terminator.
        void insertText(const char* t, int len) override { text.append(t, (size_t)len); }
        void deleteBackward() override {
            if (!text.empty()) text.pop_back();
        }
    } field;
    Director::getInstance()->imeInsert("lost", 4);  // nobody attached
    EXPECT_TRUE(field.attachWithIME());
    Director::getInstance()->imeInsert("abc", 3);
    Director::getInstance()->imeDeleteBackward();
    // "lost" went nowhere because no field was attached, and the backspace took the c off "abc".
    EXPECT_EQ(field.text, "ab");
    field.open = false;
    EXPECT_FALSE(field.detachWithIME());
    field.open = true;
    EXPECT_TRUE(field.detachWithIME());

    auto* nc = NotificationCenter::getInstance();
    // The base fixture does not reset the notification centre, so observers left from elsewhere
    // are cleared here.
    nc->reset();
    int got = 0;
    // this is the key by which the observer is removed again. The handler holds got by reference,
    // so it has to be gone before the test returns.
    nc->addObserver(this, "event_come_to_foreground", [&](Ref*) { ++got; });
    nc->postNotification("event_come_to_foreground");
    nc->removeAllObservers(this);
    nc->postNotification("event_come_to_foreground");
    // Of the two posts, only the one before the removal is counted.
    EXPECT_EQ(got, 1);

    auto* audio = AudioEngine::getInstance();
    audio->playBackgroundMusic("bgm.mp3", true);
    unsigned fx = audio->playEffect("hit.ogg");
    // Music and effects are paused by separate calls, and paused music counts as not playing.
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isEffectPaused(fx));
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->isEffectPaused(fx));
    // The true passed to playBackgroundMusic shows up as the word loop in the journal's first
    // entry.
    EXPECT_EQ(audio->journal().front(), "playBackgroundMusic bgm.mp3 loop");
    AudioEngine::end();
}

TEST_F(InputTest, KeypadChangesDuringDeliveryWaitForItsEnd) {
    auto* kd = Director::getInstance()->getKeypadDispatcher();
    // Logs only its name, then runs onBack within the delivery, so a test can change the delegate
    // list halfway through.
    struct Keys : KeypadDelegate {
        std::string name;
        std::vector<std::string>* log;
        std::function<void()> onBack;
        void keyBackClicked() override {
            log->push_back(name);
            if (onBack) onBack();
        }
    } a, b, c;
    a.name = "a";
    b.name = "b";
    c.name = "c";
    a.log = b.log = c.log = &log;
    kd->addDelegate(&a);
    kd->addDelegate(&b);
    a.onBack = [&] {
        kd->removeDelegate(&b);  // not told any more in this delivery
        kd->addDelegate(&c);     // told from the next one
    };
    Director::getInstance()->keyBack();
    a.onBack = nullptr;
    // The first press logs a alone: b was removed before its turn, and c has to wait. This second
    // press logs a and c.
    Director::getInstance()->keyBack();
    // The delegates are locals, so they are taken out of the dispatcher before they go out of
    // scope.
    kd->removeDelegate(&a);
    kd->removeDelegate(&c);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "c"}));
}

TEST_F(InputTest, ColourLayerKeepsItsQuadInStep) {
    LayerColor* l = LayerColor::create(Color4B(255, 0, 0, 128), 100, 50);
    EXPECT_EQ(l->getContentSize(), Size(100, 50));
    // Corner 3 is the one at full width and height, and corner 1 is at full width and zero height.
    EXPECT_EQ(l->m_squareVertices[3], Point(100, 50));
    // Vertex colours are floats from 0 to 1, so an alpha of 128 is stored as about 0.502.
    EXPECT_FLOAT_EQ(l->m_squareColors[0].a, 128 / 255.f);
    l->setOpacity(255);
    l->setColor(Color3B(0, 255, 0));
    // Reads corner 2 where the check above read corner 0, so the setters have to update more than
    // the first corner.
    EXPECT_FLOAT_EQ(l->m_squareColors[2].a, 1);
    EXPECT_FLOAT_EQ(l->m_squareColors[2].g, 1);
    EXPECT_FLOAT_EQ(l->m_squareColors[2].r, 0);
    l->changeWidth(10);
    // The new width moves corner 1 from (100, 0) to (10, 0) without a separate update call.
    EXPECT_EQ(l->m_squareVertices[1], Point(10, 0));
}
