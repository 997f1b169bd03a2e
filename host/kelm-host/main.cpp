// kelm-host: runs the library headless on the desktop the way the Java side
// would: it plays the Java side (DesktopJavaSide), calls the entry points,
// then steps frames and reports each step of the road to the game.
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <set>
#include <thread>

#include <lua.hpp>

#include "HostRoad.h"
#include "config/login.h"
#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "framework/log/Log.h"
#include "framework/net/NetMessage.h"
#include "framework/net/Selector.h"
#include "framework/service/ModuleCatalogue.h"
#include "framework/service/Service.h"
#include "framework/time/Clock.h"
#include "framework/time/Signal.h"
#include "script/service/QuiraService.h"
#include "framework/service/Settings.h"
#include "host/javaside/DesktopJavaSide.h"
#include "jni/bridge/JavaCalls.h"
#include "jni/bridge/JavaNative.h"
#include "jni/bridge/JavaSide.h"
#include "modules/battle/Competition_Set.h"
#include "modules/frame/GameEvents.h"
#include "modules/login/Login_Set.h"
#include "modules/city/City_Set.h"
#include "modules/property/Property_Set.h"
#include "jni/entry/BridgeLaunchHost.h"
#include "script/controller/CLuaController.h"
#include "script/space/QuiraSpace.h"
#include "shell/app/ModuleWorldLinks.h"
#include "shell/app/ProcessEntry.h"
#include "shell/app/StartupWiring.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/world/LoskarWorld.h"
#include "shell/world/WorldLinks.h"
#include "ui/UIManager.h"

namespace {

struct Options {
    std::string package;      // the app package zip
    std::string storage;      // the writable root
    std::string settings;     // key=value file
    std::string serverList;   // the Java side's server list text
    std::string logDir;
    std::string packageName = "org.kelm.demo";
    long frames = 0;          // 0: until the road ends or the time-out
    double fps = 0;           // 0: as fast as possible
    double timeout = 60;      // seconds of wall time
    bool modules = false;     // print the module order and stop
};

void usage()
{
    std::printf(
        "usage: kelm-host --package APP.zip --storage DIR [options]\n"
        "  --package ZIP       the application package (resources under assets/Resources/)\n"
        "  --storage DIR       the writable root (install, patches, user defaults)\n"
        "  --settings FILE     deployment settings, key=value lines\n"
        "  --server-list TEXT  the server list the Java side hands over after login\n"
        "  --package-name NAME the application's package name (default org.kelm.demo)\n"
        "  --log DIR           the log folder (default DIR/log under the storage)\n"
        "  --frames N          stop after N frames (default: when the road ends)\n"
        "  --fps F             pace frames in real time (default: as fast as possible)\n"
        "  --timeout S         give up after S seconds of wall time (default 60)\n"
        "  --modules           start the modules, print their per-frame order, and stop\n"
        "  --help              this text\n");
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else if (a == "--modules") {
            o.modules = true;
        } else if (a == "--package") {
            if (!value(o.package)) return false;
        } else if (a == "--storage") {
            if (!value(o.storage)) return false;
        } else if (a == "--settings") {
            if (!value(o.settings)) return false;
        } else if (a == "--server-list") {
            if (!value(o.serverList)) return false;
        } else if (a == "--package-name") {
            if (!value(o.packageName)) return false;
        } else if (a == "--log") {
            if (!value(o.logDir)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            o.frames = std::atol(v.c_str());
        } else if (a == "--fps") {
            if (!value(v)) return false;
            o.fps = std::atof(v.c_str());
        } else if (a == "--timeout") {
            if (!value(v)) return false;
            o.timeout = std::atof(v.c_str());
        } else {
            std::fprintf(stderr, "kelm-host: unknown argument %s\n", a.c_str());
            return false;
        }
    }
    return o.modules || (!o.package.empty() && !o.storage.empty());
}

std::string withSlash(std::string s)
{
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// The login and game modules' links, watched by the host to report the road.
class HostLinks : public ModuleWorldLinks {
public:
    void loginReturnLogin() override
    {
        m_returnedToLogin = true;
        ModuleWorldLinks::loginReturnLogin();
    }
    void loginServiceOffline(int code) override
    {
        m_offline = code;
        ModuleWorldLinks::loginServiceOffline(code);
    }
    void netConnectStarted() { m_connectStarted = true; }
    bool returnedToLogin() const { return m_returnedToLogin; }
    int offline() const { return m_offline; }

private:
    bool m_returnedToLogin = false;
    int m_offline = 0;
    bool m_connectStarted = false;
};

// Watches the events the modules raise into the script spaces, then passes them on.
class EventWatch : public GameEvents::Sink {
public:
    explicit EventWatch(GameEvents::Sink* next) : m_next(next) {}
    void raise(int space, uint16_t type, GameEvents::Payload payload, int32_t value) override
    {
        note(type);
        if (m_next) m_next->raise(space, type, payload, value);
    }
    void raiseInts(int space, uint16_t type, int32_t a, int32_t b, int32_t c) override
    {
        note(type);
        if (m_next) m_next->raiseInts(space, type, a, b, c);
    }
    void raiseCustom(int space, uint16_t type, int32_t number, const GameEvents::ParamMap& params) override
    {
        note(type);
        if (m_next) m_next->raiseCustom(space, type, number, params);
    }
    // Passed on whole: the next sink opens the battle-effect task group around the deliveries.
    void raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number,
                            const GameEvents::ParamMap& params, const char* groupName) override
    {
        note(type);
        if (m_next) m_next->raiseCustomInGroup(spaces, type, number, params, groupName);
    }
    bool seen(uint16_t type) const { return m_seen.count(type) != 0; }

private:
    void note(uint16_t type) { m_seen.insert(type); }
    GameEvents::Sink* m_next;
    std::set<uint16_t> m_seen;
};

// A global of a script space as text ("" when the space or the value is missing).
std::string scriptGlobal(int space, const char* name)
{
    QuiraSpace* s = CLuaController::GetQuiraSpace_ByQST(space);
    if (!s) return std::string();
    lua_State* L = s->getLuaState();
    lua_getglobal(L, name);
    size_t n = 0;
    const char* text = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER ? lua_tolstring(L, -1, &n) : nullptr;
    std::string out = text ? std::string(text, n) : std::string();
    if (lua_type(L, -1) == LUA_TBOOLEAN) out = lua_toboolean(L, -1) ? "true" : "false";
    lua_pop(L, 1);
    return out;
}

// The Java side's part of the road (the channel login), and the login
// scripts' part where the scripts do not play it: when a step the scripts
// should take has not happened within a grace time, the host takes it and
// says so.
class RoadDriver {
public:
    typedef std::chrono::steady_clock Clock;
    static constexpr double kGraceSeconds = 2.0;

    void frame(HostRoad& road, uint32_t frame, const EventWatch& events)
    {
        Login_Set& login = *Login_Set::getInstance();
        if (!road.reached("login screen")) return;
        if (!m_askedLogin) {
            m_askedLogin = true;
            ::doLogin();  // the channel login button
            return;
        }
        if (!login.getServers().empty()) {
            road.reach("account login", frame, "the Java side answered");
            if (!road.reached("server list")) {
                road.reach("server list", frame, std::to_string(login.getServers().size()) + " server(s)");
                m_since = Clock::now();
            }
            if (!m_selected) {
                if (login.getConnectRequested() || login.getCurrentServerId() != 0) {
                    m_selected = true;
                    m_selectedBy = "the login scripts";
                } else if (late()) {
                    m_selected = true;
                    m_selectedBy = "the host (no script picked one)";
                    login.Login_Set_selectServer(login.getServers().front().id);
                }
            }
        }
        if (login.isConnected() || events.seen(Ev::ServerConnect)) {
            if (!road.reached("connect")) {
                road.reach("connect", frame, "server " + std::to_string(login.getCurrentServerId()) + " picked by " +
                                                 m_selectedBy);
                m_since = Clock::now();
            }
            if (!m_loggedIn && login.getRoleList().empty() && late()) {
                m_loggedIn = true;
                std::printf("kelm-host: the host sends the account login (no script did)\n");
                login.Login_Set_accountLogin();
            }
        }
        if (!login.getRoleList().empty() && login.Login_Set_getPlayerID() != 0)
            road.reach("role select", frame, "role " + std::to_string(login.Login_Set_getPlayerID()));
        if (events.seen(Ev::SucceedEnterGame)) road.reach("enter game", frame);
        if (events.seen(Ev::SucceedLoadData)) {
            road.reach("data loaded", frame);
            // What the Java side reads of the role once its state has arrived.
            road.reach("role state", frame,
                       "level " + std::to_string(JavaNative::getRoleLevel()) + ", VIP " +
                           std::to_string(JavaNative::getRoleVip()));
        }
        if (events.seen(Ev::ProduceLineCompleted)) road.reach("line completed", frame);
        watchWalk(road, frame, events);
    }

private:
    // The walk after the data is loaded: the sample scripts take every step;
    // the host reads what they and the modules hold once the answer is in.
    void watchWalk(HostRoad& road, uint32_t frame, const EventWatch& events)
    {
        if (!road.reached("data loaded")) return;
        City_Set* city = City_Set::getInstance();
        const BuildingInfo* building = city->building(kSampleCraft);
        if (city->isActive() && building)
            road.reach("city entered", frame,
                       "craft " + std::to_string(kSampleCraft) + " drawn at level " + std::to_string(building->level) +
                           " in cell (" + std::to_string(building->i) + ", " + std::to_string(building->j) + ")");
        if (road.reached("city entered") && building && !building->hasBar && building->level == kUpgradedLevel &&
            Property_Set::getInstance()->Property_Set_getCraftLv(kSampleCraft) == kUpgradedLevel)
            road.reach("building upgraded", frame,
                       "craft " + std::to_string(kSampleCraft) + " stands at level " + std::to_string(building->level));
        if (events.seen(Ev::CompetitionOver)) {
            const std::string read = scriptGlobal(Space::BATTLE, "battle_won");
            const bool won = Competition_Set::getInstance()->Competition_Set_getSelfIsWin();
            if (!read.empty())
                road.reach("battle replayed", frame,
                           std::string(won && read == "true" ? "won" : "lost") + " (the battle script read " + read +
                               "), " + scriptGlobal(Space::CARD, "enemy_units") + " enemy unit(s) placed, " +
                               std::to_string(battleUnitsDrawn()) + " unit armature(s) drawn");
        }
        if (events.seen(Ev::ReceiveChatMessage)) {
            const std::string sent = scriptGlobal(Space::CHAT, "chat_sent");
            const std::string back = scriptGlobal(Space::CHAT, "chat_read_back");
            if (!sent.empty() && !back.empty())
                road.reach("chat message", frame, "sent \"" + sent + "\", read back \"" + back + "\"");
        }
        if (events.seen(Ev::QueryRankListDailyResult)) {
            const std::string first = scriptGlobal(Space::RANKING, "rank_first");
            if (!first.empty()) road.reach("ranking listed", frame, "first entry " + first);
        }
    }
    // The sample craft, its level after the walk's level-up, and the effect script's unit nodes.
    static constexpr int kSampleCraft = 29;
    static constexpr int kUpgradedLevel = 5;
    static int battleUnitsDrawn()
    {
        int drawn = 0;
        for (const char* name : {"battle_unit_1", "battle_unit_2"})
            drawn += UIManager::getInstance()->armatureOf(name) != nullptr ? 1 : 0;
        return drawn;
    }
    bool late() const { return std::chrono::duration<double>(Clock::now() - m_since).count() > kGraceSeconds; }
    bool m_askedLogin = false, m_selected = false, m_loggedIn = false;
    std::string m_selectedBy = "the login scripts";
    Clock::time_point m_since = Clock::now();
};

// The run hooks of the known per-frame modules, in the order the runner calls them.
int printModuleOrder()
{
    const std::pair<const Tarvik::__ModuleContext*, const char*> known[] = {
        {NetMessage::m_instance, "NetMessage"},
        {Tarvik::Clock::m_instance, "Clock"},
        {QuiraService::m_instance, "QuiraService"},
        {Tarvik::Signal::m_instance, "Signal"},
        {Tarvik::Selector::m_instance, "Selector"},
    };
    std::string order, first;
    for (const Tarvik::ModuleRun& run : Tarvik::Singleton<Tarvik::Service>::getInstance()->getRunList()) {
        for (const auto& k : known) {
            if (k.first != nullptr && k.first == run.context) {
                if (!order.empty()) order += ", ";
                order += k.second;
            }
        }
        if (first.empty()) {
            first = "other";
            for (const auto& k : known)
                if (k.first != nullptr && k.first == run.context) first = k.second;
        }
    }
    std::printf("kelm-host: creation order:");
    for (const std::string& name : Tarvik::ModuleCatalogue::instance().order()) std::printf(" %s", name.c_str());
    std::printf("\nkelm-host: run hooks: %s (first: %s)\n", order.c_str(), first.c_str());
    std::fflush(stdout);
    return 0;
}

// Every message box the run shows goes to the road, which prints it.
void watchMessageBoxes(HostRoad& road)
{
    engine::MessageBox::setListener(
        [&road](const engine::MessageBoxRecord& box) { road.boxShown(box.text, box.title); });
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    if (!o.modules) {
        o.storage = withSlash(o.storage);
        mkdir(o.storage.c_str(), 0755);
        if (o.logDir.empty()) o.logDir = o.storage + "log";
        mkdir(o.logDir.c_str(), 0755);
    }

    Tarvik::Settings& settings = Tarvik::Settings::instance();
    if (!o.settings.empty() && !settings.loadFile(o.settings)) {
        std::fprintf(stderr, "kelm-host: cannot read settings %s\n", o.settings.c_str());
        return 2;
    }
    const std::string prefix = DesktopJavaSide::kSettingPrefix;
    settings.set(prefix + "getAppPackageName", o.packageName);
    settings.set(prefix + "getAppExternalRootPath", o.storage);
    if (!o.serverList.empty()) settings.set(prefix + "serverList", o.serverList);
    if (!settings.has("writableRoot")) settings.set("writableRoot", o.storage);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setPackagePath(o.package);
    files->setWritablePath(o.storage);


    // Made before the library starts so that the boxes of the first table
    // loads are printed and counted too.
    static HostRoad road(true);
    watchMessageBoxes(road);
    static DesktopJavaSide javaSide;
    setJavaSide(&javaSide);
    kelmjni::startLibrary();
    if (o.modules) {
        std::fflush(stdout);
        std::_Exit(printModuleOrder());
    }
    // The log is a module too: it is set up only once the catalogue has made the modules in order.
    Tarvik::Log::instance().setFileAbsolutePath(withSlash(o.logDir));
    Tarvik::Log::instance().setEcho(true);
    static HostLinks upper;
    StartupWiring::wireShell(&upper);

    static EventWatch events(GameEvents::getSink());
    GameEvents::setSink(&events);
    RoadDriver scripts;
    uint32_t frame = 0;
    if (!ProcessEntry::nativeInit(1280, 720)) {
        std::printf("kelm-host: the root world did not start (no login configuration row?)\n");
        road.printSummary();
        return 1;
    }
    road.reach("launch", frame, "scene runs");

    engine::Director* director = engine::Director::getInstance();
    const float dt = 1.0f / 30;
    const auto start = std::chrono::steady_clock::now();
    const auto framePause = o.fps > 0 ? std::chrono::duration<double>(1.0 / o.fps) : std::chrono::duration<double>(0);
    LaunchInitialManager& installer = LaunchInitialManager::getGlobalManager();
    PatchAsynManager& patcher = PatchAsynManager::getGlobalManager();
    bool endedByGame = false;
    while (true) {
        director->step(dt);
        javaSide.pump();
        ++frame;
        if (installer.isInitialed())
            road.reach("install", frame, "release " + installer.getBinaryReleaseVersion());
        LoskarWorld* world = LoskarWorld::getBase();
        if (world && world->isExitOverlayShown()) {
            std::printf("kelm-host: the launch failed; the touch-to-exit overlay is up\n");
            break;
        }
        if (world && !world->isLaunchPending() && road.reached("install")) {
            std::string note = patcher.getLastPatchSerial() == 0 ? "no patch run" : "patch run ended";
            if (patcher.getLastError() != 0) note += ", error " + std::to_string(patcher.getLastError());
            const std::string applied = engine::UserDefault::getInstance()->getStringForKey("patch-current-version", "");
            const std::vector<std::string> paths = files->getSearchPaths();
            if (!applied.empty() && !paths.empty() && paths.front().find("/patch/_") != std::string::npos)
                note += ", version " + applied + " applied (first search path " + paths.front() + ")";
            else
                note += ", nothing to apply";
            note += "; launch text: \"" + worldLinks().clientShowStr("install_prompt", {}) + "\"";
            road.reach("patch check", frame, note);
        }
        if (upper.returnedToLogin() && CLuaController::isInitialed())
            road.reach("login screen", frame, "scripts loaded, root layers built");
        scripts.frame(road, frame, events);
        if (upper.offline() != 0) {
            std::printf("kelm-host: the login module reported offline code %d\n", upper.offline());
            break;
        }
        if (director->isEnded() || javaSide.exitRequested()) {
            endedByGame = true;
            break;
        }
        if (road.allReachableDone()) break;
        if (o.frames > 0 && frame >= static_cast<uint32_t>(o.frames)) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(o.timeout)) {
            std::printf("kelm-host: time-out after %.0f s\n", o.timeout);
            break;
        }
        if (o.fps > 0) std::this_thread::sleep_for(framePause);
    }
    if (endedByGame) std::printf("kelm-host: the game ended the run\n");
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        std::printf("kelm-host: peak memory %ld KiB after %u frames\n", usage.ru_maxrss, frame);
    const bool ok = road.printSummary();
    std::fflush(stdout);
    // The engine and the modules live until the process ends, as on a device.
    std::_Exit(ok ? 0 : 1);
}
