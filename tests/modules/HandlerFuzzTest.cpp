// Every handler of the login road fed truncated and random payloads: the only
// failure allowed is the stream's bound error, and the module is not called
// with a half-read record.
#include <gtest/gtest.h>

#include <random>

#include "config/production.h"
#include "framework/stream/Exceptions.h"
#include "modules/battle/Competition_Set.h"
#include "modules/frame/ProtoIds.h"
#include "support/ModuleFixture.h"
#include "support/ModuleTables.h"

using namespace modtest;

namespace {

const uint16_t kHandled[] = {139, 152, 310, 312, 317, 325, 331, 335, 337, 362, 367, 533, 0xFFFC, 368, 369, 371,
                             372, 174, 314, 400, 401, 404, 505, 506, 508, 454, 458, 146, 405, 426, 438, 203, 195,
                             406, 408, 142, 413, 64, 476, 175, 246,
                             129, 414, 523, 524, 434, 447, 90, 163, 181, 183, 185, 237, 160, 170,
                             431, 429, 480, 477, 474, 234, 235, 442, 449,
                             164, 256, 257, 258, 259, 260, 263, 264, 265, 301, 302, 303,
                             376, 379, 392, 17, 380, 14, 19, 18, 232, 192, 212, 208, 190, 207, 197, 222, 218,
                             131, 134, 226, 230,
                             468, 159, 6, 5, 7, 486, 494, 502, 495, 496, 499, 165, 394, 248, 467, 517, 519};

// Runs one message; true when it was accepted, false when the stream refused it.
bool runHandler(uint16_t id, const Bytes& payload)
{
    try {
        return inject(id, payload);
    } catch (const Tarvik::OutOfBoundException&) {
        return false;
    }
}

TEST(HandlerFuzz, EveryHandlerIsInstalled)
{
    Tarvik::CommandFactory table;
    table.registerCommands(typeid(NetMessage));
    for (uint16_t id : kHandled)
        EXPECT_NE(table.getCommand(id), &Tarvik::CommandFactory::onDummyMessage) << id;
}

TEST(HandlerFuzz, TruncatedAnswersThrowBeforeTheModuleSeesThem)
{
    RecordingFixture f;
    // Rule 7 exists, so line reports compute their times left.
    TableFolder tables;
    Config::ProduceRuleInfo rule7;
    rule7.id = 7;
    rule7.duration = 100;
    tables.write<Config::ProduceRuleInfo>("ProduceRuleInfo.dat", {rule7});
    // A full answer, then every shorter prefix of it.
    struct Seed {
        uint16_t id;
        Bytes payload;
    } seeds[] = {
        {331, Wire().u16(0).u32(1).str("acct").u8(0).u32(9)},
        {139, Wire().u16(0).str("acct").u32(1)},
        {310, Wire().u16(0).u8(1).u32(5).str("Nick").u8(0).u32(0)},
        {325, Wire().u16(0).u32(5).str("Nick").u8(0).u32(0)},
        {312, Wire().u16(0).u32(1).u32(2)},
        {362, Wire().str("Nick").u8(0).u32(1).u32(2)},
        {367, Wire().u8(1).u32(2).u32(3)},
        {533, Wire().u16(0).u32(1).u32(2)},
        {335, Wire().u32(1).u32(2).str("t").u16(3)},
        {337, Wire().u32(1).u32(2)},
        {372, Wire().u16(0).u16(1).u16(2)},
        {369, Wire().u16(1).u32(2).u8(3).u32(4).u32(5).u16(6)},
        {371, Wire().u16(0).u16(1)},
        {401, Wire().u8(1).u16(7).u32(1).u32(2)},
        {314, Wire().u8(1).u16(2).u16(3).u32(4).u32(5)},
        {458, Wire().u16(0).u8(2).u16(5).u8(1).u32(4)},
        {506, Wire().u8(1).u32(4)},
        {508, Wire().u8(1).u32(4).u32(5)},
        {174, Wire().u8(2).u32(4).u32(5)},
        {129, Wire().u8(1).u8(0).str("bill").u32(1).u32(2).u8(3).u32(4)},
        {414, Wire().u16(0)},
        {523, Wire().u16(0).u8(2).u32(5).u32(6)},
        {524, Wire().u16(0)},
        {434, Wire().u8(1).u32(1).u32(2).u32(3)},
        {447, Wire().u16(0).u32(1).u32(2)},
        {90, Wire().u8(0).u32(3).str("replay")},
        {146, Wire().u32(3)},
        {203, Wire().u16(0).u8(1).u32(2).str("F").u16(1).u16(2).u32(3).u32(4).u32(5).u8(1).u32(6).u8(0).u8(0)},
        {195, Wire().u16(0).u8(1).u32(2).str("F").u16(1).u16(2).u32(3).u32(4).u32(5)},
        {406, Wire().u8(1).u32(7).u32(1).u32(100).u32(0)},
        {406, Wire().u8(1).u32(7).u32(1).u32(0x80000000u).u32(0)}, // start time past the int range
        {406, Wire().u8(1).u32(7).u32(1).u32(100).u32(0x80000000u)}, // speed-up past the int range
        {408, Wire().u8(2).u32(7).u32(1).u32(8).u32(1)},
        {142, Wire().u32(7).u32(1)},
        {413, Wire().u16(0)},
        {64, Wire().u16(0)},
        {476, Wire().u16(0)},
        {175, Wire().u16(0).u32(7).u32(1)},
        {246, Wire().u16(0).str("goods")},
        {431, Wire().u8(1).u32(7).u32(0).u32(12001001).u8(1).u8(1).u8(1).u16(0).u16(3).u32(40)},
        {429, Wire().u8(2).u32(7).u32(0).u32(8).u32(0)},
        {474, Wire().u32(12001001).u8(1)},
        {477, Wire().u16(0)},
        {480, Wire().u16(0)},
        {235, Wire().u16(0)},
        {442, Wire().u8(2).u32(5).u8(0).u8(1).u32(1).u32(0).u8(3).u32(7).u8(1).u8(0)},
        {449, Wire().u16(0)},
        // One award of every key type, the card and byte arrays filled.
        {234, Wire().u16(0).u8(9).u8(0).u16(1).u32(1).u8(1).u16(2).u32(2).u8(2).u32(12001001).u8(1).u8(1).u8(1).u16(0).u16(2)
                  .u32(3).u8(3).u32(1).u32(2).u32(4).u8(4).u32(5).u32(5).u8(5).u32(6).u8(2).u8(7).u8(8).u32(6).u8(6).u32(7)
                  .u32(7).u8(7).u32(8).u32(9).u32(8).u8(8).u32(9)},
    };
    // Each seed is a success answer, so every field in it is mandatory: any
    // cut, inside a text before its NUL or inside a number, is refused, and
    // the module hears nothing of it.
    for (const Seed& s : seeds) {
        EXPECT_TRUE(runHandler(s.id, s.payload)) << s.id;
        for (size_t n = 0; n < s.payload.size(); ++n) {
            size_t eventsBefore = f.sink.events.size(), sentBefore = f.net.sent.size();
            EXPECT_FALSE(runHandler(s.id, Bytes(s.payload.begin(), s.payload.begin() + long(n))))
                << s.id << " accepted a cut at " << n;
            EXPECT_EQ(f.sink.events.size(), eventsBefore) << s.id << " cut at " << n;
            EXPECT_EQ(f.net.sent.size(), sentBefore) << s.id << " cut at " << n;
        }
    }
}

// Card answers whose lists announce more than they carry are refused; a key
// type above 7 ends after its type byte.
TEST(HandlerFuzz, CardAnswersShortOfTheirCounts)
{
    RecordingFixture f;
    Wire manyCards;
    manyCards.u8(255);
    for (int i = 0; i < 3; ++i) manyCards.u32(uint32_t(i)).u32(0).u32(12001001).u8(1).u8(0);
    EXPECT_FALSE(runHandler(431, manyCards)); // 255 announced, 3 there
    Wire manyPairs;
    manyPairs.u8(1).u32(5).u8(0).u8(255);
    for (int i = 0; i < 9; ++i) manyPairs.u32(uint32_t(i)).u32(0).u8(uint8_t(i));
    EXPECT_FALSE(runHandler(442, manyPairs)); // 255 announced, 9 there
    Wire shortPairs; // pairs past a key's 13 are read all the same
    shortPairs.u16(0).u8(1).u8(2).u32(12001001).u8(1).u8(14);
    for (int i = 0; i < 13; ++i) shortPairs.u8(1).u16(0).u16(1);
    shortPairs.u32(1);
    EXPECT_FALSE(runHandler(234, shortPairs));
    EXPECT_EQ(0u, f.sink.events.size());
    for (uint8_t type : {8, 9, 255}) EXPECT_TRUE(runHandler(234, Wire().u16(0).u8(1).u8(type).u32(4))) << int(type);
}

// The battle notifications' unions, every branch, cut at every byte: a cut
// one is refused before anything is stored.
TEST(HandlerFuzz, BattleUnionsAreStoredWholeOrNotAtAll)
{
    RecordingFixture f;
    Competition_Set* battle = Competition_Set::getInstance();
    std::vector<std::pair<uint16_t, Bytes>> seeds;
    Wire position = Wire().u16(1).u16(2);
    Bytes actions[] = {
        Wire().u8(1).u8(4),                                  // attack
        Wire().u8(2).u32(5).u32(6).u8(1).raw(position),      // skill at a position
        Wire().u8(2).u32(5).u32(6).u8(2).u8(3),              // skill at a slot
        Wire().u8(2).u32(5).u32(6).u8(9),                    // skill, other target kind
        Wire().u8(7),                                        // other action kind
    };
    for (const Bytes& a : actions) {
        seeds.push_back({256, Wire().u8(1).raw(position).u32(0).raw(a)});
        seeds.push_back({303, Wire().u8(1).raw(position).raw(a)});
    }
    Bytes bodies[] = {
        Wire().u8(17).u32(1).u32(2), Wire().u8(18).u32(1).u32(2), Wire().u8(1).u16(2), Wire().u8(1).u16(2),
        Wire().u32(1).u32(2).u8(3).u32(4), Wire().u32(1).u8(2), Wire().u32(1).u32(2).u8(3).u32(4),
        Wire().u32(1).u8(2), Wire().u8(1).u8(2).u8(0).u8(3), Wire().raw(position).u32(3), Wire(), Wire().u32(1),
    };
    for (uint8_t kind = 0; kind < 12; ++kind) {
        Wire effect = Wire().u8(1).u8(kind).raw(bodies[kind]).u8(3).u8(0).u32(9).u32(0);
        seeds.push_back({265, Wire().u8(1).raw(effect).u8(2).u8(2).u8(0).u32(5).u32(0).u8(1).u8(0)});
    }
    seeds.push_back({265, Wire().u8(1).u8(1).u8(8).u8(1).u8(2).u8(1).u8(0).u8(0).u8(0)}); // hit without quality
    seeds.push_back({265, Wire().u8(1).u8(1).u8(200).u8(0).u8(0).u8(0)});                 // unknown kind
    seeds.push_back({264, Wire().u16(0).u32(1).u8(1).u8(1).u8(0).raw(position).u32(5).u32(6).u32(7).u8(1).u32(8).u16(9)
                              .str("N").u32(1).u32(2).u32(3).u32(4)});
    seeds.push_back({258, Wire().u8(0).u8(1)});
    seeds.push_back({260, Wire().u8(2).u8(2).u8(0).u32(5).u32(0).u8(4).u8(1)});
    for (const auto& s : seeds) {
        int before = battle->getReceiveCounter();
        EXPECT_TRUE(runHandler(s.first, s.second)) << s.first;
        EXPECT_EQ(battle->getReceiveCounter(), before + 1) << s.first;
        for (size_t n = 0; n < s.second.size(); ++n) {
            before = battle->getReceiveCounter();
            bool accepted = runHandler(s.first, Bytes(s.second.begin(), s.second.begin() + long(n)));
            EXPECT_EQ(battle->getReceiveCounter(), before + (accepted ? 1 : 0)) << s.first << " cut at " << n;
        }
    }
    // Replaying whatever was stored runs to the end without trouble.
    ASSERT_TRUE(runHandler(302, {}));
    ASSERT_TRUE(runHandler(263, {}));
    battle->Competition_Set_play();
    for (int i = 0; i < 50 && battle->isPlaying(); ++i)
        battle->update(0.05f);
    EXPECT_FALSE(battle->isPlaying());
}

TEST(HandlerFuzz, RandomPayloadsOnlyEverEndInTheStreamError)
{
    RecordingFixture f;
    std::mt19937 rng(20261226);
    int refused = 0, accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        uint16_t id = kHandled[rng() % (sizeof kHandled / sizeof kHandled[0])];
        Bytes payload(rng() % 80);
        for (auto& b : payload)
            b = uint8_t(rng() % 4 == 0 ? 0 : rng());
        if (runHandler(id, payload))
            ++accepted;
        else
            ++refused;
        if (round % 100 == 0) {
            f.net.sent.clear();
            f.sink.events.clear();
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);
}

// Line reports whose count byte and element bytes are random, and goods data
// texts up to and past their 129-byte bound.
TEST(HandlerFuzz, ProductionListsAndGoodsTexts)
{
    RecordingFixture f;
    std::mt19937 rng(20261227);
    for (int round = 0; round < 600; ++round) {
        uint16_t id = round % 2 ? 406 : 408;
        size_t element = id == 406 ? 16 : 8;
        uint8_t count = uint8_t(rng());
        size_t present = rng() % (size_t(count) + 2);
        Bytes payload {count};
        for (size_t i = 0; i < present * element; ++i)
            payload.push_back(uint8_t(rng() % 3 ? rng() % 4 : rng()));
        bool accepted = runHandler(id, payload);
        EXPECT_EQ(present >= count, accepted) << id << " count " << int(count) << " present " << present;
    }
    for (size_t n = 0; n <= 140; ++n) {
        bool accepted = runHandler(246, Wire().u16(1).str(std::string(n, 'g')));
        EXPECT_EQ(n <= 129, accepted) << n;
    }
}

} // namespace
