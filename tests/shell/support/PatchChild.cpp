// The patch child process: started by a test, runs a patch run until the test
// kills it.
#include "support/PatchChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/FileUtils.h"
#include "framework/service/Settings.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/HttpTransfer.h"
#include "shell/patch/PatchAsynManager.h"
#include "support/ShellFixture.h"

extern char** environ;

namespace shelltest {

namespace {

// The order is shared: runPatchChildAndKill pairs its values with these names by index, and
// runPatchChildIfAsked reads them by the same index.
const char* const kVars[] = {"KELM_PATCH_CHILD", "KELM_PATCH_CHILD_PACKAGE", "KELM_PATCH_CHILD_CA",
                             "KELM_PATCH_CHILD_VERSION_URL", "KELM_PATCH_CHILD_PACKAGE_URL",
                             "KELM_PATCH_CHILD_FIFO"};

std::string childEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Text and newline go out in one write, and a short write counts as failure.
bool writeLine(int fd, const std::string& line) {
    const std::string text = line + "\n";
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

}  // namespace

// Returns -1 when the first variable is unset or empty, meaning this process is not a patch child.
// Otherwise it returns 3 if the run could not start and 4 if it ended by itself; in the expected
// case it is killed before returning.
int runPatchChildIfAsked() {
    const std::string tmp = childEnv(kVars[0]);
    if (tmp.empty()) return -1;
    FakeLoginConfig login;
    FakeLaunchHost host;
    host.packageName = childEnv(kVars[1]);
    // The names are appended without a separator, so the temp folder must end in "/".
    host.externalRoot = tmp + "sd";
    setLoginConfigSource(&login);
    setLaunchHost(&host);
    engine::FileUtils::getInstance()->setWritablePath(tmp + "ud/");
    Tarvik::Settings::instance().set(HttpTransfer::kCaBundleSetting, childEnv(kVars[2]));

    LaunchInitialManager& installer = LaunchInitialManager::getGlobalManager();
    PatchAsynManager& patcher = PatchAsynManager::getGlobalManager();
    PatchAsynManager::Timing timing;
    timing.endHoldMaxMs = 0;
    patcher.setTiming(timing);
    // The order matters: || stops at the first failure, so the operate path is asked for only
    // after the storage was set up.
    if (!installer.initialSystemStorage() ||
        !patcher.initialConfig(childEnv(kVars[4]), childEnv(kVars[3]),
                               installer.getProcessOperatePath() + "patch/") ||
        !patcher.startAsynPatch()) {
        writeLine(1, "cannot start");
        return 3;
    }
    // The open returns once the run opens the fifo to write its entry, that is
    // after every entry before it was written whole. Nothing reads from it, so
    // the run stays blocked there until the test kills this process.
    const std::string fifo = childEnv(kVars[5]);
    std::thread reader([fifo] {
        if (::open(fifo.c_str(), O_RDONLY | O_CLOEXEC) >= 0) writeLine(1, "ready");
    });
    // Detached because a run that ends without opening the fifo leaves this thread blocked in
    // open, where a join would hang. For the same reason it holds its own copy of the path.
    reader.detach();
    while (patcher.isPatching()) std::this_thread::yield();
    writeLine(1, "ended " + std::to_string(patcher.getLastError()));
    return 4;
}

// Returns an empty string when the child reported ready and then died by SIGKILL, otherwise a text
// saying what went wrong.
std::string runPatchChildAndKill(const PatchChildRun& run) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    const std::string values[] = {run.tempFolder, run.packageName, run.caFile,
                                  run.versionUrl, run.packageUrl,  run.fifo};
    for (size_t i = 0; i < 6; ++i) env.push_back(std::string(kVars[i]) + "=" + values[i]);
    // The pointers lead into the strings of env, so they are taken only once env is complete; a
    // later push_back could move the strings.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    // Close-on-exec keeps the original pipe ends out of the child, while the dup2 copies on 0 and
    // 1 survive. With out[1] closed here as well, a child that dies early gives end of file below.
    int out[2], in[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return "pipe failed";
    if (::pipe2(in, O_CLOEXEC) != 0) return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);   // a stdin nobody writes to
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // Runs this same test binary again; the added variables are what turn it into the patch child.
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    if (rc != 0) {
        ::close(out[0]);
        ::close(in[1]);
        return "spawn failed";
    }
    // A guard against a child that never gets there, not a wait for time to pass.
    std::string said;
    pollfd p{out[0], POLLIN, 0};
    // Stops at a full line, at end of file, or when 60 seconds pass with no output; the child is
    // killed and reaped in each case.
    while (said.find('\n') == std::string::npos && ::poll(&p, 1, 60000) == 1) {
        char buf[64];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, static_cast<size_t>(n));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    ::close(in[1]);
    if (said != "ready\n") return "the child said \"" + said + "\"";
    // A child that had already exited before the kill keeps its own exit status, so this tells it
    // from one stopped mid-run.
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return "the child was not killed";
    return std::string();
}

}  // namespace shelltest
