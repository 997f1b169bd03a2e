// What a run through the C surface tells its host, and where: a relative root
// from the Java side is the working folder's at kelm_start, so the run works;
// with echo_log 0 the script errors and the failed binds of a run go to the
// log, each cause named once, and nothing of the library reaches stdout or
// stderr. Each run is a child process: the library is process-wide.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/time/Clock.h"
#include "host/javaside/DesktopJavaSide.h"
#include "kelm/kelm.h"
#include "support/ChildRun.h"
#include "support/DesktopGateway.h"

namespace {

using jnitest::exists;
using jnitest::readFile;

int g_failures = 0;
int g_stderr = -1;  // the test's own stderr, while the run's goes to a file

void say(const char* text)
{
    const int fd = g_stderr >= 0 ? g_stderr : 2;
    if (::write(fd, text, std::strlen(text)) < 0) return;
}

#define REPORT_CHECK(cond)                                                          \
    do {                                                                            \
        if (!(cond)) {                                                              \
            say("reports: failed " #cond "\n");                                     \
            ++g_failures;                                                           \
        }                                                                           \
    } while (0)
#define REPORT_REQUIRE(cond)                                                        \
    do {                                                                            \
        if (!(cond)) {                                                              \
            say("reports: stopped at " #cond ": ");                                 \
            say(kelm_last_error());                                                 \
            say("\n");                                                              \
            std::_Exit(100 + g_failures);                                           \
        }                                                                           \
    } while (0)

[[noreturn]] void finish()
{
    say(g_failures == 0 ? "reports: 0 failure(s)\n" : "reports: some failure(s)\n");
    std::_Exit(g_failures == 0 ? 0 : 1);
}

// Every line of the log files in a folder.
std::string logText(const std::string& folder)
{
    std::string all;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') all += readFile(folder + "/" + e->d_name);
        ::closedir(d);
    }
    return all;
}

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

struct Watch {
    std::vector<std::string> steps, boxes, failures;
    bool reached(const std::string& step) const
    {
        for (const std::string& s : steps)
            if (s == step) return true;
        return false;
    }
};

// The host's side of a run: its Java side, an observer keeping what it is
// told, random gateway keys, and the clock driven one frame a frame.
class Host {
public:
    explicit Host(const std::string& folder) : m_folder(folder)
    {
        m_keys.write(folder + "gateway.keys");
        m_java.set("getAppPackageName", "org.kelm.reports");
        kelm_observer o{};
        o.user = &m_watch;
        o.step_reached = [](void* user, const char* step, unsigned, const char*) {
            static_cast<Watch*>(user)->steps.push_back(step);
        };
        // The boxes come from the install worker too; this host reads them once the run has stopped.
        o.message_box = [](void* user, const char*, const char* text) {
            static_cast<Watch*>(user)->boxes.push_back(text);
        };
        o.failure = [](void* user, const char* kind, const char* cause) {
            static_cast<Watch*>(user)->failures.push_back(std::string(kind) + ": " + cause);
        };
        kelm_set_observer(&o);
        Tarvik::Clock::setTimeSource([this] { return m_nowMs.load(); });
    }

    DesktopJavaSide& java() { return m_java; }
    const Watch& watch() const { return m_watch; }
    std::string keys() const { return m_folder + "gateway.keys"; }

    bool until(const std::string& step, int frames)
    {
        for (int i = 0; i < frames && !m_watch.reached(step); ++i) {
            // The installer's worker runs in real time meanwhile: a short wait a frame.
            ::poll(nullptr, 0, 2);
            m_nowMs += 33;
            Tarvik::Clock::instance().setTime();
            if (kelm_frame(1.0f / 30) != KELM_OK) return false;
            m_java.pump();
        }
        return m_watch.reached(step);
    }

private:
    std::string m_folder;
    jnitest::GatewayKeys m_keys{61};
    DesktopJavaSide m_java;
    Watch m_watch;
    std::atomic<int64_t> m_nowMs{1700000000000LL};
};

// A Java side answering a relative root gets the install under the working
// folder of kelm_start, even after the host changed its folder; the scripts
// and the tables load from there.
[[noreturn]] void relativeRootRun(const std::string& folder)
{
    REPORT_REQUIRE(::chdir(folder.c_str()) == 0);
    Host host(folder);
    REPORT_REQUIRE(::symlink(KELM_BINARY_DIR "/resources/app.zip", "app.zip") == 0);
    REPORT_REQUIRE(::mkdir("rel-root", 0755) == 0);
    host.java().set("getAppExternalRootPath", "rel-root/");
    REPORT_REQUIRE(kelm_set_java_side(host.java().surface()) == KELM_OK);
    const std::string keys = host.keys();
    const char* settings[] = {"gatewayKeyFile", keys.c_str(), nullptr};
    kelm_options o{};
    o.package_path = "app.zip";
    o.storage_path = "storage";
    o.settings = settings;
    REPORT_REQUIRE(kelm_start(&o) == KELM_OK);
    REPORT_REQUIRE(::chdir("/") == 0);
    REPORT_REQUIRE(host.until("login screen", 3000));
    REPORT_CHECK(exists(folder + "rel-root/Pellosk/Vendrake/org.kelm.reports"));
    REPORT_CHECK(!exists(folder + "storage/Pellosk"));
    REPORT_CHECK(host.watch().failures.empty());
    REPORT_CHECK(host.watch().boxes.empty());
    REPORT_CHECK(std::string(kelm_last_error()).empty());
    REPORT_CHECK(kelm_stop() == KELM_OK);
    // The scripts and the tables were found (this run hands over no server list: the login module logs that).
    const std::string log = logText(folder + "storage/log");
    REPORT_CHECK(log.find("cannot run") == std::string::npos);
    REPORT_CHECK(log.find("DataReader") == std::string::npos);
    finish();
}

// A loopback port in use: a listener bound there and kept.
int busyPort(int& fd)
{
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return -1;
    return ntohs(a.sin_port);
}

// echo_log 0 over a package lacking a script, with the script tool's port
// taken: both failures are in the log, their causes named once, and the run
// writes nothing on stdout or stderr.
[[noreturn]] void quietRun(const std::string& folder)
{
    REPORT_REQUIRE(::chdir(folder.c_str()) == 0);
    const std::string script = "assets/Resources/Scripts/ui/ShopUI.lua";
    const std::string pack = "cp '" KELM_BINARY_DIR "/resources/app.zip' shopless.zip && zip -q -d shopless.zip " + script;
    REPORT_REQUIRE(std::system(pack.c_str()) == 0);
    int listener = -1;
    const int port = busyPort(listener);
    REPORT_REQUIRE(port > 0);
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    Host host(folder);
    REPORT_REQUIRE(kelm_set_java_side(host.java().surface()) == KELM_OK);
    const std::string keys = host.keys();
    const char* settings[] = {"gatewayKeyFile", keys.c_str(), "scriptToolListen", listen.c_str(), nullptr};
    kelm_options o{};
    o.package_path = "shopless.zip";
    o.storage_path = "storage";
    o.settings = settings;
    o.echo_log = 0;

    // The run's own stdout and stderr go to files; the test reports on a copy of stderr.
    std::fflush(nullptr);
    g_stderr = ::dup(2);
    const int out = ::open("run.stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("run.stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    REPORT_REQUIRE(g_stderr >= 0 && out >= 0 && err >= 0 && ::dup2(out, 1) == 1 && ::dup2(err, 2) == 2);
    REPORT_REQUIRE(kelm_start(&o) == KELM_OK);
    REPORT_REQUIRE(host.until("login screen", 3000));
    REPORT_CHECK(kelm_stop() == KELM_OK);
    std::fflush(nullptr);

    const std::string stdoutText = readFile("run.stdout"), stderrText = readFile("run.stderr");
    REPORT_CHECK(stdoutText.empty());
    REPORT_CHECK(stderrText.empty());
    if (!stderrText.empty()) say(("reports: the run's stderr: " + stderrText.substr(0, 400) + "\n").c_str());
    const std::string log = logText(folder + "storage/log");
    const std::string missing = script.substr(std::string("assets/Resources/").size()) + ": No such file or directory";
    REPORT_CHECK(count(log, missing) >= 1);
    REPORT_CHECK(count(log, missing + ": No such file") == 0);
    REPORT_CHECK(count(log, "bind error(" + listen + "): Address already in use") == 1);
    ::close(listener);
    finish();
}

TEST(SurfaceReports, ARelativeRootFromTheJavaSideIsTheStartsWorkingFolders)
{
    jnitest::expectChildPasses("reports-root", relativeRootRun, "reports: 0 failure");
}

TEST(SurfaceReports, WithoutEchoTheRunsFailuresGoToTheLogAndNothingToTheConsole)
{
    jnitest::expectChildPasses("reports-quiet", quietRun, "reports: 0 failure");
}

}  // namespace
