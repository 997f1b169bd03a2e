// jvm-road: the shipped library in a real JVM. The activity class loads
// libkelm.so with System.loadLibrary("kelm") (JNI_OnLoad installs the JNI Java
// side); the run then starts through the C surface, steps frames, pumps the
// activity's replies through the natives, and ends once the game data is
// loaded. Everything runs under -Xcheck:jni; a JNI warning fails the run.
//   jvm-road --library-path DIR --class-path JAR --package ZIP --storage DIR
//            --keys FILE --server-list TEXT [--timeout S]
#include <dlfcn.h>
#include <jni.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "kelm/kelm.h"

namespace {

// Starts a JVM inside this process, lets the activity class load the library, then drives the
// library through function pointers taken from that same loaded copy. Main runs straight through:
// options, JVM, class, symbols, observer, start, and a loop that steps a frame and pumps Java
// replies until the observer sets a flag, the status leaves KELM_OK or the time is up. What the
// JVM prints goes through a hook that also collects it under this mutex, so that it can be
// searched for JNI complaints after the library has stopped.
std::mutex g_outputMutex;
std::string g_output;

// Stands in for the JVM's vfprintf and may be entered from several threads, hence the lock around
// the shared string. One call's text is cut at 4095 bytes in both the copy and the stream, while
// the returned count is the full formatted length.
jint JNICALL captureJvmOutput(FILE* stream, const char* format, va_list args)
{
    char buf[4096];
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    {
        std::lock_guard<std::mutex> lock(g_outputMutex);
        g_output += buf;
    }
    std::fputs(buf, stream);
    return n;
}

// Sees just what the hook has collected so far, so main calls it after stop() to cover the
// shutdown too.
bool jniWarned()
{
    std::lock_guard<std::mutex> lock(g_outputMutex);
    return g_output.find("WARNING in native method") != std::string::npos ||
           g_output.find("FATAL ERROR in native method") != std::string::npos;
}

// Ends the process when the name is missing, so callers need no null check. The cast is unchecked:
// F has to match the C function's signature exactly.
template <typename F>
F symbol(void* library, const char* name)
{
    void* f = dlsym(library, name);
    if (f == nullptr) {
        std::fprintf(stderr, "jvm-road: libkelm.so lacks %s\n", name);
        std::exit(1);
    }
    return reinterpret_cast<F>(f);
}

struct Road {
    bool dataLoaded = false;
};

}  // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> a;
    // Arguments are taken in pairs. A last name without a value is dropped, and the check below
    // then reports it if it is required.
    for (int i = 1; i + 1 < argc; i += 2) a[argv[i]] = argv[i + 1];
    for (const char* need : {"--library-path", "--class-path", "--package", "--storage", "--keys", "--server-list"})
        if (a[need].empty()) {
            std::fprintf(stderr, "jvm-road: %s is required\n", need);
            return 2;
        }
    // Text that is not a number gives 0, and then the frame loop never runs.
    const double timeout = a.count("--timeout") ? std::atof(a["--timeout"].c_str()) : 60;

    // The option array holds bare pointers into these strings, so they must stay alive until the
    // JVM has been created.
    const std::string classPath = "-Djava.class.path=" + a["--class-path"];
    const std::string libraryPath = "-Djava.library.path=" + a["--library-path"];
    const std::string storage = "-Dkelm.storage=" + a["--storage"];
    const std::string servers = "-Dkelm.serverList=" + a["--server-list"];
    const char* texts[] = {classPath.c_str(), libraryPath.c_str(), storage.c_str(), servers.c_str(),
                           "-Xcheck:jni", "-Xrs"};
    JavaVMOption options[7];
    for (int i = 0; i < 6; ++i) {
        options[i].optionString = const_cast<char*>(texts[i]);
        options[i].extraInfo = nullptr;
    }
    options[6].optionString = const_cast<char*>("vfprintf");
    options[6].extraInfo = reinterpret_cast<void*>(&captureJvmOutput);
    JavaVMInitArgs vmArgs;
    vmArgs.version = JNI_VERSION_1_8;
    vmArgs.nOptions = 7;
    vmArgs.options = options;
    vmArgs.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &vmArgs) != JNI_OK) {
        std::fprintf(stderr, "jvm-road: the JVM did not start\n");
        return 1;
    }
    // Loading the class runs its System.loadLibrary("kelm").
    jclass activity = env->FindClass("org/kelm/game/KelmActivity");
    if (activity == nullptr || env->ExceptionCheck()) {
        env->ExceptionDescribe();
        std::fprintf(stderr, "jvm-road: the activity class did not load the library\n");
        return 1;
    }
    const std::string path = a["--library-path"] + "/libkelm.so";
    // RTLD_NOLOAD gives a handle only when the file is already in the process. This proves that
    // the JVM loaded it, and the symbols below come from the copy whose JNI_OnLoad ran.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        std::fprintf(stderr, "jvm-road: the JVM did not load %s\n", path.c_str());
        return 1;
    }
    std::printf("jvm-road: the JVM loaded %s\n", path.c_str());
    auto setObserver = symbol<void (*)(const kelm_observer*)>(library, "kelm_set_observer");
    auto start = symbol<kelm_status (*)(const kelm_options*)>(library, "kelm_start");
    auto frame = symbol<kelm_status (*)(float)>(library, "kelm_frame");
    auto lastError = symbol<const char* (*)()>(library, "kelm_last_error");
    auto stop = symbol<kelm_status (*)()>(library, "kelm_stop");

    static Road road;
    kelm_observer observer{};
    observer.user = &road;
    // A lambda without captures converts to a plain C function pointer, so the flag has to travel
    // through the user pointer.
    observer.step_reached = [](void* user, const char* step, unsigned n, const char* note) {
        std::printf("jvm-road: step %s reached at frame %u%s%s\n", step, n, *note ? ": " : "", note);
        if (std::strcmp(step, "data loaded") == 0) static_cast<Road*>(user)->dataLoaded = true;
    };
    setObserver(&observer);

    const std::string keys = a["--keys"];
    const char* settings[] = {"gatewayKeyFile", keys.c_str(), nullptr};
    kelm_options o{};
    o.package_path = a["--package"].c_str();
    o.storage_path = a["--storage"].c_str();
    o.settings = settings;
    if (start(&o) != KELM_OK) {
        std::fprintf(stderr, "jvm-road: %s\n", lastError());
        return 1;
    }
    jmethodID pump = env->GetStaticMethodID(activity, "pump", "()I");
    jmethodID role = env->GetStaticMethodID(activity, "role", "()Ljava/lang/String;");
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    kelm_status status = KELM_OK;
    while (!road.dataLoaded && status == KELM_OK && std::chrono::steady_clock::now() < until) {
        status = frame(1.0f / 30);
        env->CallStaticIntMethod(activity, pump);
        // A pending Java exception must be dealt with before further JNI calls, so it ends the run
        // here.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            return 1;
        }
    }
    if (!road.dataLoaded) {
        std::fprintf(stderr, "jvm-road: the game data did not load (%s)\n",
                     status == KELM_FAILED ? lastError() : "time-out");
        return 1;
    }
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(activity, role));
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        return 1;
    }
    const char* chars = text ? env->GetStringUTFChars(text, nullptr) : nullptr;
    std::printf("jvm-road: the activity reads the role: %s\n", chars ? chars : "(null)");
    if (chars) env->ReleaseStringUTFChars(text, chars);
    stop();
    // std::_Exit need not flush stdio buffers, so the printed steps are written out first.
    std::fflush(stdout);
    if (jniWarned()) {
        std::fprintf(stderr, "jvm-road: the JVM reported a JNI misuse\n");
        return 1;
    }
    // Leaves without running static destructors or atexit handlers while the JVM is still alive in
    // the process.
    std::_Exit(0);
}
