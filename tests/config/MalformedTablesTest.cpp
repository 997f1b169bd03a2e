#include <random>

#include "ConfigTestSupport.h"
#include "config/buildings.h"
#include "config/campaign.h"
#include "config/economy.h"
#include "TableJson.h"
#include "config/global.h"
#include "config/groups.h"
#include "config/login.h"
#include "config/presentation.h"
#include "config/production.h"
#include "config/raids.h"
#include "config/shops.h"
#include "config/templates.h"
#include "config/texts.h"

using namespace configtest;

namespace {

class MalformedTables : public ConfigFixture {};

void economySamples(std::vector<std::pair<std::string, std::string>>& s)
{
    using namespace Config;
    using Codec::writeTable;
    s.emplace_back("farmInfo.dat", writeTable(std::vector<farmInfo>{{1, 2, 3, {{4, ClientString("r")}}}}));
    s.emplace_back("buildingInfo.dat",
                   writeTable(std::vector<buildingInfo>{
                       {1, 2, 3, ClientString("a"), ClientString(""), {{5, ClientString("p")}}, {6, 7}, {8}}}));
    RankingScrambleInfo raid;
    raid.id = 1;
    raid.firstList = {1, 2};
    raid.sequences.resize(2);
    raid.sequences[0].challengeCost = {3};
    raid.sequences[0].robRules = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    s.emplace_back("RankingScrambleInfo.dat", writeTable(std::vector<RankingScrambleInfo>{raid}));
    s.emplace_back("CombatEngageRuleInfo.dat",
                   writeTable(std::vector<CombatEngageRuleInfo>{{1, 2, {{3}, {4, 5}, {-6}}, {7}, {-8, 9}}}));
    s.emplace_back("UnitTemplateInfo.dat", writeTable(std::vector<UnitTemplateInfo>{{1, 2, 3}, {4, 5, 6}}));
    s.emplace_back("DeployTemplateInfo.dat", writeTable(std::vector<DeployTemplateInfo>{{1, {{2, 1, 3}, {4, 0, 5}}}}));
    FundTypeInfo fund{1, 2, 3, 4, 0, 5, 6, ClientString("red"), {{1, ClientString("g")}}, 7, 8};
    s.emplace_back("FundTypeInfo.dat", writeTable(std::vector<FundTypeInfo>{fund}));
    s.emplace_back("FundChargingInfo.dat", writeTable(std::vector<FundChargingInfo>{{1, 2}, {3, 4}}));
    s.emplace_back("FundConvertInfo.dat", writeTable(std::vector<FundConvertInfo>{{1, 2, 3, 4, 5, 6, 7}}));
    s.emplace_back("RolePropertyInfo.dat", writeTable(std::vector<RolePropertyInfo>{{1, 2}, {3, 4}}));
    CraftInfo craft{1, 0, 2, 3, 4, {{10, {{1, 2, 0}, {3, 4, 1}}}, {20, {}}}, 5};
    s.emplace_back("CraftInfo.dat", writeTable(std::vector<CraftInfo>{craft}));
    s.emplace_back("BuildingTypeInfo.dat", writeTable(std::vector<BuildingTypeInfo>{{1, 2}, {3, 4}}));
    s.emplace_back("ProduceRuleInfo.dat",
                   writeTable(std::vector<ProduceRuleInfo>{{1, {2}, 60, {3}, 4, {5}, 6, {7, 8}, {9}, {10}}}));
    s.emplace_back("ProduceOccupyTypeInfo.dat",
                   writeTable(std::vector<ProduceOccupyTypeInfo>{{1, {2, 2}, {3}, {4}, 5}}));
    s.emplace_back("ProduceLineTypeInfo.dat", writeTable(std::vector<ProduceLineTypeInfo>{{1, 2}, {3, 4}}));
    s.emplace_back("ProduceAccelerateRuleInfo.dat",
                   writeTable(std::vector<ProduceAccelerateRuleInfo>{{1, 0, 2, {3, 4}}}));
    ChapterLevelInfo level;
    level.id = 1;
    level.demandGroups = {2};
    level.questKey = {3, 4};
    level.resources = {{1, ClientString("r")}};
    level.icon.setString("i");
    level.attackStrategyRaces = {5};
    s.emplace_back("ChapterLevelInfo.dat", writeTable(std::vector<ChapterLevelInfo>{level}));
    ChapterInfo chapter;
    chapter.id = 1;
    chapter.modeCode = "main";
    chapter.levels = {1, 2};
    s.emplace_back("ChapterInfo.dat", writeTable(std::vector<ChapterInfo>{chapter}));
    AchievementListInfo achievement;
    achievement.id = 1;
    achievement.code = "daily";
    achievement.fetchedDemandGroups = {2};
    s.emplace_back("AchievementListInfo.dat", writeTable(std::vector<AchievementListInfo>{achievement}));
    s.emplace_back("commodityInfo.dat",
                   writeTable(std::vector<commodityInfo>{
                       {1, 1, 2, ClientString("i"), 3, 4, 5, ClientString("p")}, {2, 0, 2, ClientString(""), 3, 0, 0, ClientString("")}}));
    s.emplace_back("shopInfo.dat", writeTable(std::vector<shopInfo>{{1, 2, ClientString("i"), 3, {4, 5}, 1, 0}}));
}

// The card tables from their readable rows; the rule tables' fixed arrays of
// 17 functions are cut short by the truncations.
std::vector<std::pair<std::string, std::string>> cardSamples()
{
    auto rules = [](const char* one) {
        std::string s;
        for (int i = 0; i < 17; ++i) s += (i ? "," : "") + std::string(one);
        return "[" + s + "]";
    };
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"FeatureCalculateInfo.dat", "[91,[3,[[1,2],[2,1]]]]"},
        {"AttributeGrowthRuleInfo.dat", "[1," + rules("[1,[[1,10],[2,3]]]") + "]"},
        {"ConvertCalculateInfo.dat", "[1,[2,[[1,2]]]]"},
        {"AttributeConvertRuleInfo.dat", "[-1," + rules("[2,[[1,2]]]") + "]"},
        {"CapsuleFacultyTrainInfo.dat", "[4,[12001001],[1],[3],[1],[2],[[5,1,0]],[[5,1]],[[[[1,50]],[303],1,2]],[7],[303],[8]]"},
        {"PhaseInfo.dat", "[-2,1]"},
        {"UnitAppearanceInfo.dat", R"([201,3001,1001,1,1,1,1,"icon","big","small","battle"])"},
        {"nakeTalentInfo.dat", "[11,[[[[1,31],[2,32]],1]]]"},
        {"nakeSkillInfo.dat", "[21,[[61,3,1],[62,4,2]]]"},
        {"CapsuleInfo.dat", R"([12,[[5,7,1,1,1,1,2,11,10,21,10,30,41,0,51,"young"],[0,7,2,2,1,1,2,12,20,22,20,60,41,0,51,"x"]]])"},
        {"FacultyTrendGroupInfo.dat", "[31,[[1,64,2],[2,0,3]]]"},
        {"StarsUpgradeInfo.dat", "[12,[[1,201,61,[0,1,1,1],[301]],[2,202,62,[67,1,1,1],[302,303]]]]"},
        {"FieldDeployIndexInfo.dat", "[1,0,0]"},
        {"FormationTypeInfo.dat", "[1,[[5,[[1,2]],[[0,[1,2]],[1,[1]]]]]]"},
        {"AttributeGrowthTemplateInfo.dat", "[51," + rules("[1,0,10000,100]") + "]"},
        {"SkillGrowthTemplateInfo.dat", "[61,1101,0,0,[[[[7001,1]]],[[[7001,2]]]]]"},
        {"FacultyGrowthRuleInfo.dat", "[81,[[0],[100],[300]]]"},
        {"UnitTraitTypeInfo.dat", "[-1,0]"},
        {"UnitTraitGrowthRuleInfo.dat", "[41,[[2,91,10000,3]]]"},
        {"GradeInfo.dat", R"([1,1501,[[1,"grade_1"]]])"},
        {"RaceInfo.dat", R"([1,1401,"race","egg","plate",[[1,"bg"]]])"},
        {"AttackType.dat", R"([1,1301,"melee","battle_melee"])"},
        {"CapsuleTraitInfo.dat", "[12001001,1,3,[[1,81,50]]]"},
        {"RareType.dat", R"([1,1201,"white",[[1,"small"],[2,"big"]]])"},
        {"CapsuleGongLue.dat", "[1,1601,[[1,5001],[2,5002]]]"},
        {"CapsuleGrowthTagInfo.dat", "[12001001,[[1,[[[51,1]],[3],[4],[1,2],9]]]]"},
        {"FormationPositionInfo.dat", R"([1,1701,1702,1703,5,[[1,0,0],[2,1,0]],"icon",3,2,1,[["fx"]]])"},
    };
    std::vector<std::pair<std::string, std::string>> s;
    for (const auto& r : rows) {
        // Two records, so a damaged second one leaves the first behind.
        std::vector<Config::Codec::Json> in = {Config::Codec::parseJson(r.second), Config::Codec::parseJson(r.second)};
        s.emplace_back(r.first, Config::Codec::generateTable(*Config::findTableCodec(r.first), in));
    }
    return s;
}

// Sample records of every table, so mutations start from realistic bytes.
// Every item kind, so mutations reach every body.
void itemGroupSamples(std::vector<std::pair<std::string, std::string>>& s)
{
    using namespace Config;
    using Codec::writeTable;
    DemandGroupInfo demands;
    demands.id = 1;
    for (uint32_t k = 0; k <= 7; ++k) demands.items.push_back(DemandItem{k, 1, 2, 3, 4});
    s.emplace_back("DemandGroupInfo.dat", writeTable(std::vector<DemandGroupInfo>{demands}));
    ConsumeGroupInfo costs;
    costs.id = 1;
    costs.items = {ConsumeItem{{0, 7}, 30}, ConsumeItem{{1, 2}, 0}, ConsumeItem{{3, 0}, 5}};
    s.emplace_back("ConsumeGroupInfo.dat", writeTable(std::vector<ConsumeGroupInfo>{costs, costs}));
    AwardGroupInfo awards;
    awards.id = 1;
    for (uint8_t k = 0; k <= 8; ++k) {
        AwardItem a;
        a.key.kind = k;
        a.key.body.capsule.faculties.push_back({1, 2});
        a.key.body.custom.data.setData("abcdef", 6);
        a.count = 3;
        awards.items.push_back(a);
    }
    s.emplace_back("AwardGroupInfo.dat", writeTable(std::vector<AwardGroupInfo>{awards}));
    AwardPoolInfo pool;
    pool.id = 1;
    pool.groups = {AwardPoolGroup{{{1, 2}, {3, 4}}}, AwardPoolGroup{}};
    s.emplace_back("AwardPoolInfo.dat", writeTable(std::vector<AwardPoolInfo>{pool}));
    AwardTableInfo table;
    table.id = 1;
    table.items = {{1, 1}, {2, 1}};
    s.emplace_back("AwardTableInfo.dat", writeTable(std::vector<AwardTableInfo>{table}));
    s.emplace_back("SystemBroadcastInfo.dat", writeTable(std::vector<SystemBroadcastInfo>{{1, 2, 3}, {2, 3, 4}}));
    GlobalConfigInfo global;
    global.id = 1;
    global.texts1 = {Tarvik::String<255>()};
    global.chat = {ChatConfigInfo{{1}, {2}}};
    global.fundExchange = {GlobalConfigexchangeFund{7, 2, {1}}};
    global.forceBattle.challengeTimes = {{1, 2, 3}};
    global.forceBattle.awardGroups = {1, 2};
    s.emplace_back("GlobalConfigInfo.dat", writeTable(std::vector<GlobalConfigInfo>{global}));
}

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
    economySamples(s);
    for (const auto& t : cardSamples()) s.push_back(t);
    itemGroupSamples(s);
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
