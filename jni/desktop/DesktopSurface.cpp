// The C surface of the library for desktop hosts (kelm/kelm.h): a start that
// applies nothing until its checks pass, the frame, input, the natives the
// desktop Java side calls back, stop. No exception leaves an entry point.
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "config/reader/ReaderManager.h"
#include "engine/Keypad.h"
#include "framework/log/Log.h"
#include "framework/service/Service.h"
#include "framework/service/Settings.h"
#include "framework/time/Signal.h"
#include "framework/transform/GateWayMaskKey.h"
#include "framework/transform/KeyFile.h"
#include "jni/bridge/JavaNative.h"
#include "jni/desktop/DesktopRoad.h"
#include "jni/desktop/ErrorText.h"
#include "jni/desktop/HostJavaSide.h"
#include "jni/desktop/StartChecks.h"
#include "jni/entry/BridgeLaunchHost.h"
#include "kelm/kelm.h"
#include "modules/login/Login_Set.h"
#include "shell/app/ProcessEntry.h"

namespace {

enum class Stage { Idle, Running, Stopped };

struct Surface {
    Stage stage = Stage::Idle;
    std::unique_ptr<HostJavaSide> javaSide;
    kelm_observer observer{};
    std::unique_ptr<desktop::DesktopRoad> road;
    uint32_t frame = 0;
    std::string error;
    std::string pendingFailure;  // found between frames; the next frame fails with it
    std::string startFailure;    // the first scene did not run: every frame fails with it
};

Surface& surface()
{
    static Surface s;
    return s;
}

kelm_status fail(kelm_status status, const std::string& cause)
{
    surface().error = desktop::boundedErrorText(cause);
    return status;
}

std::string withSlash(std::string s)
{
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

int recordedSignal()
{
    const Tarvik::Signal* s = Tarvik::Signal::m_instance;
    return s != nullptr ? s->getSignal() : 0;
}

// The server list the Java side handed over, when it did not parse whole: its
// entries ('#'-separated) and the servers the login module kept differ.
bool serverListParsed(const std::string& text)
{
    if (text.empty()) return true;
    size_t entries = 1;
    for (char c : text) entries += c == '#' ? 1 : 0;
    Login_Set* login = Login_Set::getInstance();
    return login != nullptr && login->getServers().size() == entries;
}

void progress(const char* stage, long long done, long long total)
{
    const kelm_observer& ob = surface().observer;
    if (ob.progress) ob.progress(ob.user, stage, done, total);
}

// The table loads of the start and of every reload after a patch, counted
// against the readers registered.
void watchTableLoads()
{
    ReaderManager::instance().setLoadListener([](const std::string&) {
        static size_t loaded = 0;
        const size_t total = ReaderManager::instance().getSize();
        if (loaded >= total) loaded = 0;
        progress("table load", static_cast<long long>(++loaded), static_cast<long long>(total));
    });
}

// What a start applies, worked out and checked before anything is applied.
struct StartPlan {
    std::string package, storage, logRoot, workingFolder;
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::string> madeFolders;  // taken back when the start is refused
};

std::string planned(const StartPlan& plan, const std::string& key, const std::string& fallback)
{
    for (auto it = plan.settings.rbegin(); it != plan.settings.rend(); ++it)
        if (it->first == key) return it->second;
    return fallback;
}

// Reads and checks the options; nothing outside the plan changes, except the
// folders the checks had to make, listed in the plan.
kelm_status plan(const kelm_options& o, StartPlan& p)
{
    Surface& s = surface();
    if (o.package_path == nullptr || *o.package_path == '\0') return fail(KELM_MISUSED, "no package path");
    if (o.storage_path == nullptr || *o.storage_path == '\0') return fail(KELM_MISUSED, "no storage path");
    // A host in a JVM has its Java side from JNI_OnLoad already.
    if (!s.javaSide && getJavaSide() == nullptr)
        return fail(KELM_MISUSED, "no Java side installed (kelm_set_java_side)");
    for (const char* const* kv = o.settings; kv != nullptr && kv[0] != nullptr; kv += 2) {
        if (kv[1] == nullptr) return fail(KELM_MISUSED, std::string("setting ") + kv[0] + " has no value");
        p.settings.emplace_back(kv[0], kv[1]);
    }
    // Relative paths are the host's: taken from the working directory now.
    std::string error;
    const bool logGiven = o.log_root != nullptr && *o.log_root != '\0';
    if (!desktop::absolutePath(o.package_path, p.package, error) ||
        !desktop::absolutePath(o.storage_path, p.storage, error) ||
        !desktop::absolutePath(logGiven ? o.log_root : o.storage_path, p.logRoot, error) ||
        !desktop::absolutePath(".", p.workingFolder, error))
        return fail(KELM_FAILED, error);
    p.storage = withSlash(p.storage);
    p.logRoot = withSlash(p.logRoot);
    std::string root = planned(p, "writableRoot", p.storage);
    if (!desktop::absolutePath(root, root, error)) return fail(KELM_FAILED, error);
    p.settings.emplace_back("writableRoot", root);

    // The checks that make nothing come first.
    const std::string keys =
        CodeTrans::keyFilePathUnder(planned(p, "gatewayKeyFile", CodeTrans::GateWayMaskKey::DEFAULT_FILE), root);
    // The causes name the paths as the host gave them.
    const std::string shownLog = withSlash(logGiven ? o.log_root : o.storage_path) + "log";
    if (!desktop::checkPackage(p.package, o.package_path, error) || !desktop::checkGatewayKeys(keys, error) ||
        !desktop::checkWritableFolder(p.storage, withSlash(o.storage_path), "storage folder", error, p.madeFolders) ||
        !desktop::checkWritableFolder(p.logRoot + "log", shownLog, "log folder", error, p.madeFolders)) {
        desktop::removeMadeFolders(p.madeFolders);
        return fail(KELM_FAILED, error);
    }
    return KELM_OK;
}

void observeMessageBoxes()
{
    // Boxes of the first table loads are shown too.
    engine::MessageBox::setListener([](const engine::MessageBoxRecord& box) {
        const kelm_observer& ob = surface().observer;
        if (ob.message_box) ob.message_box(ob.user, box.title.c_str(), box.text.c_str());
    });
}

// The road reports through the surface's observer; each failure it tells is the last error too.
std::unique_ptr<desktop::DesktopRoad> makeRoad()
{
    return std::unique_ptr<desktop::DesktopRoad>(new desktop::DesktopRoad(
        &surface().observer, [](const char*, const std::string& cause) { surface().error = cause; }));
}

kelm_status start(const kelm_options& o)
{
    Surface& s = surface();
    StartPlan p;
    const kelm_status planned = plan(o, p);
    if (planned != KELM_OK) return planned;

    // Checked: from here on the start is applied.
    Tarvik::Settings& settings = Tarvik::Settings::instance();
    for (const auto& kv : p.settings) settings.set(kv.first, kv.second);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setPackagePath(p.package);
    files->setWritablePath(p.storage);
    kelmjni::setExternalRootFallback(p.storage);
    // The Java side's root, when relative, is the working folder's as the options are.
    kelmjni::setRelativeRootBase(p.workingFolder);
    observeMessageBoxes();
    watchTableLoads();
    if (s.javaSide) setJavaSide(s.javaSide.get());
    kelmjni::startLibrary();
    // The log is a module too: it is set up only once the catalogue has made the modules in order.
    Tarvik::Log::instance().setFileAbsolutePath(p.logRoot);
    Tarvik::Log::instance().setEcho(o.echo_log != 0);

    s.road = makeRoad();
    s.road->wire();
    s.stage = Stage::Running;
    if (!ProcessEntry::nativeInit(o.width > 0 ? o.width : 1280, o.height > 0 ? o.height : 720)) {
        s.startFailure = "the first scene did not run (the log names the cause)";
        return fail(KELM_FAILED, s.startFailure);
    }
    s.road->launched();
    return KELM_OK;
}

bool validStep(float dt) { return std::isfinite(dt) && dt >= 0; }

// The run stops for a recorded signal; the road tells what it means first.
kelm_status signalled(Surface& s)
{
    s.road->signalled(recordedSignal());
    return KELM_SIGNALLED;
}

kelm_status frame(float dt)
{
    Surface& s = surface();
    if (s.stage != Stage::Running) return fail(KELM_MISUSED, "kelm_frame before kelm_start or after kelm_stop");
    if (!validStep(dt)) return fail(KELM_MISUSED, "a frame step must be a finite number of seconds, 0 or more");
    if (recordedSignal() != 0) return signalled(s);
    if (!s.startFailure.empty()) return fail(KELM_FAILED, s.startFailure);
    if (!s.pendingFailure.empty()) {
        std::string cause;
        cause.swap(s.pendingFailure);
        return fail(KELM_FAILED, cause);
    }
    engine::Director* director = engine::Director::getInstance();
    director->step(std::min(dt, KELM_FRAME_STEP_MAX));
    ++s.frame;
    std::string failure;
    if (!s.road->frame(s.frame, failure)) return fail(KELM_FAILED, failure);
    if (recordedSignal() != 0) return signalled(s);
    if (director->isEnded()) return KELM_ENDED;
    return KELM_OK;
}

// Runs an entry point's body; an exception stops at the surface and answers KELM_FAILED.
template <typename F>
kelm_status guarded(F&& f)
{
    try {
        return f();
    } catch (const std::exception& e) {
        return fail(KELM_FAILED, std::string("uncaught exception: ") + e.what());
    } catch (...) {
        return fail(KELM_FAILED, "uncaught exception of unknown type");
    }
}

kelm_status needsRun(const char* call)
{
    const Stage stage = surface().stage;
    if (stage == Stage::Running) return KELM_OK;
    return fail(KELM_MISUSED, std::string(call) + (stage == Stage::Idle ? " before kelm_start" : " after kelm_stop"));
}

kelm_status touch(int phase, int id, float x, float y)
{
    const kelm_status run = needsRun("kelm_touch");
    if (run != KELM_OK) return run;
    if (!std::isfinite(x) || !std::isfinite(y)) return fail(KELM_MISUSED, "kelm_touch: the point is not finite");
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (view == nullptr) return fail(KELM_FAILED, "kelm_touch: the first scene has no view");
    const int ids[] = {id};
    const float xs[] = {x};
    const float ys[] = {y};
    switch (phase) {
        case KELM_TOUCH_BEGIN: view->handleTouchesBegin(1, ids, xs, ys); return KELM_OK;
        case KELM_TOUCH_MOVE: view->handleTouchesMove(1, ids, xs, ys); return KELM_OK;
        case KELM_TOUCH_END: view->handleTouchesEnd(1, ids, xs, ys); return KELM_OK;
        case KELM_TOUCH_CANCEL: view->handleTouchesCancel(1, ids, xs, ys); return KELM_OK;
    }
    return fail(KELM_MISUSED, "kelm_touch: no such phase " + std::to_string(phase));
}

kelm_status key(int key)
{
    const kelm_status run = needsRun("kelm_key");
    if (run != KELM_OK) return run;
    engine::Director* director = engine::Director::getInstance();
    switch (key) {
        case KELM_KEY_BACK: director->keyBack(); return KELM_OK;
        case KELM_KEY_MENU: director->keyMenu(); return KELM_OK;
    }
    return fail(KELM_MISUSED, "kelm_key: no such key " + std::to_string(key));
}

// The natives act as their JNI twins do whenever the Java side calls them;
// once the library is stopped there is no module left to reach.
kelm_status nativeCall(const char* call)
{
    if (surface().stage == Stage::Stopped) return fail(KELM_MISUSED, std::string(call) + " after kelm_stop");
    return KELM_OK;
}

kelm_status accountLoginSuccess(const char* serverList, const char* recentServers)
{
    const kelm_status ready = nativeCall("kelm_native_account_login_success");
    if (ready != KELM_OK) return ready;
    if (serverList == nullptr) return fail(KELM_MISUSED, "kelm_native_account_login_success: no server list");
    const std::string list = serverList;
    JavaNative::AccountLoginSuccess(list, recentServers != nullptr ? recentServers : "");
    if (surface().stage == Stage::Running && !serverListParsed(list)) {
        // The next frame fails with it too, for a host that reads only the frames.
        surface().pendingFailure = "the server list \"" + list + "\" does not parse";
        surface().road->fail("server list", surface().pendingFailure);
        return fail(KELM_FAILED, surface().pendingFailure);
    }
    return KELM_OK;
}

kelm_status stop()
{
    Surface& s = surface();
    const kelm_status run = needsRun("kelm_stop");
    if (run != KELM_OK) return run;
    s.stage = Stage::Stopped;
    // The workers write the storage folder and call the log and the unpack
    // listener: they end before any module stops.
    ProcessEntry::stopWorkers();
    Tarvik::Service* service = Tarvik::Singleton<Tarvik::Service>::getInstance();
    // A clean stop finishes the modules itself; after a refused one they are finished all the same.
    if (service->stop() != 0) {
        service->finish();
        return fail(KELM_FAILED, "a module did not stop (the log names it)");
    }
    return KELM_OK;
}

}  // namespace

extern "C" {

KELM_API kelm_status kelm_set_java_side(const kelm_java_side* side)
{
    return guarded([side] {
        Surface& s = surface();
        if (side == nullptr) return fail(KELM_MISUSED, "no Java side given");
        if (s.stage != Stage::Idle) return fail(KELM_MISUSED, "the Java side is installed before kelm_start");
        s.javaSide.reset(new HostJavaSide(*side));
        return KELM_OK;
    });
}

KELM_API void kelm_set_observer(const kelm_observer* observer)
{
    surface().observer = observer != nullptr ? *observer : kelm_observer{};
}

KELM_API kelm_status kelm_start(const kelm_options* options)
{
    return guarded([options] {
        if (options == nullptr) return fail(KELM_MISUSED, "no options given");
        switch (surface().stage) {
            case Stage::Idle: return start(*options);
            case Stage::Running: return fail(KELM_MISUSED, "kelm_start while the library runs");
            case Stage::Stopped: break;
        }
        return fail(KELM_MISUSED, "kelm_start after kelm_stop: the library starts once per process");
    });
}

KELM_API kelm_status kelm_frame(float dt)
{
    return guarded([dt] { return frame(dt); });
}

KELM_API kelm_status kelm_touch(int phase, int id, float x, float y)
{
    return guarded([=] { return touch(phase, id, x, y); });
}

KELM_API kelm_status kelm_key(int k)
{
    return guarded([k] { return key(k); });
}

KELM_API kelm_status kelm_native_account_login_success(const char* server_list, const char* recent_servers)
{
    return guarded([=] { return accountLoginSuccess(server_list, recent_servers); });
}

KELM_API kelm_status kelm_native_logout_result(int ok)
{
    return guarded([ok] {
        const kelm_status ready = nativeCall("kelm_native_logout_result");
        if (ready == KELM_OK) JavaNative::LogoutResult(ok != 0);
        return ready;
    });
}

KELM_API kelm_status kelm_native_exchange_redeem_event(const char* result)
{
    return guarded([result] {
        const kelm_status ready = nativeCall("kelm_native_exchange_redeem_event");
        if (ready != KELM_OK) return ready;
        if (result == nullptr) return fail(KELM_MISUSED, "kelm_native_exchange_redeem_event: no result");
        JavaNative::ExchangeRedeemEvent(result);
        return KELM_OK;
    });
}

KELM_API int kelm_signal(void) { return recordedSignal(); }

KELM_API kelm_status kelm_stop(void)
{
    return guarded([] { return stop(); });
}

KELM_API const char* kelm_last_error(void) { return surface().error.c_str(); }

}  // extern "C"
