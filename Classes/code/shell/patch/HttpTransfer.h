#pragma once
// One HTTP(S) handle for the patch and notice downloads: TLS peer and host
// verification always on, failure on HTTP statuses of 400 and above, plain
// http only for hosts a setting names, and a time-out that follows the
// framework clock (so it can be raised during a transfer and driven by tests).
#include <cstdint>
#include <functional>
#include <string>

class HttpTransfer {
public:
    // Settings read for every transfer.
    static const char* const kCaBundleSetting;         // CA file; empty = the system store
    static const char* const kAllowInsecureHttpSetting;// hosts, separated by ","

    // Result codes of the HTTP library that the callers map to their reports.
    enum : int {
        OK = 0,
        UNSUPPORTED_PROTOCOL = 1,
        HOST_NOT_RESOLVED = 6,
        CONNECT_FAILED = 7,
        HTTP_RETURNED_ERROR = 22,
        WRITE_ERROR = 23,
        TIMED_OUT = 28,
        RANGE_ERROR = 33,
        ABORTED_BY_CALLBACK = 42,
        PEER_FAILED_VERIFICATION = 60,
    };

    // Receives each chunk; false fails the transfer with WRITE_ERROR.
    using Sink = std::function<bool(const char* data, size_t size)>;
    // Called while the transfer runs with the bytes expected and received in
    // this attempt (0 expected while unknown); false aborts it.
    using Progress = std::function<bool(int64_t expected, int64_t received)>;

    struct Request {
        std::string url;
        int64_t timeoutMs = 0;    // 0 = none
        uint64_t resumeFrom = 0;  // ask for the bytes from this offset on
        Sink sink;
        Progress progress;
    };

    HttpTransfer();
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    bool valid() const { return m_handle != nullptr; }
    // One attempt; returns the library's result code, TIMED_OUT when the
    // deadline passed, UNSUPPORTED_PROTOCOL for a URL the policy refuses.
    int perform(const Request& request);
    // From inside a progress call: the attempt may now run for timeoutMs from
    // its start.
    void raiseTimeout(int64_t timeoutMs);

    // https always; http only when the host is named by the setting.
    static bool isUrlAllowed(const std::string& url);
    // Once per process, on the main thread, before any worker starts.
    static void globalInit();

private:
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, int64_t dlTotal, int64_t dlNow, int64_t, int64_t);

    void* m_handle = nullptr;
    const Request* m_request = nullptr;
    int64_t m_startMS = 0;
    int64_t m_timeoutMs = 0;
    bool m_timedOut = false;
};
