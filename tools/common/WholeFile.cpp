// Whole-file writes for the tools: a temporary beside the target, synced, moved into
// place, and removed on failure or when a stop signal arrives meanwhile.
#include "tools/common/WholeFile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tools {
namespace {

const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary a stop signal must remove; written only with the stop signals blocked.
char g_temporary[PATH_MAX];
volatile sig_atomic_t g_haveTemporary = 0;

extern "C" void removeTemporaryAndStop(int signal)
{
    if (g_haveTemporary) ::unlink(g_temporary);
    // Dies of the same signal once the handler returns (it is blocked until then).
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Holds the stop signals back while the temporary's record and the file system disagree.
class StopSignalsHeld {
public:
    StopSignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kStopSignals) sigaddset(&set, s);
        ::sigprocmask(SIG_BLOCK, &set, &m_old);
    }
    ~StopSignalsHeld() { ::sigprocmask(SIG_SETMASK, &m_old, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t m_old;
};

// For the length of one write: the stop signals remove the temporary (a signal the
// tool was started with ignored stays ignored), and SIGXFSZ is ignored.
class WriteSignals {
public:
    WriteSignals()
    {
        struct sigaction stop {};
        stop.sa_handler = removeTemporaryAndStop;
        sigemptyset(&stop.sa_mask);
        for (int s : kStopSignals) sigaddset(&stop.sa_mask, s);
        for (size_t i = 0; i < kCount; ++i) {
            ::sigaction(kStopSignals[i], nullptr, &m_old[i]);
            if (m_old[i].sa_handler != SIG_IGN) ::sigaction(kStopSignals[i], &stop, nullptr);
        }
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &m_oldSizeLimit);
    }
    ~WriteSignals()
    {
        for (size_t i = 0; i < kCount; ++i) ::sigaction(kStopSignals[i], &m_old[i], nullptr);
        ::sigaction(SIGXFSZ, &m_oldSizeLimit, nullptr);
    }
    WriteSignals(const WriteSignals&) = delete;
    WriteSignals& operator=(const WriteSignals&) = delete;

private:
    static constexpr size_t kCount = sizeof kStopSignals / sizeof kStopSignals[0];
    struct sigaction m_old[kCount];
    struct sigaction m_oldSizeLimit;
};

// Writes all the bytes, fchmods, syncs and closes; 0 or the first errno. A write that
// stops short without an error (no room left) is retried, so the cause comes out.
int fillAndClose(int fd, const void* data, size_t size, mode_t mode)
{
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    const char* at = static_cast<const char*>(data);
    while (error == 0 && size > 0) {
        ssize_t n = ::write(fd, at, size);
        if (n < 0) {
            if (errno != EINTR) error = errno;
        } else if (n == 0) {
            error = EIO;
        } else {
            at += n;
            size -= size_t(n);
        }
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Moves the written temporary to its final name; 0 or the errno.
int moveIntoPlace(const char* temporary, const std::string& path, ExistingFile existing)
{
    StopSignalsHeld held;
    int error = 0;
    if (existing == ExistingFile::Replace) {
        if (::rename(temporary, path.c_str()) != 0) error = errno;
    } else if (::link(temporary, path.c_str()) != 0) {
        error = errno;  // EEXIST: something holds the name; it is left alone
    }
    // After a rename the temporary's name is gone; after a link it is a second name.
    if (existing == ExistingFile::Keep || error != 0) ::unlink(temporary);
    g_haveTemporary = 0;
    return error;
}

} // namespace

mode_t userFileMode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string temporaryPattern(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".tmp-XXXXXX";
}

int writeWholeFile(const std::string& path, const void* data, size_t size, mode_t mode, ExistingFile existing)
{
    std::string temporary = temporaryPattern(path);
    if (temporary.size() >= sizeof g_temporary) return ENAMETOOLONG;
    WriteSignals signals;
    int fd;
    {
        StopSignalsHeld held;
        fd = ::mkstemp(&temporary[0]);
        if (fd < 0) return errno;
        std::memcpy(g_temporary, temporary.c_str(), temporary.size() + 1);
        g_haveTemporary = 1;
    }
    int error = fillAndClose(fd, data, size, mode);
    if (error != 0) {
        StopSignalsHeld held;
        ::unlink(temporary.c_str());
        g_haveTemporary = 0;
        return error;
    }
    return moveIntoPlace(temporary.c_str(), path, existing);
}

} // namespace tools
