// The patch folder's change mark: a small synced file naming the release and
// the version being written.
#include "shell/patch/PatchFolderMark.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "framework/util/WriteAll.h"

namespace {

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool syncParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return syncFolder(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

PatchFolderMark::State PatchFolderMark::read() const {
    State s;
    const int fd = ::open(path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Anything there that cannot be opened still says the folder was being changed.
        s.present = errno != ENOENT;
        return s;
    }
    s.present = true;
    std::string text;
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || text.size() > 4096) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // "release\nversion\n"; anything else leaves the version unknown.
    const size_t first = text.find('\n');
    const size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    if (second != std::string::npos && second + 1 == text.size()) {
        s.release = text.substr(0, first);
        s.version = text.substr(first + 1, second - first - 1);
        if (s.version.empty()) s.release.clear();
    }
    return s;
}

bool PatchFolderMark::write(const std::string& release, const std::string& version) const {
    // A sibling file renamed over the mark: a kill while writing leaves the
    // earlier mark or the new one, never a half-written one.
    const std::string tmp = path() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = Tarvik::writeAll(fd, release + "\n" + version + "\n");
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), path().c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    return syncFolder(m_storageFolder);
}

bool PatchFolderMark::clear() const {
    if (::unlink(path().c_str()) != 0 && errno != ENOENT) return false;
    return syncFolder(m_storageFolder);
}
