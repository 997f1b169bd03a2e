// The stop child: a host of the C surface that stops the library while its
// install or patch worker is busy, checks what is left, and returns from main.
#include "support/StopChild.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/UserDefault.h"
#include "host/javaside/DesktopJavaSide.h"
#include "kelm/kelm.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/patch/PatchFolderMark.h"
#include "support/DesktopGateway.h"
#include "support/NginxTls.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

extern char** environ;

namespace jnitest {

namespace {

const char* const kMomentVar = "KELM_STOP_CHILD";
const char* const kFolderVar = "KELM_STOP_FOLDER";
const char* const kNoStopVar = "KELM_STOP_CHILD_WITHOUT_STOP";
const char* const kPackageName = "org.kelm.stop";
// Enough small files that writing them takes about a second.
const int kInstallFiles = 6000;
const int kPatchFiles = 6000;
// A patch that downloads for seconds from the fixture's rate-limited folder.
const size_t kSlowPackageBytes = 6u << 20;
// Whether a worker is busy is looked at once a frame; a frame waits this long
// for the worker, as a host pacing its frames would.
const int kFrameMs = 2;
const int kMaxFrames = 30000;

int g_failures = 0;

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

#define STOP_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "stop: failed %s (line %d)\n", #cond, __LINE__);         \
            ++g_failures;                                                                 \
        }                                                                                 \
    } while (0)
#define STOP_REQUIRE(cond)                                                                \
    do {                                                                                  \
        if (!(cond)) throw Refused(std::string(#cond) + " (line " + std::to_string(__LINE__) + ")"); \
    } while (0)

// Every file and folder below root, with the size of each file.
using Listing = std::map<std::string, uintmax_t>;
Listing listing(const std::string& root)
{
    Listing all;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::error_code gone;  // a file removed meanwhile counts as what it was last
        const bool file = it->is_regular_file(gone);
        all[it->path().string()] = file ? it->file_size(gone) : static_cast<uintmax_t>(-1);
    }
    return all;
}

size_t threadCount()
{
    size_t count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(tasks)) count += e->d_name[0] != '.' ? 1 : 0;
        ::closedir(tasks);
    }
    return count;
}

off_t fileSize(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

std::vector<testzip::Entry> smallFiles(const std::string& folder, int count)
{
    std::vector<testzip::Entry> files;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d.txt", i);
        files.push_back({folder + name, testzip::noise(1024, uint32_t(i) + 1)});
    }
    return files;
}

struct Paths {
    std::string folder, storage, working;
    std::string installFiller() const { return working + "Resources/stopfill"; }
    std::string patchFolder() const
    {
        return working + "patch/_" + LaunchInitialManager::getGlobalManager().getBinaryReleaseVersion() + "/";
    }
    std::string tempPackage() const { return working + "patch/update-temp-package.zip"; }
    std::string mark() const { return working + "patch/" + PatchFolderMark::kFileName; }
};

// The version file and the package of one patch, v1, of the release the
// library runs; the download's package comes from the rate-limited folder.
void servePatch(StopMoment moment)
{
    testhttp::NginxTls& tls = testhttp::NginxTls::shared();
    const bool slow = moment == StopMoment::PatchDownload;
    const std::string packages = std::string(slow ? "slow/" : "") + "stop/";
    for (const std::string& sub : {std::string("stop"), std::string("slow"), packages, packages + "v1"})
        ::mkdir((tls.root() + sub).c_str(), 0755);
    const std::string release = LaunchInitialManager::getGlobalManager().getBinaryReleaseVersion();
    STOP_REQUIRE(!release.empty());
    STOP_REQUIRE(testfs::writeFile(tls.root() + "stop/version", "KelmBinaryRelease = " + release +
                                                                    "\nKelmGameVer = v1\nVerList = v1\nPatchUrl = " +
                                                                    tls.url("/" + packages) + "\n"));
    const std::vector<testzip::Entry> entries =
        slow ? std::vector<testzip::Entry>{{"stopfill/big.bin", testzip::noise(kSlowPackageBytes, 7)}}
             : smallFiles("stopfill/", kPatchFiles);
    STOP_REQUIRE(testzip::write(tls.root() + packages + "v1/patch.zip", entries, slow ? 0 : 6));
}

// Appends the entries to the zip at path.
bool appendToZip(const std::string& path, const std::vector<testzip::Entry>& entries)
{
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_ADDINZIP);
    if (!zf) return false;
    bool ok = true;
    for (const testzip::Entry& e : entries) {
        zip_fileinfo info{};
        ok = zipOpenNewFileInZip64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
             zipWriteInFileInZip(zf, e.data.data(), unsigned(e.data.size())) == ZIP_OK &&
             zipCloseFileInZip(zf) == ZIP_OK;
        if (!ok) break;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// Frames, as a host runs them, until the worker is busy at the moment asked for.
bool framesUntil(const std::function<bool()>& busy)
{
    for (int i = 0; i < kMaxFrames && !busy(); ++i) {
        ::poll(nullptr, 0, kFrameMs);
        const kelm_status status = kelm_frame(1.0f / 30);
        if (status != KELM_OK) {
            std::fprintf(stderr, "stop: frame %d answered %d\n", i, int(status));
            return false;
        }
    }
    return busy();
}

std::function<bool()> busyAt(StopMoment moment, const Paths& p)
{
    switch (moment) {
    case StopMoment::Install:
        return [p] {
            return LaunchInitialManager::getGlobalManager().isInitialing() && testfs::countFiles(p.installFiller()) >= 20;
        };
    case StopMoment::PatchDownload:
        return [p] { return PatchAsynManager::getGlobalManager().isPatching() && fileSize(p.tempPackage()) >= (64 << 10); };
    case StopMoment::PatchUnpack:
        break;
    }
    return [p] {
        return PatchAsynManager::getGlobalManager().isPatching() && testfs::countFiles(p.patchFolder() + "stopfill") >= 20;
    };
}

// What the stopped worker left, for the next start to handle: an install not
// recorded as done, a download with nothing unpacked, an unpack still marked.
void checkLeft(StopMoment moment, const Paths& p)
{
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    const std::string recordedPatch = ud->getStringForKey("patch-current-version");
    switch (moment) {
    case StopMoment::Install:
        STOP_CHECK(ud->getStringForKey(LaunchInitialManager::kInstalledVersionKey).empty());
        STOP_CHECK(testfs::countFiles(p.installFiller()) < kInstallFiles);
        return;
    case StopMoment::PatchDownload:
        STOP_CHECK(!testfs::exists(p.mark()));
        STOP_CHECK(fileSize(p.tempPackage()) < off_t(kSlowPackageBytes));
        STOP_CHECK(recordedPatch.empty());
        return;
    case StopMoment::PatchUnpack:
        STOP_CHECK(testfs::exists(p.mark()));
        STOP_CHECK(testfs::countFiles(p.patchFolder()) < kPatchFiles);
        STOP_CHECK(recordedPatch.empty());
        return;
    }
}

int stopChild(StopMoment moment, bool callStop, const std::string& folder)
{
    const Paths p{folder, folder + "storage/", folder + "storage/Pellosk/Vendrake/" + kPackageName + "/"};
    const GatewayKeys keys(61);
    const std::string keyFile = folder + "gateway.keys", package = folder + "app.zip";
    keys.write(keyFile);
    // The pack whose login configuration names no patch server of its own.
    std::filesystem::copy_file(KELM_BINARY_DIR "/resources/app-patched.zip", package);
    if (moment == StopMoment::Install)
        STOP_REQUIRE(appendToZip(package, smallFiles("assets/Resources/stopfill/", kInstallFiles)));
    std::vector<const char*> settings = {"gatewayKeyFile", keyFile.c_str()};
    std::string versionUrl, caFile;
    if (moment != StopMoment::Install) {
        versionUrl = testhttp::NginxTls::shared().url("/stop/version");
        caFile = testhttp::NginxTls::shared().caFile();
        settings.insert(settings.end(), {"defaultVersionUrl", versionUrl.c_str(), "caBundlePath", caFile.c_str()});
    }
    settings.push_back(nullptr);

    // The Java side must outlive kelm_stop.
    static DesktopJavaSide java;
    java.set("getAppPackageName", kPackageName);
    java.removeMethod("getAppExternalRootPath");  // the install goes under the storage folder
    STOP_REQUIRE(kelm_set_java_side(java.surface()) == KELM_OK);
    const size_t threads = threadCount();
    kelm_options o{};
    o.package_path = package.c_str();
    o.storage_path = p.storage.c_str();
    o.settings = settings.data();
    STOP_REQUIRE(kelm_start(&o) == KELM_OK);
    if (moment != StopMoment::Install) servePatch(moment);
    STOP_REQUIRE(framesUntil(busyAt(moment, p)));
    // The exit stops the busy worker before anything it calls is destroyed.
    if (!callStop) return g_failures;

    STOP_REQUIRE(kelm_stop() == KELM_OK);
    STOP_CHECK(threadCount() == threads);
    const Listing stopped = listing(p.storage);
    checkLeft(moment, p);
    // Not a wait for something to happen: the window over which nothing may.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    STOP_CHECK(listing(p.storage) == stopped);
    return g_failures;
}

}  // namespace

int runStopChildIfAsked()
{
    const char* moment = std::getenv(kMomentVar);
    const char* folder = std::getenv(kFolderVar);
    if (moment == nullptr || folder == nullptr) return -1;
    try {
        const int failures =
            stopChild(static_cast<StopMoment>(std::atoi(moment)), std::getenv(kNoStopVar) == nullptr, folder);
        std::fprintf(stderr, "stop: %d failure(s)\n", failures);
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stop: stopped at %s: %s\n", e.what(), kelm_last_error());
        kelm_stop();
        return 2;
    }
}

StopChildResult runStopChild(StopMoment moment, bool callStop, const std::string& folder)
{
    StopChildResult result;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(std::string(kMomentVar) + "=" + std::to_string(int(moment)));
    env.push_back(std::string(kFolderVar) + "=" + folder);
    if (!callStop) env.push_back(std::string(kNoStopVar) + "=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    const std::string output = folder + "child-output";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return result;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return result;
    result.ran = true;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = testfs::readFile(output);
    return result;
}

}  // namespace jnitest
