/*
 * Checks DES in CBC mode, the XOR mask and the gateway strategies built from them, then the
 * loading of the key file. On the way out a body is padded and encrypted, and the pad count and
 * cipher text are masked, while the two length bytes stay clear. Recorders keep sent and parsed
 * frames, so a test can carry a frame by hand from one end to the other. Each direction has a DES
 * key position and a mask position that advance with its frames, and both ends must stay equal or
 * later frames no longer decode. Several tests therefore check the positions after a refused or
 * rejected frame.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "framework/stream/Exceptions.h"
#include "framework/transform/GateWayMaskKey.h"
#include "framework/transform/GatewayVariableDictionaryStrategy.h"
#include "framework/transform/MaskDes.h"
#include "transform/support/TransformSupport.h"

using namespace CodeTrans;
using namespace transformtest;
using Tarvik::Message;

namespace {

// Reads two digits at a time; a single digit left at the end is dropped.
Bytes hex(const char* text) {
    Bytes out;
    for (const char* p = text; p[0] && p[1]; p += 2) out.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
}

using Client = Recorder<GatewayMessageTransOwner>;
using Server = Recorder<GatewayServerTransOwner>;

TEST(MaskDesTest, KnownAnswer) {
    // FIPS 81 CBC example.
    Bytes ivKey = hex("1234567890abcdef0123456789abcdef");
    const char* plain = "Now is the time for all ";
    uint8_t out[24];
    // The first eight bytes of ivKey are the IV, the last eight the key.
    desCbcEncrypt(ivKey.data(), reinterpret_cast<const uint8_t*>(plain), 24, out);
    EXPECT_EQ(Bytes(out, out + 24), hex("e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"));
    uint8_t back[24];
    desCbcDecrypt(ivKey.data(), out, 24, back);
    EXPECT_EQ(std::memcmp(back, plain, 24), 0);
}

TEST(MaskDesTest, TransformedFrameLayout) {
    Keys keys(1);
    Bytes ivKey = hex("1234567890abcdef0123456789abcdef");
    // The first frame draws its IV and key from position 0, so planting them here makes the cipher
    // text predictable.
    std::memcpy(keys.c2g, ivKey.data(), 16);
    Client client(keys.c2g, keys.g2c);
    const char* text = "Now is the time for all ";
    Bytes body(text, text + 24);   // id "No" and 22 payload bytes
    client.doSendMessage(messageOf([&] {
        Bytes p = {26, 0};
        p.insert(p.end(), body.begin(), body.end());
        return p;
    }()));
    ASSERT_EQ(client.sent.size(), 1u);
    Bytes wire = client.sent[0];
    // 2 length bytes, 1 pad count and 24 cipher bytes.
    ASSERT_EQ(wire.size(), 27u);
    EXPECT_EQ(wire[0], 27);
    EXPECT_EQ(wire[1], 0);
    // Pad count 0, then the cipher text of the known answer above. The mask also starts at
    // position 0 of the same key.
    Bytes expected = hex("00e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6");
    for (size_t i = 0; i < expected.size(); ++i) expected[i] ^= keys.c2g[i];
    EXPECT_EQ(Bytes(wire.begin() + 2, wire.end()), expected);
}

TEST(MaskDesTest, PadCountsOfShortBodies) {
    // The wire size is 2 + 1 + (2 id bytes + payload, rounded up to 8). A payload of 7 makes 9
    // bytes, padded by 7 to 16, so 19 on the wire.
    struct Case {
        size_t payload;
        size_t wire;
        uint8_t pad;
    };
    // A ping (id only) is 11 bytes with pad 6; 8 bytes of id and payload need no pad.
    const Case cases[] = {{0, 11, 6}, {6, 11, 0}, {7, 19, 7}, {14, 19, 0}};
    for (const Case& c : cases) {
        // A new client for each case starts its mask at position 0, so the first key byte uncovers
        // the pad count.
        Keys keys(2);
        Client client(keys.c2g, keys.g2c);
        client.doSendMessage(makeMessage(0xFFFA, Bytes(c.payload, 1)));
        Bytes wire = client.sent.at(0);
        EXPECT_EQ(wire.size(), c.wire) << c.payload;
        EXPECT_EQ(wire[0], c.wire) << c.payload;
        EXPECT_EQ(uint8_t(wire[2] ^ keys.c2g[0]), c.pad) << c.payload;
    }
}

// Both ends of one link, with their exits joined.
struct Link {
    // Declared first, because both ends are built from these keys.
    Keys keys;
    Client client;
    Server server;
    explicit Link(unsigned seed) : keys(seed), client(keys.c2g, keys.g2c), server(keys.c2g, keys.g2c) {}
    // Both ends restart together; reopening one alone would leave the key positions apart.
    void open() {
        client.open();
        server.open();
    }
    // Returns the last packet the server parsed, so it suits only messages the server passes on.
    // For one it swallows, the result would be an older packet or none at all.
    Bytes clientToServer(const Message& m) {
        client.doSendMessage(m);
        server.doParseMessage(messageOf(client.sent.back()));
        return server.parsed.back();
    }
    Bytes serverToClient(const Message& m) {
        server.doSendMessage(m);
        client.doParseMessage(messageOf(server.sent.back()));
        return client.parsed.back();
    }
};

TEST(GatewayTransformTest, RandomFramesRoundTripAcrossKeyWraps) {
    Link link(3);
    std::mt19937 rng(99);
    for (int i = 0; i < 1000; ++i) {
        // Mostly short bodies, so the key positions wrap often; some of the largest size.
        size_t payload = i % 50 == 0 ? 16366 : rng() % 300;
        Bytes bytes(payload);
        for (auto& b : bytes) b = uint8_t(rng());
        uint16_t id = uint16_t(rng() % 2 ? 200 + rng() % 100 : 0xFFFA);
        Message m = makeMessage(id, bytes);
        // A slip in the key positions would spoil the frames after it too, so the test stops at
        // the first mismatch and prints its index.
        ASSERT_EQ(link.clientToServer(m), packetOf(m)) << i;
        ASSERT_EQ(link.serverToClient(m), packetOf(m)) << i;
    }
}

TEST(GatewayTransformTest, KeyDrawStraddlingTheWrapAndReopen) {
    Link link(4);
    // 574 = 35 * 16 + 14: after 35 ping frames the 36th DES draw straddles the wrap.
    Message ping = makeMessage(0xFFFA, {});
    for (int i = 0; i < 40; ++i) ASSERT_EQ(link.clientToServer(ping), packetOf(ping)) << i;
    auto* sender = static_cast<MessageStrategy_DesMask_Encryptor*>(link.client.getEncryptor());
    // A ping draws 16 DES bytes: 640 % 574 = 66. Its mask covers 9 bytes, the pad count and one
    // block, which comes to 360 without a wrap.
    EXPECT_EQ(sender->desKey().position(), (40 * 16) % 574);
    EXPECT_EQ(sender->maskKey().position(), (40 * 9) % 574);

    Bytes firstWire = link.client.sent.front();
    link.open();
    EXPECT_EQ(sender->desKey().position(), 0);
    link.clientToServer(ping);
    EXPECT_EQ(link.client.sent.back(), firstWire) << "a reopened link starts from key position 0";
}

TEST(GatewayTransformTest, SizeLimits) {
    Link link(5);
    auto* sender = static_cast<MessageStrategy_DesMask_Encryptor*>(link.client.getEncryptor());
    Message largest = makeMessage(300, Bytes(16366, 7));   // 16368 bytes of id and payload
    EXPECT_EQ(link.clientToServer(largest), packetOf(largest));
    EXPECT_EQ(link.serverToClient(largest), packetOf(largest));

    // One byte more than the receiver can decode is refused before any key byte is drawn.
    int des = sender->desKey().position(), mask = sender->maskKey().position();
    for (size_t payload : {16367u, 16372u, 16380u}) {
        EXPECT_EQ(failureOf([&] { link.client.doSendMessage(makeMessage(300, Bytes(payload, 1))); }),
                  "MessageTransStrategyOwner::sendMessage(index:0) < 0")
            << payload;
    }
    EXPECT_EQ(sender->desKey().position(), des);
    EXPECT_EQ(sender->maskKey().position(), mask);
    Message after = makeMessage(301, Bytes(10, 2));
    EXPECT_EQ(link.clientToServer(after), packetOf(after)) << "the link stays in step";
}

// Builds a received frame from bytes that are given unmasked (before the XOR stage).
Bytes maskedFrame(const uint8_t* key, int position, const Bytes& plain) {
    // The length counts its own two bytes, as in a real frame.
    Bytes f = {uint8_t(plain.size() + 2), uint8_t((plain.size() + 2) >> 8)};
    // The position must be the receiver's current mask position, or the bytes it unmasks are not
    // the ones given here.
    for (size_t i = 0; i < plain.size(); ++i) f.push_back(uint8_t(plain[i] ^ key[(position + i) % 695]));
    return f;
}

TEST(GatewayTransformTest, BadFramesAreRejectedWithTheirTexts) {
    Keys keys(6);
    Client client(keys.c2g, keys.g2c);
    auto* receiver = static_cast<MessageStrategy_VariableDictMask_Decryptor*>(client.getDecryptor());

    Bytes pad9(9, 0);
    // At most 7 pad bytes are ever needed to fill a block of 8.
    pad9[0] = 9;
    EXPECT_EQ(failureOf([&] { client.doParseMessage(messageOf(maskedFrame(keys.g2c, 0, pad9))); }),
              "DesEncryptor::Decode Pack Size error!");
    EXPECT_EQ(receiver->desKey().position(), 0) << "no DES key bytes drawn";
    EXPECT_EQ(receiver->maskKey().position(), 9) << "the XOR stream moved over the frame";

    // The rejected frame still moved the mask by 9 bytes, so the next frame is built from there.
    int mask = receiver->maskKey().position();
    // Pad count 0 with two cipher bytes, not a whole block. Unlike the bad pad count, this fails
    // after the 16 key bytes are drawn.
    EXPECT_EQ(failureOf([&] { client.doParseMessage(messageOf(maskedFrame(keys.g2c, mask, {0, 1, 2}))); }),
              "DesDecryptor::Decode error!");
    EXPECT_EQ(receiver->desKey().position(), 16);

    // Pad 7 over one block leaves a single byte: too short to hold a message id.
    mask = receiver->maskKey().position();
    Bytes shortBody(9, 0);
    shortBody[0] = 7;
    EXPECT_EQ(failureOf([&] { client.doParseMessage(messageOf(maskedFrame(keys.g2c, mask, shortBody))); }),
              "DesDecryptor::Decode error!");

    // A transformed part the receiving stage cannot hold.
    mask = receiver->maskKey().position();
    // One pad count and 16376 cipher bytes, a block more than the 16368 of the largest message
    // that passes.
    Bytes huge(16377, 0);
    EXPECT_EQ(failureOf([&] { client.doParseMessage(messageOf(maskedFrame(keys.g2c, mask, huge))); }),
              "MessageTransStrategyOwner::parseMessage(index:1) < 0");
    EXPECT_TRUE(client.parsed.empty());
}

TEST(GatewayTransformTest, RandomFramesOnlyEverFailWithTransformErrors) {
    Keys keys(7);
    Client client(keys.c2g, keys.g2c);
    std::mt19937 rng(7);
    int rejected = 0;
    for (int i = 0; i < 2000; ++i) {
        size_t n = rng() % 64;
        // With its two length bytes this makes a frame of 16384 bytes.
        if (i % 100 == 0) n = 16382;
        Bytes f = {uint8_t(n + 2), uint8_t((n + 2) >> 8)};
        for (size_t k = 0; k < n; ++k) f.push_back(uint8_t(rng()));
        try {
            client.doParseMessage(messageOf(f));
        } catch (const Tarvik::OutOfBoundException&) {
            ++rejected;
        }
    }
    EXPECT_GT(rejected, 0);
    // Whatever gets through has at least its two length bytes and a two-byte id.
    for (const Bytes& p : client.parsed) EXPECT_GE(p.size(), 4u);
}

TEST(GatewayTransformTest, ServerSwallowsTheSelectDictionaryNotify) {
    Link link(8);
    // The payload is the dictionary name with its closing zero byte.
    Message select = makeMessage(GatewayVariableDictionaryStrategy::SELECT_DICTIONARY_NTF_ID, {'d', '1', 0});
    link.client.doSendMessage(select);
    // The steps are done by hand because clientToServer expects a parsed packet, and here none
    // appears.
    link.server.doParseMessage(messageOf(link.client.sent.back()));
    EXPECT_TRUE(link.server.parsed.empty());
    EXPECT_EQ(link.server.strategy().m_receiver.getSelectedDictionary(), "d1");
    // The swallowed frame moved the key positions on both ends, so the next message still decodes.
    Message next = makeMessage(126, {1});
    EXPECT_EQ(link.clientToServer(next), packetOf(next));
}

TEST(GateWayMaskKeyTest, LoadsOnlyAFileOfTheExactSize) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("kelm-keys-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto write = [&](const char* name, size_t n) {
        std::ofstream(dir / name, std::ios::binary) << std::string(n, '\x5a');
        return (dir / name).string();
    };
    std::string error;
    // One byte too few here and one too many below: the file must hold 574 + 695 = 1269 bytes.
    EXPECT_FALSE(GateWayMaskKey::load(write("short", 1268), error));
    EXPECT_NE(error.find("1268"), std::string::npos) << error;
    EXPECT_FALSE(GateWayMaskKey::load(write("long", 1270), error));
    EXPECT_FALSE(GateWayMaskKey::load((dir / "missing").string(), error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    // A FIFO (which would block the read for ever) or a folder is refused at once.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    for (const char* name : {"fifo", "folder"}) {
        EXPECT_FALSE(GateWayMaskKey::load((dir / name).string(), error)) << name;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }

    std::string path = (dir / "good").string();
    {
        std::ofstream out(path, std::ios::binary);
        // The pattern repeats after 251 bytes, so neighbouring bytes differ and a split one byte
        // off would show.
        for (int i = 0; i < GateWayMaskKey::FILE_LENGTH; ++i) out.put(char(i % 251));
    }
    ASSERT_TRUE(GateWayMaskKey::load(path, error)) << error;
    // The file holds the 574 client-to-gateway bytes first, then the 695 of the other direction;
    // the checks sit on both sides of the border and on the last byte. The tables are static and
    // keep these values after the test.
    EXPECT_EQ(GateWayMaskKey::m_c2g_mask_str[573], 573 % 251);
    EXPECT_EQ(GateWayMaskKey::m_g2c_mask_str[0], 574 % 251);
    EXPECT_EQ(GateWayMaskKey::m_g2c_mask_str[694], 1268 % 251);
    fs::remove_all(dir);
}

} // namespace
