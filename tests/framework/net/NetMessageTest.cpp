/*
 * Drives a gateway client session against an in-process simulator, or a bare listener, and checks
 * framing, ciphering, choice of address, loss codes and pings. A test fills in the fake host, asks
 * for a connection and then pumps frames by hand. The bytes cross real loopback sockets, while the
 * framework clock moves only where a test advances it. Messages that come back to the client land
 * in one process-wide list through four registered handlers, so that list has to be emptied
 * between tests. The scenario parser and the host list scan are also tested alone, with no link.
 */
#include <gtest/gtest.h>

#include <random>

#include "framework/stream/Exceptions.h"
#include "support/GatewayLink.h"

using namespace Tarvik;
using nettest::GatewayLink;
using Bytes = std::vector<uint8_t>;

namespace {

// Messages the client received, by id, in order.
std::vector<std::pair<uint16_t, Bytes>> g_clientGot;
// Copies the payload out, so the list does not depend on how long the message lives. An id without
// a registration below does not get here, which the 7999 case further down relies on.
bool recordClientMessage(Session*, Message& m) {
    g_clientGot.emplace_back(m.getID(), Bytes(m.getPayload(), m.getPayload() + m.getPayloadSize()));
    return true;
}
const uint16_t kFirstTestId = 7000;
SessionCommand<NetMessage> reg0(kFirstTestId + 0, &recordClientMessage);
SessionCommand<NetMessage> reg1(kFirstTestId + 1, &recordClientMessage);
SessionCommand<NetMessage> reg2(kFirstTestId + 2, &recordClientMessage);
SessionCommand<NetMessage> reg3(kFirstTestId + 3, &recordClientMessage);

Message makeMessage(uint16_t id, const Bytes& payload) { return gatewaysim::makeMessage(id, payload); }

// The runner drives NetMessage through start, run and stop hooks and the
// selector through run and stop only.
static_assert(moduledetail::HasStart<NetMessage>::value && moduledetail::HasRun<NetMessage>::value &&
              moduledetail::HasStop<NetMessage>::value);
static_assert(!moduledetail::HasStart<Selector>::value && moduledetail::HasRun<Selector>::value &&
              moduledetail::HasStop<Selector>::value);

// The received list outlives each test, so it is emptied here. The fixed srand48 seed makes the
// drand48 family of numbers repeat from run to run; tests about candidate order seed it again
// themselves.
struct NetMessageTest : ::testing::Test {
    nettest::QuietLog log;
    nettest::FakeClock clock;
    void SetUp() override {
        g_clientGot.clear();
        srand48(5);
    }
};

// The second round reconnects the same client and simulator objects, so cipher state left over
// from the first link would garble its payloads. Counters in the fake host run on across both
// rounds, which is why they are compared with round + 1.
TEST_F(NetMessageTest, FiftyMessagesEachWayByteExactAcrossWrapsAndAfterReconnect) {
    GatewayLink link;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(link.connect()) << round;
        EXPECT_EQ(link.host.connected, round + 1);
        // The host is given the server id minus one: connect() asks for id 7, so the index is 6.
        EXPECT_EQ(link.host.selectedIndex, 6);
        std::mt19937 rng(100 + round);
        std::vector<Message> toSim, toClient;
        for (int i = 0; i < 50; ++i) {
            // 2 to 16,368 bytes of id and payload.
            size_t payload = i < 3 ? std::vector<size_t>{0, 16366, 1}[i] : rng() % 16367;
            // The first three client payloads are pinned to 0, 16366 and 1 bytes, so both ends of
            // the range are covered whatever the generator draws. The modulus 16367 yields 0 to
            // 16366, and the 2-byte id brings the largest body to 16368.
            Bytes a(payload), b(rng() % 16367);
            for (auto& x : a) x = uint8_t(rng());
            for (auto& x : b) x = uint8_t(rng());
            toSim.push_back(makeMessage(uint16_t(kFirstTestId + i % 4), a));
            toClient.push_back(makeMessage(uint16_t(kFirstTestId + i % 4), b));
        }
        link.sim.clearReceived();
        g_clientGot.clear();
        // All hundred messages are handed over before the next frame is pumped, so traffic in the
        // two directions overlaps. Each direction must still keep its own order, since the checks
        // below compare by position.
        for (size_t i = 0; i < 50; ++i) {
            ASSERT_TRUE(link.net.sendMessage(toSim[i]));
            link.sim.firstSession()->sendMessage(toClient[i]);
        }
        ASSERT_TRUE(link.pumpUntil([&] { return link.sim.received().size() == 50 && g_clientGot.size() == 50; }));
        for (size_t i = 0; i < 50; ++i) {
            EXPECT_EQ(link.sim.received()[i].id, toSim[i].getID()) << i;
            EXPECT_EQ(link.sim.received()[i].payload, Bytes(toSim[i].getPayload(), toSim[i].getPayload() + toSim[i].getPayloadSize())) << i;
            EXPECT_EQ(g_clientGot[i].first, toClient[i].getID()) << i;
            EXPECT_EQ(g_clientGot[i].second, Bytes(toClient[i].getPayload(), toClient[i].getPayload() + toClient[i].getPayloadSize())) << i;
        }
        // The simulator ends the link: the loss reaches the login module.
        link.sim.closeAll();
        // The loss is noticed only while frames are pumped. Waiting for the idle state also lets
        // the next round call connect() on a session that has finished with the old link.
        ASSERT_TRUE(link.pumpUntil([&] { return link.net.getState() == NetMessage::SCS_IDLE; }));
        ASSERT_EQ(link.host.offline.size(), size_t(round + 1));
        EXPECT_EQ(link.host.offline.back(), SESSION_ERR_PEER_CLOSED);
        EXPECT_EQ(link.net.getLastError(), SESSION_ERR_PEER_CLOSED);
    }
}

// The peer is a plain listener, so the test sees the bytes as they travel. A ping has a 2-byte id
// and no payload; 6 pad bytes fill one 8-byte DES block, and with the 2-byte length and the pad
// byte that makes 2 + 1 + 8 = 11.
TEST_F(NetMessageTest, PingIsAnElevenByteFrame) {
    nettest::RandomKeys keys(3);
    nettest::FakeGatewayHost host;
    nettest::Listener raw;
    host.servers.push_back({1, "127.0.0.1", raw.port});
    NetMessage net(keys.c2g, keys.g2c);
    net.setGatewayHost(&host);
    net.start();
    nettest::selector();
    net.tryConnectNew(1);
    // One run is enough to connect although nobody has accepted yet, because the kernel completes
    // the handshake for a listening socket.
    net.run();
    ASSERT_EQ(net.getState(), NetMessage::SCS_CONNECTED);
    int peer = raw.acceptOne();
    // Thirty seconds of silence is where the first ping falls due. The clock then stands still, so
    // the three passes below must not produce a second one.
    clock.advance(30000);
    for (int i = 0; i < 3; ++i) {
        nettest::selector().run();
        net.run();
    }
    Bytes wire = nettest::recvExactly(peer, 11);
    ASSERT_EQ(wire.size(), 11u);
    EXPECT_EQ(wire[0], 11);
    EXPECT_EQ(wire[1], 0);
    // The length word travels in clear, low byte first, while the pad byte is masked with the
    // first client-to-gateway key byte. XOR with that byte gives the pad count back.
    EXPECT_EQ(uint8_t(wire[2] ^ keys.c2g[0]), 6) << "pad byte";
    EXPECT_FALSE(nettest::waitReadable(peer, 0)) << "one ping only";
    ::close(peer);
}

// Both ends advance through their keys as frames pass, so a dropped frame must leave them at the
// same position. The proof is the good frame sent afterwards: its payload 1, 2, 3 comes out right
// only if they still agree.
TEST_F(NetMessageTest, BadFramesAreDroppedAndTheLinkStaysInStep) {
    GatewayLink link;
    ASSERT_TRUE(link.connect());
    gatewaysim::GatewaySimSession* s = link.sim.firstSession();
    // Pad byte 9: refused before the receiver draws DES key bytes.
    Bytes pad9(9, 0xAB);
    pad9[0] = 9;
    s->sendMasked(pad9, false);
    // Three bytes after the length word: a cipher length that is no whole block.
    s->sendMasked({0, 1, 2}, true);
    s->sendMessage(makeMessage(kFirstTestId, {1, 2, 3}));
    ASSERT_TRUE(link.pumpUntil([&] { return !g_clientGot.empty(); }));
    EXPECT_EQ(g_clientGot[0].second, (Bytes{1, 2, 3}));
    EXPECT_EQ(link.net.getState(), NetMessage::SCS_CONNECTED);
    EXPECT_TRUE(link.host.offline.empty());

    // An id nobody handles is logged and skipped.
    s->sendMessage(makeMessage(7999, {9}));
    s->sendMessage(makeMessage(kFirstTestId + 1, {4}));
    // The count reaches 2, not 3, because id 7999 has no handler to record it. The message behind
    // it must still arrive.
    ASSERT_TRUE(link.pumpUntil([&] { return g_clientGot.size() == 2; }));
    EXPECT_EQ(g_clientGot[1].first, kFirstTestId + 1);
    EXPECT_EQ(link.net.getState(), NetMessage::SCS_CONNECTED);
}

TEST_F(NetMessageTest, RandomFramesFromThePeerAreDropped) {
    GatewayLink link;
    ASSERT_TRUE(link.connect());
    std::mt19937 rng(21);
    for (int i = 0; i < 200; ++i) {
        // The length word counts itself, so n random bytes give n + 2: for n = 200 it is 202, sent
        // as 0xCA, 0x00. The framing is therefore consistent and only the contents are noise.
        size_t n = 1 + rng() % 200;
        Bytes f = {uint8_t(n + 2), uint8_t((n + 2) >> 8)};
        for (size_t k = 0; k < n; ++k) f.push_back(uint8_t(rng()));
        link.sim.firstSession()->sendRaw(f);
    }
    // The condition never holds, so this runs all 30 frames and its result says nothing; the
    // checks that follow decide.
    link.pumpUntil([] { return false; }, 30);
    EXPECT_EQ(link.net.getState(), NetMessage::SCS_CONNECTED);
    EXPECT_TRUE(link.host.offline.empty());
}

// The limit is 16366 payload bytes, and 16367 is the first size over it. Had a refused message
// used up key bytes, the two valid messages sent afterwards would no longer decode at the
// simulator.
TEST_F(NetMessageTest, OversizedBodyIsRefusedBeforeAnyKeyByte) {
    GatewayLink link;
    ASSERT_TRUE(link.connect());
    for (size_t payload : {16367u, 16372u}) {
        try {
            link.net.sendMessage(makeMessage(kFirstTestId, Bytes(payload, 1)));
            // Reached only if the send did not throw.
            ADD_FAILURE() << payload;
        } catch (const OutOfBoundException& e) {
            EXPECT_STREQ(e.what(), "MessageTransStrategyOwner::sendMessage(index:0) < 0");
        }
    }
    Message largest = makeMessage(kFirstTestId + 2, Bytes(16366, 5));
    link.net.sendMessage(largest);
    link.net.sendMessage(makeMessage(kFirstTestId + 3, {6}));
    ASSERT_TRUE(link.pumpUntil([&] { return link.sim.received().size() == 2; }));
    EXPECT_EQ(link.sim.received()[0].payload, Bytes(16366, 5));
    EXPECT_EQ(link.sim.received()[1].payload, Bytes{6});
}

TEST_F(NetMessageTest, ClosedPortThenSimulatorConnectsWithinTwoFrames) {
    // The order of the two candidates is random, so several seeds are tried. The checks accept
    // either order: if the closed port comes first, its run records -500111 and the next run takes
    // the other candidate.
    for (long seed = 1; seed <= 6; ++seed) {
        srand48(seed);
        GatewayLink link;
        nettest::ClosedPort closed;
        link.host.loginHosts = "127.0.0.1";
        link.host.loginPorts = std::to_string(closed.port) + ";" + std::to_string(link.sim.getListenPort());
        link.net.tryConnect();
        ASSERT_EQ(link.net.getHostList().size(), 2u);
        link.net.run();
        if (link.net.getState() != NetMessage::SCS_CONNECTED) {
            EXPECT_EQ(link.net.getLastError(), -500111);
            link.net.run();
        }
        EXPECT_EQ(link.net.getState(), NetMessage::SCS_CONNECTED) << seed;
        EXPECT_EQ(link.host.connected, 1);
        // A successful connect wipes the code of the failed candidate, and the host hears of no
        // loss, because the attempt as a whole succeeded.
        EXPECT_EQ(link.net.getLastError(), 0);
        EXPECT_TRUE(link.host.offline.empty());
    }
}

// A failed candidate and the end of the attempt are separate steps. The first run fails the only
// address and waits to retry; the second finds none left, goes idle and reports the last code
// once.
TEST_F(NetMessageTest, OnlyClosedPortsEndWithTheLastConnectCode) {
    GatewayLink link;
    nettest::ClosedPort closed;
    link.host.servers = {{3, "127.0.0.1", closed.port}};
    link.net.tryConnectNew(3);
    link.net.run();
    EXPECT_EQ(link.net.getState(), NetMessage::SCS_WAITRETRY);
    EXPECT_TRUE(link.host.offline.empty());
    link.net.run();
    EXPECT_EQ(link.net.getState(), NetMessage::SCS_IDLE);
    EXPECT_EQ(link.host.offline, (std::vector<int32_t>{-500111}));
}

TEST_F(NetMessageTest, UnresolvableHostGivesNoCandidateCode) {
    GatewayLink link;
    link.host.servers = {{4, "", 80}};
    link.net.setLastError(-2);   // an earlier loss does not leak into the new attempt
    link.net.tryConnectNew(4);
    // With no candidate listed, one run is enough to end the attempt, and the host gets -16, not
    // the -2 set above.
    EXPECT_TRUE(link.net.getHostList().empty());
    link.net.run();
    EXPECT_EQ(link.host.offline, (std::vector<int32_t>{-16}));
}

// The index is passed to the host even when no connection follows: 99 gives 98 though the lookup
// fails, and 8 gives 7 though the existing link stays up. A second stopConnect returns false
// because nothing is left to stop.
TEST_F(NetMessageTest, ServerIdsThatChangeOnlyTheIndex) {
    GatewayLink link;
    link.net.tryConnectNew(99);   // no such server
    EXPECT_EQ(link.host.selectedIndex, 98);
    EXPECT_EQ(link.net.getState(), NetMessage::SCS_IDLE);
    ASSERT_TRUE(link.connect());
    link.host.servers.push_back({8, "127.0.0.1", 1});
    link.net.tryConnectNew(8);   // while connected
    EXPECT_EQ(link.host.selectedIndex, 7);
    EXPECT_EQ(link.net.getState(), NetMessage::SCS_CONNECTED);
    EXPECT_TRUE(link.net.stopConnect());
    EXPECT_EQ(link.net.getState(), NetMessage::SCS_IDLE);
    EXPECT_FALSE(link.net.isConnected());
    EXPECT_TRUE(link.host.offline.empty()) << "stopping is no loss";
    EXPECT_FALSE(link.net.stopConnect());
}

TEST_F(NetMessageTest, MutedSimulatorEndsTheLinkWithThePingTimeOut) {
    GatewayLink link;
    ASSERT_TRUE(link.connect());
    link.sim.setMutePings(true);
    // Steps of 10 s reach the 60 s limit in six rounds: pings go out at 30, 40 and 50 s, and the
    // link fails at 60 s. The loop stops early once a loss is reported.
    for (int step = 0; step < 6 && link.host.offline.empty(); ++step) {
        clock.advance(10000);
        link.pumpUntil([&] { return false; }, 5);
    }
    ASSERT_EQ(link.host.offline, (std::vector<int32_t>{SESSION_ERR_PING_TIMEOUT}));
    int pings = 0;
    // 65530 is 0xFFFA, the id of the ping request; each matching report line adds one.
    for (const std::string& line : link.simLines) pings += line.find("id=65530") != std::string::npos;
    EXPECT_EQ(pings, 3);
}

TEST_F(NetMessageTest, AnsweredPingsKeepTheLinkUp) {
    GatewayLink link;
    ASSERT_TRUE(link.connect());
    // Twelve steps make 120 s, twice the silence that ends a muted link, so the answers must be
    // restarting the count.
    for (int step = 0; step < 12; ++step) {
        clock.advance(10000);
        link.pumpUntil([&] { return false; }, 5);
    }
    EXPECT_EQ(link.net.getState(), NetMessage::SCS_CONNECTED);
    EXPECT_TRUE(link.host.offline.empty());
}

TEST_F(NetMessageTest, ScenarioRepliesToAReceivedId) {
    GatewayLink link;
    std::string error;
    ASSERT_TRUE(link.sim.scenario().parse("# greeting\n"
                                          "on 7001 -> 7002 u8=1 u16=0x0203 str=\"a b\" hex=ff\n"
                                          "on 7001 -> 7003\n",
                                          error))
        << error;
    ASSERT_TRUE(link.connect());
    link.net.sendMessage(makeMessage(7001, {}));
    ASSERT_TRUE(link.pumpUntil([&] { return g_clientGot.size() == 2; }));
    EXPECT_EQ(g_clientGot[0].first, 7002);
    // Fields are written in the order of the line: u8 gives 1, u16 0x0203 goes low byte first as
    // 3, 2, the string ends with a zero byte, and hex adds 0xFF. Two lines for the same id both
    // reply, in line order.
    EXPECT_EQ(g_clientGot[0].second, (Bytes{1, 3, 2, 'a', ' ', 'b', 0, 0xFF}));
    EXPECT_EQ(g_clientGot[1].first, 7003);
    EXPECT_NE(std::find(link.simLines.begin(), link.simLines.end(), "recv id=7001 len=4"),
              link.simLines.end());
}

TEST(ScenarioTest, BadLinesAreReportedWithTheirNumber) {
    const char* bad[] = {"on x -> 1", "on 1 2", "on 1 -> 70000", "on 1 -> 2 u8=1x", "on 1 -> 2 hex=abc",
                         "on 1 -> 2 f32=1", "on 1 -> 2 u8", "on 1 -> 2 u8=300", "on 1 -> 2 u16=65536",
                         "on 1 -> 2 i8=128", "on 1 -> 2 i8=-129", "on 1 -> 2 u32=0x100000000", "on 1 -> 2 u8=-1"};
    for (const char* line : bad) {
        gatewaysim::Scenario s;
        std::string error;
        // A valid first line precedes each bad one, so the reported number must be 2 and not
        // merely the first line. Several values lie just past a limit, such as 65536 for u16 and
        // -129 for i8.
        EXPECT_FALSE(s.parse(std::string("on 1 -> 2\n") + line, error)) << line;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
    gatewaysim::Scenario s;
    std::string error;
    // Blank lines and trailing notes are skipped, hexadecimal ids are accepted (0x10 is found as
    // 16), and the extreme values 255, -128 and 32767 still pass.
    ASSERT_TRUE(s.parse("on open -> 5 i32=-1\n\non 0x10 -> 6 u64=1 # note\non 1 -> 2 u8=255 i8=-128 i16=32767\n", error))
        << error;
    ASSERT_EQ(s.onOpen().size(), 1u);
    EXPECT_EQ(s.onOpen()[0].payload, (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    ASSERT_NE(s.repliesTo(16), nullptr);
    EXPECT_EQ(s.repliesTo(16)->at(0).payload.size(), 8u);
}

// Two hosts and two ports give four candidates. Neighbours in each pair must differ in host, so
// one dead host cannot take up both of the first two tries; the port order is left open.
TEST(HostListTest, TwoHostsTwoPortsInterleave) {
    nettest::FakeGatewayHost host;
    NetMessage net(nettest::RandomKeys(1).c2g, nettest::RandomKeys(1).g2c);
    net.setGatewayHost(&host);
    for (long seed = 1; seed <= 8; ++seed) {
        srand48(seed);
        std::list<HostListItem> list;
        net.scanHostList(" 127.0.0.1 , 127.0.0.2", "1000; 2000", list);
        ASSERT_EQ(list.size(), 4u);
        std::vector<HostListItem> v(list.begin(), list.end());
        EXPECT_NE(v[0].address, v[1].address) << "one candidate per host in each pass";
        EXPECT_NE(v[2].address, v[3].address);
        for (const HostListItem& h : v) EXPECT_TRUE(h.port == 1000 || h.port == 2000);
    }
    host.ipv6 = true;
    std::list<HostListItem> list;
    // The bracket parts the two host texts here, as the comma did above, and one port leaves one
    // candidate for each.
    net.scanHostList("gateway.example[other.example", "5", list);
    ASSERT_EQ(list.size(), 2u) << "host texts are kept unresolved in IPv6 mode";
}

struct FakePatch : PatchStarter {
    bool running = false;
    int starts = 0;
    bool isPatchRunning() override { return running; }
    bool startPatchCheck() override { return ++starts, true; }
};

// A prepare request is used up by the run that sees it, whether or not a check starts. While
// connected the flag is cleared and the start count stays at 1, so the request does not fire
// later.
TEST_F(NetMessageTest, PrepareRequestStartsThePatchCheckOnlyWhenIdle) {
    GatewayLink link;
    FakePatch patch;
    link.net.setPatchStarter(&patch);
    link.host.prepareRequest = true;
    link.net.run();
    EXPECT_EQ(patch.starts, 1);
    EXPECT_FALSE(link.host.prepareRequest) << "the flag is cleared";
    patch.running = true;
    EXPECT_FALSE(link.net.tryPrepareForConnect());
    patch.running = false;
    ASSERT_TRUE(link.connect());
    link.host.prepareRequest = true;
    link.net.run();
    EXPECT_EQ(patch.starts, 1) << "not while connected";
    EXPECT_FALSE(link.host.prepareRequest);
}

} // namespace
