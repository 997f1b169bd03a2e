#include <random>

#include "ConfigTestSupport.h"
#include "TableJson.h"
#include "TableSamples.h"
#include "config/reader/ReaderManager.h"
#include "config/skilldesc.h"

using namespace configtest;

namespace {

using Config::Codec::Json;

class MalformedTables : public ConfigFixture {};

// Every catalogued table from the table writer's sample rows, each record
// twice, so a damaged later record leaves earlier ones behind and the
// mutations start from realistic bytes of every record type.
std::vector<std::pair<const Config::TableCodec*, std::string>> doubledSampleTables()
{
    auto set = Config::Codec::sampleTableSet(KELM_SOURCE_DIR "/tools/datgen/samples");
    std::vector<std::pair<const Config::TableCodec*, std::string>> out;
    for (const auto& t : set.tables) {
        std::vector<Json> records;
        std::string error;
        std::vector<char> raw(t.second.begin(), t.second.end());
        EXPECT_TRUE(Config::Codec::dumpTable(*t.first, raw, false, records, error)) << t.first->fileName << error;
        std::vector<Json> twice = records;
        twice.insert(twice.end(), records.begin(), records.end());
        out.emplace_back(t.first, Config::Codec::generateTable(*t.first, twice));
    }
    return out;
}

std::string mutated(const std::string& good, int round, std::mt19937& rng)
{
    std::string bad = good;
    switch (round % 4) {
    case 0: bad.resize(rng() % bad.size()); break;                   // truncated
    case 1: bad[rng() % 4] = char(0xff); break;                     // oversized count
    case 2: bad[4 + rng() % (bad.size() - 4)] = char(rng()); break; // one byte flipped
    default:                                                        // random bytes
        bad.resize(rng() % 64);
        for (auto& c : bad) c = char(rng());
    }
    return bad;
}

} // namespace

// Truncations, oversized counts and random bytes of every table end in a
// clear failure naming the file and never crash (run under the sanitizer
// build in CI). The description reader has its own loader, which reports
// nothing.
TEST_F(MalformedTables, SeededMutationsOfEveryTableFailCleanly)
{
    std::mt19937 rng(20261226);
    const auto tables = doubledSampleTables();
    ASSERT_EQ(Config::tableCodecs().size(), tables.size());
    for (const auto& table : tables) {
        const Config::TableCodec& codec = *table.first;
        const std::string& name = codec.fileName;
        const std::string& good = table.second;
        SCOPED_TRACE(name);
        ASSERT_GT(good.size(), 4u);
        writeDat(name, good);
        ASSERT_EQ(0, ReaderManager::instance().reloadOneDat(name));
        const size_t boxes = host.boxes.size();
        for (int round = 0; round < 150; ++round) {
            const std::string bad = mutated(good, round, rng);
            writeDat(name, bad);
            EXPECT_EQ(0, ReaderManager::instance().reloadOneDat(name));
            // The same bytes through the memory course of the table's own records.
            Config::Codec::JsonRecordSink sink(false);
            std::string error;
            if (!codec.dump(std::vector<char>(bad.begin(), bad.end()), sink, error)) {
                EXPECT_NE(std::string::npos, error.find("\"" + name + "\"")) << error;
            }
        }
        if (name == SkillDescReader::FileName) {
            EXPECT_EQ(boxes, host.boxes.size());
            continue;
        }
        EXPECT_GT(host.boxes.size(), boxes);
        for (size_t i = boxes; i < host.boxes.size(); ++i) EXPECT_EQ("Failed to read \n" + name, host.boxes[i].first);
    }
    EXPECT_NE(std::string::npos, errorLog().find("DataReader \"" + datPath("UIStyle.dat") + "\""));
}
