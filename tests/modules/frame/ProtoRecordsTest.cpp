/*
 * Compares records with wire bytes written out by hand, for the award items in both directions, so
 * a change in field order or width shows up as a byte difference. encode and decode run the stream
 * operators on plain buffers, and the tests supply the expected bytes through Wire.
 */
#include <gtest/gtest.h>

#include "modules/frame/ProtoRecords.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

template <class R>
Bytes encode(const R& r)
{
    char buf[1024];
    Tarvik::BufferStream s(buf, buf + sizeof buf);
    s << r;
    return Bytes(buf, s.getWritePtr());
}

template <class R>
R decode(const Bytes& b)
{
    R r;
    Tarvik::BufferStream s;
    s.resetForReadOnly(b.data(), b.data() + b.size());
    s >> r;
    // Bytes left over mean that the reader took fewer fields than the layout has.
    EXPECT_EQ(s.getRemainingReadSize(), 0u);
    return r;
}

TEST(ProtoRecords, AwardKeysTakeTheLayoutOfTheirType)
{
    struct Case {
        Proto::AwardItemKey key;
        Bytes wire;
    };
    Proto::AwardItemKey fund, card, quest, plain, custom, unknown;
    fund.type = 0;
    fund.small = 0x0102;
    card.type = 2;
    card.card = {7, 3};
    card.faculties.push_back({1, 2, 3});
    quest.type = 3;
    quest.first = 1;
    quest.second = 2;
    plain.type = 6;
    plain.first = 5;
    custom.type = 5;
    custom.first = 9;
    custom.bytes.push_back(0xAA);
    unknown.type = 8;
    // The type byte decides what follows: type 0 writes a 16-bit key, type 6 a 32-bit one, and the
    // unknown type 8 nothing more.
    const Case cases[] = {
        {fund, Wire().u8(0).u16(0x0102)},
        {card, Wire().u8(2).u32(7).u8(3).u8(1).u8(1).u16(2).u16(3)},
        {quest, Wire().u8(3).u32(1).u32(2)},
        {plain, Wire().u8(6).u32(5)},
        {custom, Wire().u8(5).u32(9).u8(1).u8(0xAA)},
        {unknown, Wire().u8(8)},
    };
    for (const Case& c : cases) {
        Proto::AwardItem item {c.key, 77};
        Bytes wire = c.wire;
        Wire tail;
        tail.u32(77);
        wire.insert(wire.end(), tail.b.begin(), tail.b.end());
        EXPECT_EQ(encode(item), wire) << int(c.key.type);
        Proto::AwardItem back = decode<Proto::AwardItem>(wire);
        EXPECT_EQ(back.value, 77u);
        // Encoding the decoded item again checks the key fields without comparing them one by one.
        EXPECT_EQ(encode(back), wire) << int(c.key.type);
    }
}

TEST(ProtoRecords, CostKeysAndPairs)
{
    // Type 0 narrows the key to 16 bits, and the amount -1 goes out as 0xFFFFFFFF.
    EXPECT_EQ(encode(Proto::ConsumeItem {{0, 0x0304}, -1}), Bytes(Wire().u8(0).u16(0x0304).u32(0xFFFFFFFF)));
    EXPECT_EQ(encode(Proto::ConsumeItem {{1, 0x05060708}, 2}), Bytes(Wire().u8(1).u32(0x05060708).u32(2)));
    EXPECT_EQ(encode(Proto::ProduceRulePair {1, 2}), Bytes(Wire().u32(1).u32(2)));
    // The first member decides the order and the second breaks ties.
    EXPECT_TRUE((Proto::ProduceRulePair {1, 9}) < (Proto::ProduceRulePair {2, 0}));
    EXPECT_TRUE((Proto::ProduceRulePair {0xFFFFFFFF, 0}) < (Proto::ProduceRulePair {0xFFFFFFFF, 1}));
    Proto::FriendInfo f = decode<Proto::FriendInfo>(Wire().u32(4).str("Ann").u16(1).u16(2).u32(3).u32(4).u32(5));
    EXPECT_EQ(f.nickname, "Ann");
    EXPECT_EQ(f.e, 5);
}

} // namespace
