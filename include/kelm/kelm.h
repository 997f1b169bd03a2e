/*
 * kelm.h: the C surface of libkelm.so for desktop hosts.
 *
 * A desktop host plays the part the Java side plays on a device: it installs
 * its Java-side stand-in (the activity's static methods the library calls),
 * starts the library over an application package and a writable folder, then
 * steps frames until the run ends, feeding touches and keys, and stops.
 *
 *   kelm_set_java_side(&side);          // before kelm_start
 *   kelm_set_observer(&observer);       // optional
 *   if (kelm_start(&options) != KELM_OK) fprintf(stderr, "%s\n", kelm_last_error());
 *   while (kelm_frame(1.0f / 30) == KELM_OK) { ... }
 *   kelm_stop();
 *
 * Threads. Every call is made from one thread, the one that calls kelm_start
 * (the calls before it from that thread too); nothing here is thread-safe,
 * except kelm_version. The library calls the host back (Java side, observer)
 * on that thread, inside the call that caused it, except where a callback
 * says otherwise (message_box).
 *
 * Statuses. A call that can fail answers a kelm_status; on KELM_FAILED and
 * KELM_MISUSED, kelm_last_error() names the cause. No C++ exception leaves an
 * entry point: one that reaches it answers KELM_FAILED with "uncaught
 * exception: <what>" (a call without a status, such as kelm_set_observer,
 * cannot throw). KELM_MISUSED changes nothing: the call was not carried out.
 *
 * Signals. kelm_start takes over these process signals (its handler records
 * the signal and returns): SIGHUP, SIGINT, SIGTERM, SIGURG, SIGCONT, SIGTTIN,
 * SIGTTOU, SIGIO, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGUSR1 and SIGUSR2.
 * Each of them ends the run: once one is recorded every later kelm_frame
 * answers KELM_SIGNALLED, and kelm_signal() names the last one recorded (so
 * resuming a stopped process, SIGCONT, or urgent socket data, SIGURG, ends it
 * as well; SIGXFSZ is also told to the observer as a "storage" failure). It
 * sets SIGBUS, SIGPIPE, SIGALRM and SIGWINCH to be ignored. A host that wants
 * its own handler for one of them installs it after kelm_start. The
 * dispositions stay after kelm_stop. In a JVM, JNI_OnLoad has taken them over
 * already, when the library was loaded.
 *
 * On Android the library is driven through its JNI entry points instead
 * (JNI_OnLoad, the renderer's and the activity's natives). They catch every
 * C++ exception too: the engine log gets "<symbol>: uncaught exception:
 * <what>", the calling Java code gets a java.lang.RuntimeException with that
 * text, a native answering a value answers 0 or null, and JNI_OnLoad answers
 * JNI_ERR (System.loadLibrary then fails).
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
    KELM_MISUSED = 4    /* called out of order or with a missing or invalid argument; nothing was done */
} kelm_status;

/* One argument of a static Java call: a Java int, or a text (java.lang.String, UTF-8). */
typedef struct kelm_java_arg {
    int is_text;      /* 0: `number` holds the value; 1: `text` does */
    int number;
    const char* text; /* never NULL when is_text; lives only during the call */
} kelm_java_arg;

/* The host activity's static methods, as the library calls them. Both answer
 * whether the method exists with exactly that name and JNI signature; a
 * missing method is never called. The names and signatures the library passes
 * live only during the call. */
typedef struct kelm_java_side {
    void* user; /* handed back to every callback */
    /* A static void method, e.g. ("doLogin", "()V", NULL, 0). Nonzero: it exists
     * (and was called). The host must not call into the library from here:
     * it answers the channel's calls (e.g. with kelm_native_*) between frames. */
    int (*call_static_void)(void* user, const char* name, const char* signature,
                            const kelm_java_arg* args, size_t count);
    /* A static method answering a java.lang.String, e.g. ("getUID",
     * "()Ljava/lang/String;"). NULL: the method is missing. The text (UTF-8;
     * "" for a null String) stays the host's and must live until the next call. */
    const char* (*call_static_string)(void* user, const char* name, const char* signature);
} kelm_java_side;

/* What a desktop host watches. Any callback may be NULL. The library only
 * reports here; it takes no game action of its own: the server choice, the
 * logins and every later step are the scripts', the Java side's or the host's.
 * Unless said otherwise a callback runs on the thread that calls kelm_frame,
 * inside that call (or inside kelm_start). The texts handed to a callback
 * live only during the call: copy what you keep. A callback must not call
 * into the library. */
typedef struct kelm_observer {
    void* user;
    /* A step of the road from launch to the game was reached, once per step
     * and run, in this order: "launch" (the first scene runs), "install" (the
     * package is installed under the install root: see storage_path), "patch
     * check" (the patch check ended; the note says whether a version was
     * applied), "login screen" (the login scripts are loaded and the login
     * screen is up), "connect" (the gateway session is open), "role list"
     * (the account's roles arrived and one is selected), "enter game" (the
     * gateway let the role in), "data loaded" (the role's game data is
     * loaded; the note gives its level and VIP level). `frame` is the kelm_frame count (0: during
     * kelm_start); `note` is a short free text (may be ""). */
    void (*step_reached)(void* user, const char* step, unsigned frame, const char* note);
    /* A message box was shown. May be called from a worker thread (the
     * install, patch and notice workers), at the same time as the host's
     * thread runs. */
    void (*message_box)(void* user, const char* title, const char* text);
    /* Progress of a long stage: "install" and "patch download" in percent
     * (total 100), "table load" in tables (total: the tables known). Called
     * often: the host decides how often to show it. */
    void (*progress)(void* user, const char* stage, long long done, long long total);
    /* A game event was raised into a script space, as the game modules raise
     * them (before the scripts' triggers run): `space` is the script space's
     * controller id, `type` the event type (1000-1124), `value` the event's
     * value: the number of an int event, 1 or 0 for a flag, the message number
     * of a custom event (e.g. SendMessageToLogin(number, ...) raises type 1037
     * with that number), the first number of a three-number event, 0 for an
     * event without a value. */
    void (*game_event)(void* user, int space, int type, long long value);
    /* Something failed that stops the road unless a script or the host acts:
     * each failure is reported once, in the kelm_frame (or native call) in
     * which it happens, with a short `kind` and a readable `cause` of at most
     * 512 bytes (also kept as kelm_last_error()); a later one of the same kind
     * (a second refused connect) is reported again. Kinds:
     *   "connect"  the gateway could not be reached (refused, unreachable,
     *              timed out, or it accepted the connection but never answered);
     *   "link"     an open gateway link was closed by the gateway, went silent,
     *              or its frames failed to decode (e.g. wrong key buffers);
     *   "login"    the gateway refused the login (the cause is the game's error
     *              text key);
     *   "launch"   the launch failed and shows its touch-to-exit screen; the
     *              cause names a Java-side method that did not answer, if any;
     *   "storage"  the storage folder is full (or a file size limit was hit)
     *              while the library wrote to it;
     *   "java side"  a Java-side method the library called is missing (told
     *              once per method; e.g. doLogin, when a script presses the
     *              channel login);
     *   "server list"  the server list the Java side handed over does not parse.
     * The run goes on: kelm_frame still answers KELM_OK unless the failure
     * ends the run (the launch failing or the server list not parsing make
     * the next kelm_frame answer KELM_FAILED; a file size limit hit is also
     * the recorded signal SIGXFSZ, so kelm_frame answers KELM_SIGNALLED). */
    void (*failure)(void* user, const char* kind, const char* cause);
} kelm_observer;

/* How kelm_start runs the library. kelm_start copies every text it keeps:
 * the options and their strings need to live only during the call. */
typedef struct kelm_options {
    /* The application package, a zip (resources under assets/Resources/). */
    const char* package_path;
    /* The writable folder (install, patches, user defaults); made if missing.
     * It is also the install's root when the Java side does not answer
     * getAppExternalRootPath (or answers ""); a Java side that answers it
     * names the install's root itself. */
    const char* storage_path;
    /* The log files go to <log_root>/log/ (made if missing); NULL or "": the storage folder. */
    const char* log_root;
    /* Deployment settings as "key", "value" pairs, ending with NULL (NULL: none),
     * e.g. "gatewayKeyFile", "/etc/kelm/gateway.keys" (a relative key file lies
     * under the setting "writableRoot", by default the storage folder). */
    const char* const* settings;
    int width, height;        /* the frame size; 0 or less: 1280 x 720 */
    int echo_log;             /* 1: the library's own failure lines (a failed bind, a script
                               * error) also go to stderr; 0: nothing of the library reaches
                               * stderr, those lines go to the log (the log lines stay in the
                               * log files either way) */
} kelm_options;
/* package_path, storage_path, log_root and the setting "writableRoot", when
 * relative, are taken from the working directory at kelm_start (made absolute
 * there: a later chdir changes nothing); so is a relative answer of the Java
 * side's getAppExternalRootPath, whenever the library asks for it. */

/* Installs the host's Java side. The table is copied; `user` and the
 * callbacks must stay valid until kelm_stop returns. Call it before
 * kelm_start, again after a refused start if you like (the last one holds).
 * A host running the library in a JVM leaves it out: JNI_OnLoad has installed
 * the Java side over JNI.
 * KELM_OK; KELM_MISUSED: `side` is NULL, or kelm_start has succeeded already. */
KELM_API kelm_status kelm_set_java_side(const kelm_java_side* side);

/* Installs the observer (copied; NULL removes it); `user` must stay valid
 * while the observer is installed. Set it before kelm_start to hear of the
 * start's steps and of the first table loads. Replacing or removing it later
 * is safe between frames while no worker runs (message_box may be called
 * from the install and patch workers); from the next report on, the new
 * observer is told. */
KELM_API void kelm_set_observer(const kelm_observer* observer);

/* Starts the library: checks the options (the package is a readable zip
 * holding its configuration table, the gateway key file is readable and
 * whole, the storage and log folders can be made and written), then applies
 * them, starts the library's modules (taking over the signals listed above)
 * and runs the first scene.
 *
 * All or nothing: a start refused by its checks (KELM_MISUSED for a missing
 * option, a setting without a value or no Java side; KELM_FAILED for a check
 * that failed) applies nothing: no setting, no folder left behind, no signal
 * handler, no listener. Another kelm_start, with other options, then works as
 * a first one would.
 * KELM_FAILED with "the first scene did not run" comes after the checks, with
 * the modules started: every kelm_frame then answers KELM_FAILED; call
 * kelm_stop.
 * The library starts once per process: kelm_start while it runs, or after
 * kelm_stop, answers KELM_MISUSED (its modules, engine and script state are
 * process-wide and are not made a second time). */
KELM_API kelm_status kelm_start(const kelm_options* options);

/* The longest frame step, in seconds: a longer step is stepped as this long. */
#define KELM_FRAME_STEP_MAX 1.0f

/* Steps one frame of `dt` seconds: timers, network, scripts, UI. A host that
 * measures real time passes the time since the last frame; a step above
 * KELM_FRAME_STEP_MAX is clamped to it (after a pause the game catches up a
 * second at a time, not by one huge step).
 * KELM_OK: the run goes on. KELM_ENDED: the game ended the run.
 * KELM_SIGNALLED: a signal was recorded (before or during this frame); the
 * frame may not have been stepped; stop the run. KELM_FAILED: a failure that
 * ends the run (kelm_last_error()): the first scene did not run, the launch
 * failed, the server list did not parse, or an exception was caught. KELM_MISUSED: called before kelm_start or after
 * kelm_stop, or `dt` is not finite (NaN, infinite) or is negative; the frame
 * was not stepped and the run goes on. */
KELM_API kelm_status kelm_frame(float dt);

/* Touches, in frame pixels (origin top left). */
typedef enum kelm_touch_phase {
    KELM_TOUCH_BEGIN = 0,
    KELM_TOUCH_MOVE = 1,
    KELM_TOUCH_END = 2,
    KELM_TOUCH_CANCEL = 3
} kelm_touch_phase;
/* One touch `id` in `phase` (a kelm_touch_phase, passed as an int so that any
 * value a host passes is defined), handled at once (between frames).
 * KELM_OK; KELM_MISUSED: before kelm_start, after kelm_stop, an unknown
 * phase, or a point that is not finite. */
KELM_API kelm_status kelm_touch(int phase, int id, float x, float y);

/* The device keys, handled at once (between frames). */
typedef enum kelm_device_key { KELM_KEY_BACK = 1, KELM_KEY_MENU = 2 } kelm_device_key;
/* `key` is a kelm_device_key (passed as an int, as kelm_touch's phase).
 * KELM_OK; KELM_MISUSED: before kelm_start, after kelm_stop, or an unknown key. */
KELM_API kelm_status kelm_key(int key);

/* The activity's natives the desktop Java side calls back (on a device the
 * Java side calls the JNI exports of the same names). Call them between
 * frames, never from inside a library callback. As on a device they act
 * whenever called: before kelm_start there is no module yet to reach, and the
 * call does nothing. The texts are copied.
 * Each answers KELM_OK, or KELM_MISUSED after kelm_stop or for a NULL text. */
/* The channel login succeeded: the server list ("id_address" entries separated
 * by '#'; address = port x 2^32 + IPv4 address) and the recent servers ("" or
 * NULL: none). KELM_FAILED: the list does not parse whole (the next frame
 * answers KELM_FAILED with the same cause). */
KELM_API kelm_status kelm_native_account_login_success(const char* server_list, const char* recent_servers);
/* The channel logout ended: `ok` nonzero when it succeeded. */
KELM_API kelm_status kelm_native_logout_result(int ok);
/* The gift-code exchange's result, a decimal number in text. */
KELM_API kelm_status kelm_native_exchange_redeem_event(const char* result);

/* The last signal the library recorded (SIGINT, SIGTERM, ... as listed
 * above), 0 while none was (and before kelm_start). */
KELM_API int kelm_signal(void);

/* Stops the library: first its worker threads (the install, the patch run
 * and the notice download), waiting until each has ended, then its modules,
 * in reverse order of their start, and flushes the logs. When it returns no
 * thread of the library runs and nothing more is written to the storage or
 * log folders: the host may return from main at once.
 * How long it waits: each worker stops at its next look at the stop. An
 * install or a patch unpack looks after each chunk of at most 8 KB it
 * writes, a download at each progress call of its transfer (at least about
 * one a second, on a silent link too), a retry pause or the final hold every
 * millisecond; a patch whose written files are being synced to the disk
 * finishes that first. So it takes a few milliseconds, about a second at
 * most, plus what the storage takes for a write or a sync under way.
 * What a stopped worker leaves, the next start handles: a stopped install is
 * done again; a stopped patch is applied again or cleared, never used part
 * written.
 * Afterwards only kelm_last_error, kelm_signal, kelm_version and
 * kelm_set_observer do anything; the other calls answer KELM_MISUSED. The engine and modules stay
 * in memory until the process ends. A host that returns from main without
 * kelm_stop has the workers stopped the same way at exit.
 * KELM_OK; KELM_MISUSED: the library is not running; KELM_FAILED: a module
 * refused to stop (the log names it; the modules are finished all the same). */
KELM_API kelm_status kelm_stop(void);

/* The cause of the last KELM_FAILED or KELM_MISUSED answer or of the last
 * failure reported to the observer, "" when there was none. A later success
 * does not clear it; the next failure replaces it. At most 512 bytes: a
 * longer cause is cut and ends in "...[cut]". The text is the library's: it
 * stays valid until the next call into the library. */
KELM_API const char* kelm_last_error(void);

#ifdef __cplusplus
}
#endif

#endif /* KELM_KELM_H */
