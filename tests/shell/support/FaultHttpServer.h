#pragma once
// A small HTTP/1.1 server on a loopback port for the failures a real server
// will not produce on purpose: connections cut after N bytes, chosen
// statuses, stalls, Range ignored. One connection at a time, each closed
// after its answer.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testhttp {

struct Route {
    std::string body;
    int status = 200;
    // The first cutTimes answers send only cutAfter bytes of the body
    // (counted from the start of what that answer would send) and close.
    size_t cutAfter = 0;
    int cutTimes = 0;
    bool holdAfterCut = false; // after a cut answer keep the connection open, silent
    bool stall = false;        // read the request and never answer
    bool ignoreRange = false;  // always send the whole body with 200
};

struct SeenRequest {
    std::string path;
    std::string range;  // the Range header value, empty when absent
};

class FaultHttpServer {
public:
    FaultHttpServer();
    ~FaultHttpServer();

    void route(const std::string& path, const Route& r);
    uint16_t port() const { return m_port; }
    std::string url(const std::string& path) const;

    std::vector<SeenRequest> requests() const;
    int requestCount() const { return m_count.load(); }
    // Blocks until at least n requests arrived (bounded by a real-time
    // guard so a broken test fails instead of hanging).
    bool waitForRequests(int n);

private:
    void serve();
    void answer(int fd);
    bool waitReadable(int fd);

    int m_listen = -1;
    int m_stopPipe[2] = {-1, -1};
    uint16_t m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<std::string, Route> m_routes;
    std::map<std::string, int> m_served;
    std::vector<SeenRequest> m_seen;
    std::atomic<int> m_count{0};
};

}  // namespace testhttp
