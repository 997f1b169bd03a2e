// The root world over a journal of links: per-frame order, launch phases,
// texts, root layers and the touch-to-exit overlay.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "engine/widgets/Label.h"
#include "shell/world/LoskarWorld.h"
#include "shell/world/WorldLinks.h"
#include "support/ScopedUserDefaults.h"
#include "support/WorldDirector.h"
#include "ui/widgets/JXDragLayer.h"

namespace {

// Stands in for everything the world reaches through its links. A test sets the plain fields to
// choose what the queries answer, and the actions append a line to journal, so one vector
// comparison checks both which calls were made and their order. The defaults describe an installed
// client with no patch run and no pending request.
class JournalLinks : public WorldLinks {
public:
    std::vector<std::string> journal;
    bool installed = true, installing = false, needInstall = false;
    int installError = 0;
    LaunchInitialManager::ProgressDetail installRecord;
    uint32_t serial = 0;
    bool patching = false, changed = false, releaseChanged = false;
    int patchError = 0;
    int64_t startMs = 0, now = 0;
    PatchAsynManager::ProgressDetail patchRecord;
    bool announced = true, connect = false, relogin = false, stopOnce = false, prepareOk = true, restart = false;
    std::vector<RootLayerRecord> layers;
    std::map<std::string, std::string> shows;
    std::vector<std::string> versionCodes;

    // Queries stay out of the journal, so the world may ask them any number of times without
    // upsetting an expected list.
    void note(const std::string& s) { journal.push_back(s); }

    bool installIsInstalled() override { return installed; }
    bool installIsInstalling() override { return installing; }
    bool installIsNeeded() override { return needInstall; }
    void installProgress(LaunchInitialManager::ProgressDetail& out) override { out = installRecord; }
    int installLastError() override { return installError; }
    // Flips installed as well as noting the call, so a later installIsInstalled answers true, as
    // after a real install.
    bool installApply() override { note("installApply"); installed = true; return true; }
    bool installStart() override { note("installStart"); return true; }
    uint32_t patchSerial() override { return serial; }
    bool patchIsPatching() override { return patching; }
    int64_t patchStartMs() override { return startMs; }
    void patchProgress(PatchAsynManager::ProgressDetail& out) override { out = patchRecord; }
    bool patchIsChanged() override { return changed; }
    bool patchReleaseChanged() override { return releaseChanged; }
    void patchApply() override { note("patchApply"); }
    int patchLastError() override { return patchError; }
    // Kept apart from journal so that version codes can be checked without appearing in the
    // expected call lists.
    void patchSetVersionCode(const std::string& v) override { versionCodes.push_back(v); }
    bool loginPatchAnnounced() override { return announced; }
    // Setting the flag makes the announcement a one-time step: the next frame sees it as done.
    void loginSetPatchAnnounced() override { announced = true; note("setPatchAnnounced"); }
    void loginCopyUseLoginToPending() override { note("copyUseLogin"); }
    bool loginConnectRequest() override { return connect; }
    // Clears the request without a journal line; a test sees the effect when the next frame does
    // not connect again.
    void loginClearConnectRequest() override { connect = false; }
    uint16_t loginSelectedServerId() override { return 7; }
    bool loginReLoginRequest() override { return relogin; }
    bool loginStopConnectOnce() override { return stopOnce; }
    void loginClearStopConnectOnce() override { stopOnce = false; }
    void loginReturnLogin() override { note("returnLogin"); }
    void loginServiceOffline(int code) override { note("serviceOffline " + std::to_string(code)); }
    void netTryConnectNew(uint16_t id) override { note("tryConnectNew " + std::to_string(id)); }
    void netStopConnect() override { note("stopConnect"); }
    bool netTryPrepareForConnect() override { note("tryPrepareForConnect"); return prepareOk; }
    void scriptInitialize() override { note("scriptInitialize"); }
    void scriptReloadAll() override { note("scriptReloadAll"); }
    void scriptSpaceEvent(int space, uint16_t type) override
    {
        note("event " + std::to_string(space) + " " + std::to_string(type));
    }
    void delayTasksUpdate(float) override { note("delayTasks"); }
    void kdTimerTick(float) override { note("kdTimer"); }
    void initNetProcess() override { note("initNetProcess"); }
    void moduleUpdates(float) override { note("moduleUpdates"); }
    void socialChangingLoginServer() override { note("socialChanging"); }
    void uiUpdate(float) override { note("uiUpdate"); }
    bool uiRestartInProgress() override { return restart; }
    void uiClearRestart() override { note("uiClearRestart"); }
    void serviceStart() override { note("serviceStart"); }
    void serviceRunOnce() override { note("runOnce"); }
    void serviceStop() override { note("serviceStop"); }
    void readersReload() override { note("readersReload"); }
    std::vector<RootLayerRecord> rootLayerRecords() override { return layers; }
    // An unknown name gives an empty string, which sends the world to its built-in wording. A
    // known one gets its arguments joined with bars, so the test sees their number and order:
    // "shown" with 45%, v2 and 1/3 gives shown|45%|v2|1/3.
    std::string clientShowStr(const std::string& name, const std::vector<std::string>& args) override
    {
        auto it = shows.find(name);
        if (it == shows.end()) return "";
        std::string out = it->second;
        for (const std::string& a : args) out += "|" + a;
        return out;
    }
    std::string clientShowStringText(const std::string& name) override
    {
        auto it = shows.find(name);
        return it == shows.end() ? "" : it->second;
    }
    double filesRatio = 0;
    double patchFilesRatio() override { return filesRatio; }
    int64_t nowMs() override { return now; }
    // Notes the length without sleeping, so a frame that asks for a full second costs the test no
    // time.
    void sleepMicros(int64_t micros) override { note("sleep " + std::to_string(micros)); }
};

// Puts a fresh director and a JournalLinks behind each test. The worlds a test makes are held in
// worlds until TearDown, unless the test gives them up itself.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::setUpWorldDirector();
        setWorldLinks(&links);
    }
    void TearDown() override
    {
        // The links stay installed until the worlds are released and the director is reset,
        // because a world calls them as it goes away.
        for (LoskarWorld* w : worlds) w->release();
        worlds.clear();
        engine::Director::getInstance()->reset();
        setWorldLinks(nullptr);
        // Undoes the false that setUpWorldDirector set for this test.
        LoskarWorld::resetFirstTime(true);
    }
    // The extra retain keeps the world alive if the autorelease pool drains during the test. The
    // reference belongs to worlds, so a test that releases a world itself must also take it out of
    // that list.
    LoskarWorld* make()
    {
        LoskarWorld* w = LoskarWorld::create();
        if (w) {
            w->retain();
            worlds.push_back(w);
        }
        return w;
    }
    // A world past install and patch, with its root layers built.
    LoskarWorld* launched()
    {
        LoskarWorld* w = make();
        w->doCommonLaunch();
        // Drops the calls made by creation and launch, leaving the journal to the frames under
        // test.
        links.journal.clear();
        return w;
    }
    std::string statusText(LoskarWorld* w)
    {
        auto* label = dynamic_cast<engine::LabelTTF*>(w->getChildByTag(LoskarWorld::TAG_STATUS));
        return label ? label->getString() : "<none>";
    }

    testfs::ScopedUserDefaults defaults;
    JournalLinks links;
    std::vector<LoskarWorld*> worlds;
};

// Raises three requests at once: an unannounced patch, a connect and a one-time stop. They account
// for seven of the twelve expected calls; the other five are what a plain frame runs, as the
// second update shows.
TEST_F(WorldTest, FullFrameRunsInOrderWithConnectAndStopConnect)
{
    LoskarWorld* w = launched();
    links.announced = false;
    links.connect = true;
    links.stopOnce = true;
    w->update(0.5f);
    // The 7 comes from loginSelectedServerId. The sleep is in microseconds, so 1000000 is one
    // second, and it falls before the module updates.
    const std::vector<std::string> expected = {
        "event 0 1050", "setPatchAnnounced", "copyUseLogin", "tryConnectNew 7", "delayTasks", "kdTimer",
        "uiUpdate", "runOnce", "stopConnect", "initNetProcess", "sleep 1000000", "moduleUpdates"};
    EXPECT_EQ(expected, links.journal);

    // The connect request is carried out once; the next frame neither connects nor sleeps.
    links.journal.clear();
    w->update(0.5f);
    EXPECT_EQ((std::vector<std::string>{"delayTasks", "kdTimer", "uiUpdate", "runOnce", "moduleUpdates"}),
              links.journal);
    // Two updates of 0.5 make 1.0, so the launch inside launched() added neither a frame nor time.
    EXPECT_EQ(2u, w->getFrameCount());
    EXPECT_FLOAT_EQ(1.0f, w->getTotalTime());
}

// Walks through the states in which update returns early: installing, launch still pending, and
// re-login asked. In each of them the module updates must be missing from the journal.
TEST_F(WorldTest, EarlyExitsHoldBackTheModules)
{
    // Installing: no time counted, nothing runs.
    links.installed = false;
    links.needInstall = true;
    links.installing = true;
    LoskarWorld* w = make();
    links.journal.clear();
    // Three updates of a full second each, yet the total below has to stay at 0.
    for (int i = 0; i < 3; ++i) w->update(1.0f);
    EXPECT_TRUE(links.journal.empty());
    EXPECT_FLOAT_EQ(0.0f, w->getTotalTime());

    // Installed but the launch is pending, or a re-login is asked: the connect still happens.
    links.installed = true;
    links.connect = true;
    w->update(1.0f);
    EXPECT_EQ((std::vector<std::string>{"tryConnectNew 7"}), links.journal);
    w->doCommonLaunch();
    links.journal.clear();
    // The earlier frame already used up the connect request, so the empty journal shows that a
    // re-login request alone stops the frame.
    links.relogin = true;
    w->update(1.0f);
    EXPECT_TRUE(links.journal.empty());
}

// Checks the text builders directly, without a world. Each has two forms: the table's text with
// arguments when the name is known, and a fixed pattern when it is not.
TEST_F(WorldTest, ProgressAndErrorTexts)
{
    // The one name the table knows; the other names used here take the fixed pattern.
    links.shows["with_item"] = "shown";
    struct Case {
        std::string name;
        double ratio;
        std::string data;
        uint32_t index, count;
        std::string expected;
    } cases[] = {
        {"", 0.456, "v2", 1, 3, "(v2):45%"},
        {"with_item", 0.456, "v2", 1, 3, "shown|45%|v2|1/3"},
        {"with_item", 1.0, "", 0, 0, "shown|100%||"},
        {"no_item", 0.0 / 0.0, "d", 0, 0, "no_item(d):0%"},  // a 0/0 ratio shows as 0
    };
    // Ratios are cut, not rounded: 0.456 shows as 45%. The table form takes percent, data and
    // index/count, and a count of 0 leaves the last argument empty, hence the two bars ending the
    // third case.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, LoskarWorld::progressText(c.name, c.ratio, c.data, c.index, c.count)) << c.name;
    // The fixed pattern is data, comma, name, then the code.
    EXPECT_EQ("v2,patch_failnetwork Error Code: 7", LoskarWorld::errorText("patch_failnetwork", 7, "v2"));
    // The table form passes the code before the data, the reverse of the fixed pattern's order.
    EXPECT_EQ("shown|-6|v1", LoskarWorld::errorText("with_item", -6, "v1"));
    // Empty data and a name of one space still go through the pattern, which is why two spaces
    // follow the comma.
    EXPECT_EQ(",  Error Code: 0", LoskarWorld::errorText(" ", 0, ""));
}

TEST_F(WorldTest, CommonLaunchBuildsRootLayersOnce)
{
    // A record holds z-order, name and kind; kind 1 asks for a drag layer. "city" comes twice,
    // with both its order and kind changed, to show that the later record replaces the earlier one
    // whole.
    links.layers = {{10, "city", 1}, {20, "ui", 0}, {30, "city", 0}};
    LoskarWorld* w = make();
    links.journal.clear();
    EXPECT_TRUE(w->doCommonLaunch());
    EXPECT_EQ((std::vector<std::string>{"returnLogin"}), links.journal);
    ASSERT_NE(nullptr, w->getRoot("city"));
    EXPECT_EQ(30, w->getRoot("city")->getZOrder());  // the later record of a name wins
    EXPECT_EQ(nullptr, dynamic_cast<JXDragLayer*>(w->getRoot("city")));  // ... with its own kind
    EXPECT_EQ(20, w->getRoot("ui")->getZOrder());
    EXPECT_EQ(nullptr, w->getRoot("none"));
    const size_t children = w->getChildrenCount();

    // A second launch must be refused and add no children. The journal is not cleared in between,
    // so the single returnLogin counted below covers both calls.
    EXPECT_FALSE(w->doCommonLaunch());
    EXPECT_EQ(children, w->getChildrenCount());
    EXPECT_EQ(1u, std::count(links.journal.begin(), links.journal.end(), "returnLogin"));
}

// Covers the two kinds of root layer, the shortened start of a world made during a UI restart, and
// what a world calls when it goes away in each case.
TEST_F(WorldTest, DragLayersAndTheRestartPath)
{
    links.layers = {{10, "city", 1}, {20, "ui", 0}};
    links.restart = true;  // a world made by the UI manager's clear-all: straight to the root layers
    LoskarWorld* w = make();
    // The layers exist without doCommonLaunch being called by the test, and the counts below show
    // that neither an install nor a return to login took place.
    EXPECT_FALSE(w->isLaunchPending());
    EXPECT_NE(nullptr, dynamic_cast<JXDragLayer*>(w->getRoot("city")));
    EXPECT_EQ(nullptr, dynamic_cast<JXDragLayer*>(w->getRoot("ui")));
    EXPECT_EQ(0, std::count(links.journal.begin(), links.journal.end(), "installStart"));
    EXPECT_EQ(0, std::count(links.journal.begin(), links.journal.end(), "returnLogin"));

    // Going away during a restart only clears the flag; otherwise the runner stops.
    links.journal.clear();
    // Takes the world out of the list first, since TearDown would otherwise release it a second
    // time.
    worlds.clear();
    w->release();
    // The pool still holds the reference from create(), so the world goes away here and not at
    // release().
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ((std::vector<std::string>{"uiClearRestart"}), links.journal);
    // The second world is made and dropped with no restart going on, so its end has to stop the
    // service instead.
    links.restart = false;
    LoskarWorld* v = make();
    links.journal.clear();
    worlds.clear();
    v->release();
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ((std::vector<std::string>{"serviceStop"}), links.journal);
}

TEST_F(WorldTest, LaunchPictureOnlyForTheFirstWorld)
{
    // SetUp turned the flag off, so it has to be set again before the first world is made; making
    // that world uses it up.
    LoskarWorld::resetFirstTime(true);
    LoskarWorld* first = make();
    LoskarWorld* second = make();
    EXPECT_NE(nullptr, first->getChildByTag(LoskarWorld::TAG_BACKGROUND));
    EXPECT_NE(nullptr, first->getChildByTag(LoskarWorld::TAG_PROMPT));
    EXPECT_EQ(nullptr, second->getChildByTag(LoskarWorld::TAG_BACKGROUND));
    EXPECT_EQ(nullptr, second->getChildByTag(LoskarWorld::TAG_PROMPT));
}

// Follows one patch run from its quiet start through its finished versions to the launch, all on
// the same world.
TEST_F(WorldTest, PatchStatusGateAndVersionCodes)
{
    LoskarWorld* w = make();
    links.serial = 1;  // a run has started
    links.patching = true;
    links.startMs = 10000;
    links.patchRecord.name = "patch_downloading";
    links.patchRecord.count = 2;

    struct Step {
        int64_t now;
        bool changed;
        bool shown;
    } steps[] = {{10000, false, false}, {11499, false, false}, {11499, true, true}, {11500, false, true}};
    for (const Step& s : steps) {
        links.now = s.now;
        links.changed = s.changed;
        w->update(0.03f);
        EXPECT_EQ(s.shown, w->getChildByTag(LoskarWorld::TAG_STATUS) != nullptr) << s.now << " " << s.changed;
    }
    EXPECT_NE(nullptr, w->getChildByTag(LoskarWorld::TAG_BAR));

    // Finished versions are recorded frame by frame, before the patch is applied.
    links.patchRecord.finished = {"v2"};
    w->update(0.03f);
    links.patchRecord.finished = {"v2", "v3"};
    w->update(0.03f);
    // The third update sees the same list as the second, and no version may be recorded twice.
    w->update(0.03f);
    EXPECT_EQ((std::vector<std::string>{"v2", "v3"}), links.versionCodes);
    EXPECT_EQ(0, std::count(links.journal.begin(), links.journal.end(), "patchApply"));

    // The end of a run with changes: apply, reload, launch.
    links.patching = false;
    // With patching off and serial still 1, the world sees a run that has ended.
    links.changed = true;
    links.journal.clear();
    w->update(0.03f);
    // The patch is applied before anything is reloaded, so the readers and scripts load the new
    // files. The usual frame calls are missing, as this frame ends with the launch and a 1 ms
    // sleep.
    EXPECT_EQ((std::vector<std::string>{"patchApply", "socialChanging", "readersReload", "scriptReloadAll",
                                        "returnLogin", "sleep 1000"}),
              links.journal);
    EXPECT_FALSE(w->isLaunchPending());
}

// Runs the same state twice, first without and then with a patch_apply entry, so the table alone
// decides the wording.
TEST_F(WorldTest, WritingFilesShowsTheApplyTextWhenTheTableHasIt)
{
    LoskarWorld* w = make();
    links.serial = 1;
    links.patching = true;
    links.changed = true;  // past the status gate
    links.patchRecord.name = "patch_writting";
    links.patchRecord.data = "Scripts/a.lua";
    links.filesRatio = 0.25;

    w->update(0.03f);
    const std::string progress = statusText(w);
    // Without the entry the exact wording is left open; it is enough that a status label exists.
    EXPECT_NE("<none>", progress);
    EXPECT_NE(nullptr, w->getChildByTag(LoskarWorld::TAG_BAR));

    links.shows["patch_apply"] = "Applying the update";
    w->update(0.03f);
    // The label is looked up again by its tag, so the test holds whether the world reuses the
    // label or replaces it.
    EXPECT_EQ("Applying the update", statusText(w));
}

// The run has ended with a new release and no error. The exact list rules out patchApply and the
// reloads: the player goes back to login and is told the service is offline.
TEST_F(WorldTest, NewReleaseReportsOfflineWithoutApplying)
{
    LoskarWorld* w = make();
    links.serial = 1;
    links.releaseChanged = true;
    links.journal.clear();
    w->update(0.03f);
    EXPECT_EQ((std::vector<std::string>{"returnLogin", "serviceOffline -500001"}), links.journal);
}

// A run that ends with an error leaves the launch pending and covers the world with the exit
// overlay.
TEST_F(WorldTest, PatchErrorShowsTextAndExitOverlay)
{
    links.shows["touch_exit"] = "touch";
    LoskarWorld* w = make();
    links.serial = 1;
    links.patchError = 7;
    // This name has no table entry, so the message takes the fixed pattern of data, name and code;
    // touch_exit has one and shows as "touch".
    links.patchRecord.report = "patch_failnetwork";
    links.patchRecord.data = "v2";
    w->update(0.03f);
    EXPECT_TRUE(w->isExitOverlayShown());
    EXPECT_TRUE(w->isLaunchPending());
    std::vector<std::string> texts;
    // Searches the labels among the direct children, so the test does not depend on which tag
    // carries the error text.
    for (engine::Node* child : w->getChildren())
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) texts.push_back(label->getString());
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "v2,patch_failnetwork Error Code: 7"));
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "touch"));
}

// Two ways to fail before the launch: an install that ends with an error, and a connection that
// cannot be prepared after a good install.
TEST_F(WorldTest, InstallErrorAndFailedPatchStartShowTheOverlay)
{
    links.installed = false;
    links.needInstall = true;
    links.installError = -9;
    links.installRecord.report = "install_failstorage";
    LoskarWorld* w = make();
    w->update(0.03f);
    EXPECT_TRUE(w->isExitOverlayShown());
    // A failed install must not get as far as starting the scripts.
    EXPECT_EQ(0, std::count(links.journal.begin(), links.journal.end(), "scriptInitialize"));

    // A second set of links with an empty journal, so the list below holds the new world's calls
    // from its creation on.
    JournalLinks fresh;
    fresh.installed = false;
    fresh.prepareOk = false;
    setWorldLinks(&fresh);
    LoskarWorld* v = make();
    v->update(0.03f);
    // Nothing is reported as installing, so the install is applied at once; the scripts and the
    // service start before the connection is prepared, and its false answer brings up the overlay.
    EXPECT_EQ((std::vector<std::string>{"installStart", "installApply", "scriptInitialize", "serviceStart",
                                        "tryPrepareForConnect"}),
              fresh.journal);
    EXPECT_TRUE(v->isExitOverlayShown());
    // Both worlds are given up while fresh is still installed. It is a local, so links has to be
    // back in place before the test returns.
    for (LoskarWorld* x : worlds) x->release();
    worlds.clear();
    setWorldLinks(&links);
}

// Uses a running scene and real touch events, because the overlay works through the touch
// dispatcher and not through update.
TEST_F(WorldTest, ExitOverlaySwallowsTouchesAndEndsOnRelease)
{
    engine::Scene* scene = engine::Scene::create();
    LoskarWorld* w = make();
    scene->addChild(w);
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(scene);
    director->step(0.03f);
    w->setTouchExit();
    director->step(0.03f);
    engine::TouchDispatcher* touches = director->getTouchDispatcher();
    engine::Node* menu = w->getChildByTag(LoskarWorld::TAG_PROMPT);
    ASSERT_NE(nullptr, menu);
    // The priority is read back from the dispatcher, which shows that the menu is registered there
    // and not merely added as a child.
    EXPECT_EQ(int(LoskarWorld::kExitMenuPriority), touches->getPriority(dynamic_cast<engine::TouchDelegate*>(menu)));

    links.journal.clear();
    // With the overlay up, a frame makes no journaled call at all.
    w->update(0.03f);
    EXPECT_TRUE(links.journal.empty());

    engine::GLView* view = engine::Director::sharedOpenGLView();
    const int id[] = {1};
    // The frame and the design view are both 960x640, so this point lies near a corner, well away
    // from the middle of the screen.
    const float x[] = {900}, y[] = {20};
    view->handleTouchesBegin(1, id, x, y);
    // Pressing alone must not end the program; lifting the finger does.
    EXPECT_FALSE(director->isEnded());
    view->handleTouchesEnd(1, id, x, y);
    EXPECT_TRUE(director->isEnded());
}

TEST_F(WorldTest, NoLoginConfigFailsTheScene)
{
    // JournalLinks leaves loginLoadConfig at its inherited version, so this local type overrides
    // just that one answer.
    struct NoConfig : JournalLinks {
        bool loginLoadConfig() override { return false; }
    } none;
    setWorldLinks(&none);
    // Nothing is left for a pool that no frame will drain after a failed launch.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(nullptr, LoskarWorld::scene());
    // The pool was emptied before scene() ran, so a size of 0 means the failed attempt left no
    // object behind in it.
    EXPECT_EQ(0u, engine::AutoreleasePool::instance().size());
    // none is a local, so the fixture's links must be installed again before it goes out of scope.
    setWorldLinks(&links);
}

}  // namespace
