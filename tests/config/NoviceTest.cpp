/*
 * Runs small tables of linked sequences through the registered novice.dat reader, checking the row
 * layout and the search for a sequence's predecessor. The fixture helper writes the rows, calls
 * initial on the module's shared reader and returns it. A second load within a test therefore
 * replaces the rows of the first.
 */
#include "ConfigTestSupport.h"
#include "config/codec/SignatureArchive.h"
#include "config/novice.h"
#include "config/reader/ReaderManager.h"

using namespace configtest;

namespace {

class NoviceTable : public ConfigFixture {
protected:
    static Config::novice sequence(uint32_t id, uint32_t next, std::vector<int32_t> steps = {})
    {
        Config::novice n;
        n.id = id;
        n.next = next;
        n.steps = std::move(steps);
        return n;
    }
    NoviceInfoReader& load(const std::vector<Config::novice>& rows)
    {
        writeTable<Config::novice>("novice.dat", rows);
        auto& reader = *Tarvik::Module<NoviceInfoReader>::m_instance;
        // EXPECT, because ASSERT needs a function that returns void.
        EXPECT_EQ(0, reader.initial());
        return reader;
    }
};

} // namespace

TEST_F(NoviceTable, ReadsSignedStepsInOrder)
{
    Bytes b;
    // Count 1, then id 4, next 0 and three steps; 0xFFFFFFFF must come back as -1.
    b.u32(1).u32(4).u32(0).u8(3).u32(7).u32(0xFFFFFFFFu).u32(5);
    writeDat("novice.dat", b);
    auto& reader = *Tarvik::Module<NoviceInfoReader>::m_instance;
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("novice.dat"));
    auto row = reader.getItem(4);
    ASSERT_TRUE(row);
    EXPECT_EQ(0u, row->next);
    EXPECT_EQ((std::vector<int32_t>{7, -1, 5}), row->steps);
    EXPECT_EQ("u32 u32 vec<i32>", Config::Codec::recordSignature<Config::novice>());
}

TEST_F(NoviceTable, PreviousSequence)
{
    // 1 -> 2 -> 3, and 9 and 7 both name 5 as their next (written out of order).
    auto& reader = load({sequence(3, 0), sequence(9, 5), sequence(1, 2), sequence(2, 3), sequence(7, 5)});
    // Index 0 finds the sequence that ends the chain, 3; for 5 the lower id of 7 and 9 wins.
    struct Case {
        int32_t index, previous;
    } cases[] = {{3, 2}, {2, 1}, {1, -1}, {5, 7}, {0, 3}, {-1, -1}, {42, -1}};
    for (const auto& c : cases) EXPECT_EQ(c.previous, reader.getprevious(c.index)) << c.index;

    // Every sequence has a successor: nobody is the last.
    load({sequence(1, 2), sequence(2, 1)});
    EXPECT_EQ(-1, reader.getprevious(0));
}
