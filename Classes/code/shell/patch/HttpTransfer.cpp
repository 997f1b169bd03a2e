// The curl transfer behind the patch and notice downloads: URL checks, TLS settings, the
// progress-based time-out, and writing the body out.
#include "shell/patch/HttpTransfer.h"

#include <curl/curl.h>

#include <mutex>
#include <sstream>

#include "framework/service/Settings.h"
#include "framework/time/Clock.h"

// Runs one blocking HTTP or HTTPS download at a time on a reused curl handle. perform checks the
// URL, sets every option afresh and lets curl call back into onWrite and onProgress, which reach
// the caller's sink and progress functions through m_request, set only while the transfer runs.
// The time-out is kept by onProgress against the framework clock rather than by curl, so
// raiseTimeout can change the limit midway.
const char* const HttpTransfer::kCaBundleSetting = "caBundlePath";
const char* const HttpTransfer::kAllowInsecureHttpSetting = "allowInsecureHttp";

namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Compares whole names: "a.test, b.test" admits a.test and b.test but not x.a.test. The empty-host
// check keeps a blank item, as in "a.test,,b.test", from matching a URL without a host.
bool hostAllowedInsecure(const std::string& host) {
    std::stringstream list(Tarvik::Settings::instance().get(HttpTransfer::kAllowInsecureHttpSetting));
    std::string item;
    while (std::getline(list, item, ','))
        if (!host.empty() && trim(item) == host) return true;
    return false;
}

// Scheme and host of a URL, lower-cased by the URL parser; false when it does
// not parse.
bool schemeAndHost(const std::string& url, std::string& scheme, std::string& host) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    // curl allocates each part it returns, so each is copied and then released with curl_free.
    char* part = nullptr;
    if (ok && curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
        scheme = part;
        curl_free(part);
        part = nullptr;
    } else {
        ok = false;
    }
    if (ok && curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = part;
        curl_free(part);
    } else {
        ok = false;
    }
    curl_url_cleanup(u);
    return ok;
}

}  // namespace

void HttpTransfer::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpTransfer::HttpTransfer() {
    globalInit();
    // May give null; valid then says false and perform returns CURLE_FAILED_INIT.
    m_handle = curl_easy_init();
}

HttpTransfer::~HttpTransfer() {
    if (m_handle) curl_easy_cleanup(static_cast<CURL*>(m_handle));
}

bool HttpTransfer::isUrlAllowed(const std::string& url) {
    std::string scheme, host;
    if (!schemeAndHost(url, scheme, host)) return false;
    if (scheme == "https") return true;
    return scheme == "http" && hostAllowedInsecure(host);
}

// Counts from the start of the attempt, not from now: raising 10000 to 30000 after 8 seconds
// leaves 22. A call before perform has no effect, as perform sets the limit from the request.
void HttpTransfer::raiseTimeout(int64_t timeoutMs) { m_timeoutMs = timeoutMs; }

size_t HttpTransfer::onWrite(char* data, size_t size, size_t count, void* self) {
    HttpTransfer* t = static_cast<HttpTransfer*>(self);
    const size_t n = size * count;
    // Any count other than n makes curl fail with a write error. Without a sink the body is
    // dropped and counted as taken.
    if (t->m_request->sink && !t->m_request->sink(data, n)) return 0;
    return n;
}

int HttpTransfer::onProgress(void* self, int64_t dlTotal, int64_t dlNow, int64_t, int64_t) {
    HttpTransfer* t = static_cast<HttpTransfer*>(self);
    // The caller's function runs before the deadline test, so a limit it raises counts in this
    // same call.
    if (t->m_request->progress && !t->m_request->progress(dlTotal, dlNow)) return 1;
    if (t->m_timeoutMs > 0 && Tarvik::Clock::sourceMS() - t->m_startMS > t->m_timeoutMs) {
        t->m_timedOut = true;
        return 1;
    }
    return 0;
}

int HttpTransfer::perform(const Request& request) {
    if (!m_handle) return CURLE_FAILED_INIT;
    if (!isUrlAllowed(request.url)) return UNSUPPORTED_PROTOCOL;
    CURL* c = static_cast<CURL*>(m_handle);
    // Clears the options of the previous transfer, such as its resume offset, but keeps open
    // connections for reuse.
    curl_easy_reset(c);
    m_request = &request;
    m_startMS = Tarvik::Clock::sourceMS();
    m_timeoutMs = request.timeoutMs;
    m_timedOut = false;

    const std::string caFile = Tarvik::Settings::instance().get(kCaBundleSetting);
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    // Redirects stay off, curl's default, so the URL checked above is the only one fetched.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // Keeps curl from using signals, which do not suit transfers on worker threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Large reads, as the curl command line uses, for package throughput.
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 102400L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &HttpTransfer::onWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    // Progress calls are off by default; without them neither the time-out nor the caller's abort
    // would work.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    if (request.resumeFrom > 0)
        curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(request.resumeFrom));

    CURLcode rc = curl_easy_perform(c);
    m_request = nullptr;
    // curl reports both kinds of abort alike; the flag separates a passed deadline from a caller's
    // refusal.
    if (rc == CURLE_ABORTED_BY_CALLBACK && m_timedOut) return TIMED_OUT;
    return static_cast<int>(rc);
}
