/*
 * Takes every catalogued table from sample rows to bytes, to files, through the readers, and
 * compares what the readers hold with what the codec decodes from the same bytes. Both sides
 * become JSON texts, so they can be sorted and compared as plain strings. A second test puts
 * changed tables in a patch folder and asks chosen indexes the same questions before and after a
 * reload. In both tests the files must be written before the service's initial() call, which does
 * the first load.
 */
#include <algorithm>
#include <functional>
#include <sstream>

#include "ConfigTestSupport.h"
#include "TableJson.h"
#include "TableSamples.h"
#include "config/buildings.h"
#include "config/campaign.h"
#include "config/cards/growth.h"
#include "config/economy.h"
#include "config/models.h"
#include "config/reader/ReaderManager.h"
#include "config/skilldesc.h"
#include "config/texts.h"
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

// Decodes a table with its codec alone, no reader involved, to give the expected side of a
// comparison. A decode failure is recorded without stopping the test, and whatever records came
// out are still returned.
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
    // This false goes with the false given to dumpTable in fileRows: the two lists are compared as
    // text, so both must be in the same form.
    Config::Codec::JsonRecordSink sink(false);
    codec.dumpLoaded(sink);
    return texts(sink.records());
}

// What a reader holds of a file: each distinct record once, whatever the order.
Rows distinctSorted(Rows rows)
{
    // std::unique drops only neighbouring equals, so the sort has to come first: [b, a, b] becomes
    // [a, b].
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

class WholeCatalogue : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        // These values are shared by the whole process and are set back before each test;
        // otherwise a count or failure left by one test would show up in the next.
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
        // A failed ASSERT returns from this helper alone; the loop in expectReadersHold goes on
        // with the next table.
        ASSERT_TRUE(Config::Codec::dumpTable(codec, raw, false, records, error)) << error;
        // The records are in the form without field names, a JSON array, so the id is read by its
        // position 0.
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
    // Holds the sample set to one table per codec, as a table left out would go unchecked by the
    // loops below.
    ASSERT_EQ(Config::tableCodecs().size(), set.tables.size());
    for (const auto& t : set.tables) {
        SCOPED_TRACE(t.first->fileName);
        writeDat(t.first->fileName, t.second);
        EXPECT_FALSE(fileRows(*t.first, t.second).empty()) << "sample rows make no records";
        std::vector<Json> records;
        std::string error;
        std::vector<char> raw(t.second.begin(), t.second.end());
        // True asks for the form with field names. Encoding those records again must give the same
        // bytes, so a field lost or changed in either direction shows here.
        ASSERT_TRUE(Config::Codec::dumpTable(*t.first, raw, true, records, error)) << error;
        EXPECT_EQ(t.second, Config::Codec::generateTable(*t.first, records)) << "named form does not round-trip";
    }

    ASSERT_EQ(0, Tarvik::Service::getInstance()->initial());
    // The count was zeroed in SetUp, so equality means that the first pass counted as many tables
    // as there are registered readers.
    EXPECT_EQ(ReaderManager::instance().getSize(), size_t(Config::GlobalDatCount));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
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
        // A table with a single sample row becomes an empty table here, which must also load and
        // leave its reader with no records.
        records.pop_back();
        changed.emplace_back(t.first, Config::Codec::generateTable(*t.first, records));
        writeDat(t.first->fileName, changed.back().second);
    }
    // Zeroed again so that the check after the reload counts this pass alone.
    Config::GlobalDatCount = 0;
    ReaderManager::instance().reload();
    EXPECT_EQ(ReaderManager::instance().getSize(), size_t(Config::GlobalDatCount));
    EXPECT_TRUE(host.boxes.empty());
    // A record kept from the first load would appear as an extra row on the loaded side.
    expectReadersHold(changed);
}

namespace {

// One table written again in a patch folder, and what its index answers.
struct IndexCase {
    const char* file;
    const char* patchedRows; // JSON records, one a line
    // Asks the reader at call time and returns text, so the same function serves before and after
    // the reload.
    std::function<std::string()> ask;
    const char* before;
    const char* after;
};

// The pointer is only tested for null, not read, so callers work out the id themselves and pass 0
// when there is none.
std::string idOr(const void* found, uint32_t id) { return found ? std::to_string(id) : "none"; }

} // namespace

// A reload with changed tables first in the search paths drops every index
// entry of the old records and builds the new ones.
TEST_F(WholeCatalogue, ReloadFromAPatchFolderRebuildsTheIndexes)
{
    auto set = Config::Codec::sampleTableSet(KELM_SOURCE_DIR "/tools/datgen/samples");
    for (const auto& t : set.tables) writeDat(t.first->fileName, t.second);
    // Each patch table has one row and replaces the whole table, so a key known only to the old
    // rows must give its reader's own answer for nothing found: null, -1 or 0.
    const IndexCase cases[] = {
        {"buildingInfo.dat", R"([22,1203,1,"tower","",[],[3005],[]])",
         [] {
             auto* r = Tarvik::Module<BuildingInfoReader>::m_instance;
             auto a = r->getCardToBuildingInfo(3001), b = r->getCardToBuildingInfo(3005);
             return idOr(a.get(), a ? a->id : 0) + " " + idOr(b.get(), b ? b->id : 0);
         },
         "20 none", "none 22"},
        {"battleResolution.dat", "[5,0,0,7,8,1,1,1]",
         [] {
             // Starting at -1 makes a lookup that writes nothing show as "-1,-1".
             int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
             auto* r = Tarvik::Module<battleResolutionReader>::m_instance;
             r->getGridPos(0, 0, x0, y0, 0);
             r->getGridPos(0, 0, x1, y1, 1);
             return std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1) + "," + std::to_string(y1);
         },
         "100,500 200,300", "-1,-1 7,8"},
        {"ChapterLevelInfo.dat", R"([1003,0,30,[],[],[],0,[9005,1],[9005,2],[0,0],[],1501,1502,"gate_3",0,0,1,1,[],0])",
         [] {
             auto* r = Tarvik::Module<ChapterLevelInfoReader>::m_instance;
             const uint32_t *a = r->getLevelFromQuest(9001), *b = r->getLevelFromQuest(9005);
             return idOr(a, a ? *a : 0) + " " + idOr(b, b ? *b : 0);
         },
         "1001 none", "none 1003"},
        {"CraftInfo.dat", "[30,0,1403,2,0,[],3002]",
         [] {
             auto* r = Tarvik::Module<CraftInfoReader>::m_instance;
             return std::to_string(r->getCraftIdFromCapsule(3001)) + " " + std::to_string(r->getCraftIdFromCapsule(3002));
         },
         "29 -1", "-1 30"},
        {"SkillGrowthTemplateInfo.dat", "[70,1110,0,0,[[[[7002,1]]]]]",
         [] {
             auto* r = Tarvik::Module<SkillGrowthTemplateInfoReader>::m_instance;
             // Both skills have an answer at first, 69 and 62. After the patch 7001 gives 0, and
             // 7002 must give the new record 70 instead of the old 62.
             return std::to_string(r->getSkillGrowthTemplateFromSkillId(7001)) + " " +
                    std::to_string(r->getSkillGrowthTemplateFromSkillId(7002));
         },
         "69 62", "0 70"},
        {"ClientHintInfo.dat", R"([2,"no_wood",1,[]])",
         [] {
             auto* r = Tarvik::Module<ClientHintInfoReader>::m_instance;
             auto a = r->getItemFromName("no_gold"), b = r->getItemFromName("no_wood");
             return idOr(a.get(), a ? a->id : 0) + " " + idOr(b.get(), b ? b->id : 0);
         },
         "1 none", "none 2"},
    };
    ASSERT_EQ(0, Tarvik::Service::getInstance()->initial());
    // Checking the base answers first shows that the later ones come from the patch and were not
    // there all along.
    for (const IndexCase& c : cases) EXPECT_EQ(c.before, c.ask()) << c.file;

    for (const IndexCase& c : cases) {
        std::istringstream rows(c.patchedRows);
        std::vector<Json> records;
        std::string error;
        ASSERT_TRUE(Config::Codec::readTableRows(rows, records, error)) << error;
        // The codec found is dereferenced at once, so each file named in the cases must be a
        // catalogued table.
        writePatchDat(c.file, Config::Codec::generateTable(*Config::findTableCodec(c.file), records));
    }
    ReaderManager::instance().reload();
    EXPECT_TRUE(host.boxes.empty());
    for (const IndexCase& c : cases) EXPECT_EQ(c.after, c.ask()) << c.file;
}
