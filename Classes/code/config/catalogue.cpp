// The reader catalogue: placing every group's readers in creation order, providing them
// to the module catalogue, and the table codecs by file name.
#include "config/catalogue.h"

#include <map>
#include <stdexcept>

#include "config/catalogue_group.h"
#include "framework/service/ModuleCatalogue.h"

namespace Config {

namespace {

// Readers that load before the gateway session registers, in creation order.
const char* const EarlyReaderOrder[] = {"StringTableInfoReader", "ClientShowInfoReader", "DefaultLayerInfoReader"};

// Every other reader of the game, in creation order; readers whose initial
// load reads other tables rely on it. A group's reader takes its place here by
// name, so a reader not built yet simply has no entry.
const char* const ReaderOrder[] = {
    "FeatureCalculateInfoReader", "AttributeGrowthRuleInfoReader", "ConvertCalculateInfoReader",
    "AttributeConvertRuleInfoReader", "BuildingInfoReader", "FarmInfoReader", "HitEventInfoReader",
    "CompetitionModelReader", "charActionReader", "boneInfoReader", "RankingScrambleInfoReader",
    "CombatEngageRuleInfoReader", "UnitTemplateInfoReader", "DeployTemplateInfoReader", "ProduceRuleInfoReader",
    "AwardTableInfoReader", "AwardGroupInfoReader", "DemandGroupInfoReader", "ProduceLineTypeInfoReader",
    "ProduceOccupyTypeInfoReader", "ProduceAccelerateRuleInfoReader", "FundChargingInfoReader",
    "FundTypeInfoReader", "FundConvertInfoReader", "CraftInfoReader", "BuildingTypeInfoReader",
    "RolePropertyInfoReader", "ChapterLevelInfoReader", "ChapterInfoReader", "AchievementListInfoReader",
    "RoleModelInfoReader", "battleResolutionReader", "shopInfoReader", "commodityInfoReader",
    "SkillDescParamModifyReadr", "SkillInfoReader", "BinaryParamConfigInfoReader", "SkillServerInfoReader",
    "CompetitionModelImplementInfoReader", "StatusInfoReader", "SkillDescReader", "ClientHintInfoReader",
    "MaskWordInfoReader", "GlobalConfigInfoReader", "SystemBroadcastInfoReader", "AwardPoolInfoReader",
    "ConsumeGroupInfoReader", "TownInfoReader", "NoviceInfoReader", "UIStyleInfoReader", "UIColorInfoReader",
    "UIFontInfoReader", "UIListFrameInfoReader", "ParticlesInfoReader", "PictureFontInfoReader",
    "MusicInfoReader", "SoundEffectInfoReader", "LoadingInfoReader", "CapsuleFacultyTrainInfoReader",
    "PhaseInfoReadeer", "UnitAppearanceInfoReader", "nakeTalentInfoReader", "nakeSkillInfoReader",
    "CapsuleInfoReader", "FacultyTrendGroupReader", "StarsUpgradeInfoReader", "FieldDeployIndexInfoReader",
    "FormationTypeInfoReader", "AttributeGrowthTemplateInfoReader", "SkillGrowthTemplateInfoReader",
    "FacultyGrowthRuleInfoReader", "UnitTraitTypeInfoReader", "UnitTraitGrowthRuleInfoReader", "GradeInfoReader",
    "RaceInfoReader", "AttackTypeReader", "CapsuleTraitInfoReader", "RareTypeInfoReader", "CapsuleGongLueReader",
    "CapsuleGrowthTagInfoReader", "FormationPositionInfoReader", "CampInfoReader", "MilitaryRankInfoReader",
    "ConfigInfoReader", "ServerInfoReader", "ActivityInfoReader",
};

using CatalogueGroup = std::vector<CatalogueEntry> (*)();

// The sequence here has no effect on creation, since entries are placed by name. A group left out
// of this array drops its readers without an error, because the order skips names it can't find.
const CatalogueGroup Groups[] = {
    &textReaders,   &presentationReaders, &cardReaders,   &cardGrowthReaders, &cardClassificationReaders,
    &economyReaders, &productionReaders,  &awardReaders,  &battleReaders,     &campaignReaders,
    &campReaders,   &settingsReaders,     &skillReaders,
};

// The two lists stay apart because each goes to its own module slot.
struct PlacedReaders {
    std::vector<CatalogueEntry> early; // in creation order
    std::vector<CatalogueEntry> rest;  // in creation order
};

// Moves the entries named in the order from pending to placed and leaves the others behind for the
// caller to detect. With the order A, B, C and pending C, A, X, placed gains A then C, and X
// remains.
template <size_t N>
void placeInOrder(const char* const (&order)[N], std::map<std::string, CatalogueEntry>& pending,
                  std::vector<CatalogueEntry>& placed)
{
    for (const char* name : order) {
        auto it = pending.find(name);
        if (it == pending.end()) continue;
        placed.push_back(it->second);
        // Erasing after the copy keeps a name that occurs twice in the orders from being placed
        // twice.
        pending.erase(it);
    }
}

// A reader listed twice or missing from the order is a build mistake that
// would otherwise load a table twice or never: refuse it at first use.
PlacedReaders placeReaders()
{
    // Keyed by reader name, so a second entry of the same name fails to insert and is reported;
    // the map's sorting also means the alphabetically first unplaced reader is the one named in
    // the later error.
    std::map<std::string, CatalogueEntry> pending;
    for (CatalogueGroup group : Groups)
        for (const CatalogueEntry& entry : group())
            if (!pending.emplace(entry.readerName, entry).second)
                throw std::logic_error(std::string("reader listed twice in the catalogue: ") + entry.readerName);
    PlacedReaders placed;
    // Both passes share pending, so a name found in both orders would be placed as early only.
    placeInOrder(EarlyReaderOrder, pending, placed.early);
    placeInOrder(ReaderOrder, pending, placed.rest);
    if (!pending.empty())
        throw std::logic_error("reader without a place in the creation order: " + pending.begin()->first);
    return placed;
}

const PlacedReaders& placedReaders()
{
    // Built on the first call and kept until the program ends. If placeReaders throws, the static
    // stays uninitialised and the next call tries again.
    static const PlacedReaders placed = placeReaders();
    return placed;
}

// The one walk behind registration, direct creation, the name list and the codecs, which keeps all
// four in the same order: early readers, then the rest.
template <class F> void forEachReader(F&& f)
{
    for (const CatalogueEntry& e : placedReaders().early) f(e, Tarvik::ModuleSlot::EarlyReaders);
    for (const CatalogueEntry& e : placedReaders().rest) f(e, Tarvik::ModuleSlot::Readers);
}

} // namespace

void provideConfigReaders(Tarvik::ModuleCatalogue& catalogue)
{
    // Passes the create function on without calling it here.
    forEachReader([&](const CatalogueEntry& e, Tarvik::ModuleSlot slot) { catalogue.provide(slot, e.readerName, e.create); });
}

void createConfigReaders()
{
    // Calls create at once, and the slot plays no part, so the order of the walk alone decides
    // which reader comes first.
    forEachReader([](const CatalogueEntry& e, Tarvik::ModuleSlot) { e.create(); });
}

std::vector<std::string> configReaderOrder()
{
    std::vector<std::string> names;
    forEachReader([&](const CatalogueEntry& e, Tarvik::ModuleSlot) { names.emplace_back(e.readerName); });
    return names;
}

const std::vector<TableCodec>& tableCodecs()
{
    // Filled once and never changed afterwards, so the pointers findTableCodec returns into this
    // vector stay valid.
    static const std::vector<TableCodec> codecs = [] {
        std::vector<TableCodec> all;
        forEachReader([&](const CatalogueEntry& e, Tarvik::ModuleSlot) { all.push_back(e.codec()); });
        return all;
    }();
    return codecs;
}

// Reduces the name to a bare file name with its extension, then compares it exactly, case
// included: "data/PhaseInfo" becomes "PhaseInfo.dat", while "PhaseInfo.DAT" becomes
// "PhaseInfo.DAT.dat" and finds nothing.
const TableCodec* findTableCodec(const std::string& name)
{
    std::string base = name;
    size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base.erase(0, slash + 1);
    // The length test must come first: for a name under four characters, size() - 4 would wrap
    // around and compare would throw out_of_range.
    if (base.size() < 4 || base.compare(base.size() - 4, 4, ".dat") != 0) base += ".dat";
    for (const auto& c : tableCodecs())
        if (c.fileName == base) return &c;
    return nullptr;
}

} // namespace Config
