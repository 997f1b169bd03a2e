/*
 * Exercises the plain session over a loopback socket pair: opening and closing, splitting the byte
 * stream into frames, failure codes, the ping schedule and the send buffer. The selector marks a
 * socket as ready, and the session acts on the marks in its next routine() call and clears them,
 * so a test must run the two in that order. Frames start with a 2-byte length that counts itself
 * and a 2-byte id, both low byte first. The silence timer follows the fake clock, while delivery
 * between the sockets takes real time and has to be waited for.
 */
#include <fcntl.h>
#include <netinet/tcp.h>

#include <gtest/gtest.h>

#include <random>

#include "framework/net/Session.h"
#include "framework/net/SessionC.h"
#include "framework/stream/Exceptions.h"
#include "support/Loopback.h"

using namespace Tarvik;
using nettest::frame;

namespace {

// A session that records every frame it is given.
class RecordingSession : public Session {
public:
    std::vector<uint16_t> ids;
    std::vector<size_t> sizes;
    // Optional hook; without it each frame is accepted. It gets the session too, so that a handler
    // can close it in the middle of a split.
    std::function<bool(RecordingSession&, Message&)> onFrame;

    // The id and size are noted before the hook decides, so a refused frame still shows in the
    // lists.
    bool parseMessage(Message& m) override {
        ids.push_back(m.getID());
        sizes.push_back(m.getSize());
        return onFrame ? onFrame(*this, m) : true;
    }
    // Call it before open(): the tests rely on the buffer taking its starting capacity from the
    // rule. The values are the starting size, whether it may grow, and the upper limit.
    void setSendRule(BufferRule r) { m_sendRule = r; }
};

// The session is declared after the socket pair it runs on, so it is destroyed first.
class SessionTest : public ::testing::Test {
protected:
    nettest::QuietLog log;
    nettest::FakeClock clock;
    nettest::TcpPair pair;
    RecordingSession session;

    void SetUp() override {
        nettest::selector();
        ASSERT_TRUE(session.open(pair.local, pair.localPeerAddress));
    }
    // One pass as the runner makes it: the selector marks, then the session acts.
    bool pass() {
        nettest::selector().run();
        return session.routine();
    }
    // Waits for the sent bytes to be readable, then passes until fn holds.
    bool pumpUntil(const std::function<bool()>& done, int passes = 50) {
        return nettest::pumpUntil([this] { session.routine(); }, done, passes, pair.local);
    }
};

TEST_F(SessionTest, OpenSetsNonBlockingNoDelayAndJoinsSelector) {
    EXPECT_TRUE(session.isOpen());
    // The runner serves everything in one thread, so a blocking socket would stall it whenever a
    // peer is slow.
    EXPECT_TRUE(fcntl(pair.local, F_GETFL) & O_NONBLOCK);
    int nodelay = 0;
    socklen_t len = sizeof nodelay;
    getsockopt(pair.local, IPPROTO_TCP, TCP_NODELAY, &nodelay, &len);
    EXPECT_EQ(nodelay, 1);
    EXPECT_TRUE(nettest::selector().contains(&session));
    EXPECT_EQ(session.getRemoteAddress(), "127.0.0.1");
    EXPECT_EQ(session.getLocalAddress(), "127.0.0.1");
    EXPECT_FALSE(session.open(pair.local, pair.localPeerAddress)) << "a second open is refused";
    session.close();
    EXPECT_FALSE(nettest::selector().contains(&session));
    // After close the descriptor reads -1 and the selector no longer holds the session, so it
    // cannot be marked again.
    EXPECT_EQ(session.getSocket(), -1);
}

TEST_F(SessionTest, SelectorMarksOnlyReadySocketsAndTheSessionClearsThem) {
    pass();   // acts on the marks set at open and clears them
    EXPECT_FALSE(session.isReadable());
    EXPECT_FALSE(session.isWritable());
    nettest::selector().run();
    EXPECT_FALSE(session.isReadable()) << "nothing to read yet";
    EXPECT_TRUE(session.isWritable());
    nettest::sendAll(pair.peer, frame(1));
    ASSERT_TRUE(nettest::waitReadable(pair.local));
    nettest::selector().run();
    EXPECT_TRUE(session.isReadable());
    // A second selector run with the data still unread shows that marks stay set until the
    // session's own routine() clears them.
    nettest::selector().run();
    EXPECT_TRUE(session.isReadable()) << "the selector never clears a mark";
    session.routine();
    EXPECT_FALSE(session.isReadable());
    EXPECT_EQ(session.ids, (std::vector<uint16_t>{1}));
}

TEST_F(SessionTest, SplitsTwoAndAHalfFramesThenTheRest) {
    std::vector<uint8_t> bytes = frame(100, {1, 2, 3});
    nettest::append(bytes, frame(101));
    std::vector<uint8_t> third = frame(102, std::vector<uint8_t>(40, 7));
    // The first send is 7 + 4 + 20 = 31 bytes: two whole frames and 20 of the 44 bytes of the
    // third. The other 24 follow later, and the kept part must join them without loss.
    bytes.insert(bytes.end(), third.begin(), third.begin() + 20);
    nettest::sendAll(pair.peer, bytes);
    ASSERT_TRUE(pumpUntil([&] { return session.ids.size() == 2; }));
    EXPECT_EQ(session.ids, (std::vector<uint16_t>{100, 101}));
    EXPECT_EQ(session.sizes, (std::vector<size_t>{7, 4}));
    pass();
    EXPECT_EQ(session.ids.size(), 2u) << "half a frame is not dispatched";

    nettest::sendAll(pair.peer, std::vector<uint8_t>(third.begin() + 20, third.end()));
    ASSERT_TRUE(pumpUntil([&] { return session.ids.size() == 3; }));
    EXPECT_EQ(session.ids[2], 102);
    EXPECT_EQ(session.sizes[2], 44u);
    EXPECT_EQ(session.getError(), 0);
}

TEST_F(SessionTest, BadFrameLengthsFailWithoutDispatch) {
    // 0 and 3 are shorter than the 4-byte header, and 16385 is one more than the largest frame.
    // Only six bytes are sent, so the failure must come from the length word and not wait for a
    // body.
    for (uint16_t bad : {uint16_t(0), uint16_t(3), uint16_t(16385), uint16_t(65535)}) {
        nettest::TcpPair p;
        RecordingSession s;
        ASSERT_TRUE(s.open(p.local, p.localPeerAddress));
        nettest::sendAll(p.peer, {uint8_t(bad), uint8_t(bad >> 8), 1, 2, 3, 4});
        bool failed = nettest::pumpUntil([&] { s.routine(); }, [&] { return s.getError() != 0; }, 50, p.local);
        EXPECT_TRUE(failed) << bad;
        EXPECT_EQ(s.getError(), SESSION_ERR_FRAME_LENGTH) << bad;
        EXPECT_TRUE(s.ids.empty()) << bad;
    }
}

TEST_F(SessionTest, LargestFrameIsAccepted) {
    // 16380 payload bytes plus the 4-byte header make 16384, the largest length accepted.
    nettest::sendAll(pair.peer, frame(7, std::vector<uint8_t>(16380, 0x5A)));
    ASSERT_TRUE(pumpUntil([&] { return !session.ids.empty(); }));
    EXPECT_EQ(session.sizes[0], 16384u);
}

// Frames ahead of the refused one are delivered, the refused one is seen, and the one behind it is
// not, even though all three may arrive in a single read. Once failed, routine() keeps returning
// false.
TEST_F(SessionTest, HandlerRefusalFailsAfterEarlierFrames) {
    session.onFrame = [](RecordingSession&, Message& m) { return m.getID() != 2; };
    std::vector<uint8_t> bytes = frame(1);
    nettest::append(bytes, frame(2));
    nettest::append(bytes, frame(3));
    nettest::sendAll(pair.peer, bytes);
    ASSERT_TRUE(pumpUntil([&] { return session.getError() != 0; }));
    EXPECT_EQ(session.getError(), SESSION_ERR_PARSE);
    EXPECT_EQ(session.ids, (std::vector<uint16_t>{1, 2}));
    EXPECT_FALSE(session.routine());
}

TEST_F(SessionTest, PeerCloseFailsWithPeerClosed) {
    pair.closePeer();
    ASSERT_TRUE(pumpUntil([&] { return session.getError() != 0; }));
    EXPECT_EQ(session.getError(), SESSION_ERR_PEER_CLOSED);
    session.close();
    // The owner can therefore close first and still report why the link ended.
    EXPECT_EQ(session.getError(), SESSION_ERR_PEER_CLOSED) << "the code survives close";
}

// Counts the SysPingReq frames that reached the peer so far.
int readPings(int fd) {
    // Reading takes the frames off the socket, so a later call counts only pings that came since.
    // The zero timeout means bytes still on their way are missed; callers wait first.
    int pings = 0;
    while (nettest::waitReadable(fd, 0)) {
        std::vector<uint8_t> f = nettest::recvExactly(fd, 4, 0);
        if (f.size() < 4) break;
        if (f[0] == 4 && f[2] == 0xFA && f[3] == 0xFF) ++pings;
    }
    return pings;
}

TEST_F(SessionTest, SilentPeerIsPingedThenDropped) {
    const int64_t second = 1000;
    // Times count from the open, pings are those new since the step before, and the error is the
    // one expected after the step.
    struct Step {
        int64_t at;
        int pings;
        int32_t error;
    };
    // Silence since open: pings at 30, 40 and 50 s, failure at 60 s.
    const Step steps[] = {{29 * second, 0, 0},         {30 * second, 1, 0}, {39 * second, 0, 0},
                          {40 * second, 1, 0},         {50 * second, 1, 0}, {59 * second + 999, 0, 0},
                          {60 * second, 0, SESSION_ERR_PING_TIMEOUT}};
    int64_t start = clock.now();
    for (const Step& s : steps) {
        // Turns the time since the open into the distance from the clock's present value, as the
        // clock is advanced by differences.
        clock.advance(start + s.at - clock.now());
        pass();
        // The second pass at the same instant must neither repeat the ping nor move on to the next
        // stage.
        pass();
        // Delivery runs in real time, which the fake clock does not cover.
        if (s.pings) nettest::waitReadable(pair.peer, 500);
        EXPECT_EQ(readPings(pair.peer), s.pings) << s.at;
        EXPECT_EQ(session.getError(), s.error) << s.at;
    }
}

// Any received byte counts as a sign of life, not only a whole frame. The byte arrives at 45 s, so
// silence is measured from there: at 74.999 s no ping is due, and one millisecond later the first
// one is.
TEST_F(SessionTest, ReceivedBytesRestartThePingCount) {
    int64_t start = clock.now();
    clock.advance(30000);
    pass();
    EXPECT_EQ(session.getPingCount(), 1);
    clock.advance(15000);   // 45 s of silence
    nettest::sendAll(pair.peer, {4});   // one byte: half a length word
    ASSERT_TRUE(pumpUntil([&] { return session.getPingCount() == 0; }));
    clock.advance(start + 45000 + 29999 - clock.now());
    pass();
    EXPECT_EQ(session.getPingCount(), 0);
    clock.advance(1);
    pass();
    EXPECT_EQ(session.getPingCount(), 1);
    EXPECT_EQ(session.getError(), 0);
}

// The budget is divided by 6 before it is multiplied: 59999 / 6 is 9999, and four times that is
// 39996, whereas multiplying first would give 39999. The four thresholds end at two thirds of the
// budget.
TEST_F(SessionTest, SetSysPingTimeSpreadsTheBudget) {
    SysPingTime schedule;
    Common::setSysPingTime(schedule, 59999);
    ASSERT_EQ(schedule.getMaxPingCount(), 4);
    EXPECT_EQ(schedule.getThreshold(0), 9999u);
    EXPECT_EQ(schedule.getThreshold(3), 39996u);
    Common::setSysPingTime(schedule, 300);   // 50, 100, 150, 200 ms
    session.setSysPingTime(&schedule);
    session.setSysPingTime(nullptr);   // ignored
    clock.advance(200);
    // The clock jumps straight to the last threshold, 200 ms, and four passes give the session one
    // for each threshold.
    for (int i = 0; i < 4; ++i) pass();
    EXPECT_EQ(session.getError(), SESSION_ERR_PING_TIMEOUT);
}

TEST_F(SessionTest, NonReadingPeerFillsAFixedSendBuffer) {
    RecordingSession s;
    // The buffer may not grow, and one message is 16004 bytes, so it holds a single message at
    // most. Once the kernel takes no more, the next message does not fit and the session fails.
    s.setSendRule({16384, false, 10485760});
    nettest::TcpPair p;
    ASSERT_TRUE(s.open(p.local, p.localPeerAddress));
    Message big;
    big.ID(9);
    std::vector<uint8_t> payload(16000, 1);
    big.writeData(payload.data(), payload.size());
    big.updateSize();
    // The peer never reads: the kernel buffers fill, then the session's own.
    for (int i = 0; i < 10000 && s.getError() == 0; ++i) {
        s.sendMessage(big);
        nettest::selector().run();
        s.routine();
    }
    EXPECT_EQ(s.getError(), SESSION_ERR_SEND_BUFFER_FULL);
    EXPECT_FALSE(s.sendMessage(big)) << "nothing is queued once failed";
}

TEST_F(SessionTest, GrownSendBufferIsFreedAtCloseAndRecreated) {
    RecordingSession s;
    s.setSendRule({16384, true, 65536});
    nettest::TcpPair p;
    ASSERT_TRUE(s.open(p.local, p.localPeerAddress));
    std::vector<uint8_t> bytes(40000, 3);
    // 40000 bytes exceed the starting 16384, so the buffer has to grow; it ends at 65536, the
    // limit of the rule. Close frees it, and the next open starts again from 16384 with nothing
    // pending.
    ASSERT_TRUE(s.pushData(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(s.sendBuffer().capacity(), 65536u);
    s.close();
    EXPECT_FALSE(s.sendBuffer().exists());
    nettest::TcpPair q;
    ASSERT_TRUE(s.open(q.local, q.localPeerAddress));
    EXPECT_EQ(s.sendBuffer().capacity(), 16384u);
    EXPECT_EQ(s.sendBuffer().pending(), 0u);
}

// The split must notice that the handler closed the session under it: frame 3 is already received
// but is dropped, and no unpacking state may stay behind to block the next open.
TEST_F(SessionTest, HandlerClosingTheSessionStopsTheSplit) {
    session.onFrame = [](RecordingSession& s, Message& m) {
        if (m.getID() == 2) s.close();
        return true;
    };
    std::vector<uint8_t> bytes = frame(1);
    nettest::append(bytes, frame(2));
    nettest::append(bytes, frame(3));
    nettest::sendAll(pair.peer, bytes);
    ASSERT_TRUE(pumpUntil([&] { return !session.isOpen(); }));
    EXPECT_EQ(session.ids, (std::vector<uint16_t>{1, 2}));
    EXPECT_FALSE(session.isUnpacking());
    EXPECT_EQ(session.recvBuffer().pending(), 0u);
    // The session opens again cleanly.
    nettest::TcpPair p;
    ASSERT_TRUE(session.open(p.local, p.localPeerAddress));
    nettest::sendAll(p.peer, frame(4));
    ASSERT_TRUE(nettest::pumpUntil([&] { session.routine(); }, [&] { return session.ids.size() == 3; }, 50, p.local));
    EXPECT_EQ(session.ids.back(), 4);
}

// A client session with no handler for id 500.
class PlainClient : public SessionC {};

// The exception leaves routine() in the middle of a split, so the unpacking flag, the buffer lock
// and the read position must all be restored on the way out. If the failing frame stayed pending,
// each later pass would meet it again. The session error stays 0, because an unknown id does not
// end the link.
TEST_F(SessionTest, UnregisteredIdThrowsAndLeavesTheSessionUsable) {
    nettest::TcpPair p;
    PlainClient client;
    client.initForConnect();
    ASSERT_TRUE(client.open(p.local, p.localPeerAddress));
    std::vector<uint8_t> bytes = frame(0xFFFB);   // registered: ping answer
    nettest::append(bytes, frame(500, {1, 2}));
    nettest::sendAll(p.peer, bytes);
    nettest::waitReadable(p.local);
    nettest::selector().run();
    try {
        client.routine();
        FAIL() << "expected an unhandled-message exception";
    } catch (const UnhandledMessageException& e) {
        // The size counts the header: 4 bytes and a payload of 2.
        EXPECT_STREQ(e.what(), "unhandled msg ID:500 size:6");
    }
    EXPECT_FALSE(client.isUnpacking());
    EXPECT_FALSE(client.recvBuffer().isLocked());
    EXPECT_EQ(client.recvBuffer().pending(), 0u) << "the failing frame is dropped";
    EXPECT_EQ(client.getError(), 0);
    // A ping after it is answered.
    nettest::sendAll(p.peer, frame(0xFFFA));
    ASSERT_TRUE(nettest::pumpUntil([&] { client.routine(); }, [&] { return nettest::waitReadable(p.peer, 0); }, 50,
                                   p.local));
    EXPECT_EQ(nettest::recvExactly(p.peer, 4), frame(0xFFFB));
}

TEST_F(SessionTest, RandomBytesNeverCrash) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 30; ++round) {
        nettest::TcpPair p;
        RecordingSession s;
        ASSERT_TRUE(s.open(p.local, p.localPeerAddress));
        std::vector<uint8_t> bytes;
        int frames = int(rng() % 20);
        for (int i = 0; i < frames; ++i) {
            // Mostly valid lengths with random contents, now and then a wild one.
            uint16_t len = rng() % 8 == 0 ? uint16_t(rng()) : uint16_t(4 + rng() % 300);
            bytes.push_back(uint8_t(len));
            bytes.push_back(uint8_t(len >> 8));
            // At most 400 bytes are written for a frame, so a larger length claims bytes that are
            // not there and swallows the frames behind it.
            for (int k = 2; k < len && k < 400; ++k) bytes.push_back(uint8_t(rng()));
        }
        nettest::sendAll(p.peer, bytes);
        // Closing the peer makes each round end: if no length is refused, the session must finish
        // with the peer-closed code.
        p.closePeer();
        nettest::pumpUntil([&] { s.routine(); }, [&] { return s.getError() != 0; }, 50, p.local);
        EXPECT_TRUE(s.getError() == SESSION_ERR_FRAME_LENGTH || s.getError() == SESSION_ERR_PEER_CLOSED)
            << s.getError();
        s.close();
    }
}

} // namespace
