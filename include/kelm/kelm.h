/*
 * kelm.h: the C surface of libkelm.so for desktop hosts.
 *
 * A desktop host plays the part the Java side plays on a device: it installs
 * its Java-side stand-in (the activity's static methods the library calls),
 * starts the library over an application package and a writable folder, then
 * steps frames until the run ends, feeding touches and keys, and stops.
 * Every call is made from the one thread that called kelm_start; nothing here
 * is thread-safe. On Android the library is driven through its JNI entry
 * points instead (JNI_OnLoad and the activity's natives).
 *
 *   kelm_set_java_side(&side);          // before kelm_start
 *   kelm_set_observer(&observer);       // optional
 *   if (kelm_start(&options) != KELM_OK) fprintf(stderr, "%s\n", kelm_last_error());
 *   while (kelm_frame(1.0f / 30) == KELM_OK) { ... }
 *   kelm_stop();
 */
#ifndef KELM_KELM_H
#define KELM_KELM_H

#include <stddef.h>

/* The version of this header. The library's file is libkelm.so.MAJOR.MINOR.PATCH
 * and its SONAME libkelm.so.MAJOR: a host built against this header runs with
 * any library of the same MAJOR whose MINOR is at least KELM_VERSION_MINOR. */
#define KELM_VERSION_MAJOR 1
#define KELM_VERSION_MINOR 0
#define KELM_VERSION_PATCH 0

#if defined(__GNUC__)
#define KELM_API __attribute__((visibility("default")))
#else
#define KELM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The version of the library the process runs, "MAJOR.MINOR.PATCH" (static
 * text; callable at any time, from any thread). */
KELM_API const char* kelm_version(void);

/* What a call answers. */
typedef enum kelm_status {
    KELM_OK = 0,        /* done; for kelm_frame: the run goes on */
    KELM_ENDED = 1,     /* kelm_frame: the game ended the run */
    KELM_FAILED = 2,    /* a fatal error; kelm_last_error() names its cause */
    KELM_SIGNALLED = 3, /* kelm_frame: a signal was recorded (kelm_signal()); the run must stop */
    KELM_MISUSED = 4    /* called out of order or with a missing argument; see kelm_last_error() */
} kelm_status;

/* One argument of a static Java call: a Java int, or a text (java.lang.String, UTF-8). */
typedef struct kelm_java_arg {
    int is_text;      /* 0: `number` holds the value; 1: `text` does */
    int number;
    const char* text; /* never NULL when is_text */
} kelm_java_arg;

/* The host activity's static methods, as the library calls them. Both answer
 * whether the method exists with exactly that name and JNI signature; a
 * missing method is never called. */
typedef struct kelm_java_side {
    void* user; /* handed back to every callback */
    /* A static void method, e.g. ("doLogin", "()V", NULL, 0). */
    int (*call_static_void)(void* user, const char* name, const char* signature,
                            const kelm_java_arg* args, size_t count);
    /* A static method answering a java.lang.String, e.g. ("getUID",
     * "()Ljava/lang/String;"). NULL: the method is missing. The text (UTF-8;
     * "" for a null String) stays the host's and must live until the next call. */
    const char* (*call_static_string)(void* user, const char* name, const char* signature);
} kelm_java_side;

/* What a desktop host watches. Any callback may be NULL. */
typedef struct kelm_observer {
    void* user;
    /* A step of the road from launch to the game was reached, once per step:
     * "launch", "install", "patch check", "login screen", "account login",
     * "server list", "connect", "role select", "enter game", "data loaded",
     * "role state", "line completed", "city entered", "building upgraded",
     * "battle replayed", "chat message", "ranking listed". `note` says how. */
    void (*step_reached)(void* user, const char* step, unsigned frame, const char* note);
    /* A message box was shown. May be called from a worker thread. */
    void (*message_box)(void* user, const char* title, const char* text);
    /* Progress of a long stage: "install" and "patch download" in percent
     * (total 100), "table load" in tables (total: the tables known). Called
     * often: the host decides how often to show it. */
    void (*progress)(void* user, const char* stage, long long done, long long total);
    /* A line the host should show: something the host's own driving did
     * (e.g. a road step it took because no script did). */
    void (*note)(void* user, const char* text);
} kelm_observer;

/* How kelm_start runs the library. */
typedef struct kelm_options {
    const char* package_path; /* the application package, a zip (resources under assets/Resources/) */
    const char* storage_path; /* the writable folder (install, patches, user defaults); made if missing */
    const char* log_root;     /* the log files go to <log_root>/log/; NULL: the storage folder */
    /* Deployment settings as "key", "value" pairs, ending with NULL (NULL: none),
     * e.g. "gatewayKeyFile", "/etc/kelm/gateway.keys". */
    const char* const* settings;
    int width, height;        /* the frame size; 0: 1280 x 720 */
    int echo_log;             /* 1: log lines also go to stderr */
} kelm_options;

/* Installs the host's Java side (its callbacks are copied; `user` must outlive
 * the run). Call it before kelm_start. A host running the library in a JVM
 * leaves it out: JNI_OnLoad has installed the Java side over JNI. */
KELM_API kelm_status kelm_set_java_side(const kelm_java_side* side);

/* Installs the observer (copied; NULL removes it). */
KELM_API void kelm_set_observer(const kelm_observer* observer);

/* Checks the options (package readable, a zip holding its configuration
 * table; storage and log folders writable; the gateway key file readable and
 * whole), starts the library's modules and runs the first scene. Runs once per
 * process. KELM_FAILED: nothing runs, kelm_last_error() names the cause. */
KELM_API kelm_status kelm_start(const kelm_options* options);

/* Steps one frame of `dt` seconds. KELM_OK while the run goes on. */
KELM_API kelm_status kelm_frame(float dt);

/* Touches, in frame pixels. */
typedef enum kelm_touch_phase {
    KELM_TOUCH_BEGIN = 0,
    KELM_TOUCH_MOVE = 1,
    KELM_TOUCH_END = 2,
    KELM_TOUCH_CANCEL = 3
} kelm_touch_phase;
KELM_API void kelm_touch(kelm_touch_phase phase, int id, float x, float y);

/* The device keys. */
typedef enum kelm_device_key { KELM_KEY_BACK = 1, KELM_KEY_MENU = 2 } kelm_device_key;
KELM_API void kelm_key(kelm_device_key key);

/* The activity's natives the desktop Java side calls back (on a device the
 * Java side calls the JNI exports of the same names). Call them between frames. */
KELM_API void kelm_native_account_login_success(const char* server_list, const char* recent_servers);
KELM_API void kelm_native_logout_result(int ok);
KELM_API void kelm_native_exchange_redeem_event(const char* result);

/* The signal the library recorded (SIGINT, SIGTERM, ...), 0 while none was. */
KELM_API int kelm_signal(void);

/* Stops the library's modules, in reverse order, and flushes the logs. */
KELM_API void kelm_stop(void);

/* The cause of the last KELM_FAILED or KELM_MISUSED, "" when none. */
KELM_API const char* kelm_last_error(void);

#ifdef __cplusplus
}
#endif

#endif /* KELM_KELM_H */
