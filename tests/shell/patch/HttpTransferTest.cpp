// The patch HTTP handle against real loopback servers: nginx over HTTPS with
// a test authority, and the fault server for cuts, statuses and stalls.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/service/Settings.h"
#include "framework/time/Clock.h"
#include "shell/patch/HttpTransfer.h"
#include "support/FaultHttpServer.h"
#include "support/NginxTls.h"

namespace {

// The settings and the clock belong to the whole process, so what a test changes has to be undone
// in TearDown or it would leak into the next test.
class HttpTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = Tarvik::Settings::instance();
        s.set(HttpTransfer::kCaBundleSetting, testhttp::NginxTls::shared().caFile());
        // The value is compared with the host as written: the fault server reached as "localhost"
        // is refused with 1 in the table below, although it is the same loopback server.
        s.set(HttpTransfer::kAllowInsecureHttpSetting, "127.0.0.1");
    }
    void TearDown() override {
        auto& s = Tarvik::Settings::instance();
        s.remove(HttpTransfer::kCaBundleSetting);
        s.remove(HttpTransfer::kAllowInsecureHttpSetting);
        // The time sources set in the tests read a local of the test body, so none may stay
        // installed for the next test.
        Tarvik::Clock::setTimeSource(nullptr);
    }
    // Appends to body and never clears it, so a second call with from set to body.size() continues
    // the same string. The result is the code of perform.
    int fetch(const std::string& url, std::string& body, uint64_t from = 0, int64_t timeoutMs = 0) {
        HttpTransfer t;
        HttpTransfer::Request r;
        r.url = url;
        r.resumeFrom = from;
        r.timeoutMs = timeoutMs;
        r.sink = [&](const char* d, size_t n) {
            body.append(d, n);
            return true;
        };
        return t.perform(r);
    }
};

}  // namespace

TEST_F(HttpTransferTest, ResultsFromRealServers) {
    auto& tls = testhttp::NginxTls::shared();
    testfs::writeFile(tls.root() + "hello.txt", "hello over tls");
    testhttp::FaultHttpServer fault;
    fault.route("/boom", {"server error page", 500});
    std::string body;
    ASSERT_EQ(0, fetch(tls.url("/hello.txt"), body));
    EXPECT_EQ("hello over tls", body);

    struct Case {
        const char* what;
        std::string url;
        int code;
    };
    // Several causes share a code: both certificate failures give 60, a missing file and a status
    // 500 give 22, and a host not allowed, another scheme and a malformed address all give 1.
    const Case cases[] = {
        {"certificate for another host", tls.wrongHostUrl("/hello.txt"), 60},
        {"certificate from an unknown authority", tls.rogueUrl("/hello.txt"), 60},
        {"missing file", tls.url("/none.txt"), 22},
        {"status 500 is a failure, not a body", fault.url("/boom"), 22},
        {"nothing listens", "http://127.0.0.1:1/x", 7},
        {"plain http to a host not allowed", "http://localhost:" + std::to_string(fault.port()) + "/boom", 1},
        {"other scheme", "ftp://127.0.0.1/x", 1},
        {"not a URL", "::", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string b;
        EXPECT_EQ(c.code, fetch(c.url, b));
        // Holds for /boom too: the text of its error page must not reach the sink.
        EXPECT_TRUE(b.empty());
    }
}

TEST_F(HttpTransferTest, WithoutTheTestAuthorityTheSystemStoreRefusesTheServer) {
    // Replaces the bundle set by SetUp. The same file and address succeed with that bundle in the
    // test above, so the 60 comes from this setting alone.
    Tarvik::Settings::instance().set(HttpTransfer::kCaBundleSetting, "");
    auto& tls = testhttp::NginxTls::shared();
    testfs::writeFile(tls.root() + "hello.txt", "hello over tls");
    std::string body;
    EXPECT_EQ(60, fetch(tls.url("/hello.txt"), body));
}

TEST_F(HttpTransferTest, ACutTransferResumesFromTheOffsetWithARangeRequest) {
    testhttp::FaultHttpServer fault;
    const std::string data(5000, 'z');
    testhttp::Route r{data};
    // The first answer breaks off after 1000 of the 5000 bytes; the one after it is not cut.
    r.cutAfter = 1000;
    r.cutTimes = 1;
    fault.route("/p.zip", r);
    std::string body;
    EXPECT_EQ(18, fetch(fault.url("/p.zip"), body));
    ASSERT_EQ(1000u, body.size());
    // The 1000 bytes already in body stay, and the sink appends the other 4000 behind them.
    EXPECT_EQ(0, fetch(fault.url("/p.zip"), body, body.size()));
    EXPECT_EQ(data, body);
    auto seen = fault.requests();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("", seen[0].range);
    EXPECT_EQ("bytes=1000-", seen[1].range);

    // A server that ignores the range cannot be resumed.
    r.ignoreRange = true;
    // No cut this time, so the 33 can come from the ignored range alone.
    r.cutTimes = 0;
    fault.route("/p.zip", r);
    std::string again;
    EXPECT_EQ(33, fetch(fault.url("/p.zip"), again, 1000));
}

TEST_F(HttpTransferTest, AStalledTransferEndsWhenTheClockPassesItsTimeout) {
    // Atomic because the transfer thread reads the clock while the test thread moves it.
    std::atomic<int64_t> now{1000000};
    Tarvik::Clock::setTimeSource([&] { return now.load(); });
    testhttp::FaultHttpServer fault;
    testhttp::Route r;
    r.stall = true;
    fault.route("/stall", r);
    std::atomic<int> code{-1};
    std::thread t([&] {
        std::string body;
        code = fetch(fault.url("/stall"), body, 0, 8000);
    });
    // The clock may move only after the request has arrived; moved earlier, the transfer could
    // start from the later time and never reach its limit, and the join would hang.
    ASSERT_TRUE(fault.waitForRequests(1));
    EXPECT_EQ(-1, code.load());
    now += 8001;
    t.join();
    EXPECT_EQ(28, code.load());
}

TEST_F(HttpTransferTest, ARaisedTimeoutKeepsASlowTransferAlivePastTheShortOne) {
    std::atomic<int64_t> now{1000000};
    Tarvik::Clock::setTimeSource([&] { return now.load(); });
    testhttp::FaultHttpServer fault;
    testhttp::Route r{std::string(4000, 'q')};
    r.cutAfter = 1000;
    r.cutTimes = 1;
    // Keeps the connection open after 1000 of 4000 bytes, so the transfer neither completes nor
    // fails as cut; the clock or the callback has to end it.
    r.holdAfterCut = true;
    fault.route("/slow.zip", r);
    // Once the size is known the time-out is raised; the clock then jumps past
    // the short limit, and the next progress call still finds the transfer alive.
    HttpTransfer t;
    HttpTransfer::Request req;
    req.url = fault.url("/slow.zip");
    req.timeoutMs = 8000;
    int64_t received = 0;
    bool jumped = false, survivedJump = false;
    req.sink = [](const char*, size_t) { return true; };
    req.progress = [&](int64_t total, int64_t got) {
        if (total > 0) t.raiseTimeout(43200LL * 1000);
        received = got;
        // The call that moves the clock returns true. A later call shows that the attempt outlived
        // the jump of 9000 ms against its first limit of 8000, and then stops it by returning
        // false.
        if (jumped) {
            survivedJump = true;
            return false;
        }
        if (got >= 1000) {
            now += 9000;
            jumped = true;
        }
        return true;
    };
    EXPECT_EQ(HttpTransfer::ABORTED_BY_CALLBACK, t.perform(req));
    EXPECT_TRUE(survivedJump);
    EXPECT_EQ(1000, received);

    // Without the raise the same jump ends the attempt as a time-out.
    testhttp::FaultHttpServer fault2;
    // A new server starts with the route's single cut unused.
    fault2.route("/slow.zip", r);
    req.url = fault2.url("/slow.zip");
    jumped = false;
    req.progress = [&](int64_t, int64_t got) {
        if (got >= 1000 && !jumped) {
            now += 9000;
            jumped = true;
        }
        return true;
    };
    // The same handle is used again, yet the raised limit of the first attempt does not carry
    // over: the 8000 ms of the request apply afresh.
    EXPECT_EQ(HttpTransfer::TIMED_OUT, t.perform(req));
}
