/*
 * Round-trips global config and system broadcast records through table files that the tests write
 * themselves. The fixture tests write a file, call initial() on the module's reader and then look
 * records up by key, so what a lookup finds depends on the latest initial() and not on the latest
 * write. One test checks encoded sizes alone and touches no reader.
 */
#include "ConfigTestSupport.h"
#include "config/global.h"

using namespace configtest;
using namespace Config;

namespace {

class GlobalConfig : public ConfigFixture {
protected:
    GlobalConfigInfoReader& reader() { return *Tarvik::Module<GlobalConfigInfoReader>::m_instance; }
};

GlobalConfigInfo settings(uint8_t key)
{
    GlobalConfigInfo g;
    g.id = key;
    // The value follows the key, 42 for key 2 and 41 for key 1, so a check can tell which record
    // came back.
    g.lottery.tenAward = 40u + key;
    g.forceBattle.challengeTimes = {{1, 20, 22}};
    g.forceBattle.highWinScore = 30;
    g.forceBattle.trailing[1] = 0xABCD;
    return g;
}

struct Windows {
    std::vector<ChallengeTime> windows;
    template <class A> void fields(A& a) { a("windows", windows); }
};

} // namespace

TEST_F(GlobalConfig, OneByteKeyAndTheFirstRecordForTheLottery)
{
    writeTable(GlobalConfigInfoReader::FileName, std::vector<GlobalConfigInfo>{settings(2)});
    reader().initial();
    EXPECT_FALSE(reader().getItem(1));
    ASSERT_EQ(1u, reader().size());
    auto first = reader().getItem(2);
    ASSERT_TRUE(first);
    EXPECT_EQ(42u, first->lottery.tenAward);

    writeTable(GlobalConfigInfoReader::FileName, std::vector<GlobalConfigInfo>{settings(1)});
    reader().initial();
    // 257 is 0x101 and its low byte is 1, so a key cut to one byte lands on record 1.
    auto one = reader().getItem(257, false);
    ASSERT_TRUE(one);
    EXPECT_EQ(1, one->id);
    // The blocks after the award groups stay in place.
    EXPECT_EQ(0xABCD, one->forceBattle.trailing[1]);
    EXPECT_EQ(41u, one->lottery.tenAward);
    EXPECT_EQ(30, one->forceBattle.highWinScore);
}

TEST_F(GlobalConfig, TextListsHold255Characters)
{
    GlobalConfigInfo g = settings(1);
    std::string head = Codec::writeRecord(g).substr(0, 1);
    // Five bytes are skipped: the one-byte id kept in head and one zero count for each list.
    std::string rest = Codec::writeRecord(g).substr(5); // after the four empty text lists
    for (size_t len : {255u, 256u}) {
        SCOPED_TRACE(len);
        Bytes b;
        b.u32(1).raw(head).u8(1).str(std::string(len, 'x')).u8(0).u8(0).u8(0).raw(rest);
        writeDat(GlobalConfigInfoReader::FileName, b);
        // Compared with the log after the load, so text already there does not count.
        std::string before = errorLog();
        reader().initial();
        if (len == 255) {
            ASSERT_TRUE(reader().getItem(1));
            EXPECT_EQ(255u, std::string(reader().getItem(1)->texts1.at(0).c_str()).size());
            EXPECT_EQ(before, errorLog());
        } else {
            EXPECT_EQ(0u, reader().size());
            EXPECT_NE(std::string::npos, errorLog().find("GlobalConfigInfo.dat\"(0/1):::readString(over 256)"))
                << errorLog();
        }
    }
}

TEST(GlobalConfigSizes, ChallengeWindowsTakeThreeBytes)
{
    EXPECT_EQ(3u, Codec::writeRecord(ChallengeTime{1, 2, 3}).size());
    // One count byte plus three windows of three bytes gives 10.
    EXPECT_EQ(10u, Codec::writeRecord(Windows{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}).size());
}

TEST_F(GlobalConfig, BroadcastRecordIsIdTextAndNoticeType)
{
    // 0x12345 needs more than 16 bits, so a notice type read as a shorter field would fail the
    // check.
    writeDat(SystemBroadcastInfoReader::FileName, Bytes().u32(1).u32(5).u32(77).u32(0x12345));
    auto& broadcasts = *Tarvik::Module<SystemBroadcastInfoReader>::m_instance;
    broadcasts.initial();
    auto rec = broadcasts.getItem(5);
    ASSERT_TRUE(rec);
    EXPECT_EQ(77u, rec->textId);
    EXPECT_EQ(0x12345u, rec->noticeType);
}
