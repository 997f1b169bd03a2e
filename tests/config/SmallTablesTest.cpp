/*
 * Checks three small tables whose records or lookups have a peculiarity: keys of one byte, two
 * camps sharing an id, and floats among integers. Two tests build the file byte by byte, so they
 * also pin the order and width of the fields; the camp test writes records through the codec. Each
 * test loads its table through the reader before looking anything up.
 */
#include <cstring>

#include "ConfigTestSupport.h"
#include "config/camps.h"
#include "config/codec/SignatureArchive.h"
#include "config/competition.h"
#include "config/reader/ReaderManager.h"

using namespace configtest;

namespace {
class SmallTables : public ConfigFixture {};
} // namespace

TEST_F(SmallTables, HitEventKeysAreOneByte)
{
    // Six bytes a record; a second record of a key byte is dropped.
    Bytes b;
    // After the count come records with keys 5, 6 and 5. The last one, filled with 7s, is dropped,
    // which leaves two.
    b.u32(3).u8(5).u8(1).u8(2).u8(3).u8(4).u8(6).u8(9).u8(0).u8(0).u8(0).u8(0).u8(0).u8(5).u8(7).u8(7).u8(7).u8(7).u8(7);
    writeDat("HitEventInfo.dat", b);
    auto& hits = *Tarvik::Module<HitEventInfoReader>::m_instance;
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("HitEventInfo.dat"));
    EXPECT_EQ(2u, hits.size());
    // 261 is 256 + 5, so it finds the record with key 5.
    auto five = hits.getItem(261); // the low byte of the id
    ASSERT_TRUE(five);
    EXPECT_EQ(5, five->id);
    EXPECT_EQ(6, five->sixth);
    EXPECT_EQ("u8 u8 u8 u8 u8 u8", Config::Codec::recordSignature<Config::HitEventInfo>());
}

TEST_F(SmallTables, CampLookups)
{
    using Config::CampInfo;
    auto camp = [](uint32_t index, uint32_t campId) {
        CampInfo c;
        c.id = index;
        c.campId = campId;
        return c;
    };
    // Written out of index order, so the results below cannot simply follow the file.
    writeTable<CampInfo>("CampInfo.dat", {camp(7, 30), camp(2, 30), camp(4, 11)});
    auto& camps = *Tarvik::Module<CampInfoReader>::m_instance;
    ASSERT_EQ(0, camps.initial());
    EXPECT_EQ(2, camps.getCampIndexByCampID(30)); // two camps with one id: the smaller index
    EXPECT_EQ(4, camps.getCampIndexByCampID(11));
    EXPECT_EQ(-1, camps.getCampIndexByCampID(99));
    EXPECT_EQ(11, camps.getCampIDByCampIndex(4));
    EXPECT_EQ(-1, camps.getCampIDByCampIndex(5));
    std::vector<int32_t> all{-5};
    camps.getAllCampIndex(all);
    EXPECT_EQ((std::vector<int32_t>{-5, 2, 4, 7}), all); // appended, in index order
}

TEST_F(SmallTables, MilitaryRankAttackAndHitPointsAreFloats)
{
    Bytes b;
    float attack = 12.5f, hp = 300.25f;
    uint32_t a, h;
    // The bit patterns are copied so that the floats can be written as plain 32-bit values.
    std::memcpy(&a, &attack, 4);
    std::memcpy(&h, &hp, 4);
    // One record: id 1, rank 3, the icon, two numbers not checked here, the bits of attack and hit
    // points, and 40 as honour.
    b.u32(1).u32(1).u32(3).str("rank3.png").u32(900).u32(2).u32(a).u32(h).u32(40);
    writeDat("MilitaryRankInfo.dat", b);
    auto& ranks = *Tarvik::Module<MilitaryRankInfoReader>::m_instance;
    ASSERT_EQ(0, ranks.initial());
    auto r = ranks.getItem(1);
    ASSERT_TRUE(r);
    EXPECT_EQ(3u, r->rank);
    EXPECT_EQ("rank3.png", r->icon.str());
    EXPECT_FLOAT_EQ(12.5f, r->attack);
    EXPECT_FLOAT_EQ(300.25f, r->hitPoints);
    EXPECT_EQ(40u, r->honour);
}
