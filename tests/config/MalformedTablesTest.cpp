#include <random>

#include "ConfigTestSupport.h"
#include "config/login.h"
#include "config/presentation.h"
#include "config/texts.h"

using namespace configtest;

namespace {

class MalformedTables : public ConfigFixture {};

// Sample records of every table, so mutations start from realistic bytes.
std::vector<std::pair<std::string, std::string>> samples()
{
    using namespace Config;
    using Codec::writeTable;
    std::vector<std::pair<std::string, std::string>> s;
    s.emplace_back("StringTableInfo.dat", writeTable(std::vector<StringTableInfo>{
                                              {1, {ClientString("Gain #$1 #{4}# ok$#"), ClientString("b")}}, {2, {}}}));
    s.emplace_back("ClientShowInfo.dat", writeTable(std::vector<ClientShowInfo>{{1, ClientString("format_day"), 1}}));
    s.emplace_back("ClientHintInfo.dat", writeTable(std::vector<ClientHintInfo>{{1, ClientString("h"), 2, {1, 2, 3}}}));
    MaskWordInfo mask;
    mask.id = 1;
    mask.groups.resize(2);
    mask.groups[0].words = {MaskWord{ClientString("a")}, MaskWord{ClientString("bc")}};
    s.emplace_back("MaskWordInfo.dat", writeTable(std::vector<MaskWordInfo>{mask}));
    s.emplace_back("UIStyle.dat", writeTable(std::vector<UIStyle>{{1, ClientString("n"), ClientString("i"), ClientString("a"), 1}}));
    s.emplace_back("UIListFrame.dat",
                   writeTable(std::vector<UIListFrame>{{1, ClientString("n"), ClientString("a"), 0, {ClientString("f")}}}));
    s.emplace_back("ConfigInfo.dat", writeTable(std::vector<ConfigInfo>{ConfigInfo{}, ConfigInfo{}}));
    s.emplace_back("ServerInfo.dat", writeTable(std::vector<ServerInfo>{{1, 2}, {3, 4}}));
    s.emplace_back("defaultLayer.dat", writeTable(std::vector<defaultLayer>{{1, ClientString("x"), 1}}));
    return s;
}

} // namespace

// Truncations, oversized counts and random bytes end in a clear failure
// naming the file and never crash (run under the sanitizer build in CI).
TEST_F(MalformedTables, SeededMutationsFailCleanly)
{
    std::mt19937 rng(20261226);
    auto all = samples();
    for (const auto& sample : all) {
        const std::string& name = sample.first;
        const std::string& good = sample.second;
        SCOPED_TRACE(name);
        writeDat(name, good);
        ASSERT_EQ(0, ReaderManager::instance().reloadOneDat(name));
        size_t boxes = host.boxes.size();
        ASSERT_EQ(boxes, host.boxes.size());
        for (int round = 0; round < 150; ++round) {
            std::string bad = good;
            switch (round % 4) {
            case 0: bad.resize(rng() % bad.size()); break;                       // truncated
            case 1: bad[rng() % 4] = char(0xff); break;                         // oversized count
            case 2: bad[4 + rng() % (bad.size() - 4)] = char(rng()); break;     // one byte flipped
            default: {                                                          // random bytes
                bad.resize(rng() % 64);
                for (auto& c : bad) c = char(rng());
            }
            }
            writeDat(name, bad);
            EXPECT_EQ(0, ReaderManager::instance().reloadOneDat(name));
            // Same bytes through the memory course.
            Tarvik::DataReader<Config::ClientHintInfo> probe;
            probe.load(bad.data(), bad.size(), name);
        }
        EXPECT_GT(host.boxes.size(), boxes);
        for (size_t i = boxes; i < host.boxes.size(); ++i) EXPECT_EQ("Failed to read \n" + name, host.boxes[i].first);
    }
    EXPECT_NE(std::string::npos, errorLog().find("DataReader \"" + datPath("UIStyle.dat") + "\""));
}
