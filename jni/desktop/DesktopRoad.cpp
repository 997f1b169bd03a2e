// The desktop road report: reads the modules and the scene after each frame and
// tells the host's observer which step of the road the run reached, which game
// events were raised, how the install and patch workers progress, and what failed.
#include "jni/desktop/DesktopRoad.h"

#include <signal.h>

#include <algorithm>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "engine/widgets/Label.h"
#include "framework/net/NetMessage.h"
#include "framework/net/Session.h"
#include "framework/net/SessionC.h"
#include "jni/bridge/JavaCalls.h"
#include "jni/bridge/JavaNative.h"
#include "jni/desktop/ErrorText.h"
#include "modules/login/Login_Set.h"
#include "script/controller/CLuaController.h"
#include "shell/app/StartupWiring.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/world/LoskarWorld.h"
#include "shell/world/WorldLinks.h"

namespace desktop {

// Follows a run from launch to loaded game by polling. wire puts this link class and an
// EventReport in the path of the modules' calls, where they note what passes and forward it; frame
// then compares module state, flags and event counts with what it saw last and reports the
// differences. Steps go out through reach and failures through fail, each guarded by remembered
// state so that a lasting condition is not told every frame. wire has to run before frame, since
// the login and gateway checks read m_events.
void WatchedLinks::loginReturnLogin()
{
    m_returnedToLogin = true;
    ModuleWorldLinks::loginReturnLogin();
}

// Counts the event if its type has a slot (type 1005 uses slot 5) and tells the host of it
// whatever its type. The raise methods call this before forwarding, so the host hears of an event
// before the next sink handles it.
void EventReport::seen(int space, uint16_t type, int32_t value)
{
    if (inRange(type)) ++m_counts[type - kFirst];
    if (m_observer->game_event) m_observer->game_event(m_observer->user, space, type, value);
}

void EventReport::raise(int space, uint16_t type, GameEvents::Payload payload, int32_t value)
{
    // Without a payload the value has no meaning, so the host is shown 0; the next sink still gets
    // the value as it came.
    seen(space, type, payload == GameEvents::Payload::NONE ? 0 : value);
    if (m_next) m_next->raise(space, type, payload, value);
}

void EventReport::raiseInts(int space, uint16_t type, int32_t a, int32_t b, int32_t c)
{
    // The observer's callback has room for one number, so it gets the first; b and c reach the
    // next sink alone.
    seen(space, type, a);
    if (m_next) m_next->raiseInts(space, type, a, b, c);
}

void EventReport::raiseCustom(int space, uint16_t type, int32_t number, const GameEvents::ParamMap& params)
{
    seen(space, type, number);
    if (m_next) m_next->raiseCustom(space, type, number, params);
}

void EventReport::raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number,
                                     const GameEvents::ParamMap& params, const char* groupName)
{
    // Each space counts as a raise of its own: a group sent to three spaces adds 3. Readers of
    // count should therefore test for a change or for non-zero, not for an exact number.
    for (int space : spaces) seen(space, type, number);
    if (m_next) m_next->raiseCustomInGroup(spaces, type, number, params, groupName);
}

// Indexed by Step, so the order must follow the enum. One name too many does not compile, but one
// too few leaves a null pointer at the end.
const char* const DesktopRoad::kStepNames[StepCount] = {
    "launch", "install", "patch check", "login screen", "connect", "role list", "enter game", "data loaded"};

void DesktopRoad::wire()
{
    StartupWiring::wireShell(&m_links);
    // Being static, the report outlives this object and the sink pointer stays valid. It is built
    // once, with the sink and the observer pointer of the first call.
    static EventReport events(GameEvents::getSink(), m_observer);
    GameEvents::setSink(&events);
    m_events = &events;
    // Only what this run meets is told.
    m_unansweredSeen = unansweredJavaCalls();
    // The counter may already stand above zero; starting from its present value keeps earlier
    // drops out of this run's report.
    m_droppedSeen = Login_Set::getInstance()->getDroppedFrames();
}

// Each step owns one bit of m_reached (Connect is 4, so its bit is 16), which makes a second call
// for the same step do nothing. The bit is set before the host is called.
void DesktopRoad::reach(Step step, uint32_t frame, const std::string& note)
{
    if (reached(step)) return;
    m_reached |= 1u << step;
    if (m_observer->step_reached) m_observer->step_reached(m_observer->user, kStepNames[step], frame, note.c_str());
}

// The library's own sink is served before the observer, so the last error is already in place when
// the host's callback runs. Either of the two may be absent.
void DesktopRoad::fail(const char* kind, const std::string& cause)
{
    // A cause may quote outside text (a server list): it is bounded like the last error.
    const std::string told = boundedErrorText(cause);
    if (m_failures) m_failures(kind, told);
    if (m_observer->failure) m_observer->failure(m_observer->user, kind, told.c_str());
}

// Every check below reads flags and counters first: a frame in which nothing
// changes builds no text.
bool DesktopRoad::frame(uint32_t frame, std::string& failure)
{
    // Storage is checked before the launch, so the precise cause is told ahead of the general
    // launch failure it leads to. Once the launch has failed, each later frame stops here with
    // false as well, but the failure text is filled in only by the frame that found it.
    workerProgress();
    javaSideFailures();
    storageFailure();
    launchFailure(failure);
    if (m_launchFailed) return false;
    launchSteps(frame);
    loginSteps(frame);
    gatewayFailures();
    return true;
}

void DesktopRoad::workerProgress()
{
    LaunchInitialManager& installer = LaunchInitialManager::getGlobalManager();
    // The second half lets one more report through after the worker has finished, to bring the
    // share to 100. An install that was already complete at the first look still has -1 here and
    // reports nothing.
    if (installer.isInitialing() || (installer.isInitialed() && m_installPercent >= 0 && m_installPercent < 100)) {
        LaunchInitialManager::ProgressDetail detail;
        // If one phase ended at 0.75 and the next stands at 0.10, max(75, 10) keeps showing 75.
        installer.stroageCurrentProgess(detail);
        // Each phase of the install starts its ratio afresh: the shown share only grows.
        const int percent = installer.isInitialed() ? 100 : std::max(m_installPercent, int(detail.ratio * 100));
        if (percent != m_installPercent && m_observer->progress)
            m_observer->progress(m_observer->user, "install", percent, 100);
        m_installPercent = percent;
    }
    PatchAsynManager& patcher = PatchAsynManager::getGlobalManager();
    if (patcher.isPatching() || (m_patchPercent >= 0 && m_patchPercent < 100)) {
        PatchAsynManager::ProgressDetail detail;
        patcher.stroageCurrentProgess(detail);
        // The end of the run counts as 100 whatever its result; an error shows up in patchNote or
        // storageFailure instead.
        const int percent = patcher.isPatching() ? std::max(m_patchPercent, int(detail.ratio * 100)) : 100;
        if (percent != m_patchPercent && m_observer->progress)
            m_observer->progress(m_observer->user, "patch download", percent, 100);
        m_patchPercent = percent;
    }
}

namespace {

// Picks out storage trouble by this word in the worker's report text. Other errors are not told by
// storageFailure.
bool isStorageReport(const std::string& report) { return report.find("failstorage") != std::string::npos; }

// The text of the launch screen's failure label, "" when none is shown.
std::string shownFailureText(LoskarWorld* world)
{
    // The cast gives null both for a missing child and for one that is no label, so either case
    // yields the empty text.
    const engine::LabelTTF* label = dynamic_cast<const engine::LabelTTF*>(world->getChildByTag(LoskarWorld::TAG_STATUS));
    return label != nullptr ? label->getString() : std::string();
}

}  // namespace

// A Java-side method the library called is missing: told once per method.
void DesktopRoad::javaSideFailures()
{
    const unsigned calls = unansweredJavaCalls();
    if (calls == m_unansweredSeen) return;
    m_unansweredSeen = calls;
    const char* method = lastUnansweredJavaMethod();
    // The search compares pointers, not letters: a method counts as told only if its name comes
    // back at the same address.
    if (method == nullptr ||
        std::find(m_unansweredTold.begin(), m_unansweredTold.end(), method) != m_unansweredTold.end())
        return;
    m_unansweredTold.push_back(method);
    fail("java side", std::string("the Java side did not answer ") + method + " (no such method)");
}

// Shares m_storageFailed with storageFailure, so a run tells one storage failure whichever of the
// two notices it first. Other signals are ignored.
void DesktopRoad::signalled(int signal)
{
    if (signal != SIGXFSZ || m_storageFailed) return;
    m_storageFailed = true;
    fail("storage", "a write to the storage folder " + engine::FileUtils::getInstance()->getWritablePath() +
                        " went past the process's file size limit (SIGXFSZ): it is full for this process");
}

// A worker that could not write the storage folder is told as soon as it
// records it, before the launch screen shows the failure.
void DesktopRoad::storageFailure()
{
    if (m_storageFailed) return;
    LaunchInitialManager& installer = LaunchInitialManager::getGlobalManager();
    PatchAsynManager& patcher = PatchAsynManager::getGlobalManager();
    const int installError = installer.getLastError();
    const int patchError = patcher.getLastError();
    // The usual frame ends here after reading two error numbers, without fetching a report.
    if (installError == 0 && patchError == 0) return;
    if (installError != 0) {
        LaunchInitialManager::ProgressDetail detail;
        installer.stroageCurrentProgess(detail);
        if (isStorageReport(detail.report)) {
            m_storageFailed = true;
            // The folder written is the install's root: the Java side may name one of its own.
            fail("storage", "the install could not write to the storage folder " + installer.getWritableRootPath() +
                                " (" + detail.report +
                                ", error " + std::to_string(installError) + "): it is full or not writable");
            // When both workers have failed on storage, the install is the one told. An install
            // error of another kind falls through to the patch check.
            return;
        }
    }
    if (patchError != 0) {
        PatchAsynManager::ProgressDetail detail;
        patcher.stroageCurrentProgess(detail);
        if (isStorageReport(detail.report)) {
            m_storageFailed = true;
            fail("storage", "the patch could not be written to the storage folder " +
                                installer.getWritableRootPath() + " (" + detail.report +
                                ", error " + std::to_string(patchError) + "): it is full or not writable");
        }
    }
}

// The exit overlay is the sign of a failed launch. The cause is put together from whatever is
// known: the label's text if one is shown, then the last Java method that went unanswered, if
// there is one.
void DesktopRoad::launchFailure(std::string& failure)
{
    if (m_launchFailed) return;
    LoskarWorld* world = LoskarWorld::getBase();
    if (world == nullptr || !world->isExitOverlayShown()) return;
    m_launchFailed = true;
    std::string cause = "the launch failed";
    const std::string shown = shownFailureText(world);
    if (!shown.empty()) cause += ": \"" + shown + "\"";
    if (const char* method = lastUnansweredJavaMethod())
        cause += std::string("; the Java side did not answer ") + method;
    cause += "; the touch-to-exit screen is up";
    failure = cause;
    fail("launch", cause);
}

std::string DesktopRoad::patchNote() const
{
    PatchAsynManager& patcher = PatchAsynManager::getGlobalManager();
    std::string note = patcher.getLastPatchSerial() == 0 ? "no patch run" : "patch run ended";
    if (patcher.getLastError() != 0) note += ", error " + std::to_string(patcher.getLastError());
    const std::string applied = engine::UserDefault::getInstance()->getStringForKey("patch-current-version", "");
    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    // A stored version alone does not prove that the patch is in use: the run must not have been
    // interrupted, and the first search path must be a patch folder, since files are looked up
    // there first.
    if (!applied.empty() && !patcher.isPatchInterrupted() && !paths.empty() &&
        paths.front().find("/patch/_") != std::string::npos)
        note += ", version " + applied + " applied (first search path " + paths.front() + ")";
    else
        note += ", nothing to apply";
    return note + "; launch text: \"" + worldLinks().clientShowStr("install_prompt", {}) + "\"";
}

// The checks run in road order and each reads the state afresh, so one frame can reach several
// steps. After the login screen this part is finished.
void DesktopRoad::launchSteps(uint32_t frame)
{
    if (reached(LoginScreen)) return;
    LaunchInitialManager& installer = LaunchInitialManager::getGlobalManager();
    if (!reached(Install) && installer.isInitialed())
        reach(Install, frame, "release " + installer.getBinaryReleaseVersion());
    LoskarWorld* world = LoskarWorld::getBase();
    // The first scene may not exist yet, hence the null check. The patch check counts as passed
    // when the launch is no longer pending, with or without a patch.
    if (reached(Install) && !reached(PatchCheck) && world && !world->isLaunchPending())
        reach(PatchCheck, frame, patchNote());
    // The return to login may be noted before the scripts are ready. The flag stays set, so the
    // step waits for the later of the two.
    if (m_links.returnedToLogin() && CLuaController::isInitialed())
        reach(LoginScreen, frame, "scripts loaded, root layers built");
}

// Active between the login screen and the loaded data; a later login in the same run is not
// followed as steps again.
void DesktopRoad::loginSteps(uint32_t frame)
{
    if (!reached(LoginScreen) || reached(DataLoaded)) return;
    Login_Set& login = *Login_Set::getInstance();
    if (!reached(Connect) && m_events->count(Ev::ServerConnect) != 0) {
        std::string note = "server " + std::to_string(login.getCurrentServerId());
        // The network module may be absent, in which case the note names the server number alone.
        if (NetMessage* net = Tarvik::Module<NetMessage>::m_instance)
            note += " at " + net->getRemoteAddress() + ":" + std::to_string(net->getRemotePort());
        reach(Connect, frame, note);
    }
    // A list by itself is not enough: a player ID of 0 means no role is selected yet.
    if (!reached(RoleList) && !login.getRoleList().empty() && login.Login_Set_getPlayerID() != 0)
        reach(RoleList, frame,
              std::to_string(login.getRoleList().size()) + " role(s), role " +
                  std::to_string(login.Login_Set_getPlayerID()) + " selected");
    if (!reached(EnterGame) && m_events->count(Ev::SucceedEnterGame) != 0) reach(EnterGame, frame, "");
    if (!reached(DataLoaded) && m_events->count(Ev::SucceedLoadData) != 0)
        // What the Java side reads of the role once its state has arrived.
        reach(DataLoaded, frame,
              "role level " + std::to_string(JavaNative::getRoleLevel()) + ", VIP " +
                  std::to_string(JavaNative::getRoleVip()));
}

namespace {

// strerror may reuse its buffer on the next call, so the text is copied into a string at once.
std::string errnoText(int err) { return std::strerror(err); }

// The cause of a connection attempt that failed, from the gateway session's code.
std::string connectCause(int code)
{
    // System errors are packed below -CONNECT_ERRNO_BASE and unpacked by the reverse sum:
    // -(CONNECT_ERRNO_BASE + 111) gives back 111, which on Linux is "Connection refused". Codes
    // above that limit are the session's own and go to the switch.
    if (code <= -Tarvik::CONNECT_ERRNO_BASE) return errnoText(-code - Tarvik::CONNECT_ERRNO_BASE);
    switch (code) {
        case Tarvik::CONNECT_OPEN_REFUSED: return "the session could not be opened";
        case Tarvik::CONNECT_ERR_EAGAIN: return "no local port left (EAGAIN)";
        case Tarvik::CONNECT_ERR_HOST: return "the host is unreachable or no address was left to try";
        case Tarvik::CONNECT_ERR_EINVAL:
        case Tarvik::CONNECT_ERR_ENOENT: return "timed out";
        default: return "error " + std::to_string(code);
    }
}

// The cause of an open link's loss, from the session's error code.
std::string linkCause(int code)
{
    switch (code) {
        case Tarvik::SESSION_ERR_PEER_CLOSED: return "the gateway closed the link";
        case Tarvik::SESSION_ERR_PING_TIMEOUT: return "the gateway did not answer (ping time-out)";
        case Tarvik::SESSION_ERR_FRAME_LENGTH:
            return "a frame from the gateway has an impossible length (do both ends use the same key buffers?)";
        case Tarvik::SESSION_ERR_PARSE: return "a frame from the gateway failed to parse";
        case Tarvik::SESSION_ERR_RECV: return "receiving failed";
        case Tarvik::SESSION_ERR_SEND:
        case Tarvik::SESSION_ERR_SEND_ZERO: return "sending failed";
        case Tarvik::SESSION_ERR_SEND_BUFFER_FULL: return "the send buffer is full";
        case Tarvik::SESSION_ERR_RECV_FULL: return "the receive buffer is full";
        default: return "error " + std::to_string(code);
    }
}

}  // namespace

// The gateway's part: a connect that failed, a link lost or undecodable, a
// refused login. Each is told once, in the frame that shows it.
void DesktopRoad::gatewayFailures()
{
    Login_Set& login = *Login_Set::getInstance();
    const unsigned connects = m_events->count(Ev::ServerConnect);
    // A new connection starts with clean per-connection flags. This must come before the offline
    // and dropped-frame checks, which read them.
    if (connects != m_connectsSeen) {
        m_connectsSeen = connects;
        m_answeredSinceConnect = false;
        m_dropTold = false;
    }
    // A role list is taken as the sign that the gateway has answered; it decides below how a ping
    // time-out is worded.
    if (!m_answeredSinceConnect && !login.getRoleList().empty()) m_answeredSinceConnect = true;
    const unsigned offline = m_events->count(Ev::ServiceOffline);
    if (offline != m_offlineSeen) {
        m_offlineSeen = offline;
        NetMessage* net = Tarvik::Module<NetMessage>::m_instance;
        const int code = net != nullptr ? net->getLastError() : 0;
        const std::string where =
            net != nullptr ? net->getConnectHost() + ":" + std::to_string(net->getConnectPort()) : std::string("?");
        // The link was open if a connect came since the last offline. With one connect, the first
        // offline compares 1 with 0 and is a lost link; a failed retry then compares 1 with 1 and
        // is told as a gateway that could not be reached.
        const bool wasOpen = connects != m_connectsAtOffline;
        m_connectsAtOffline = connects;
        if (!wasOpen)
            fail("connect", "the gateway at " + where + " could not be reached: " + connectCause(code));
        else if (code == Tarvik::SESSION_ERR_PING_TIMEOUT && !m_answeredSinceConnect)
            fail("connect", "timed out: the gateway at " + where + " accepted the connection but never answered");
        else
            fail("link", "the link to the gateway at " + where + " was lost: " + linkCause(code));
    }
    // Wrong key buffers drop every frame: the first of a connection is told.
    if (login.getDroppedFrames() != m_droppedSeen) {
        // The count is taken over even when nothing is told, so further drops on this connection
        // pass silently and the next connection starts from the right number.
        m_droppedSeen = login.getDroppedFrames();
        if (!m_dropTold) {
            m_dropTold = true;
            fail("link", "a frame from the gateway failed to decode and was dropped (" + login.getLastDroppedCause() +
                             "; do both ends use the same key buffers?)");
        }
    }
    const unsigned refused = m_events->count(Ev::FailedLogin);
    // Refusals are compared by count, so a second refused login is told again, while several
    // within one frame give one report with the latest error text.
    if (refused != m_failedLoginsSeen) {
        m_failedLoginsSeen = refused;
        fail("login", "the gateway refused the login: " + login.Login_Set_getLastErrorString());
    }
}

}  // namespace desktop
