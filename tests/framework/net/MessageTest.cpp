/*
 * Checks the packet format and limits of Message. A packet is a 4-byte header, holding the total
 * length and the id as little-endian 16-bit words, followed by the payload. Values go in and out
 * through stream operators, while raw writeData needs a later updateSize. Reads and writes beyond
 * the limits throw errors that name the message id, and received bytes are clamped to what was
 * given.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "framework/net/Message.h"
#include "framework/stream/TinyBinary.h"
#include "tests/framework/stream/support/ErrorText.h"

using namespace Tarvik;
using streamtest::errorOf;

namespace {
// Copies only the getSize() bytes, so payload not yet counted by updateSize does not show up.
std::vector<uint8_t> packetOf(const Message& m)
{
    return std::vector<uint8_t>(m.getBuffer(), m.getBuffer() + m.getSize());
}
} // namespace

TEST(Message, HeaderWordsFollowTheWireLayout)
{
    Message m;
    EXPECT_EQ(packetOf(m), std::vector<uint8_t>({0x04, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(m.getRemainingReadSize(), 0u);

    m.ID(7) << uint32_t(5555) << String<4>("ab");
    // The length is 4 + 4 + 3 = 11. 5555 is 0x15B3, stored low byte first, and the String<4> takes
    // only its two characters and a closing zero.
    EXPECT_EQ(packetOf(m), std::vector<uint8_t>({11, 0, 7, 0, 0xB3, 0x15, 0, 0, 'a', 'b', 0}));

    // A new id empties the payload.
    m.ID(0x0150);
    EXPECT_EQ(packetOf(m), std::vector<uint8_t>({0x04, 0x00, 0x50, 0x01}));

    // Field-by-field writes through the stream need updateSize.
    m.writeData("xy", 2);
    EXPECT_EQ(m.getSize(), 4u);
    m.updateSize();
    EXPECT_EQ(m.getSize(), 6u);
    EXPECT_GE(Message::MESSAGE_BUFF_OFFSET, sizeof(BufferStream));
    EXPECT_EQ(Message::MESSAGE_BUFF_OFFSET, Message::calc_buff_offset());
}

TEST(Message, CopyCarriesOnlyTheStoredPacketAndReadsTheSamePayload)
{
    Message a;
    a.ID(9) << uint16_t(1) << std::string("payload");
    Message b(a);
    Message c;
    // A longer payload beforehand shows that assignment also shrinks the target: leftovers of the
    // 5000 bytes would change its packet.
    c.ID(1) << std::string(5000, 'z');
    c = a;
    for (Message* m : {&b, &c}) {
        EXPECT_EQ(packetOf(*m), packetOf(a));
        uint16_t x = 0;
        std::string s;
        *m >> x >> s;
        EXPECT_EQ(x, 1);
        EXPECT_EQ(s, "payload");
        EXPECT_EQ(m->getRemainingReadSize(), 0u);
    }
    // Reading the copy does not move the original.
    EXPECT_EQ(a.getRemainingReadSize(), a.getPayloadSize());
}

TEST(Message, ReceivedPacketIsClampedToWhatWasGiven)
{
    // Length word 0xFFFF but only 10 bytes: only what is there is readable.
    std::vector<uint8_t> raw = {0xFF, 0xFF, 3, 0, 1, 2, 3, 4, 5, 6};
    Message m(raw.data(), raw.size());
    EXPECT_EQ(m.getID(), 3u);
    EXPECT_EQ(m.getSize(), 10u);
    EXPECT_EQ(m.getRemainingReadSize(), 6u);

    std::vector<uint8_t> huge(20000, 0);
    // 20000 is 0x4E20, low byte first. The claim matches the bytes given, so here the buffer size
    // is the limit that cuts the packet.
    huge[0] = 0x20;
    huge[1] = 0x4E;  // claims 20000
    Message big(huge.data(), huge.size());
    EXPECT_EQ(big.getSize(), NETWORK_BUF_SIZE);
    EXPECT_EQ(big.getRemainingReadSize(), MESSAGE_MAX_PAYLOAD);
    Message copy(big);
    EXPECT_EQ(copy.getSize(), NETWORK_BUF_SIZE);

    // Three bytes cannot hold a header, so nothing is taken from them and the message stays empty.
    Message tiny(raw.data(), 3);
    EXPECT_EQ(tiny.getID(), MSG_ID_NONE);
    EXPECT_EQ(tiny.getSize(), 4u);
}

TEST(Message, OverrunsCarryTheMessageId)
{
    Message m;
    m.ID(337) << uint16_t(1);
    uint32_t v = 0;
    // Only 2 payload bytes are there and the read wants 4.
    EXPECT_EQ(errorOf([&] { m >> v; }), "Message[337] Read Data > Valid Size !");

    Message full;
    full.ID(12);
    std::vector<char> payload(MESSAGE_MAX_PAYLOAD, 'p');
    full.writeData(payload.data(), payload.size());
    full.updateSize();
    EXPECT_EQ(full.getSize(), NETWORK_BUF_SIZE);
    // The buffer is exactly full, so even one byte is refused, and the recorded size stays as it
    // was.
    EXPECT_EQ(errorOf([&] { full << uint8_t(1); }), "Message[12] Write Data > Buffer Size !");
    EXPECT_EQ(full.getSize(), NETWORK_BUF_SIZE);

    Message vec;
    vec.ID(4);
    // A vector may have at most 255 elements. The refused one leaves the message at its bare
    // header size of 4.
    EXPECT_EQ(errorOf([&] { vec << std::vector<uint8_t>(300); }), "Message[4] ::<< vector size(300) larger than 255");
    EXPECT_EQ(vec.getSize(), 4u);
}

TEST(Message, JoinAppendsPayloadsWithinTheBuffer)
{
    Message a, b, out;
    a.ID(1) << uint16_t(0x0102);
    b.ID(2) << uint8_t(9);
    transferMessageJoinMessage(out, 77, a, b);
    // The header is written once: 4 + 2 + 1 = 7, with a's payload before b's.
    EXPECT_EQ(packetOf(out), std::vector<uint8_t>({7, 0, 77, 0, 2, 1, 9}));
    // The output may be one of the inputs.
    transferMessageJoinMessage(a, 78, a, b);
    EXPECT_EQ(packetOf(a), std::vector<uint8_t>({7, 0, 78, 0, 2, 1, 9}));

    Message large;
    large.ID(3);
    // One byte below the maximum, so b's single byte brings the joined payload to
    // MESSAGE_MAX_PAYLOAD.
    std::vector<char> payload(MESSAGE_MAX_PAYLOAD - 1, 'p');
    large.writeData(payload.data(), payload.size());
    large.updateSize();
    // The error names 55, not the requested 56: the size is checked before the output gets its new
    // id.
    out.ID(55);
    EXPECT_EQ(errorOf([&] { transferMessageJoinMessage(out, 56, large, b); }),
              "[ID:55] Transfer Message::OUTPUT_SZIE(16384) > NETWORK_BUF_SIZE");
    EXPECT_EQ(errorOf([] { throwMessageOutOfBoundException("x%d", 3); }), "x3");
}

TEST(Message, RandomFramesDecodeToAValueOrTheMessageError)
{
    // The fixed seed makes every run use the same frames, so a failure can be repeated.
    std::mt19937 rng(1226);
    std::vector<uint8_t> frame;
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 79, which includes frames shorter than a header.
        frame.resize(rng() % 80);
        // About two thirds of the bytes are 0 to 3, which keeps many length words and element
        // counts small enough to decode further; the rest take any value.
        for (uint8_t& b : frame)
            b = static_cast<uint8_t>(rng() % 3 ? rng() % 4 : rng());
        Message m(frame.data(), frame.size());
        ASSERT_LE(m.getSize(), std::max<size_t>(frame.size(), MESSAGE_HEADER_SIZE));
        uint32_t id = 0;
        String<8> name;
        std::vector<TinyBinary> values;
        VarArray<uint16_t, 4> list;
        // Only OutOfBoundException is accepted as a failed decode; another exception type fails
        // the test.
        try {
            m >> id >> name >> values >> list;
        } catch (const OutOfBoundException& e) {
            std::string prefix = "Message[" + std::to_string(m.getID()) + "] ";
            ASSERT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
        }
        // Holds after a failed decode as well: the read position must not pass the end of the
        // packet.
        ASSERT_LE(m.getReadPtr(), m.getBuffer() + m.getSize());
    }
}
