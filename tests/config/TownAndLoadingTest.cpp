/*
 * Writes small binary tables, loads each through ReaderManager::reloadOneDat and checks what the
 * reader then answers by id. The reader is fetched before its file is loaded, since a reload
 * refills the same object instead of making a new one.
 */
#include "ConfigTestSupport.h"
#include "config/loading.h"
#include "config/towns.h"
#include "config/reader/ReaderManager.h"

using namespace configtest;

namespace {
class TownAndLoading : public ConfigFixture {};
} // namespace

TEST_F(TownAndLoading, TownsByIdFirstDuplicateKept)
{
    Bytes b;
    // The leading 3 counts the records, each an id and a name: (4, 5104), (2, 5102) and (4, 9999).
    // The repeated id 4 leaves two entries.
    b.u32(3).u32(4).u32(5104).u32(2).u32(5102).u32(4).u32(9999);
    writeDat("TownInfo.dat", b);
    auto& towns = *Tarvik::Module<TownInfoReader>::m_instance;
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("TownInfo.dat"));
    EXPECT_EQ(2u, towns.size());
    auto four = towns.getItem(4);
    ASSERT_TRUE(four);
    EXPECT_EQ(5104u, four->name); // the first record of a key wins
    EXPECT_EQ(5102u, towns.getItem(2)->name);
    EXPECT_FALSE(towns.getItem(3));
}

TEST_F(TownAndLoading, LoadingScreenPictures)
{
    Bytes b;
    b.u32(2).u32(1).str("loading_bg").u32(9).str("");
    writeDat("loadingInfo.dat", b);
    auto& screens = *Tarvik::Module<LoadingInfoReader>::m_instance;
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("loadingInfo.dat"));
    ASSERT_TRUE(screens.getItem(1));
    EXPECT_EQ("loading_bg", screens.getItem(1)->picture.str());
    ASSERT_TRUE(screens.getItem(9));
    EXPECT_TRUE(screens.getItem(9)->picture.empty());
    EXPECT_FALSE(screens.getItem(2));

    // A picture cut before its terminator fails the record, keeping the one before.
    Bytes cut;
    cut.u32(2).u32(1).str("a").u32(2).raw("abc");
    writeDat("loadingInfo.dat", cut);
    ReaderManager::instance().reloadOneDat("loadingInfo.dat");
    EXPECT_TRUE(screens.getItem(1));
    EXPECT_FALSE(screens.getItem(2));
}
