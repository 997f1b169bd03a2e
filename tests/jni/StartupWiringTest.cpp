// The program's own start-up wiring (no hand-installed fakes): each seam the
// login road relies on is installed by startLibrary and shows its effect. Each
// run is a child process, since the wiring is process-wide, and a second child
// on the same folder plays a restart of the host.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <lua.hpp>

#include "config/login.h"
#include "engine/EngineLog.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "framework/log/Log.h"
#include "framework/net/NetMessage.h"
#include "framework/net/Selector.h"
#include "framework/service/Service.h"
#include "framework/time/Clock.h"
#include "framework/time/Signal.h"
#include "jni/entry/BridgeLaunchHost.h"
#include "modules/login/Login_Set.h"
#include "script/controller/CLuaController.h"
#include "script/service/QuiraService.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/task/DelayTaskGroupManage.h"
#include "script/task/FDelayTask.h"
#include "shell/LoginConfigSource.h"
#include "support/ChildRun.h"

namespace {

const char* const kScript = R"(
exits = 0
function main()
  onExit_Conditions = function() return true end
  onExit_Actions = function() exits = exits + 1 end
  TriggerRegisterEvExternSignalEvent("onExit", "onExit_e", 1)
end
)";


// Starts the library the way the process entry does, over a writable folder.
void startOver(const std::string& folder)
{
    engine::FileUtils::getInstance()->setWritablePath(folder);
    engine::UserDefault::purgeSharedUserDefault();
    kelmjni::startLibrary();
}

// One login-type space, registered where UI messages go (controller id 1).
QuiraSpace* loginSpace(const std::string& folder)
{
    const std::string path = folder + "wiring.lua";
    std::ofstream(path) << kScript;
    QuiraSpaceBank* bank = QuiraSpaceBank::getInstance();
    bank->initMaxSpaces(24);
    QuiraSpace* space = bank->createSpace("wiring", path.c_str(), 0, nullptr, false);
    if (space) CLuaController::Register(space, 1, "wiring", "");
    return space;
}

// Runs an expression in the space; its string form, or "error: ...".
std::string eval(QuiraSpace* space, const std::string& expr)
{
    lua_State* L = space->getLuaState();
    const std::string code = "return tostring(" + expr + ")";
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::string e = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        lua_pop(L, 1);
        return e;
    }
    std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return out;
}

#define CHECK_OR_EXIT(cond, code)                                         \
    do {                                                                  \
        if (!(cond)) {                                                    \
            std::fprintf(stderr, "failed: %s (line %d)\n", #cond, __LINE__); \
            std::_Exit(code);                                             \
        }                                                                 \
    } while (0)

[[noreturn]] void exitDialogAndHomePage(const std::string& folder)
{
    startOver(folder);
    QuiraSpace* space = loginSpace(folder);
    CHECK_OR_EXIT(space != nullptr, 2);
    Login_Set* login = Login_Set::getInstance();

    // The Java side's exit dialog opens the system exit event on the fourth update.
    login->Login_Set_OpenGameExitUI();
    for (int i = 0; i < 3; ++i) login->update(0.03f);
    CHECK_OR_EXIT(eval(space, "exits") == "0", 3);
    login->update(0.03f);
    CHECK_OR_EXIT(eval(space, "exits") == "1", 4);

    // The installer and patcher read the login module's first entry, and the
    // version file's download page, written on a worker, is what the scripts read.
    Config::ConfigInfo row;
    row.id = 1;
    row.release.setString("R7");
    row.versionUrl.setString("https://patch.example/version");
    row.homePageUrl.setString("https://home.example/");
    login->Login_Set_addConfig(row);
    CHECK_OR_EXIT(loginConfigSource().getConfigVersion() == "R7", 5);
    CHECK_OR_EXIT(loginConfigSource().getVersionUrl() == "https://patch.example/version", 6);
    CHECK_OR_EXIT(eval(space, "GetHomePageUrl()") == "https://home.example/", 7);
    std::thread worker([] { loginConfigSource().setHomePageUrl("https://download.example/new"); });
    worker.join();
    CHECK_OR_EXIT(eval(space, "GetHomePageUrl()") == "https://download.example/new", 8);
    std::_Exit(0);
}

struct NoopTask : FDelayTask {
    NoopTask() : FDelayTask(0, nullptr) {}
    void InitDelayTask(float) override {}
};

[[noreturn]] void taskGroupMessages(const std::string& folder)
{
    startOver(folder);
    engine::MessageBox::clear();
    DelayTaskGroupManage* groups = DelayTaskGroupManage::getInstance();
    groups->createNewDelayTaskGroup("first", 0);
    groups->createNewDelayTaskGroup("second", 0);
    groups->endDelayTaskGroup();
    groups->queueTask(new NoopTask());
    const auto& shown = engine::MessageBox::shown();
    CHECK_OR_EXIT(shown.size() == 2, 2);
    CHECK_OR_EXIT(shown[0].text == "not create task group = second" && shown[0].title == "ERROR", 3);
    CHECK_OR_EXIT(shown[1].text == "add Task error = not task group" && shown[1].title == "ERROR", 4);
    std::_Exit(0);
}

[[noreturn]] void createAccount(const std::string& folder)
{
    startOver(folder);
    QuiraSpace* space = loginSpace(folder);
    CHECK_OR_EXIT(space != nullptr, 2);
    CHECK_OR_EXIT(eval(space, "(CreateAccount('player one', 'S3cret-pw'))") == "nil", 3);
    std::_Exit(0);
}

[[noreturn]] void readAccountBack(const std::string& folder)
{
    startOver(folder);
    QuiraSpace* space = loginSpace(folder);
    CHECK_OR_EXIT(space != nullptr, 2);
    CHECK_OR_EXIT(eval(space, "GetAccount()") == "player one", 3);
    CHECK_OR_EXIT(eval(space, "GetPassword()") == "S3cret-pw", 4);
    std::_Exit(0);
}

[[noreturn]] void engineLineInTheGameLog(const std::string& folder)
{
    startOver(folder);
    Tarvik::Log::instance().setEcho(false);
    Tarvik::Log::instance().setFileAbsolutePath(folder);
    engine::engineLog("engine line %d", 7);
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) all += jnitest::readFile(entry.path().string());
    CHECK_OR_EXIT(all.find("[INFO] engine line 7") != std::string::npos, 2);
    std::_Exit(0);
}

// The per-frame modules' run hooks, in the order the runner calls them; the net
// messages come first so that each frame's scripts see the answers read in it.
[[noreturn]] void runHookOrder(const std::string& folder)
{
    startOver(folder);
    const std::pair<const Tarvik::__ModuleContext*, const char*> known[] = {
        {NetMessage::m_instance, "NetMessage"},     {Tarvik::Clock::m_instance, "Clock"},
        {QuiraService::m_instance, "QuiraService"}, {Tarvik::Signal::m_instance, "Signal"},
        {Tarvik::Selector::m_instance, "Selector"},
    };
    std::string order;
    const auto& runs = Tarvik::Singleton<Tarvik::Service>::getInstance()->getRunList();
    for (const Tarvik::ModuleRun& run : runs)
        for (const auto& k : known)
            if (k.first != nullptr && k.first == run.context) order += std::string(order.empty() ? "" : ", ") + k.second;
    CHECK_OR_EXIT(order == "NetMessage, Clock, QuiraService, Signal, Selector", 2);
    CHECK_OR_EXIT(!runs.empty() && runs.front().context == NetMessage::m_instance, 3);
    std::_Exit(0);
}

TEST(StartupWiring, RunHooksComeInTheCatalogueOrderNetMessagesFirst)
{
    jnitest::expectChildPasses("wiring", runHookOrder, "");
}

TEST(StartupWiring, EngineLinesGoToTheGameLog)
{
    jnitest::expectChildPasses("wiring", engineLineInTheGameLog, "");
}

TEST(StartupWiring, TheExitDialogAndTheDownloadPageReachTheScripts)
{
    jnitest::expectChildPasses("wiring", exitDialogAndHomePage, "");
}

TEST(StartupWiring, TaskGroupMessagesReachTheMessageBox)
{
    jnitest::expectChildPasses("wiring", taskGroupMessages, "");
}

TEST(StartupWiring, TheRememberedPasswordAndAccountSurviveARestart)
{
    const std::string folder = jnitest::makeFolder("wiring");
    ASSERT_FALSE(folder.empty());
    EXPECT_EXIT(createAccount(folder), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(readAccountBack(folder), ::testing::ExitedWithCode(0), "");

    // Kept only in protected form: a private key file, and no clear text anywhere.
    struct stat st;
    ASSERT_EQ(0, ::stat((folder + "protected/store.key").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    for (const char* file : {"UserDefault.xml", "protected/password.sec", "protected/store.key"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(std::string::npos, jnitest::readFile(folder + file).find("S3cret-pw"));
    }
    EXPECT_NE(std::string::npos, jnitest::readFile(folder + "UserDefault.xml").find("player one"));
    jnitest::removeFolder(folder);
}

}  // namespace
