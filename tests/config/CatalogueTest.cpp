/*
 * Checks the config readers and table codecs as one system: the order in which the readers are
 * built, the pairing of codecs with registered readers, and the bytes the codecs write and accept.
 * Two handwritten lists serve as the reference, the reader names in creation order and one layout
 * text per table. The codec test sends JSON rows through generateTable to bytes and back through
 * dumpTable, then spoils the rows and the bytes to see them refused. Adding a table means
 * extending both lists and raising both counts of 89.
 */
#include <map>
#include <sstream>

#include "ConfigTestSupport.h"
#include "config/catalogue.h"
#include "TableJson.h"
#include "config/reader/ReaderManager.h"
#include "config/cards/calculation.h"
#include "config/competition.h"
#include "config/global.h"
#include "config/raids.h"
#include "config/skills.h"
#include "config/templates.h"
#include "framework/service/ModuleCatalogue.h"

using namespace configtest;

namespace {

// The creation order of all readers.
const char* const CreationOrder =
    "StringTableInfoReader ClientShowInfoReader DefaultLayerInfoReader FeatureCalculateInfoReader "
    "AttributeGrowthRuleInfoReader ConvertCalculateInfoReader AttributeConvertRuleInfoReader BuildingInfoReader "
    "FarmInfoReader HitEventInfoReader CompetitionModelReader charActionReader boneInfoReader "
    "RankingScrambleInfoReader CombatEngageRuleInfoReader UnitTemplateInfoReader DeployTemplateInfoReader "
    "ProduceRuleInfoReader AwardTableInfoReader AwardGroupInfoReader DemandGroupInfoReader "
    "ProduceLineTypeInfoReader ProduceOccupyTypeInfoReader ProduceAccelerateRuleInfoReader FundChargingInfoReader "
    "FundTypeInfoReader FundConvertInfoReader CraftInfoReader BuildingTypeInfoReader RolePropertyInfoReader "
    "ChapterLevelInfoReader ChapterInfoReader AchievementListInfoReader RoleModelInfoReader battleResolutionReader "
    "shopInfoReader commodityInfoReader SkillDescParamModifyReadr SkillInfoReader BinaryParamConfigInfoReader "
    "SkillServerInfoReader CompetitionModelImplementInfoReader StatusInfoReader SkillDescReader "
    "ClientHintInfoReader MaskWordInfoReader GlobalConfigInfoReader SystemBroadcastInfoReader AwardPoolInfoReader "
    "ConsumeGroupInfoReader TownInfoReader NoviceInfoReader UIStyleInfoReader UIColorInfoReader UIFontInfoReader "
    "UIListFrameInfoReader ParticlesInfoReader PictureFontInfoReader MusicInfoReader SoundEffectInfoReader "
    "LoadingInfoReader CapsuleFacultyTrainInfoReader PhaseInfoReadeer UnitAppearanceInfoReader "
    "nakeTalentInfoReader nakeSkillInfoReader CapsuleInfoReader FacultyTrendGroupReader StarsUpgradeInfoReader "
    "FieldDeployIndexInfoReader FormationTypeInfoReader AttributeGrowthTemplateInfoReader "
    "SkillGrowthTemplateInfoReader FacultyGrowthRuleInfoReader UnitTraitTypeInfoReader "
    "UnitTraitGrowthRuleInfoReader GradeInfoReader RaceInfoReader AttackTypeReader CapsuleTraitInfoReader "
    "RareTypeInfoReader CapsuleGongLueReader CapsuleGrowthTagInfoReader FormationPositionInfoReader "
    "CampInfoReader MilitaryRankInfoReader ConfigInfoReader ServerInfoReader ActivityInfoReader";

// Splits at whitespace. The string pieces of the creation order are joined by the compiler with
// nothing in between, so each piece but the last must end with a space, or two reader names run
// together into one word.
std::vector<std::string> words(const char* text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

} // namespace

TEST(Catalogue, ReadersFollowTheCreationOrder)
{
    auto all = words(CreationOrder);
    // This guards the handwritten list itself: a lost space between two names would give 88 words.
    // Stopping here keeps a broken list from being reported as a wrong build order.
    ASSERT_EQ(89u, all.size());
    // Every reader is built, each once, in exactly this order.
    const auto built = Config::configReaderOrder();
    EXPECT_EQ(all, built);

    // Through the module catalogue, the first three take the early slot.
    Tarvik::ModuleCatalogue catalogue;
    Config::provideConfigReaders(catalogue);
    // Compared with the order just obtained from configReaderOrder, so a failure here points at
    // the way the readers are provided to the catalogue and not at the handwritten list.
    EXPECT_EQ(built, catalogue.order());
}

TEST(Catalogue, EveryTableHasARegisteredReaderAndACodec)
{
    // ReaderManager can find readers only once they are created and registered. Doing it here lets
    // the test run alone, without relying on another test to have done it.
    Config::createConfigReaders();
    auto built = Config::configReaderOrder();
    // One codec for each reader; a table added on one side only makes the two counts differ.
    EXPECT_EQ(built.size(), Config::tableCodecs().size());
    for (const auto& codec : Config::tableCodecs()) {
        EXPECT_TRUE(ReaderManager::instance().find(codec.fileName)) << codec.fileName;
        // Addresses are compared, so the lookup has to return the very element of tableCodecs()
        // and not an equal copy. A directory in front of the file name must not matter.
        EXPECT_EQ(&codec, Config::findTableCodec("some/dir/" + codec.fileName));
        // Dropping four characters removes the .dat ending, so TownInfo finds the same codec as
        // TownInfo.dat.
        EXPECT_EQ(&codec, Config::findTableCodec(codec.fileName.substr(0, codec.fileName.size() - 4)));
    }
    // An unknown name gives null, so a caller has to test the result before using it.
    EXPECT_FALSE(Config::findTableCodec("Nope.dat"));
}

TEST(Catalogue, CodecsRoundTripAndRefuseBadInput)
{
    using Config::Codec::Json;
    const auto* hints = Config::findTableCodec("ClientHintInfo.dat");
    ASSERT_TRUE(hints);
    // The first row is a positional array, the second an object with field names; both forms are
    // accepted in one table. The ids run 2, 1 so that file order and key order differ in the check
    // below.
    std::vector<Json> in = {Config::Codec::parseJson(R"([2,"b",7,[1,2]])"), Config::Codec::parseJson(R"({"id":1,"name":"a","textId":3,"values":[]})")};
    std::string bytes = Config::Codec::generateTable(*hints, in);
    // dumpTable takes the table as a vector of chars, while generateTable returns a string.
    std::vector<char> raw(bytes.begin(), bytes.end());
    std::vector<Json> out;
    std::string error;
    ASSERT_TRUE(Config::Codec::dumpTable(*hints, raw, false, out, error)) << error;
    ASSERT_EQ(2u, out.size()); // file order, not key order
    EXPECT_EQ(R"([2,"b",7,[1,2]])", Config::Codec::dumpJson(out[0]));
    EXPECT_EQ(R"([1,"a",3,[]])", Config::Codec::dumpJson(out[1]));
    out.clear();
    // The third argument picks the output form: false gives positional arrays, true gives objects
    // with field names. The bytes read are the same in both cases.
    ASSERT_TRUE(Config::Codec::dumpTable(*hints, raw, true, out, error));
    EXPECT_EQ(R"({"id":2,"name":"b","textId":7,"values":[1,2]})", Config::Codec::dumpJson(out[0]));

    // Each row breaks one rule, in this order: a value too few, a value too many, a negative
    // number for an unsigned id, a number in place of a string, an object without textId, a row
    // that is neither array nor object, and a number too large even for 64 bits.
    const char* bad[] = {R"([1,"a",3])", R"([1,"a",3,[],9])", R"([-1,"a",3,[]])", R"([1,2,3,[]])",
                         R"({"id":1,"name":"a","values":[]})", R"("text")",
                         R"([99999999999999999999,"a",3,[]])"};
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        // Parsing happens inside the expectation, so a JsonError counts whether it comes from the
        // parser or from the encoder.
        EXPECT_THROW(Config::Codec::generateTable(*hints, {Config::Codec::parseJson(b)}), Config::Codec::JsonError);
    }
    // The values list has a one-byte count, which ends at 255, so 256 entries are one too many.
    // The JSON is well formed and each value fits its field; that is why a WriteError is expected
    // here and not a JsonError.
    std::string many = "[1,\"a\",3,[";
    for (int i = 0; i < 256; ++i) many += (i ? ",7" : "7");
    many += "]]";
    EXPECT_THROW(Config::Codec::generateTable(*hints, {Config::Codec::parseJson(many)}), Config::Codec::WriteError);

    // A damaged table dumps what came before the damage and the loader's text.
    raw.resize(raw.size() - 3);
    out.clear();
    EXPECT_FALSE(Config::Codec::dumpTable(*hints, raw, false, out, error));
    EXPECT_EQ(1u, out.size());
    // The count at the head of the table still says 2, so the message names index 1, counted from
    // zero, of 2 records.
    EXPECT_EQ("\"ClientHintInfo.dat\"(1/2):Read Data > Valid Size !", error);
}

// Layouts written down from the table descriptions; a wrong width or order
// would still round-trip through the symmetric reader and writer.
TEST(Catalogue, RecordLayouts)
{
    // Maps each file name to the text that its codec's signature() must give. vec<T> is a list
    // with its count in front, FixArray<T,n> has exactly n entries and no count, and braces
    // enclose a nested structure. The fields stand in file order starting with the key, so u32 u32
    // u32 for UnitTemplateInfo.dat means 12 bytes. The comparison is by text, so spaces count as
    // well.
    const std::map<std::string, std::string> layouts = {
        {"StringTableInfo.dat", "u32 vec<str>"},
        {"ClientShowInfo.dat", "u32 str u32"},
        {"ClientHintInfo.dat", "u32 str u32 vec<u32>"},
        {"MaskWordInfo.dat", "u32 vec<{vec<{str}>}>"},
        {"UIStyle.dat", "u32 str str str u8"},
        {"UIColor.dat", "u32 str u16 u16 u16 u16"},
        {"UIFont.dat", "u32 str str"},
        {"UIListFrame.dat", "u32 str str u8 vec<str>"},
        {"ParticlesInfo.dat", "u32 str str"},
        {"PictureFontInfo.dat", "u32 str str u8"},
        {"MusicInfo.dat", "u32 str str"},
        {"SoundEffectInfo.dat", "u32 str str"},
        {"defaultLayer.dat", "u32 str u32"},
        {"TownInfo.dat", "u32 u32"},
        {"loadingInfo.dat", "u32 str"},
        {"ConfigInfo.dat", "u32 str str str str str str str str str str str str str str str"},
        {"ServerInfo.dat", "u32 u32"},
        {"HitEventInfo.dat", "u8 u8 u8 u8 u8 u8"},
        {"CompetitionModel.dat", "u32 vec<u32>"},
        {"charAction.dat", "u32 str"},
        {"boneInfo.dat", "u32 vec<str>"},
        {"battleResolution.dat", "u32 u32 u32 u32 u32 u32 u32 u32"},
        {"roleModelInfo.dat", "u32 str str str str u32 u32 u32 vec<{u32 u32}> str"},
        {"SkillInfo.dat", "u32 u8 vec<u32> i32 i32 vec<{u32 vec<{u32 vec<{u32 tiny}>}>}> vec<u32> u32 u32"},
        // The selector's u16 shows as it is when the selector is 0.
        {"StatusInfo.dat", "u32 str u8 vec<u32> i32 vec<{u32 vec<{u32 tiny}>}> vec<u32> u32 u8 u16 u16 str"},
        {"SkillServerInfo.dat", "u32 vec<{u32 vec<{u32 vec<{u32 tiny}>}>}>"},
        {"CompetitionModelImplementInfo.dat", "u32 u32 vec<{u32 u32}>"},
        {"SkillDesc.dat", "u32 vec<str>"},
        {"BinaryParamConfigInfo.dat", "u32 u32"},
        {"SkillDescParamModify.dat", "u32 str"},
        {"CampInfo.dat", "u32 u32 str str u32 u32 u32 u32"},
        {"MilitaryRankInfo.dat", "u32 u32 str u32 u32 f32 f32 u32"},
        {"ActivityInfo.dat", "u32 u32 u32 str u32 str str u32"},
        {"novice.dat", "u32 u32 vec<i32>"},
        {"farmInfo.dat", "u32 u16 u16 vec<{u16 str}>"},
        {"buildingInfo.dat", "u32 u32 u16 str str vec<{u32 str}> vec<u32> vec<u32>"},
        {"RankingScrambleInfo.dat", "u32 u16 FixArray<u32,4> vec<u32> u16 u16 u16 u32 u16 u16 FixArray<u32,4> "
                                    "vec<{u8 u32 vec<u32> vec<u32> u32 u32 u32 vec<{u16 u16 u32 u32}>}>"},
        {"CombatEngageRuleInfo.dat", "u32 u32 {vec<u16> vec<u8> vec<i32>} vec<u32> vec<i32>"},
        {"UnitTemplateInfo.dat", "u32 u32 u32"},
        {"DeployTemplateInfo.dat", "u32 vec<{u32 u8 u32}>"},
        {"ProduceRuleInfo.dat", "u32 vec<u32> u32 vec<u32> u32 vec<u16> u16 vec<u32> vec<u32> vec<u32>"},
        {"ProduceOccupyTypeInfo.dat", "u32 vec<u16> vec<u32> vec<u16> u32"},
        {"ProduceLineTypeInfo.dat", "u16 u16"},
        {"ProduceAccelerateRuleInfo.dat", "u32 u8 u32 vec<u32>"},
        {"FundTypeInfo.dat", "u32 u32 u32 u32 u8 u32 u32 str vec<{u32 str}> u32 u32"},
        {"FundChargingInfo.dat", "u32 u32"},
        {"FundConvertInfo.dat", "u32 u32 u32 u32 u32 u8 u32"},
        {"RolePropertyInfo.dat", "u32 u32"},
        {"CraftInfo.dat", "u32 u8 u32 u32 u32 vec<{u32 vec<{u16 u32 u8}>}> u32"},
        {"BuildingTypeInfo.dat", "u32 u32"},
        {"ChapterLevelInfo.dat", "u32 u32 u32 vec<u32> vec<u32> vec<u32> u32 {u32 u32} {u32 u32} {u32 u32} "
                                 "vec<{u32 str}> u32 u32 str u32 u32 u32 u32 vec<u32> u32"},
        {"ChapterInfo.dat", "u32 u32 u32 String<64> str vec<u32> u32"},
        {"AchievementListInfo.dat", "u32 u32 u32 String<64> String<64> vec<u32> vec<u32> str u32"},
        {"commodityInfo.dat", "u32 u32 u32 str u32 u32 u32 str"},
        {"shopInfo.dat", "u32 u32 str u32 vec<u32> u32 u32"},
        {"FeatureCalculateInfo.dat", "u32 {i16 vec<{u8 u32}>}"},
        {"AttributeGrowthRuleInfo.dat", "i32 FixArray<{i16 vec<{u8 u32}>},17>"},
        {"ConvertCalculateInfo.dat", "u32 {i16 vec<{u8 u32}>}"},
        {"AttributeConvertRuleInfo.dat", "i32 FixArray<{i16 vec<{u8 u32}>},17>"},
        {"CapsuleInfo.dat", "u32 vec<{u32 u16 u32 u8 u32 u32 u32 u32 u32 u32 u32 u32 u32 u32 u32 str}>"},
        {"nakeSkillInfo.dat", "u32 vec<{u32 u32 u32}>"},
        {"nakeTalentInfo.dat", "u32 vec<{vec<{u8 u32}> u32}>"},
        {"FacultyTrendGroupInfo.dat", "u32 vec<{u16 u32 u32}>"},
        {"StarsUpgradeInfo.dat", "u32 vec<{u32 u32 u32 FixArray<u32,4> vec<u32>}>"},
        {"UnitAppearanceInfo.dat", "u32 u32 u32 u32 u32 u32 u32 str str str str"},
        {"CapsuleFacultyTrainInfo.dat", "u32 vec<u32> vec<u8> vec<u8> vec<u8> vec<u8> vec<{u8 i16 u16}> vec<{u8 i32}> "
                                        "vec<{vec<{u8 u32}> vec<u32> u32 u32}> vec<u32> vec<u32> vec<u32>"},
        {"PhaseInfo.dat", "i32 u32"},
        {"CapsuleTraitInfo.dat", "u32 u32 u32 vec<{u8 u32 u32}>"},
        {"FacultyGrowthRuleInfo.dat", "u32 vec<{u32}>"},
        {"CapsuleGrowthTagInfo.dat", "u32 vec<{u8 {vec<{u32 u32}> vec<u32> vec<u32> vec<u16> u16}}>"},
        {"SkillGrowthTemplateInfo.dat", "u32 u32 u32 u32 vec<{vec<{u32 u8}>}>"},
        {"AttributeGrowthTemplateInfo.dat", "u32 FixArray<{u32 u8 u32 u32},17>"},
        {"UnitTraitGrowthRuleInfo.dat", "u32 vec<{u32 u32 u32 u32}>"},
        {"RareType.dat", "i32 u32 str vec<{u32 str}>"},
        {"AttackType.dat", "i32 u32 str str"},
        {"RaceInfo.dat", "i32 u32 str str str vec<{u32 str}>"},
        {"GradeInfo.dat", "i32 u32 vec<{u32 str}>"},
        {"UnitTraitTypeInfo.dat", "i32 u32"},
        {"CapsuleGongLue.dat", "u32 u32 vec<{u32 u32}>"},
        {"FormationTypeInfo.dat", "u32 vec<{u8 vec<{u8 u8}> vec<{u8 vec<u8>}>}>"},
        {"FormationPositionInfo.dat", "u32 u32 u32 u32 u32 vec<{u32 u32 u32}> str u32 u32 u32 vec<{str}>"},
        {"FieldDeployIndexInfo.dat", "u32 u16 u16"},
        // The item unions show the layout of their kind 0.
        {"DemandGroupInfo.dat", "u32 String<23> vec<{u32 u32 u32 u32}>"},
        {"ConsumeGroupInfo.dat", "u32 String<23> vec<{u32 u32 i32}>"},
        {"AwardGroupInfo.dat", "u32 String<23> vec<{{u8 u16} u32}>"},
        {"AwardPoolInfo.dat", "u32 u8 vec<{vec<{u32 u32}>}>"},
        {"AwardTableInfo.dat", "u32 String<23> vec<{u32 u32}>"},
        {"SystemBroadcastInfo.dat", "u32 u32 u32"},
        {"GlobalConfigInfo.dat",
         "u8 vec<String<255>> vec<String<255>> vec<String<255>> vec<String<255>> u32 u32 u32 "
         "vec<{vec<u32> vec<u32>}> {u32 u32 u32 u32 u32 u32} vec<u32> vec<u32> u32 u32 vec<u32> vec<u32> u32 "
         "vec<{u32 u32 vec<u32>}> u32 u32 "
         "{vec<{u8 u8 u8}> u16 u16 u16 u16 u16 u16 u16 u16 vec<u32> vec<u32> vec<u32> vec<u32> u16 u16} "
         "{u32 u32 u16 u16 u16 u32 u32 u32 u32 u32 u32 u32 u32 u32 u32}"},
    };
    // Every table has its line, and every line is a table.
    EXPECT_EQ(89u, layouts.size());
    // A map silently drops a repeated file name, which the count above would show as 88. With
    // equal sizes and a line found for each codec in the loop below, no layout line can be left
    // without its table, provided the codecs' file names differ.
    EXPECT_EQ(layouts.size(), Config::tableCodecs().size());
    for (const auto& codec : Config::tableCodecs()) {
        auto it = layouts.find(codec.fileName);
        if (it == layouts.end()) {
            // Records the failure and goes on, so one run names every table that lacks a line. The
            // continue is needed because the end iterator must not be dereferenced below.
            ADD_FAILURE() << codec.fileName << " has no layout line";
            continue;
        }
        EXPECT_EQ(it->second, codec.signature()) << codec.fileName;
    }

    // The sizes the table descriptions state, of default records.
    using Config::Codec::writeRecord;
    // The first record keeps the default selector 0 and so carries the extra u16; the second gets
    // selector 1 in the next line and is two bytes shorter.
    Config::StatusInfo statusWithExtra, statusWithout;
    statusWithout.selector = 1;
    // The stated sizes are typed in by hand and the written ones measured from the encoder. They
    // can be checked against the layouts: a DeployUnitConfig is u32, u8, u32, so 4 + 1 + 4 = 9
    // with no padding, and a function without parameters is an i16 and a zero count, so 3. Empty
    // strings and empty lists take one byte each, which is how a default SkillInfo comes to 24.
    const struct {
        const char* record;
        size_t stated;
        size_t written;
    } sizes[] = {
        {"HitEventInfo", 6, writeRecord(Config::HitEventInfo()).size()},
        {"UnitTemplateInfo", 12, writeRecord(Config::UnitTemplateInfo()).size()},
        {"DeployUnitConfig", 9, writeRecord(Config::DeployUnitConfig()).size()},
        {"RankingScrambleRobConfig", 12, writeRecord(Config::RankingScrambleRobConfig()).size()},
        {"function without parameters", 3, writeRecord(Config::UnitAttributeFunction()).size()},
        {"ChallengeTime", 3, writeRecord(Config::ChallengeTime()).size()},
        {"StatusInfo, selector 0", 23, writeRecord(statusWithExtra).size()},
        {"StatusInfo, other selector", 21, writeRecord(statusWithout).size()},
        {"SkillInfo", 24, writeRecord(Config::SkillInfo()).size()},
    };
    // EXPECT lets the loop run on after a mismatch, and the record name in the message tells which
    // size is off.
    for (const auto& size : sizes) EXPECT_EQ(size.stated, size.written) << size.record;
}
