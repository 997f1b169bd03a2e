// Process entry and the application delegate: first start, GL-context loss,
// search paths, design resolution and the background hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLJournal.h"
#include "engine/GLView.h"
#include "engine/NotificationCenter.h"
#include "modules/frame/GameModules.h"
#include "shell/LaunchHost.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/ProcessEntry.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/world/LoskarWorld.h"
#include "shell/world/WorldLinks.h"
#include "support/ScopedUserDefaults.h"

namespace {

// Starts the application through ProcessEntry or directly through AppDelegate, then reads the
// engine singletons to see what the start left there. The fixture installs quiet links and a host
// whose package name a test may set. The context-loss test depends on two calls in order: the
// first nativeInit builds the delegate and the world, the second must keep both and only log
// graphics work in the GL journal. The module list test at the end needs no fixture.
class PackageHost : public LaunchHost {
public:
    std::string name;
    std::string getAppPackageName() override { return name; }
    std::string getAppExternalRootPath() override { return std::string(); }
};

// Installed at once, nothing else there; the renderer reset goes into the GL journal.
class QuietLinks : public WorldLinks {
public:
    void uiResetRenderer() override { engine::GLJournal::record("uiResetRenderer"); }
};

// The director, file utilities, links and host are process-wide, so both SetUp and TearDown put
// them back. TearDown also drops the pointers to the links and host members before those members
// are destroyed with the fixture.
class EntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setOpenGLView(nullptr);
        engine::FileUtils::getInstance()->setSearchPaths({});
        setWorldLinks(&links);
        setLaunchHost(&host);
        LoskarWorld::resetFirstTime(false);
    }
    void TearDown() override
    {
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setOpenGLView(nullptr);
        setWorldLinks(nullptr);
        setLaunchHost(nullptr);
        LoskarWorld::resetFirstTime(true);
    }
    testfs::ScopedUserDefaults defaults;
    QuietLinks links;
    PackageHost host;
};

TEST_F(EntryTest, FirstStartThenContextLoss)
{
    host.name = "org.test";
    ASSERT_TRUE(ProcessEntry::nativeInit(1280, 720));
    AppDelegate* first = ProcessEntry::delegate();
    ASSERT_NE(nullptr, first);

    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    // The folder named after the package comes before the general one, so a platform file is found
    // ahead of a common file of the same name.
    EXPECT_EQ("Resources/platforms/org.test/", paths[0]);
    EXPECT_EQ("Resources/", paths[1]);

    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(960, view->getDesignResolutionSize().width);
    EXPECT_EQ(640, view->getDesignResolutionSize().height);
    // The axes scale separately: 1280 / 960 = 1.3333 across and 720 / 640 = 1.125 down.
    EXPECT_NEAR(1.3333, view->getScaleX(), 1e-4);
    // This is the smaller of the two axis scales, here the vertical one.
    EXPECT_NEAR(1.125, LoskarWorld::getExceptScale(), 1e-6);
    ASSERT_NE(nullptr, LoskarWorld::getBase());
    // The base node undoes the wider horizontal stretch: 1.125 / 1.3333 = 0.84375, so a width
    // inside it ends up scaled by 1.3333 * 0.84375 = 1.125, the same as the height factor.
    EXPECT_NEAR(0.84375, LoskarWorld::getBase()->getScale(), 1e-5);
    EXPECT_NEAR(1.0 / 30, engine::Director::getInstance()->getAnimationInterval(), 1e-9);

    // The context comes back: only the graphics state is rebuilt, in order.
    engine::GLJournal::clear();
    int marker = 0;
    // The observer writes to the same journal as the graphics steps, so the place of the
    // notification among them is checked too. The two texts tell a post with an object from one
    // without.
    engine::NotificationCenter::getInstance()->addObserver(&marker, "event_come_to_foreground",
                                                           [](engine::Ref* object) {
                                                               engine::GLJournal::record(object ? "post+object"
                                                                                                : "post");
                                                           });
    LoskarWorld* world = LoskarWorld::getBase();
    EXPECT_TRUE(ProcessEntry::nativeInit(1280, 720));
    // The observer is keyed by the address of a local variable, so it has to go before the test
    // returns.
    engine::NotificationCenter::getInstance()->removeAllObservers(&marker);
    // The same pointers as after the first start show that the second nativeInit created neither a
    // new delegate nor a new world.
    EXPECT_EQ(first, ProcessEntry::delegate());
    EXPECT_EQ(world, LoskarWorld::getBase());
    // The order is part of the check. "uiResetRenderer" comes from QuietLinks and "post" from the
    // observer above, so listeners are told after shaders and textures are reloaded but before the
    // GL defaults are set.
    const std::vector<std::string> expected = {"drawPrimitivesInit", "invalidateStateCache", "uiResetRenderer",
                                               "reloadDefaultShaders", "reloadAllTextures", "post",
                                               "setGLDefaultValues"};
    EXPECT_EQ(expected, engine::GLJournal::entries());
}

TEST_F(EntryTest, NoPackageNameLeavesTheBarePlatformsPath)
{
    AppDelegate app;
    // An older path shows that the start puts its own folders in front and keeps what was there,
    // now with a closing slash. The host name was never set, so nothing follows "platforms/" in
    // the first path.
    engine::FileUtils::getInstance()->setSearchPaths({"old"});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ("Resources/platforms/", paths[0]);
    EXPECT_EQ("Resources/", paths[1]);
    EXPECT_EQ("old/", paths[2]);
}

TEST_F(EntryTest, WorldFailureRunsNoScene)
{
    // Only the loading of the login configuration fails; the other links keep their base
    // behaviour, so the false result below comes from this one step.
    struct NoConfig : WorldLinks {
        bool loginLoadConfig() override { return false; }
    } none;
    setWorldLinks(&none);
    AppDelegate app;
    EXPECT_FALSE(app.applicationDidFinishLaunching());
    // The fixture's links go back before the local ones are destroyed, because TearDown resets the
    // director while links are still installed.
    setWorldLinks(&links);
}

TEST_F(EntryTest, BackgroundAndForegroundPauseResumeAndRefreshTheRetryBudget)
{
    AppDelegate app;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->clearJournal();
    // The budget starts from a value other than the 1 expected at the end, so that 1 can only come
    // from the return to the foreground.
    PatchAsynManager::getGlobalManager().resumeRetry(5);
    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    const std::vector<std::string>& journal = audio->journal();
    // Exactly four entries, music before effects both when pausing and when resuming. The journal
    // was cleared after the delegate was made, so earlier audio calls do not count.
    ASSERT_EQ(4u, journal.size());
    EXPECT_NE(std::string::npos, journal[0].find("pauseBackgroundMusic"));
    EXPECT_NE(std::string::npos, journal[1].find("pauseAllEffects"));
    EXPECT_NE(std::string::npos, journal[2].find("resumeBackgroundMusic"));
    EXPECT_NE(std::string::npos, journal[3].find("resumeAllEffects"));
    EXPECT_EQ(1u, PatchAsynManager::getGlobalManager().getRetryBudget());
    EXPECT_EQ(0u, PatchAsynManager::getGlobalManager().getRetryCount());
}

TEST(GameModuleLists, InitAndUpdateOrders)
{
    const std::vector<std::string> init = {"Login_Set",  "Competition_Set", "Produce_Set", "Property_Set",
                                           "Town_Set",   "Unit_Set",        "Social_Set",  "Quest_Set",
                                           "Engage_Set", "KDTimer_Set",     "Novice_Set",  "Ranking_Set",
                                           "Hint_Set",   "Chat_Set"};
    // The update list is not a subset of the init list: City_Set is only updated, while Town_Set,
    // KDTimer_Set, Ranking_Set, Hint_Set and Chat_Set are only initialised. Social_Set also moves,
    // from before Quest_Set to after Engage_Set.
    const std::vector<std::string> update = {"Login_Set",    "Competition_Set", "City_Set",   "Produce_Set",
                                             "Property_Set", "Unit_Set",        "Quest_Set",  "Engage_Set",
                                             "Social_Set",   "Novice_Set"};
    EXPECT_EQ(init, GameModules::initOrder());
    EXPECT_EQ(update, GameModules::updateOrder());
}

}  // namespace
