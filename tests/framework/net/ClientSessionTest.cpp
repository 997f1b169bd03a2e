/*
 * Drives client sessions and a session bank against each other over real loopback sockets. A
 * client's connect starts an attempt and keeps its socket pending; isConnectSuccess then settles
 * it, giving an open session or a negative error code. The bank tests accept such clients into a
 * fixed pool and move messages by running the selector, the bank and the client in turn. The echo
 * handlers are registered per session class and record what they receive in globals, which the
 * bank fixture clears before each test.
 */
#include <cerrno>
#include <fcntl.h>
#include <netinet/tcp.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/net/SessionBank.h"
#include "framework/net/SessionC.h"
#include "support/Loopback.h"

using namespace Tarvik;

namespace {

class TestClient : public SessionC {};

// Members are destroyed in reverse order, so the client goes first, while the clock and the log
// still exist.
struct ClientSessionTest : ::testing::Test {
    nettest::QuietLog log;
    nettest::FakeClock clock;
    TestClient client;
    void SetUp() override { nettest::selector(); }
};

TEST_F(ClientSessionTest, RefusedPortReportsErrnoCode) {
    nettest::ClosedPort closed;
    EXPECT_EQ(client.connect("127.0.0.1", closed.port, 5), ATTEMPT_CONNECT_FAILED);
    EXPECT_GE(client.getPendingSocket(), 0) << "kept to read the reason";
    // The code is -(500000 + errno), and 111 is ECONNREFUSED on Linux. Asking for the result also
    // gives up the pending socket, so the next check finds -1.
    EXPECT_EQ(client.isConnectSuccess(), -500111);
    EXPECT_EQ(client.getPendingSocket(), -1);
    EXPECT_FALSE(client.isOpened());
}

TEST_F(ClientSessionTest, UnresolvableHostLeavesNothingPending) {
    EXPECT_EQ(client.connect("", 80, 5), ATTEMPT_RESOLVE_FAILED);
    EXPECT_EQ(client.getPendingSocket(), -1);
    // No socket is pending after a failed resolve, so the result is built from EBADF instead of a
    // connection error: with errno 9 it is -500009.
    EXPECT_EQ(client.isConnectSuccess(), -(500000 + EBADF));
}

TEST_F(ClientSessionTest, UnknownIpModeIsRefused) {
    // The mode is stored without a verdict here; the refusal comes back from connect.
    client.setIpMode(3);
    EXPECT_EQ(client.connect("127.0.0.1", 80, 5), ATTEMPT_BAD_IP_MODE);
}

TEST_F(ClientSessionTest, SuccessOpensInTheSameFrame) {
    nettest::Listener listener;
    EXPECT_EQ(client.connect("127.0.0.1", listener.port, 5), ATTEMPT_STARTED);
    // This call moves the socket from pending to the session itself, so afterwards getSocket holds
    // it and getPendingSocket is -1.
    EXPECT_EQ(client.isConnectSuccess(), CONNECT_OK);
    EXPECT_TRUE(client.isOpened());
    EXPECT_TRUE(client.isOpen());
    EXPECT_EQ(client.getPendingSocket(), -1);
    // A blocking socket would let one slow peer stall the loop that runs all sessions.
    EXPECT_TRUE(fcntl(client.getSocket(), F_GETFL) & O_NONBLOCK);
    // Starting from 0 means a failed getsockopt cannot pass the check below.
    int nodelay = 0;
    socklen_t len = sizeof nodelay;
    getsockopt(client.getSocket(), IPPROTO_TCP, TCP_NODELAY, &nodelay, &len);
    EXPECT_EQ(nodelay, 1);
    EXPECT_EQ(client.getRemotePort(), listener.port);
    // Buffers of a client session: a large growable send buffer, a fixed receive buffer.
    EXPECT_EQ(client.sendBuffer().capacity(), 1310720u);
    EXPECT_EQ(client.recvBuffer().capacity(), 327680u);
    client.stop();
    EXPECT_FALSE(client.isOpened());
    EXPECT_FALSE(client.isOpen());
}

TEST_F(ClientSessionTest, NewAttemptClosesThePendingSocket) {
    nettest::ClosedPort closed;
    nettest::Listener listener;
    // Counts the entries of /proc/self/fd, so it works only on Linux. The iterator's own
    // descriptor is included in each count and cancels out when two counts are compared.
    auto openFds = [] {
        size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++n;
        return n;
    };
    EXPECT_EQ(client.connect("127.0.0.1", closed.port, 5), ATTEMPT_CONNECT_FAILED);
    size_t withOne = openFds();
    EXPECT_EQ(client.connect("127.0.0.1", listener.port, 5), ATTEMPT_STARTED);
    // One socket closed and one opened leaves the count equal; a leaked pending socket would make
    // it withOne + 1.
    EXPECT_EQ(openFds(), withOne) << "the earlier socket was closed";
    EXPECT_EQ(client.isConnectSuccess(), CONNECT_OK);
}

// ---- the session bank --------------------------------------------------------

class EchoServerSession : public SessionS {};
// The override decides the concrete class of the pooled sessions, and with it which registered
// commands they answer: EchoServerSession handles 600 through regEchoRequest.
class EchoBank : public SessionBank {
protected:
    SessionS* createSession() override { return new EchoServerSession; }
};

std::vector<uint16_t> g_serverGot;
// Sends the payload back under id 601. The result of sendMessage becomes the handler's own result.
bool onEchoRequest(Session* s, Message& m) {
    g_serverGot.push_back(m.getID());
    Message answer;
    answer.ID(601);
    answer.writeData(m.getPayload(), m.getPayloadSize());
    // writeData does not touch the length word, so without this call the answer would still count
    // as a bare 4-byte header.
    answer.updateSize();
    return s->sendMessage(answer);
}
std::vector<std::vector<uint8_t>> g_clientGot;
bool onEchoAnswer(Session*, Message& m) {
    // Copies the bytes out, because the test compares them after the handler has returned.
    g_clientGot.emplace_back(m.getPayload(), m.getPayload() + m.getPayloadSize());
    return true;
}
// These static objects register their handlers before main runs, each for one session class: the
// server side takes the request, the client side the answer.
SessionCommand<EchoServerSession> regEchoRequest(600, &onEchoRequest);
SessionCommand<TestClient> regEchoAnswer(601, &onEchoAnswer);

struct SessionBankTest : ClientSessionTest {
    EchoBank bank;
    // The base part runs first, and the vectors are cleared because they outlive each fixture.
    // Port 0 lets the system choose a free port, so getListenPort is meaningful only after start.
    // The pool size of 2 is what the free counts and the refused third client rely on.
    void SetUp() override {
        ClientSessionTest::SetUp();
        g_serverGot.clear();
        g_clientGot.clear();
        bank.setListenAddress("127.0.0.1", 0);
        ASSERT_TRUE(bank.setMaxSessions(2));
        ASSERT_EQ(bank.start(), BANK_LISTENING);
        ASSERT_NE(bank.getListenPort(), 0);
    }
    void TearDown() override { bank.stop(); }
    // The selector goes first so that the bank and the client can act in the same pass on the
    // readiness it found.
    void pass() {
        nettest::selector().run();
        bank.run();
        client.run();
    }
    // Makes at most 200 passes, each waiting up to 5 ms, so a condition that never holds fails
    // after about a second instead of hanging. The client's entry is left out of the poll while it
    // has no socket. The condition is tested once more at the end, to count the work of the last
    // pass.
    bool pumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            // Wait on whatever the next step needs: a connection or bytes.
            pollfd fds[2] = {{bank.getSocket(), POLLIN, 0}, {client.getSocket(), POLLIN, 0}};
            ::poll(fds, client.getSocket() >= 0 ? 2 : 1, 5);
            pass();
        }
        return done();
    }
};

TEST_F(SessionBankTest, ClientTalksToAPooledServerSession) {
    client.initForConnect();
    ASSERT_EQ(client.connect("127.0.0.1", bank.getListenPort(), 5), ATTEMPT_STARTED);
    // This succeeds before the bank has run at all: the kernel completes the handshake while the
    // connection waits in the listen queue. The bank's session appears only after pumping.
    ASSERT_EQ(client.isConnectSuccess(), CONNECT_OK);
    ASSERT_TRUE(pumpUntil([&] { return bank.getActiveSessions().size() == 1; }));
    EXPECT_EQ(bank.getFreeCount(), 1u);
    SessionS* server = bank.getActiveSessions().front();
    EXPECT_EQ(server->getSerial(), 0u);
    // A session is looked up by slot and serial together, and the first connection has serial 0.
    EXPECT_EQ(bank.findSession(server->getPoolIndex(), 0), server);

    Message request;
    request.ID(600);
    const uint8_t payload[] = {9, 8, 7};
    request.writeData(payload, sizeof payload);
    request.updateSize();
    ASSERT_TRUE(client.sendMessage(request));
    // One full round trip: 600 reaches onEchoRequest through the bank, and its 601 comes back to
    // onEchoAnswer through the client.
    ASSERT_TRUE(pumpUntil([&] { return !g_clientGot.empty(); }));
    EXPECT_EQ(g_serverGot, (std::vector<uint16_t>{600}));
    EXPECT_EQ(g_clientGot[0], (std::vector<uint8_t>{9, 8, 7}));

    // The client leaves: the bank notices, closes and pools the session again.
    client.close();
    ASSERT_TRUE(pumpUntil([&] { return bank.getActiveSessions().empty(); }));
    EXPECT_EQ(bank.getFreeCount(), 2u);
    // The session object is pooled, not deleted, so the pointer stays usable and still holds its
    // last error. The lookup below fails because the session is no longer active.
    EXPECT_EQ(server->getError(), SESSION_ERR_PEER_CLOSED);
    EXPECT_EQ(bank.findSession(server->getPoolIndex(), 0), nullptr);
}

TEST_F(SessionBankTest, ThirdClientOfAPoolOfTwoIsClosed) {
    TestClient a, b, c;
    for (TestClient* x : {&a, &b, &c}) {
        x->initForConnect();
        ASSERT_EQ(x->connect("127.0.0.1", bank.getListenPort(), 5), ATTEMPT_STARTED);
        ASSERT_EQ(x->isConnectSuccess(), CONNECT_OK);
    }
    // Three rounds give the bank a turn for each waiting connection, even if it takes only one per
    // turn.
    for (int i = 0; i < 3; ++i) {
        nettest::waitReadable(bank.getSocket(), 200);
        nettest::selector().run();
        bank.run();
    }
    EXPECT_EQ(bank.getActiveSessions().size(), 2u);
    EXPECT_FALSE(bank.setMaxSessions(4)) << "refused while sessions are active";
    EXPECT_EQ(bank.getMaxSessions(), 2);
    // The third socket was accepted and closed at once: its client sees the close.
    bool lost = false;
    // A return of 1 from run is taken as the lost connection. The loop is bounded at 50 waits of
    // up to 20 ms, about a second.
    for (int i = 0; i < 50 && !lost; ++i) {
        nettest::waitReadable(c.getSocket(), 20);
        nettest::selector().run();
        lost = c.run() == 1;
    }
    EXPECT_TRUE(lost);
    EXPECT_EQ(c.getError(), SESSION_ERR_PEER_CLOSED);

    // A slot reused by a later connection gets a new serial.
    SessionS* first = bank.getActiveSessions().front();
    // Both values are saved while the session is active, since reuse of the slot replaces its
    // serial.
    uint16_t index = first->getPoolIndex();
    uint32_t oldSerial = first->getSerial();
    a.close();
    b.close();
    ASSERT_TRUE(pumpUntil([&] { return bank.getActiveSessions().empty(); }));
    TestClient d;
    ASSERT_EQ(d.connect("127.0.0.1", bank.getListenPort(), 5), ATTEMPT_STARTED);
    ASSERT_EQ(d.isConnectSuccess(), CONNECT_OK);
    ASSERT_TRUE(pumpUntil([&] { return bank.getActiveSessions().size() == 1; }));
    SessionS* reused = bank.getActiveSessions().front();
    // The saved pair must find nothing even if the new connection landed in the same slot; the
    // serial tells the two apart.
    EXPECT_EQ(bank.findSession(index, oldSerial), nullptr);
    EXPECT_EQ(bank.findSession(reused->getPoolIndex(), reused->getSerial()), reused);
    // Serials count accepted sessions across the whole bank, not per slot: a and b used 0 and 1,
    // the refused c used none, so d gets 2.
    EXPECT_EQ(reused->getSerial(), 2u);
}

TEST_F(SessionBankTest, ReclaimBankKeepsClosedSessionsOutOfThePool) {
    class Reclaim : public ReclaimSessionBank {
    protected:
        SessionS* createSession() override { return new EchoServerSession; }
    } reclaim;
    reclaim.setListenAddress("127.0.0.1", 0);
    ASSERT_TRUE(reclaim.setMaxSessions(1));
    ASSERT_EQ(reclaim.start(), BANK_LISTENING);
    ASSERT_EQ(client.connect("127.0.0.1", reclaim.getListenPort(), 5), ATTEMPT_STARTED);
    ASSERT_EQ(client.isConnectSuccess(), CONNECT_OK);
    nettest::waitReadable(reclaim.getSocket(), 200);
    nettest::selector().run();
    reclaim.run();
    ASSERT_EQ(reclaim.getActiveSessions().size(), 1u);
    SessionS* s = reclaim.getActiveSessions().front();
    // Closing takes the session out of use but leaves the free count at 0. Only the explicit
    // reclaim makes it available again.
    reclaim.closeSession(s);
    EXPECT_EQ(reclaim.getFreeCount(), 0u);
    reclaim.reclaimUnusableSession(s);
    EXPECT_EQ(reclaim.getFreeCount(), 1u);
    // TearDown stops only the fixture's own bank, so this one has to be stopped here.
    reclaim.stop();
}

TEST_F(SessionBankTest, BindFailureIsReported) {
    EchoBank other;
    // The fixture's bank is already listening on this port, which makes the bind fail.
    other.setListenAddress("127.0.0.1", bank.getListenPort());
    other.setMaxSessions(1);
    // The "[INFO] " tag is 7 characters long; substr(7) below drops it, because the console line
    // is checked without the tag.
    const std::string line = "[INFO] bind error(127.0.0.1:" + std::to_string(bank.getListenPort()) + ")";
    // An INFO line of the framework log, never echoed to the console.
    Tarvik::Log::instance().setEcho(true);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(other.start(), BANK_BIND_FAILED);
    const std::string echoed = ::testing::internal::GetCapturedStdout();
    // The console line names bind's own cause, not whatever errno the log left.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(line.substr(7) + ": Address already in use"),
              std::string::npos);
    Tarvik::Log::instance().setEcho(false);
    EXPECT_EQ(echoed.find("bind error"), std::string::npos) << echoed;
    // The log file holding a line ("" when none does).
    auto fileHolding = [this](const std::string& text) {
        std::string holder;
        // Searches the whole tree under the log directory; if several files hold the text, the
        // last one visited is returned.
        for (const auto& f : std::filesystem::recursive_directory_iterator(log.dir)) {
            if (!f.is_regular_file()) continue;
            std::ifstream in(f.path());
            std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (all.find(text) != std::string::npos) holder = f.path().filename().string();
        }
        return holder;
    };
    const std::string logged = fileHolding(line);
    // rfind with position 0 is a prefix test. An empty name, meaning no file held the line, fails
    // it too.
    EXPECT_EQ(logged.rfind("_Undefined_Implement_", 0), 0u) << logged;
    EchoBank bad;
    bad.setListenAddress("not-an-address", 0);
    // Clears what the earlier failed bind may have left, so the cause named below cannot come from
    // a stale errno.
    errno = 0;
    const std::string named = "bind error(not-an-address:0): not a numeric address";
    ::testing::internal::CaptureStderr();
    Tarvik::Log::instance().setEcho(true);
    EXPECT_EQ(bad.start(), BANK_BIND_FAILED);
    Tarvik::Log::instance().setEcho(false);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(named), std::string::npos);
    // With the echo off the console line goes to the log instead: a host that
    // asked for no echo gets nothing on stderr.
    ::testing::internal::CaptureStderr();
    // The same bank may be started again after a failure, and reports the same result.
    EXPECT_EQ(bad.start(), BANK_BIND_FAILED);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(fileHolding("[INFO] " + named).rfind("_Undefined_Implement_", 0), 0u);
}

} // namespace
