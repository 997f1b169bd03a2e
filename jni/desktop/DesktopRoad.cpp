// The desktop road watcher: reads the modules, the scripts and the scene after
// each frame to tell a desktop host which step of the road the run reached.
#include "jni/desktop/DesktopRoad.h"

#include <algorithm>
#include <chrono>

#include <lua.hpp>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "jni/bridge/JavaCalls.h"
#include "jni/bridge/JavaNative.h"
#include "modules/battle/Competition_Set.h"
#include "modules/city/City_Set.h"
#include "modules/login/Login_Set.h"
#include "modules/property/Property_Set.h"
#include "script/controller/CLuaController.h"
#include "script/space/QuiraSpace.h"
#include "shell/app/StartupWiring.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/world/LoskarWorld.h"
#include "shell/world/WorldLinks.h"
#include "ui/UIManager.h"

namespace desktop {

void WatchedLinks::loginReturnLogin()
{
    m_returnedToLogin = true;
    ModuleWorldLinks::loginReturnLogin();
}

void WatchedLinks::loginServiceOffline(int code)
{
    m_offline = code;
    ModuleWorldLinks::loginServiceOffline(code);
}

void EventWatch::raise(int space, uint16_t type, GameEvents::Payload payload, int32_t value)
{
    m_seen.insert(type);
    if (m_next) m_next->raise(space, type, payload, value);
}

void EventWatch::raiseInts(int space, uint16_t type, int32_t a, int32_t b, int32_t c)
{
    m_seen.insert(type);
    if (m_next) m_next->raiseInts(space, type, a, b, c);
}

void EventWatch::raiseCustom(int space, uint16_t type, int32_t number, const GameEvents::ParamMap& params)
{
    m_seen.insert(type);
    if (m_next) m_next->raiseCustom(space, type, number, params);
}

void EventWatch::raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number,
                                    const GameEvents::ParamMap& params, const char* groupName)
{
    m_seen.insert(type);
    if (m_next) m_next->raiseCustomInGroup(spaces, type, number, params, groupName);
}

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A global of a script space as text ("" when the space or the value is missing).
std::string scriptGlobal(int space, const char* name)
{
    QuiraSpace* s = CLuaController::GetQuiraSpace_ByQST(space);
    if (!s) return std::string();
    lua_State* L = s->getLuaState();
    lua_getglobal(L, name);
    size_t n = 0;
    const int type = lua_type(L, -1);
    const char* text = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tolstring(L, -1, &n) : nullptr;
    std::string out = text ? std::string(text, n) : std::string();
    if (type == LUA_TBOOLEAN) out = lua_toboolean(L, -1) ? "true" : "false";
    lua_pop(L, 1);
    return out;
}

// The sample craft, its level after the walk's level-up, and the effect script's unit nodes.
constexpr int kSampleCraft = 29;
constexpr int kUpgradedLevel = 5;

int battleUnitsDrawn()
{
    int drawn = 0;
    for (const char* name : {"battle_unit_1", "battle_unit_2"})
        drawn += UIManager::getInstance()->armatureOf(name) != nullptr ? 1 : 0;
    return drawn;
}

}  // namespace

void DesktopRoad::wire()
{
    StartupWiring::wireShell(&m_links);
    static EventWatch events(GameEvents::getSink());
    GameEvents::setSink(&events);
    m_events = &events;
    m_since = steadySeconds();
}

void DesktopRoad::reach(const std::string& step, uint32_t frame, const std::string& note)
{
    if (!m_reached.insert(step).second) return;
    if (m_steps) m_steps(step, frame, note);
}

bool DesktopRoad::late() const { return steadySeconds() - m_since > kGraceSeconds; }

bool DesktopRoad::frame(uint32_t frame, std::string& failure)
{
    LoskarWorld* world = LoskarWorld::getBase();
    if (world && world->isExitOverlayShown()) {
        failure = "the launch failed; the touch-to-exit overlay is up";
        return false;
    }
    workerProgress();
    launchSteps(frame);
    loginSteps(frame);
    walkSteps(frame);
    if (m_links.offline() != 0) {
        failure = "the login module reported offline code " + std::to_string(m_links.offline());
        return false;
    }
    return true;
}

void DesktopRoad::workerProgress()
{
    LaunchInitialManager& installer = LaunchInitialManager::getGlobalManager();
    if (installer.isInitialing() || (installer.isInitialed() && m_installPercent >= 0 && m_installPercent < 100)) {
        LaunchInitialManager::ProgressDetail detail;
        installer.stroageCurrentProgess(detail);
        // Each phase of the install starts its ratio afresh: the shown share only grows.
        const int percent = installer.isInitialed() ? 100 : std::max(m_installPercent, int(detail.ratio * 100));
        if (percent != m_installPercent && m_progress) m_progress("install", percent, 100);
        m_installPercent = percent;
    }
    PatchAsynManager& patcher = PatchAsynManager::getGlobalManager();
    if (patcher.isPatching() || (m_patchPercent >= 0 && m_patchPercent < 100)) {
        PatchAsynManager::ProgressDetail detail;
        patcher.stroageCurrentProgess(detail);
        const int percent = patcher.isPatching() ? std::max(m_patchPercent, int(detail.ratio * 100)) : 100;
        if (percent != m_patchPercent && m_progress) m_progress("patch download", percent, 100);
        m_patchPercent = percent;
    }
}

void DesktopRoad::launchSteps(uint32_t frame)
{
    LaunchInitialManager& installer = LaunchInitialManager::getGlobalManager();
    PatchAsynManager& patcher = PatchAsynManager::getGlobalManager();
    if (installer.isInitialed()) reach("install", frame, "release " + installer.getBinaryReleaseVersion());
    LoskarWorld* world = LoskarWorld::getBase();
    if (world && !world->isLaunchPending() && reached("install") && !reached("patch check")) {
        std::string note = patcher.getLastPatchSerial() == 0 ? "no patch run" : "patch run ended";
        if (patcher.getLastError() != 0) note += ", error " + std::to_string(patcher.getLastError());
        const std::string applied = engine::UserDefault::getInstance()->getStringForKey("patch-current-version", "");
        const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
        if (!applied.empty() && !patcher.isPatchInterrupted() && !paths.empty() &&
            paths.front().find("/patch/_") != std::string::npos)
            note += ", version " + applied + " applied (first search path " + paths.front() + ")";
        else
            note += ", nothing to apply";
        note += "; launch text: \"" + worldLinks().clientShowStr("install_prompt", {}) + "\"";
        reach("patch check", frame, note);
    }
    if (m_links.returnedToLogin() && CLuaController::isInitialed())
        reach("login screen", frame, "scripts loaded, root layers built");
}

// The Java side's part (the channel login), and the login scripts' part where
// the scripts do not play it: when a step the scripts should take has not
// happened within a grace time, the road takes it and says so.
void DesktopRoad::loginSteps(uint32_t frame)
{
    Login_Set& login = *Login_Set::getInstance();
    if (!reached("login screen")) return;
    if (!m_askedLogin) {
        m_askedLogin = true;
        ::doLogin();  // the channel login button
        return;
    }
    if (!login.getServers().empty()) {
        reach("account login", frame, "the Java side answered");
        if (!reached("server list")) {
            reach("server list", frame, std::to_string(login.getServers().size()) + " server(s)");
            m_since = steadySeconds();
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
    if (login.isConnected() || m_events->seen(Ev::ServerConnect)) {
        if (!reached("connect")) {
            reach("connect", frame,
                  "server " + std::to_string(login.getCurrentServerId()) + " picked by " + m_selectedBy);
            m_since = steadySeconds();
        }
        if (!m_loggedIn && login.getRoleList().empty() && late()) {
            m_loggedIn = true;
            if (m_notes) m_notes("the host sends the account login (no script did)");
            login.Login_Set_accountLogin();
        }
    }
    if (!login.getRoleList().empty() && login.Login_Set_getPlayerID() != 0)
        reach("role select", frame, "role " + std::to_string(login.Login_Set_getPlayerID()));
    if (m_events->seen(Ev::SucceedEnterGame)) reach("enter game", frame);
    if (m_events->seen(Ev::SucceedLoadData) && !reached("data loaded")) {
        reach("data loaded", frame);
        // What the Java side reads of the role once its state has arrived.
        reach("role state", frame,
              "level " + std::to_string(JavaNative::getRoleLevel()) + ", VIP " +
                  std::to_string(JavaNative::getRoleVip()));
    }
    if (m_events->seen(Ev::ProduceLineCompleted)) reach("line completed", frame);
}

// The walk after the data is loaded: the sample scripts take every step; the
// road reads what they and the modules hold once the answer is in.
void DesktopRoad::walkSteps(uint32_t frame)
{
    if (!reached("data loaded")) return;
    City_Set* city = City_Set::getInstance();
    const BuildingInfo* building = city->building(kSampleCraft);
    if (city->isActive() && building)
        reach("city entered", frame,
              "craft " + std::to_string(kSampleCraft) + " drawn at level " + std::to_string(building->level) +
                  " in cell (" + std::to_string(building->i) + ", " + std::to_string(building->j) + ")");
    if (reached("city entered") && building && !building->hasBar && building->level == kUpgradedLevel &&
        Property_Set::getInstance()->Property_Set_getCraftLv(kSampleCraft) == kUpgradedLevel)
        reach("building upgraded", frame,
              "craft " + std::to_string(kSampleCraft) + " stands at level " + std::to_string(building->level));
    if (m_events->seen(Ev::CompetitionOver) && !reached("battle replayed")) {
        const std::string read = scriptGlobal(Space::BATTLE, "battle_won");
        const bool won = Competition_Set::getInstance()->Competition_Set_getSelfIsWin();
        if (!read.empty())
            reach("battle replayed", frame,
                  std::string(won && read == "true" ? "won" : "lost") + " (the battle script read " + read + "), " +
                      scriptGlobal(Space::CARD, "enemy_units") + " enemy unit(s) placed, " +
                      std::to_string(battleUnitsDrawn()) + " unit armature(s) drawn");
    }
    if (m_events->seen(Ev::ReceiveChatMessage) && !reached("chat message")) {
        const std::string sent = scriptGlobal(Space::CHAT, "chat_sent");
        const std::string back = scriptGlobal(Space::CHAT, "chat_read_back");
        if (!sent.empty() && !back.empty())
            reach("chat message", frame, "sent \"" + sent + "\", read back \"" + back + "\"");
    }
    if (m_events->seen(Ev::QueryRankListDailyResult) && !reached("ranking listed")) {
        const std::string first = scriptGlobal(Space::RANKING, "rank_first");
        if (!first.empty()) reach("ranking listed", frame, "first entry " + first);
    }
}

}  // namespace desktop
