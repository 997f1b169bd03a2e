/*
 * Serves canned answers over loopback HTTP from one background thread, so tests can make transfers
 * fail in a repeatable way. The thread accepts a connection, reads one request head, looks up the
 * route by exact path, sends the answer and closes before accepting the next. Routes, serve counts
 * and the request log are shared with the test's threads under m_mutex, and m_cv wakes waiters as
 * requests arrive. Waits for a connection or for client data also watch a stop pipe, through which
 * the destructor ends the thread.
 */
#include "support/FaultHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace testhttp {

namespace {

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a client that has gone
// away into a false return instead of a SIGPIPE, which by default would kill the test process.
bool sendAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

std::string headerValue(const std::string& head, const std::string& name) {
    std::istringstream lines(head);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > name.size() + 1 && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0 &&
            line[name.size()] == ':') {
            size_t v = line.find_first_not_of(' ', name.size() + 1);
            return v == std::string::npos ? std::string() : line.substr(v);
        }
    }
    return std::string();
}

}  // namespace

FaultHttpServer::FaultHttpServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 64) != 0)
        throw std::runtime_error("fault server: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    if (::pipe2(m_stopPipe, O_CLOEXEC) != 0) throw std::runtime_error("fault server: pipe");
    // Started last, because the thread uses the listening socket and the stop pipe at once.
    m_thread = std::thread([this] { serve(); });
}

FaultHttpServer::~FaultHttpServer() {
    // This byte is never read back, so the pipe stays readable and each later waitReadable returns
    // false too. The descriptors are closed only after the join, as the thread polls them until
    // then.
    char b = 1;
    (void)!::write(m_stopPipe[1], &b, 1);
    m_thread.join();
    ::close(m_listen);
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
}

void FaultHttpServer::route(const std::string& path, const Route& r) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_routes[path] = r;
    // Setting a route again restarts its count, so cutTimes applies afresh.
    m_served[path] = 0;
}

std::string FaultHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<SeenRequest> FaultHttpServer::requests() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_seen;
}

bool FaultHttpServer::waitForRequests(int n) {
    std::unique_lock<std::mutex> g(m_mutex);
    return m_cv.wait_for(g, std::chrono::seconds(30), [&] { return m_count.load() >= n; });
}

// Waits for fd to be readable; false when the server is stopping.
bool FaultHttpServer::waitReadable(int fd) {
    pollfd p[2] = {{fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    for (;;) {
        int r = ::poll(p, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || (p[1].revents & POLLIN)) return false;
        if (p[0].revents) return true;
    }
}

void FaultHttpServer::serve() {
    while (waitReadable(m_listen)) {
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        answer(fd);
        ::close(fd);
    }
}

void FaultHttpServer::answer(int fd) {
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (!waitReadable(fd)) return;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<size_t>(n));
    }
    std::istringstream first(head);
    std::string method, path;
    first >> method >> path;
    const std::string range = headerValue(head, "Range");

    Route r;
    bool known;
    int servedBefore = 0;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        auto it = m_routes.find(path);
        known = it != m_routes.end();
        if (known) {
            // A copy, so that the answer is sent without the lock and route() may replace the
            // entry meanwhile.
            r = it->second;
            servedBefore = m_served[path]++;
        }
        // Logged before answering, so waitForRequests also counts unknown paths and stalled
        // requests.
        m_seen.push_back({path, range});
        m_count++;
    }
    m_cv.notify_all();
    if (!known) {
        r.status = 404;
        r.body = "no such path";
    }
    if (r.stall) {
        // Hold the connection until the client gives up or the server stops.
        while (waitReadable(fd) && ::recv(fd, buf, sizeof buf, 0) > 0) {
        }
        return;
    }

    size_t from = 0;
    int status = r.status;
    if (status == 200 && !range.empty() && !r.ignoreRange && range.compare(0, 6, "bytes=") == 0) {
        // For "bytes=400-" stoul reads 400 and stops at the dash; an end position after it is
        // ignored.
        from = std::stoul(range.substr(6));
        status = from <= r.body.size() ? 206 : 416;
    }
    std::string body = status == 416 ? std::string() : r.body.substr(std::min(from, r.body.size()));
    std::ostringstream out;
    // Content-Length gives the full remainder even when the answer will be cut, which is how the
    // client can tell that bytes are missing.
    out << "HTTP/1.1 " << status << ' ' << reason(status) << "\r\n"
        << "Content-Length: " << body.size() << "\r\n"
        << "Connection: close\r\n";
    if (status == 206)
        out << "Content-Range: bytes " << from << '-' << (r.body.size() - 1) << '/' << r.body.size()
            << "\r\n";
    out << "\r\n";
    const std::string headers = out.str();
    if (!sendAll(fd, headers.data(), headers.size())) return;
    size_t toSend = body.size();
    // With cutTimes 2, requests 1 and 2 (servedBefore 0 and 1) are cut and the third is whole. For
    // a 1000-byte body asked from 400 with cutAfter 100, bytes 400 to 499 go out under a
    // Content-Length of 600.
    const bool cut = servedBefore < r.cutTimes;
    if (cut) toSend = std::min(toSend, r.cutAfter);
    sendAll(fd, body.data(), toSend);
    if (cut && r.holdAfterCut) {
        while (waitReadable(fd) && ::recv(fd, buf, sizeof buf, 0) > 0) {
        }
        return;
    }
    ::shutdown(fd, SHUT_WR);
}

}  // namespace testhttp
