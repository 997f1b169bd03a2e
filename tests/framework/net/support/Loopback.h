#pragma once
// Loopback helpers for the session tests: real TCP sockets on 127.0.0.1, an
// explicitly driven clock, and waits on socket readiness (never sleeps).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/log/Log.h"
#include "framework/net/Selector.h"
#include "framework/time/Clock.h"

namespace nettest {

// A TCP socket bound to 127.0.0.1 on a system-chosen port, which lands in port.
inline int bindLoopbackSocket(uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// A listening socket on 127.0.0.1 with a system-chosen port.
struct Listener {
    int fd = -1;
    uint16_t port = 0;
    Listener() {
        fd = bindLoopbackSocket(port);
        ::listen(fd, 16);
    }
    ~Listener() {
        if (fd >= 0) ::close(fd);
    }
    int acceptOne(sockaddr_in* peer = nullptr) const {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        int s = ::accept(fd, reinterpret_cast<sockaddr*>(&a), &len);
        if (peer) *peer = a;
        return s;
    }
};

// A port on 127.0.0.1 that refuses connections while the object lives (bound,
// never listening, so the port cannot be reused meanwhile).
struct ClosedPort {
    int fd = -1;
    uint16_t port = 0;
    ClosedPort() { fd = bindLoopbackSocket(port); }
    ~ClosedPort() {
        if (fd >= 0) ::close(fd);
    }
};

// A connected pair: `peer` is a plain blocking socket the test drives by hand,
// `local` (with its address) is handed to the session under test.
struct TcpPair {
    int local = -1;
    int peer = -1;
    sockaddr_in localPeerAddress{};
    TcpPair() {
        Listener l;
        peer = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(l.port);
        ::connect(peer, reinterpret_cast<sockaddr*>(&a), sizeof a);
        local = l.acceptOne(&localPeerAddress);
    }
    ~TcpPair() {
        if (peer >= 0) ::close(peer);
    }
    void closePeer() {
        ::close(peer);
        peer = -1;
    }
};

inline bool waitReadable(int fd, int timeoutMs = 2000) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

inline void sendAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += size_t(n);
    }
}

// Reads exactly n bytes (waiting on readiness); fewer when the peer closes.
inline std::vector<uint8_t> recvExactly(int fd, size_t n, int timeoutMs = 2000) {
    std::vector<uint8_t> out;
    while (out.size() < n && waitReadable(fd, timeoutMs)) {
        uint8_t buf[65536];
        size_t want = n - out.size() < sizeof buf ? n - out.size() : sizeof buf;
        ssize_t got = ::recv(fd, buf, want, 0);
        if (got <= 0) break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

// Frame bytes: u16 length (header included), u16 id, payload.
inline std::vector<uint8_t> frame(uint16_t id, const std::vector<uint8_t>& payload = {}) {
    uint16_t len = uint16_t(4 + payload.size());
    std::vector<uint8_t> f = {uint8_t(len), uint8_t(len >> 8), uint8_t(id), uint8_t(id >> 8)};
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

inline void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Drives the framework clock explicitly for one test.
class FakeClock {
public:
    explicit FakeClock(int64_t start = 1000000) : m_now(start) {
        Tarvik::Clock::setTimeSource([this] { return m_now; });
        Tarvik::Clock::instance().setTime();
    }
    ~FakeClock() {
        Tarvik::Clock::setTimeSource(nullptr);
        Tarvik::Clock::instance().setTime();
    }
    void advance(int64_t ms) {
        m_now += ms;
        Tarvik::Clock::instance().setTime();
    }
    int64_t now() const { return m_now; }

private:
    int64_t m_now;
};

// The selector module must exist for sessions to see readiness marks.
inline Tarvik::Selector& selector() {
    Tarvik::Module<Tarvik::Selector>::create();
    return *Tarvik::Selector::instance();
}

// Runs the selector and `step` until `done` holds or `passes` passes went by;
// waits up to waitMs on `fd` readability before each pass when fd >= 0.
inline bool pumpUntil(const std::function<void()>& step, const std::function<bool()>& done, int passes = 200,
                      int fd = -1, int waitMs = 20) {
    for (int i = 0; i < passes; ++i) {
        if (done()) return true;
        if (fd >= 0) waitReadable(fd, waitMs);
        selector().run();
        step();
    }
    return done();
}

// Keeps test log files in a temporary folder, with no console echo while it
// lives; the echo setting is put back after, as later tests read the console.
struct QuietLog {
    std::string dir;
    bool echoBefore = Tarvik::Log::instance().isEcho();
    // Put back before the folder goes, or the next line logged would make it again.
    std::string pathBefore = Tarvik::Log::instance().getFileAbsolutePath();
    QuietLog() {
        char tmpl[] = "/tmp/kelm-net-log-XXXXXX";
        dir = ::mkdtemp(tmpl);
        Tarvik::Log::instance().setFileAbsolutePath(dir);
        Tarvik::Log::instance().setEcho(false);
    }
    ~QuietLog() {
        Tarvik::Log::instance().setEcho(echoBefore);
        Tarvik::Log::instance().setFileAbsolutePath(pathBefore);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

} // namespace nettest
