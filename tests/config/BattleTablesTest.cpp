/*
 * Writes small battle tables, loads each through its reader module and checks what the readers
 * then answer. The fixture tests keep one order: write the table, call initial() on the reader,
 * then query by id. Most tables come from typed records through writeTable; the status test lays
 * its bytes by hand with writeDat, because the byte layout itself is what it checks. Level picking
 * works on plain lists and needs no table.
 */
#include "ConfigTestSupport.h"
#include "config/bones.h"
#include "config/models.h"
#include "config/skills.h"

using namespace configtest;

namespace {

class BattleTables : public ConfigFixture {};

// Takes id, kind, origin and steps in that order; the record's other fields keep their defaults.
Config::battleResolution layout(uint32_t id, uint32_t kind, uint32_t x, uint32_t y, uint32_t dx, uint32_t dy)
{
    Config::battleResolution r;
    r.id = id;
    r.layoutKind = kind;
    r.originX = x;
    r.originY = y;
    r.columnStep = dx;
    r.rowStep = dy;
    return r;
}

// Sets the threshold alone, which is enough to tell the entries apart in the results.
Config::CompetitionBinaryContentLeveled level(uint32_t threshold)
{
    Config::CompetitionBinaryContentLeveled l;
    l.level = threshold;
    return l;
}

} // namespace

TEST_F(BattleTables, BoneEntriesAndActions)
{
    Config::boneInfo none, two;
    none.id = 1;
    two.id = 2;
    two.names = {ClientString("Missing"), ClientString("Head")};
    writeTable<Config::boneInfo>("boneInfo.dat", {none, two});
    Config::charAction empty;
    empty.id = 4;
    writeTable<Config::charAction>("charAction.dat", {empty});
    auto& bones = *Tarvik::Module<boneInfoReader>::m_instance;
    auto& actions = *Tarvik::Module<charActionReader>::m_instance;
    ASSERT_EQ(0, bones.initial());
    ASSERT_EQ(0, actions.initial());
    // An entry without names is a valid record: the lookup finds it and its list is empty.
    EXPECT_TRUE(bones.getItem(1)->names.empty());
    EXPECT_EQ("Head", bones.getItem(2)->names[1].str());
    ASSERT_TRUE(actions.getItem(4));
    EXPECT_EQ("", actions.getItem(4)->animation.str());
    EXPECT_EQ(5u, Config::Codec::writeRecord(empty).size()); // the empty name is one NUL byte
}

TEST_F(BattleTables, GridPositions)
{
    // Records 4 and 9 serve kind 1: the larger id wins.
    writeTable<Config::battleResolution>("battleResolution.dat",
                                         {layout(4, 1, 0, 0, 1, 1), layout(9, 1, 100, 500, 60, 40),
                                          layout(2, 0, 7, 7, 7, 7)});
    auto& grid = *Tarvik::Module<battleResolutionReader>::m_instance;
    ASSERT_EQ(0, grid.initial());
    // x is originX + column * columnStep and y is originY - row * rowStep: column 2, row 3 gives
    // 100 + 120 = 220 and 500 - 120 = 380. The by-size query counts column 2 as column 5, so x is
    // 100 + 300 = 400, while columns 1 and -1 are not shifted.
    struct Case {
        bool bySize;
        int column, row, kind, x, y;
    } cases[] = {
        {false, 2, 3, 1, 220, 380}, {true, 2, 3, 1, 400, 380}, {true, 1, 0, 1, 160, 500},
        {false, -1, 0, 1, 40, 500}, {true, -1, 0, 1, 40, 500}, {false, 0, 0, 0, 7, 7},
        {false, 2, 3, 5, -11, -22}, // no record serves kind 5: untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bySize << " " << c.column << "," << c.row << " kind " << c.kind);
        // No served case expects these start values, so finding them again for kind 5 proves that
        // the query wrote nothing.
        int x = -11, y = -22;
        if (c.bySize)
            grid.getGridPosByCampAndSize(c.column, c.row, x, y, c.kind);
        else
            grid.getGridPos(c.column, c.row, x, y, c.kind);
        EXPECT_EQ(c.x, x);
        EXPECT_EQ(c.y, y);
    }
    // Far columns wrap around 32 bits instead of overflowing.
    int x = 0, y = 0;
    grid.getGridPos(2147483647, -2147483647 - 1, x, y, 1);
    // 2147483647 * 60 is 60 short of a multiple of 2^32, so with the origin 100 the wrapped result
    // is 40.
    EXPECT_EQ(int32_t(uint32_t(2147483647) * 60u + 100u), x);
    grid.getGridPosByCampAndSize(2147483647, 0, x, y, 1);
    // Three more columns add 180 to that, giving 220. The addition is unsigned because 2147483647
    // + 3 would overflow a signed int.
    EXPECT_EQ(int32_t((uint32_t(2147483647) + 3u) * 60u + 100u), x);
}

TEST_F(BattleTables, RoleModelParameters)
{
    Config::roleModelInfo m;
    m.id = 3;
    // Key 1 stands twice with different values, so a lookup in which the last entry wins would
    // return 7. Key 4 is absent and must read as 0.
    m.params = {{1, 5}, {2, 9}, {1, 7}};
    writeTable<Config::roleModelInfo>("roleModelInfo.dat", {m});
    auto& models = *Tarvik::Module<RoleModelInfoReader>::m_instance;
    ASSERT_EQ(0, models.initial());
    EXPECT_EQ(5u, models.getItem(3)->param(1)); // the first entry of a key
    EXPECT_EQ(0u, models.getItem(3)->param(4));
}

TEST(SkillLevels, PickLevel)
{
    using Levels = std::vector<Config::CompetitionBinaryContentLeveled>;
    Levels falling = {level(20), level(10), level(1)};
    Levels rising = {level(1), level(10), level(20)};
    // The picks fit one rule: the last entry in list order whose level is not below the asked one,
    // or the last entry of the list if there is none. In the falling list 15 gives 20, while 25
    // exceeds every entry and falls back to 1. A rising list ends with its highest level, so it
    // gives 20 each time.
    struct Case {
        const Levels* levels;
        uint32_t at, picked;
    } cases[] = {{&falling, 15, 20}, {&falling, 5, 10}, {&falling, 10, 10}, {&falling, 0, 1}, {&falling, 25, 1},
                 {&rising, 0, 20},   {&rising, 5, 20},   {&rising, 15, 20},   {&rising, 25, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        ASSERT_TRUE(Config::pickLevel(*c.levels, c.at));
        EXPECT_EQ(c.picked, Config::pickLevel(*c.levels, c.at)->level);
    }
    // 99 is above the only threshold, so the fallback to the last entry answers. An empty list has
    // no last entry and gives null.
    Levels one = {level(50)};
    EXPECT_EQ(50u, Config::pickLevel(one, 99)->level);
    EXPECT_EQ(nullptr, Config::pickLevel(Levels(), 1));
}

TEST_F(BattleTables, StatusSelectorDecidesTheExtraField)
{
    Config::StatusInfo zero, other;
    other.selector = 3;
    // The default selector is 0, which adds one u16 to the record: 23 bytes with it, 21 without.
    EXPECT_EQ(23u, Config::Codec::writeRecord(zero).size());
    EXPECT_EQ(21u, Config::Codec::writeRecord(other).size());
    EXPECT_EQ(24u, Config::Codec::writeRecord(Config::SkillInfo()).size());

    // Both forms decode to the same fields.
    Bytes b;
    // The leading u32 is the record count. Record 1 ends with selector 0, the extra 77 and its
    // icon; record 2 has selector 1 and goes straight on to its icon. 0xFFFFFFFF reads as -1
    // because baseStatus is signed.
    b.u32(2).u32(1).str("a").u8(0).u8(0).u32(0xFFFFFFFF).u8(0).u8(0).u32(0).u8(0).u16(0).u16(77).str("i1");
    b.u32(2).str("b").u8(0).u8(0).u32(2).u8(0).u8(0).u32(0).u8(0).u16(1).str("i2");
    writeDat("StatusInfo.dat", b);
    auto& statuses = *Tarvik::Module<StatusInfoReader>::m_instance;
    ASSERT_EQ(0, statuses.initial());
    ASSERT_EQ(2u, statuses.size());
    EXPECT_EQ(77, statuses.getItem(1)->selected);
    EXPECT_EQ(-1, statuses.getItem(1)->baseStatus);
    EXPECT_EQ("i1", statuses.getItem(1)->icon.str());
    EXPECT_EQ("i2", statuses.getItem(2)->icon.str());
    EXPECT_EQ(2, statuses.getItem(2)->baseStatus);

    // A file written with the other rule fails at that record's index.
    Bytes wrong; // the second record has selector 0 but lacks the extra field
    wrong.u32(2).u32(1).str("a").u8(0).u8(0).u32(0).u8(0).u8(0).u32(0).u8(0).u16(5).str("i1");
    // After selector 0 the reader wants a u16, but only the single NUL byte of the empty icon is
    // left, so the read runs past the end.
    wrong.u32(2).str("b").u8(0).u8(0).u32(0).u8(0).u8(0).u32(0).u8(0).u16(0).str("");
    writeDat("StatusInfo.dat", wrong);
    statuses.initial();
    // In (1/2) the 1 is the zero-based index of the failing record and the 2 is the record count.
    EXPECT_NE(std::string::npos, errorLog().find("StatusInfo.dat\"(1/2)")) << errorLog();
    EXPECT_EQ(1u, statuses.size());
}
