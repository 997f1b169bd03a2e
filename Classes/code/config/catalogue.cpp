#include "config/catalogue.h"

#include "config/activity.h"
#include "config/buildings.h"
#include "config/camps.h"
#include "config/campaign.h"
#include "config/cards/calculation.h"
#include "config/cards/capsules.h"
#include "config/cards/classification.h"
#include "config/cards/formations.h"
#include "config/cards/growth.h"
#include "config/cards/stars.h"
#include "config/cards/training.h"
#include "config/codec/FieldStream.h"
#include "config/competition.h"
#include "config/codec/SignatureArchive.h"
#include "config/codec/WriteArchive.h"
#include "config/economy.h"
#include "config/global.h"
#include "config/groups.h"
#include "config/login.h"
#include "config/presentation.h"
#include "config/production.h"
#include "config/raids.h"
#include "config/shops.h"
#include "config/reader/LoadingCourse.h"
#include "config/templates.h"
#include "config/texts.h"
#include "framework/service/ModuleCatalogue.h"

namespace Config {

// Readers that load before the gateway session registers.
#define KELM_EARLY_READERS(X)                                                                                        \
    X(StringTableInfoReader, StringTableInfo)                                                                        \
    X(ClientShowInfoReader, ClientShowInfo)                                                                          \
    X(DefaultLayerInfoReader, defaultLayer)

// The remaining readers, in creation order. Tables of other groups join this
// list at their place in that order.
#define KELM_READERS(X)                                                                                              \
    X(FeatureCalculateInfoReader, FeatureCalculateInfo)                                                              \
    X(AttributeGrowthRuleInfoReader, AttributeGrowthRuleInfo)                                                        \
    X(ConvertCalculateInfoReader, ConvertCalculateInfo)                                                              \
    X(AttributeConvertRuleInfoReader, AttributeConvertRuleInfo)                                                      \
    X(BuildingInfoReader, buildingInfo)                                                                              \
    X(FarmInfoReader, farmInfo)                                                                                      \
    X(HitEventInfoReader, HitEventInfo)                                                                              \
    X(CompetitionModelReader, CompetitionModel)                                                                      \
    X(RankingScrambleInfoReader, RankingScrambleInfo)                                                                \
    X(CombatEngageRuleInfoReader, CombatEngageRuleInfo)                                                              \
    X(UnitTemplateInfoReader, UnitTemplateInfo)                                                                      \
    X(DeployTemplateInfoReader, DeployTemplateInfo)                                                                  \
    X(ProduceRuleInfoReader, ProduceRuleInfo)                                                                        \
    X(AwardTableInfoReader, AwardTableInfo)                                                                          \
    X(AwardGroupInfoReader, AwardGroupInfo)                                                                          \
    X(DemandGroupInfoReader, DemandGroupInfo)                                                                        \
    X(ProduceLineTypeInfoReader, ProduceLineTypeInfo)                                                                \
    X(ProduceOccupyTypeInfoReader, ProduceOccupyTypeInfo)                                                            \
    X(ProduceAccelerateRuleInfoReader, ProduceAccelerateRuleInfo)                                                    \
    X(FundChargingInfoReader, FundChargingInfo)                                                                      \
    X(FundTypeInfoReader, FundTypeInfo)                                                                              \
    X(FundConvertInfoReader, FundConvertInfo)                                                                        \
    X(CraftInfoReader, CraftInfo)                                                                                    \
    X(BuildingTypeInfoReader, BuildingTypeInfo)                                                                      \
    X(RolePropertyInfoReader, RolePropertyInfo)                                                                      \
    X(ChapterLevelInfoReader, ChapterLevelInfo)                                                                      \
    X(ChapterInfoReader, ChapterInfo)                                                                                \
    X(AchievementListInfoReader, AchievementListInfo)                                                                \
    X(shopInfoReader, shopInfo)                                                                                      \
    X(commodityInfoReader, commodityInfo)                                                                            \
    X(ClientHintInfoReader, ClientHintInfo)                                                                          \
    X(MaskWordInfoReader, MaskWordInfo)                                                                              \
    X(GlobalConfigInfoReader, GlobalConfigInfo)                                                                      \
    X(SystemBroadcastInfoReader, SystemBroadcastInfo)                                                                \
    X(AwardPoolInfoReader, AwardPoolInfo)                                                                            \
    X(ConsumeGroupInfoReader, ConsumeGroupInfo)                                                                      \
    X(UIStyleInfoReader, UIStyle)                                                                                    \
    X(UIColorInfoReader, UIColor)                                                                                    \
    X(UIFontInfoReader, UIFont)                                                                                      \
    X(UIListFrameInfoReader, UIListFrame)                                                                            \
    X(ParticlesInfoReader, ParticlesInfo)                                                                            \
    X(PictureFontInfoReader, PictureFontInfo)                                                                        \
    X(MusicInfoReader, MusicInfo)                                                                                    \
    X(SoundEffectInfoReader, SoundEffectInfo)                                                                        \
    X(CapsuleFacultyTrainInfoReader, CapsuleFacultyTrainInfo)                                                        \
    X(PhaseInfoReadeer, PhaseInfo)                                                                                   \
    X(UnitAppearanceInfoReader, UnitAppearanceInfo)                                                                  \
    X(nakeTalentInfoReader, nakeTalentInfo)                                                                          \
    X(nakeSkillInfoReader, nakeSkillInfo)                                                                            \
    X(CapsuleInfoReader, CapsuleInfo)                                                                                \
    X(FacultyTrendGroupReader, FacultyTrendGroupInfo)                                                                \
    X(StarsUpgradeInfoReader, StarsUpgradeInfo)                                                                      \
    X(FieldDeployIndexInfoReader, FieldDeployIndexInfo)                                                              \
    X(FormationTypeInfoReader, FormationTypeInfo)                                                                    \
    X(AttributeGrowthTemplateInfoReader, AttributeGrowthTemplateInfo)                                                \
    X(SkillGrowthTemplateInfoReader, SkillGrowthTemplateInfo)                                                        \
    X(FacultyGrowthRuleInfoReader, FacultyGrowthRuleInfo)                                                            \
    X(UnitTraitTypeInfoReader, UnitTraitTypeInfo)                                                                    \
    X(UnitTraitGrowthRuleInfoReader, UnitTraitGrowthRuleInfo)                                                        \
    X(GradeInfoReader, GradeInfo)                                                                                    \
    X(RaceInfoReader, RaceInfo)                                                                                      \
    X(AttackTypeReader, AttackType)                                                                                  \
    X(CapsuleTraitInfoReader, CapsuleTraitInfo)                                                                      \
    X(RareTypeInfoReader, RareType)                                                                                  \
    X(CapsuleGongLueReader, CapsuleGongLue)                                                                          \
    X(CapsuleGrowthTagInfoReader, CapsuleGrowthTagInfo)                                                              \
    X(FormationPositionInfoReader, FormationPositionInfo)                                                            \
    X(CampInfoReader, CampInfo)                                                                                      \
    X(MilitaryRankInfoReader, MilitaryRankInfo)                                                                      \
    X(ConfigInfoReader, ConfigInfo)                                                                                  \
    X(ServerInfoReader, ServerInfo)                                                                                  \
    X(ActivityInfoReader, ActivityInfo)

void provideConfigReaders(Tarvik::ModuleCatalogue& catalogue)
{
#define KELM_PROVIDE_EARLY(R, T) catalogue.provide(Tarvik::ModuleSlot::EarlyReaders, #R, [] { Tarvik::Module<R>::create(); });
#define KELM_PROVIDE(R, T) catalogue.provide(Tarvik::ModuleSlot::Readers, #R, [] { Tarvik::Module<R>::create(); });
    KELM_EARLY_READERS(KELM_PROVIDE_EARLY)
    KELM_READERS(KELM_PROVIDE)
#undef KELM_PROVIDE
#undef KELM_PROVIDE_EARLY
}

void createConfigReaders()
{
#define KELM_CREATE(R, T) Tarvik::Module<R>::create();
    KELM_EARLY_READERS(KELM_CREATE)
    KELM_READERS(KELM_CREATE)
#undef KELM_CREATE
}

std::vector<std::string> configReaderOrder()
{
    return {
#define KELM_NAME(R, T) #R,
        KELM_EARLY_READERS(KELM_NAME) KELM_READERS(KELM_NAME)
#undef KELM_NAME
    };
}

namespace {

template <class T>
bool dumpTable(const std::vector<char>& bytes, const std::string& name, Codec::FieldSink& sink, std::string& error)
{
    // The course decodes in file order, duplicates included.
    std::vector<T> list;
    bool ok = true;
    try {
        Tarvik::DataReaderBufferLoadingCourse<T> course(list, bytes.data(), bytes.size(), name);
        course.loadCount();
        while (course.loadNextOne()) {
        }
    } catch (const Tarvik::OutOfBoundException& e) {
        error = e.what();
        ok = false;
    }
    for (const auto& r : list) Codec::recordToSink(r, sink);
    return ok;
}

template <class T> std::string generateTable(Codec::FieldSource& source)
{
    std::vector<T> records;
    while (source.nextRecord()) records.push_back(Codec::recordFromSource<T>(source));
    return Codec::writeTable(records);
}

template <class R, class T> TableCodec codecOf()
{
    TableCodec c;
    c.fileName = R::FileName;
    std::string name = c.fileName;
    c.dump = [name](const std::vector<char>& bytes, Codec::FieldSink& sink, std::string& error) {
        return dumpTable<T>(bytes, name, sink, error);
    };
    c.generate = &generateTable<T>;
    c.signature = &Codec::recordSignature<T>;
    return c;
}

} // namespace

const std::vector<TableCodec>& tableCodecs()
{
    static const std::vector<TableCodec> codecs = {
#define KELM_CODEC(R, T) codecOf<R, Config::T>(),
        KELM_EARLY_READERS(KELM_CODEC) KELM_READERS(KELM_CODEC)
#undef KELM_CODEC
    };
    return codecs;
}

const TableCodec* findTableCodec(const std::string& name)
{
    std::string base = name;
    size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base.erase(0, slash + 1);
    if (base.size() < 4 || base.compare(base.size() - 4, 4, ".dat") != 0) base += ".dat";
    for (const auto& c : tableCodecs())
        if (c.fileName == base) return &c;
    return nullptr;
}

} // namespace Config
