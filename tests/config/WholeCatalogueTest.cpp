#include <algorithm>

#include "ConfigTestSupport.h"
#include "TableJson.h"
#include "TableSamples.h"
#include "config/reader/ReaderManager.h"
#include "config/skilldesc.h"
#include "framework/service/Service.h"

using namespace configtest;

namespace {

using Config::Codec::Json;
using Rows = std::vector<std::string>; // records as JSON texts

Rows texts(const std::vector<Json>& records)
{
    Rows out;
    for (const Json& r : records) out.push_back(Config::Codec::dumpJson(r));
    return out;
}

Rows fileRows(const Config::TableCodec& codec, const std::string& bytes)
{
    std::vector<Json> records;
    std::string error;
    std::vector<char> raw(bytes.begin(), bytes.end());
    EXPECT_TRUE(Config::Codec::dumpTable(codec, raw, false, records, error)) << codec.fileName << ": " << error;
    return texts(records);
}

Rows loadedRows(const Config::TableCodec& codec)
{
    Config::Codec::JsonRecordSink sink(false);
    codec.dumpLoaded(sink);
    return texts(sink.records());
}

// What a reader holds of a file: each distinct record once, whatever the order.
Rows distinctSorted(Rows rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

class WholeCatalogue : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        Config::GlobalDatCount = 0;
        Config::g_DatReadFailed = false;
        Config::g_DatReadFailedText = "Failed to read \n";
    }

    void expectReadersHold(const std::vector<std::pair<const Config::TableCodec*, std::string>>& tables)
    {
        for (const auto& t : tables) {
            SCOPED_TRACE(t.first->fileName);
            if (t.first->fileName == std::string(SkillDescReader::FileName)) {
                expectSkillDescHolds(*t.first, t.second);
                continue;
            }
            EXPECT_EQ(distinctSorted(fileRows(*t.first, t.second)), distinctSorted(loadedRows(*t.first)));
        }
    }
    // The description reader keeps templates by id (its own loader, no record
    // list): every id of the file has one.
    void expectSkillDescHolds(const Config::TableCodec& codec, const std::string& bytes)
    {
        const SkillDescReader* reader = Tarvik::Module<SkillDescReader>::m_instance;
        ASSERT_NE(nullptr, reader);
        std::vector<Json> records;
        std::string error;
        std::vector<char> raw(bytes.begin(), bytes.end());
        ASSERT_TRUE(Config::Codec::dumpTable(codec, raw, false, records, error)) << error;
        for (const Json& r : records) EXPECT_NE(nullptr, reader->templateText(r[0].get<uint32_t>())) << r;
    }
};

} // namespace

// Every catalogued table, written from its sample rows, loads in the first
// pass with no failure, round-trips through its codec, and a reload of a
// changed full set shows the new records in every reader.
TEST_F(WholeCatalogue, LoadsRoundTripsAndReloadsEveryTable)
{
    auto set = Config::Codec::sampleTableSet(KELM_SOURCE_DIR "/tools/datgen/samples");
    EXPECT_TRUE(set.withoutSamples.empty()) << "tables without sample rows: " << ::testing::PrintToString(set.withoutSamples);
    ASSERT_EQ(Config::tableCodecs().size(), set.tables.size());
    for (const auto& t : set.tables) {
        SCOPED_TRACE(t.first->fileName);
        writeDat(t.first->fileName, t.second);
        EXPECT_FALSE(fileRows(*t.first, t.second).empty()) << "sample rows make no records";
        std::vector<Json> records;
        std::string error;
        std::vector<char> raw(t.second.begin(), t.second.end());
        ASSERT_TRUE(Config::Codec::dumpTable(*t.first, raw, true, records, error)) << error;
        EXPECT_EQ(t.second, Config::Codec::generateTable(*t.first, records)) << "named form does not round-trip";
    }

    ASSERT_EQ(0, Tarvik::Service::getInstance()->initial());
    EXPECT_EQ(ReaderManager::instance().getSize(), size_t(Config::GlobalDatCount));
    EXPECT_TRUE(host.boxes.empty()) << host.boxes.front().first;
    EXPECT_EQ(std::string::npos, errorLog().find("DataReader")) << errorLog();
    expectReadersHold(set.tables);

    // The changed set: every table loses its last record.
    std::vector<std::pair<const Config::TableCodec*, std::string>> changed;
    for (const auto& t : set.tables) {
        std::vector<Json> records;
        std::string error;
        std::vector<char> raw(t.second.begin(), t.second.end());
        Config::Codec::dumpTable(*t.first, raw, false, records, error);
        records.pop_back();
        changed.emplace_back(t.first, Config::Codec::generateTable(*t.first, records));
        writeDat(t.first->fileName, changed.back().second);
    }
    Config::GlobalDatCount = 0;
    ReaderManager::instance().reload();
    EXPECT_EQ(ReaderManager::instance().getSize(), size_t(Config::GlobalDatCount));
    EXPECT_TRUE(host.boxes.empty());
    expectReadersHold(changed);
}
