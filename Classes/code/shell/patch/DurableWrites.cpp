// One pass that makes an unpack's files and folders durable.
#include "shell/patch/DurableWrites.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace {

// Each fsync of a file already written back still waits for a cache flush of
// the device; a few at a time share those flushes. Helpers join in only for
// lists long enough to pay for them.
constexpr size_t kHelpers = 3;
constexpr size_t kFilesPerHelper = 256;

// Non-blocking, so a fifo put in a file's place fails instead of waiting for a writer.
bool syncRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool syncFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace

void DurableWrites::addFolder(const std::string& path) {
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        m_levels.insert(path.substr(0, slash + 1));
}

bool DurableWrites::sync() const {
    const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    // One syncfs writes everything back with a single journal commit, so the
    // fsyncs below find the files clean. It is only a speed-up: its result is
    // not relied on, as it may miss a write-back error (kernels before 5.8)
    // and does not reach through every file system (FUSE storage); the fsync
    // of each file and folder is what makes them durable and reports a fault.
    (void)::syncfs(folder);
    const bool ok = syncEntries() && ::fsync(folder) == 0;
    return ::close(folder) == 0 && ok;
}

bool DurableWrites::syncEntries() const {
    if (!syncFiles()) return false;
    // New names live in their folders' entries: those must reach the disk too.
    for (const std::string& level : m_levels)
        if (!syncFolder(m_folder + level)) return false;
    return true;
}

bool DurableWrites::syncFiles() const {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (size_t i = next++; i < m_files.size() && !failed.load(); i = next++)
            if (!syncRegularFile(m_folder + m_files[i])) failed = true;
    };
    const size_t wanted = std::min(kHelpers, m_files.size() / kFilesPerHelper);
    std::vector<std::thread> helpers;
    helpers.reserve(wanted);
    for (size_t h = 0; h < wanted; ++h) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no thread to spare: fewer hands do the same work
        }
    }
    work();
    for (std::thread& t : helpers) t.join();
    return !failed.load();
}
