// The city road end to end through the program's own start-up: the root world
// installs the sample pack, whose scripts walk the login road against the
// gateway simulator (run in this thread, playing the login-road and city-road
// scenarios). A UI trigger reached from entering the game opens the city
// before the production lines answer; the city then places, saves and updates
// its buildings, and a loading screen rebuilds the root world's scene without
// launching again. It runs in a child process: the wiring is process-wide.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "framework/log/Log.h"
#include "framework/net/NetMessage.h"
#include "framework/service/Settings.h"
#include "framework/time/Clock.h"
#include "host/javaside/DesktopJavaSide.h"
#include "jni/bridge/JavaCalls.h"
#include "jni/bridge/JavaSide.h"
#include "jni/desktop/HostJavaSide.h"
#include "jni/entry/BridgeLaunchHost.h"
#include "modules/login/Login_Set.h"
#include "modules/city/City_Set.h"
#include "modules/produce/Produce_Set.h"
#include "script/controller/CLuaController.h"
#include "script/space/QuiraSpace.h"
#include "script/task/DelayTaskGroupManage.h"
#include "shell/app/ProcessEntry.h"
#include "shell/world/LoskarWorld.h"
#include "shell/world/ShellWorldLinks.h"
#include "support/ChildRun.h"
#include "support/DesktopGateway.h"
#include "tools/gateway-sim/GatewaySim.h"

namespace {

using jnitest::readFile;

// Controller ids of the sample pack's login space and city screen.
constexpr int kLoginSpace = 0;
constexpr int kCityUISpace = 12;
constexpr uint16_t kSavedCells = 457;

int g_failures = 0;
// Prints where the road stood, when it stops early.
std::function<void()> g_describe;

#define ROAD_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "city road: failed %s (line %d)\n", #cond, __LINE__);     \
            ++g_failures;                                                                  \
        }                                                                                  \
    } while (0)
#define ROAD_REQUIRE(cond)                                                                 \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "city road: stopped at %s (line %d)\n", #cond, __LINE__); \
            if (g_describe) g_describe();                                                  \
            std::_Exit(100 + g_failures);                                                  \
        }                                                                                  \
    } while (0)

std::string scenario(const char* name) { return readFile(std::string(KELM_SOURCE_DIR "/tools/gateway-sim/scenarios/") + name); }

// Runs a chunk in a script space; answers "" or the error text.
std::string run(QuiraSpace* space, const std::string& code)
{
    lua_State* L = space->getLuaState();
    if (luaL_loadbuffer(L, code.data(), code.size(), "=cityroad") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return e;
    }
    return std::string();
}

std::string global(int spaceId, const char* name)
{
    QuiraSpace* space = CLuaController::GetQuiraSpace_ByQST(spaceId);
    if (!space) return "<no space>";
    lua_State* L = space->getLuaState();
    lua_getglobal(L, name);
    std::string out = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                           : (lua_tostring(L, -1) ? lua_tostring(L, -1) : "nil");
    lua_pop(L, 1);
    return out;
}

// A saved-cells element as the city writes it: craft id and the cell as floats.
struct SavedCell {
    int32_t craft;
    float i, j;
};

// The cells of a 457 payload (one, player id, type 1, the blob); empty when it does not parse.
std::vector<SavedCell> savedCells(const std::vector<uint8_t>& p)
{
    std::vector<SavedCell> out;
    if (p.size() < 9 || p[5] != 1) return out;
    const size_t blobSize = size_t(p[6] | (p[7] << 8));
    if (p.size() != 8 + blobSize || blobSize < 1) return out;
    size_t at = 9;
    for (int n = p[8]; n > 0; --n) {
        if (at + 14 > p.size() || (p[at] | (p[at + 1] << 8)) != 12) return {};
        SavedCell c;
        std::memcpy(&c.craft, &p[at + 2], 4);
        std::memcpy(&c.i, &p[at + 6], 4);
        std::memcpy(&c.j, &p[at + 10], 4);
        out.push_back(c);
        at += 14;
    }
    return at == p.size() ? out : std::vector<SavedCell>{};
}

// The program as the host runs it, with the gateway simulator and the clock in
// this thread: the clock moves one frame per frame, and the world's pause after
// connecting moves it rather than blocking.
class Road {
public:
    explicit Road(const std::string& folder) : m_folder(folder) { m_keys.write(folder + "gateway.keys"); }

    void start()
    {
        const std::string storage = m_folder + "storage/";
        ::mkdir(storage.c_str(), 0755);
        Tarvik::Settings& settings = Tarvik::Settings::instance();
        settings.set("gatewayKeyFile", m_folder + "gateway.keys");
        settings.set("writableRoot", storage);
        m_java.set("getAppPackageName", "org.kelm.cityroad");
        m_java.set("getAppExternalRootPath", storage);
        engine::FileUtils::getInstance()->setPackagePath(KELM_BINARY_DIR "/resources/app.zip");
        engine::FileUtils::getInstance()->setWritablePath(storage);
        Tarvik::Clock::setTimeSource([this] { return m_nowMs.load(); });
        Tarvik::Clock::instance().setTime();

        setJavaSide(&m_bridge);
        kelmjni::startLibrary();
        Tarvik::Log::instance().setEcho(false);
        Tarvik::Log::instance().setFileAbsolutePath(m_folder);
        if (auto* links = dynamic_cast<ShellWorldLinks*>(&worldLinks()))
            links->setSleeper([this](int64_t micros) { advance(micros / 1000); });

        std::string error;
        m_sim = jnitest::startGateway(m_keys, scenario("login-road.txt") + scenario("city-road.txt"), error);
        ROAD_REQUIRE(m_sim);
        m_java.set("serverList", jnitest::loopbackServerList(m_sim->getListenPort()));
        ROAD_REQUIRE(ProcessEntry::nativeInit(1280, 720));
    }

    void frame()
    {
        std::vector<pollfd> fds = jnitest::gatewaySockets(m_sim.get());
        ::poll(fds.data(), nfds_t(fds.size()), 2);
        advance(33);
        engine::Director::getInstance()->step(1.0f / 30);
        m_java.pump();
        m_sim->run();
        ++m_frame;
        if (m_watch) m_watch();
    }
    bool until(const std::function<bool()>& done, int frames)
    {
        for (int i = 0; i < frames && !done(); ++i) frame();
        return done();
    }

    // Runs after every frame.
    void watch(std::function<void()> w) { m_watch = std::move(w); }
    int frameCount() const { return m_frame; }
    std::string receivedIds() const
    {
        std::string out;
        for (const gatewaysim::Received& r : m_sim->received()) out += std::to_string(r.id) + " ";
        return out;
    }
    const gatewaysim::Received* received(uint16_t id) const
    {
        for (const gatewaysim::Received& r : m_sim->received())
            if (r.id == id) return &r;
        return nullptr;
    }

private:
    void advance(int64_t ms)
    {
        m_nowMs += ms;
        Tarvik::Clock::instance().setTime();
    }

    std::string m_folder;
    jnitest::GatewayKeys m_keys{28};
    DesktopJavaSide m_java;
    HostJavaSide m_bridge{*m_java.surface()};
    std::unique_ptr<gatewaysim::GatewaySim> m_sim;
    std::atomic<int64_t> m_nowMs{1700000000000LL};  // read by the installer's worker too
    int m_frame = 0;
    std::function<void()> m_watch;
};

// What the per-frame watch saw of the city.
struct CitySeen {
    int openedAt = -1;
    bool linesBeforeOpen = false;
    int placedAt = -1;
    bool dueBarSeen = false;
    int savedAt = -1;
};

[[noreturn]] void walkTheCityRoad(const std::string& folder)
{
    Road road(folder);
    road.start();
    City_Set* city = City_Set::getInstance();
    CitySeen seen;
    road.watch([&] {
        uint32_t left = 0, total = 0;
        if (seen.openedAt < 0 && city->isActive()) {
            seen.openedAt = road.frameCount();
            seen.linesBeforeOpen = Produce_Set::getInstance()->Produce_Set_getCraftIsLvUping(29, left, total);
        }
        if (seen.placedAt < 0 && city->building(2) && city->building(29)) seen.placedAt = road.frameCount();
        if (const BuildingInfo* b = city->building(29)) seen.dueBarSeen |= b->hasBar;
        if (seen.savedAt < 0 && road.received(kSavedCells)) seen.savedAt = road.frameCount();
    });

    g_describe = [&] {
        std::fprintf(stderr, "city road: frame %d, gateway received %s\n", road.frameCount(), road.receivedIds().c_str());
        std::fprintf(stderr, "city road: city %s%s, opened at %d, placed at %d, saved at %d\n",
                     city->isActive() ? "active" : "inactive", city->originNode() ? "" : " without its origin",
                     seen.openedAt, seen.placedAt, seen.savedAt);
        for (const auto& kv : city->buildings())
            std::fprintf(stderr, "city road: craft %d at (%d, %d) level %d%s\n", kv.first, kv.second.i, kv.second.j,
                         kv.second.level, kv.second.hasBar ? " with a bar" : "");
    };

    // The launch installs the pack, loads its tables and scripts and builds the
    // root layers; then a UI trigger is reached from entering the game (1039).
    ROAD_REQUIRE(road.until([] {
        LoskarWorld* world = LoskarWorld::getBase();
        return world && !world->isLaunchPending() && CLuaController::isInitialed() &&
               CLuaController::GetQuiraSpace_ByQST(kLoginSpace);
    }, 3000));
    ROAD_REQUIRE(run(CLuaController::GetQuiraSpace_ByQST(kLoginSpace),
                     "function cityRoad_Conditions() return true end\n"
                     "function cityRoad_Actions() SendMessageToUI(500, {}) end\n"
                     "TriggerRegisterEvSucceedEnterGameEvent('cityRoad', 'ev_cityRoad')\n") == "");
    ::doLogin();

    // Both buildings stand; the due line of craft 29 is completed (176) and
    // removed (408); its bar goes, the building stays; the cells are saved.
    ROAD_REQUIRE(road.until([&] {
        const BuildingInfo* due = city->building(29);
        return seen.savedAt >= 0 && road.received(176) && due && !due->hasBar && due->level == 4;
    }, 1500));
    ROAD_CHECK(seen.openedAt >= 0 && !seen.linesBeforeOpen);
    const BuildingInfo* saved = city->building(29);
    const BuildingInfo* fresh = city->building(2);
    ROAD_REQUIRE(saved && fresh);
    ROAD_CHECK(saved->i == 12 && saved->j == 15);
    ROAD_CHECK(fresh->i == 19 && fresh->j == 19);
    ROAD_CHECK(seen.dueBarSeen);
    ROAD_CHECK(fresh->hasBar);
    // Two seconds after the first change: both crafts, in craft id order.
    ROAD_CHECK(seen.savedAt - seen.placedAt >= 59 && seen.savedAt - seen.placedAt <= 62);
    const std::vector<SavedCell> cells = savedCells(road.received(kSavedCells)->payload);
    ROAD_CHECK(cells.size() == 2);
    if (cells.size() == 2) {
        ROAD_CHECK(cells[0].craft == 2 && cells[0].i == 19 && cells[0].j == 19);
        ROAD_CHECK(cells[1].craft == 29 && cells[1].i == 12 && cells[1].j == 15);
    }

    // A loading screen from the city's UI space: the root world's scene is
    // rebuilt, the scripts and the session stay, begin and end reach the UI.
    engine::Scene* before = engine::Director::getInstance()->getRunningScene();
    LoskarWorld* worldBefore = LoskarWorld::getBase();
    DelayTaskGroupManage::getInstance()->createNewDelayTaskGroup("cityRoad", 0);
    ROAD_REQUIRE(run(CLuaController::GetQuiraSpace_ByQST(kCityUISpace), "EnterLoading(0, 1)") == "");
    DelayTaskGroupManage::getInstance()->endDelayTaskGroup();
    ROAD_REQUIRE(road.until([] { return global(kCityUISpace, "loading_ended") == "1"; }, 300));
    ROAD_CHECK(global(kCityUISpace, "loading_begun") == "1");
    ROAD_CHECK(engine::Director::getInstance()->getRunningScene() != before);
    LoskarWorld* world = LoskarWorld::getBase();
    ROAD_REQUIRE(world != nullptr);
    ROAD_CHECK(world != worldBefore);
    ROAD_CHECK(!world->isLaunchPending() && !world->isExitOverlayShown());
    ROAD_CHECK(global(kCityUISpace, "city_opened") == "true");
    ROAD_CHECK(Login_Set::getInstance()->isConnected());
    ROAD_CHECK(!city->isActive());
    std::fprintf(stderr, "city road: %d failure(s)\n", g_failures);
    std::_Exit(g_failures == 0 ? 0 : 1);
}

TEST(CityRoad, TheSampleCityIsOpenedPlacedSavedAndUpdated)
{
    jnitest::expectChildPasses("cityroad", walkTheCityRoad, "city road: 0 failure");
}

}  // namespace
