// Reading a deployment key file of an exact length, and its path from the settings.
#include "framework/transform/KeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "framework/service/Settings.h"

namespace CodeTrans {

bool readKeyFile(const std::string& path, const char* what, uint8_t* out, size_t length, std::string& error) {
    // Opened without blocking and checked before reading: a FIFO or a device
    // would hold start-up for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::string(what) + " " + path + " cannot be opened";
        return false;
    }
    struct stat st;
    // Checks the open descriptor rather than the path, so the file examined is the one read even
    // if the path is replaced in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = std::string(what) + " " + path + " is not a regular file";
        return false;
    }
    // One spare byte exposes a file that is too long: for a length of 32 the loop may collect 33
    // bytes, and n == 32 then fails without reading the rest.
    std::vector<uint8_t> bytes(length + 1);
    size_t n = 0;
    while (n < bytes.size()) {
        ssize_t got = ::read(fd, bytes.data() + n, bytes.size() - n);
        // A read interrupted by a signal is repeated; short reads just add to n until the buffer
        // is full or the file ends.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        n += size_t(got);
    }
    ::close(fd);
    bool exact = n == length;
    if (exact)
        std::memcpy(out, bytes.data(), length);
    else
        error = std::string(what) + " " + path + " holds " + (n > length ? "more than " : "") + std::to_string(n) +
                " bytes, expected " + std::to_string(length);
    std::memset(bytes.data(), 0, bytes.size());
    return exact;
}

std::string keyFilePathFromSettings(const char* setting, const char* fallback) {
    Tarvik::Settings& settings = Tarvik::Settings::instance();
    return keyFilePathUnder(settings.get(setting, fallback), settings.get("writableRoot", ""));
}

// For example "keys/a.bin" under "/data" or "/data/" gives "/data/keys/a.bin". With an empty root
// a relative path comes back unchanged and is resolved against the working directory.
std::string keyFilePathUnder(const std::string& path, std::string root) {
    if (!path.empty() && path[0] == '/') return path;
    if (root.empty()) return path;
    if (root.back() != '/') root += '/';
    return root + path;
}

} // namespace CodeTrans
