// The C surface of the library for desktop hosts (kelm/kelm.h): start-up
// checks, the frame, input, the natives the desktop Java side calls back, stop.
#include <exception>
#include <memory>
#include <string>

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
#include "jni/bridge/JavaNative.h"
#include "jni/desktop/DesktopRoad.h"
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
};

Surface& surface()
{
    static Surface s;
    return s;
}

kelm_status fail(kelm_status status, const std::string& cause)
{
    surface().error = cause;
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

kelm_status start(const kelm_options& o)
{
    Surface& s = surface();
    if (o.package_path == nullptr || *o.package_path == '\0') return fail(KELM_MISUSED, "no package path");
    if (o.storage_path == nullptr || *o.storage_path == '\0') return fail(KELM_MISUSED, "no storage path");
    // A host in a JVM has its Java side from JNI_OnLoad already.
    if (!s.javaSide && getJavaSide() == nullptr)
        return fail(KELM_MISUSED, "no Java side installed (kelm_set_java_side)");
    const std::string storage = withSlash(o.storage_path);
    const std::string logRoot = o.log_root != nullptr && *o.log_root != '\0' ? withSlash(o.log_root) : storage;
    // The checks that change nothing come first: a refused start leaves no folder behind.
    std::string error;
    if (!desktop::checkPackage(o.package_path, error)) return fail(KELM_FAILED, error);
    Tarvik::Settings& settings = Tarvik::Settings::instance();
    for (const char* const* kv = o.settings; kv != nullptr && kv[0] != nullptr; kv += 2) {
        if (kv[1] == nullptr) return fail(KELM_MISUSED, std::string("setting ") + kv[0] + " has no value");
        settings.set(kv[0], kv[1]);
    }
    if (!settings.has("writableRoot")) settings.set("writableRoot", storage);
    if (!desktop::checkGatewayKeys(error) || !desktop::checkWritableFolder(storage, "storage folder", error) ||
        !desktop::checkWritableFolder(logRoot + "log", "log folder", error))
        return fail(KELM_FAILED, error);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setPackagePath(o.package_path);
    files->setWritablePath(storage);
    // Boxes of the first table loads are shown too.
    engine::MessageBox::setListener([](const engine::MessageBoxRecord& box) {
        const kelm_observer& ob = surface().observer;
        if (ob.message_box) ob.message_box(ob.user, box.title.c_str(), box.text.c_str());
    });
    watchTableLoads();
    if (s.javaSide) setJavaSide(s.javaSide.get());
    kelmjni::startLibrary();
    // The log is a module too: it is set up only once the catalogue has made the modules in order.
    Tarvik::Log::instance().setFileAbsolutePath(logRoot);
    Tarvik::Log::instance().setEcho(o.echo_log != 0);

    s.road.reset(new desktop::DesktopRoad(
        [](const char* stage, long long done, long long total) { progress(stage, done, total); },
        [](const std::string& step, uint32_t frame, const std::string& note) {
            const kelm_observer& ob = surface().observer;
            if (ob.step_reached) ob.step_reached(ob.user, step.c_str(), frame, note.c_str());
        },
        [](const std::string& text) {
            const kelm_observer& ob = surface().observer;
            if (ob.note) ob.note(ob.user, text.c_str());
        }));
    s.road->wire();
    s.stage = Stage::Running;
    if (!ProcessEntry::nativeInit(o.width > 0 ? o.width : 1280, o.height > 0 ? o.height : 720))
        return fail(KELM_FAILED, "the first scene did not run (the log names the cause)");
    s.road->launched();
    return KELM_OK;
}

kelm_status frame(float dt)
{
    Surface& s = surface();
    if (s.stage != Stage::Running) return fail(KELM_MISUSED, "kelm_frame before kelm_start or after kelm_stop");
    if (recordedSignal() != 0) return KELM_SIGNALLED;
    if (!s.pendingFailure.empty()) {
        std::string cause;
        cause.swap(s.pendingFailure);
        return fail(KELM_FAILED, cause);
    }
    engine::Director* director = engine::Director::getInstance();
    director->step(dt);
    ++s.frame;
    std::string failure;
    if (!s.road->frame(s.frame, failure)) return fail(KELM_FAILED, failure);
    if (recordedSignal() != 0) return KELM_SIGNALLED;
    if (director->isEnded()) return KELM_ENDED;
    return KELM_OK;
}

template <typename F>
kelm_status guarded(F&& f)
{
    try {
        return f();
    } catch (const std::exception& e) {
        return fail(KELM_FAILED, std::string("uncaught exception: ") + e.what());
    }
}

}  // namespace

extern "C" {

KELM_API kelm_status kelm_set_java_side(const kelm_java_side* side)
{
    Surface& s = surface();
    if (side == nullptr) return fail(KELM_MISUSED, "no Java side given");
    if (s.stage != Stage::Idle) return fail(KELM_MISUSED, "the Java side is installed before kelm_start");
    s.javaSide.reset(new HostJavaSide(*side));
    return KELM_OK;
}

KELM_API void kelm_set_observer(const kelm_observer* observer)
{
    surface().observer = observer != nullptr ? *observer : kelm_observer{};
}

KELM_API kelm_status kelm_start(const kelm_options* options)
{
    if (options == nullptr) return fail(KELM_MISUSED, "no options given");
    if (surface().stage != Stage::Idle) return fail(KELM_MISUSED, "kelm_start runs once per process");
    return guarded([options] { return start(*options); });
}

KELM_API kelm_status kelm_frame(float dt)
{
    return guarded([dt] { return frame(dt); });
}

KELM_API void kelm_touch(kelm_touch_phase phase, int id, float x, float y)
{
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (surface().stage != Stage::Running || view == nullptr) return;
    const int ids[] = {id};
    const float xs[] = {x};
    const float ys[] = {y};
    switch (phase) {
        case KELM_TOUCH_BEGIN: view->handleTouchesBegin(1, ids, xs, ys); break;
        case KELM_TOUCH_MOVE: view->handleTouchesMove(1, ids, xs, ys); break;
        case KELM_TOUCH_END: view->handleTouchesEnd(1, ids, xs, ys); break;
        case KELM_TOUCH_CANCEL: view->handleTouchesCancel(1, ids, xs, ys); break;
    }
}

KELM_API void kelm_key(kelm_device_key key)
{
    if (surface().stage != Stage::Running) return;
    engine::Director* director = engine::Director::getInstance();
    if (key == KELM_KEY_BACK)
        director->keyBack();
    else if (key == KELM_KEY_MENU)
        director->getKeypadDispatcher()->dispatchKeypadMSG(engine::KeypadDispatcher::MENU);
}

KELM_API void kelm_native_account_login_success(const char* server_list, const char* recent_servers)
{
    const std::string list = server_list != nullptr ? server_list : "";
    JavaNative::AccountLoginSuccess(list, recent_servers != nullptr ? recent_servers : "");
    if (surface().stage == Stage::Running && !serverListParsed(list)) surface().pendingFailure = "the server list \"" + list + "\" does not parse";
}

KELM_API void kelm_native_logout_result(int ok) { JavaNative::LogoutResult(ok != 0); }

KELM_API void kelm_native_exchange_redeem_event(const char* result)
{
    JavaNative::ExchangeRedeemEvent(result != nullptr ? result : "");
}

KELM_API int kelm_signal(void) { return recordedSignal(); }

KELM_API void kelm_stop(void)
{
    Surface& s = surface();
    if (s.stage != Stage::Running) return;
    s.stage = Stage::Stopped;
    Tarvik::Service* service = Tarvik::Singleton<Tarvik::Service>::getInstance();
    service->stop();
    service->finish();
}

KELM_API const char* kelm_last_error(void) { return surface().error.c_str(); }

}  // extern "C"
