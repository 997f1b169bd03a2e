#include <unistd.h>

#include "ConfigTestSupport.h"
#include "TableJson.h"
#include "TableSamples.h"
#include "config/login.h"
#include "config/presentation.h"
#include "config/texts.h"
#include "framework/service/Service.h"

using namespace configtest;

namespace {
class FirstPass : public ConfigFixture {};
} // namespace

// The launch: three early loads with the packaged fallback, then the module
// runner's initial hooks load every table once in creation order. Failures
// up to the N-th load are gathered into one box; later ones get a box each;
// everything else loads.
TEST_F(FirstPass, EarlyLoadsThenTheRunnerPass)
{
    for (const auto& codec : Config::tableCodecs()) writeDat(codec.fileName, Config::Codec::generateTable(codec, {}));
    for (const char* missing : {"ClientShowInfo.dat", "MaskWordInfo.dat", "ConfigInfo.dat", "ServerInfo.dat"})
        ::unlink(datPath(missing).c_str());
    Config::ConfigInfo row;
    row.id = 1;
    row.release.setString("2.0");
    writePackaged("ConfigInfo.dat", Config::Codec::writeTable(std::vector<Config::ConfigInfo>{row}));
    writeTable<Config::UIStyle>("UIStyle.dat", {{1, ClientString("btn"), ClientString("b.png"), ClientString(""), 0}});

    Config::GlobalDatCount = 0;
    Config::g_DatReadFailed = false;
    Config::g_DatReadFailedText = "Failed to read \n";
    auto* configs = Tarvik::Module<ConfigInfoReader>::m_instance;
    EXPECT_TRUE(configs->extendedInitial(true));
    EXPECT_EQ("2.0", configs->getItem(1)->release.str());
    EXPECT_TRUE(Tarvik::Module<StringTableInfoReader>::m_instance->extendedInitial(true));
    EXPECT_FALSE(Tarvik::Module<ClientShowInfoReader>::m_instance->extendedInitial(true));

    ASSERT_EQ(0, Tarvik::Service::getInstance()->initial());
    EXPECT_EQ(3 + ReaderManager::instance().getSize(), Config::GlobalDatCount);
    ASSERT_EQ(3u, host.boxes.size());
    EXPECT_EQ("Failed to read \nClientShowInfo.dat\nClientShowInfo.dat\nMaskWordInfo.dat\n", host.boxes[0].first);
    EXPECT_EQ("Failed to read \nConfigInfo.dat", host.boxes[1].first);
    EXPECT_EQ("Failed to read \nServerInfo.dat", host.boxes[2].first);
    EXPECT_TRUE(Tarvik::Module<UIStyleInfoReader>::m_instance->getItemFromName("btn"));
    EXPECT_FALSE(configs->getItem(1)); // the runner's load has no fallback
    EXPECT_NE(std::string::npos, errorLog().find("DataReader \"config/MaskWordInfo.dat\": Can't open file"));

    // A patch brings new tables: every reader loads again; what still fails gets a box of its own.
    writeTable<Config::UIStyle>("UIStyle.dat", {{1, ClientString("btn2"), ClientString("b.png"), ClientString(""), 0}});
    writeTable<Config::ConfigInfo>("ConfigInfo.dat", {row});
    writeTable<Config::ClientShowInfo>("ClientShowInfo.dat", {{1, ClientString("patch_apply"), 0}});
    writeTable<Config::MaskWordInfo>("MaskWordInfo.dat", {});
    ReaderManager::instance().reload();
    EXPECT_TRUE(Tarvik::Module<UIStyleInfoReader>::m_instance->getItemFromName("btn2"));
    EXPECT_FALSE(Tarvik::Module<UIStyleInfoReader>::m_instance->getItemFromName("btn"));
    EXPECT_TRUE(configs->getItem(1));
    EXPECT_TRUE(Tarvik::Module<ClientShowInfoReader>::m_instance->getItemFromName("patch_apply"));
    ASSERT_EQ(4u, host.boxes.size());
    EXPECT_EQ("Failed to read \nServerInfo.dat", host.boxes[3].first);
}

namespace {

// Records, with each box, how many table loads had been counted when it showed.
class CountingHost : public TestHost {
public:
    using TestHost::TestHost;
    void messageBox(const std::string& text, const std::string& title) override
    {
        TestHost::messageBox(text, title);
        countAtBox.push_back(Config::GlobalDatCount);
    }
    std::vector<uint32_t> countAtBox;
};

class FirstPassTiming : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        Config::setConfigHost(&counting);
    }
    // The root world's three early loads, then the runner's pass over every reader.
    void launch()
    {
        Tarvik::Module<ConfigInfoReader>::m_instance->extendedInitial(true);
        Tarvik::Module<StringTableInfoReader>::m_instance->extendedInitial(true);
        Tarvik::Module<ClientShowInfoReader>::m_instance->extendedInitial(true);
        ASSERT_EQ(0, Tarvik::Service::getInstance()->initial());
    }
    CountingHost counting{dir.path()};
};

} // namespace

// With the three early loads counted, the pass's 86th reader (the military
// ranks) brings the count to the registry's size: a table missing before it
// shows in one gathered box right then; the last three readers' failures
// show a box each.
TEST_F(FirstPassTiming, GatheredBoxAfterTheEightySixthReader)
{
    const auto order = Config::configReaderOrder();
    ASSERT_EQ(89u, order.size());
    ASSERT_EQ("MilitaryRankInfoReader", order[85]);
    const uint32_t afterEightySixth = 3 + 86;
    struct Case {
        std::vector<const char*> missing;
        std::vector<std::string> boxes;
        std::vector<uint32_t> countAtBox;
    } cases[] = {
        {{}, {}, {}},
        {{"MaskWordInfo.dat"}, {"Failed to read \nMaskWordInfo.dat\n"}, {afterEightySixth}},
        {{"MilitaryRankInfo.dat"}, {"Failed to read \nMilitaryRankInfo.dat\n"}, {afterEightySixth}},
        {{"StringTableInfo.dat", "CampInfo.dat"},
         {"Failed to read \nStringTableInfo.dat\nStringTableInfo.dat\nCampInfo.dat\n"},
         {afterEightySixth}},
        {{"ActivityInfo.dat"}, {"Failed to read \nActivityInfo.dat"}, {3 + 89}},
        {{"HitEventInfo.dat", "ActivityInfo.dat"},
         {"Failed to read \nHitEventInfo.dat\n", "Failed to read \nActivityInfo.dat"},
         {afterEightySixth, 3 + 89}},
    };
    const auto tables = Config::Codec::sampleTableSet(KELM_SOURCE_DIR "/tools/datgen/samples").tables;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing.empty() ? "none missing" : c.missing.front());
        for (const auto& t : tables) writeDat(t.first->fileName, t.second);
        for (const char* name : c.missing) ::unlink(datPath(name).c_str());
        Config::GlobalDatCount = 0;
        Config::g_DatReadFailed = false;
        Config::g_DatReadFailedText = "Failed to read \n";
        counting.boxes.clear();
        counting.countAtBox.clear();
        launch();
        EXPECT_EQ(3u + 89u, Config::GlobalDatCount);
        std::vector<std::string> shown;
        for (const auto& box : counting.boxes) {
            shown.push_back(box.first);
            EXPECT_EQ("ERROR", box.second);
        }
        EXPECT_EQ(c.boxes, shown);
        EXPECT_EQ(c.countAtBox, counting.countAtBox);
    }
}
