// The checks on what the script tool sends: relative names, the listen address, the
// constant-time login compare, and link-free file access below the root.
#include "script/service/ScriptToolNames.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "framework/util/WriteAll.h"

namespace ScriptTool {

namespace {

// Turns text from outside into values the tool can act on, and reads or writes files below a root
// folder. A name has to pass normaliseRelativeName first, since writeBelowRoot and readBelowRoot
// do not repeat that check. Both then walk the folders one descriptor at a time instead of handing
// the kernel a whole path, and the last segment is opened or renamed inside the folder reached.
// The address checks and the compare stand alone and keep no state.
bool plainSegmentChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// Empty pieces are kept: "a//b" gives "a", "", "b" and "a/" gives "a", "", which lets
// normaliseRelativeName refuse them. An empty text still gives one empty segment, so
// openParentBelow can take the last one without a check.
std::vector<std::string> segmentsOf(const std::string& relative)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos)
            slash = relative.size();
        parts.push_back(relative.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Opens the folder that holds root/relative, segment by segment with O_NOFOLLOW on
// each; folders on the way are made when `create` is set. Gives the folder's
// descriptor (or -1) and the last segment.
int openParentBelow(const std::string& root, const std::string& relative, bool create, std::string& leaf)
{
    // The root itself may be a symbolic link; only the segments below it may not.
    int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    std::vector<std::string> parts = segmentsOf(relative);
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Only a missing folder is made. A link or a plain file in the way fails with another
        // error and ends the walk, and a folder just made is opened under the same no-link rule.
        if (next < 0 && create && errno == ENOENT && ::mkdirat(dir, parts[i].c_str(), 0755) == 0)
            next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        if (next < 0)
            return -1;
        // One folder descriptor is held at a time, and the caller must close the one it is given.
        dir = next;
    }
    leaf = parts.back();
    return dir;
}

int openBelow(const std::string& root, const std::string& relative, int flags, bool create)
{
    std::string leaf;
    int dir = openParentBelow(root, relative, create, leaf);
    if (dir < 0)
        return -1;
    int fd = ::openat(dir, leaf.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
    ::close(dir);
    return fd;
}

// A new file of its own next to the target: never an existing one, so never the
// other name of a hard link.
int createFresh(int dir, const std::string& leaf, std::string& name)
{
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = "." + leaf + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // A taken name is worth another try with the next serial; any other error would only
        // repeat.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

// The name is changed in place, so its backslashes are already replaced even when the answer is
// false.
bool normaliseRelativeName(std::string& name)
{
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.empty() || name[0] == '/')
        return false;
    for (const std::string& segment : segmentsOf(name)) {
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        for (char c : segment)
            if (!plainSegmentChar(c))
                return false;
    }
    return true;
}

// The host is written before the port is checked, so on false it may hold a leftover; the port is
// set only on success.
bool parseListenAddress(const std::string& text, std::string& host, uint16_t& port)
{
    // The last colon divides the text, as a v6 address has colons of its own: "[::1]:8080" gives
    // "[::1]" and "8080", and the brackets are then dropped.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size())
        return false;
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    std::string digits = text.substr(colon + 1);
    // Five digits reach 99999 at most, so the conversion cannot overflow before the 65535 limit is
    // tested. Signs and spaces are refused here, which strtol alone would accept.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    long value = std::strtol(digits.c_str(), nullptr, 10);
    if (value > 65535 || host.empty())
        return false;
    port = uint16_t(value);
    return true;
}

bool isLoopbackAddress(const std::string& host)
{
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool constantTimeEquals(const std::string& a, const std::string& b)
{
    size_t n = a.size() > b.size() ? a.size() : b.size();
    // The lengths take part in the result, since a missing byte counts as zero below and "a" would
    // otherwise equal "a" followed by a zero byte. The loop has no early exit and runs over the
    // longer text.
    unsigned diff = unsigned(a.size() ^ b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}

bool writeBelowRoot(const std::string& root, const std::string& relative, const std::string& bytes)
{
    std::string leaf, fresh;
    int dir = openParentBelow(root, relative, true, leaf);
    if (dir < 0)
        return false;
    int fd = createFresh(dir, leaf, fresh);
    bool ok = fd >= 0;
    if (ok) {
        ok = Tarvik::writeAll(fd, bytes);
        // The close stands first so that it also happens after a failed write, and its own failure
        // counts as a failed write. The target's name is touched only once all bytes are written.
        ok = ::close(fd) == 0 && ok;
        // The rename replaces the name, not the file an old name (or link) pointed at.
        ok = ok && ::renameat(dir, fresh.c_str(), dir, leaf.c_str()) == 0;
        if (!ok)
            ::unlinkat(dir, fresh.c_str(), 0);
    }
    ::close(dir);
    return ok;
}

bool readBelowRoot(const std::string& root, const std::string& relative, std::string& bytes, size_t maxBytes)
{
    // Without O_NONBLOCK, opening a pipe with no writer would hang before the regular-file test
    // could refuse it.
    int fd = openBelow(root, relative, O_RDONLY | O_NONBLOCK, false);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    bytes.clear();
    char chunk[8192];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(chunk, size_t(n));
        // The size is tested again because the file may grow after fstat; reading stops at most
        // one chunk past the limit.
        if (bytes.size() > maxBytes)
            break;
    }
    ::close(fd);
    return bytes.size() <= maxBytes;
}

} // namespace ScriptTool
