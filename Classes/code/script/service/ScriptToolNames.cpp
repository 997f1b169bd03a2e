#include "script/service/ScriptToolNames.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace ScriptTool {

namespace {

bool plainSegmentChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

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

// Opens root/relative below an already opened root folder, segment by segment, with
// O_NOFOLLOW on each; folders on the way are made when `create` is set.
int openBelow(const std::string& root, const std::string& relative, int flags, bool create)
{
    int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    std::vector<std::string> parts = segmentsOf(relative);
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && create && errno == ENOENT && ::mkdirat(dir, parts[i].c_str(), 0755) == 0)
            next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        if (next < 0)
            return -1;
        dir = next;
    }
    int fd = ::openat(dir, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
    ::close(dir);
    return fd;
}

} // namespace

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

bool parseListenAddress(const std::string& text, std::string& host, uint16_t& port)
{
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size())
        return false;
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    std::string digits = text.substr(colon + 1);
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
    int fd = openBelow(root, relative, O_WRONLY | O_CREAT | O_TRUNC, true);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    bool closed = ::close(fd) == 0;
    return closed && done == bytes.size();
}

bool readBelowRoot(const std::string& root, const std::string& relative, std::string& bytes, size_t maxBytes)
{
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
        if (bytes.size() > maxBytes)
            break;
    }
    ::close(fd);
    return bytes.size() <= maxBytes;
}

} // namespace ScriptTool
