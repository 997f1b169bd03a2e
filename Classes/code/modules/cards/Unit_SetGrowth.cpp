// Card growth: experience over the growth rules, absorbing, funds to
// experience, faculty training and evolution.
#include <algorithm>
#include <map>
#include <memory>

#include "config/ResourceData.h"
#include "config/cards/capsules.h"
#include "config/cards/growth.h"
#include "config/cards/training.h"
#include "config/economy.h"
#include "config/global.h"
#include "config/groups.h"
#include "framework/log/Log.h"
#include "modules/cards/CardRules.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"
#include "modules/tutorial/Hint_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/cards/Unit_Set.h"

namespace {
constexpr uint8_t KindLevel = 1, KindSkill = 5, KindStar = 15;
// A numbering of its own, used by the training calls: the skill is kind 2 here but faculty 5,
// while the star is 15 in both.
enum TrainKind { TrainEvolution = 0, TrainSkill = 2, TrainStar = 15 };
// Cards of this deploy tag train without the update event.
constexpr int SilentTrainDeployTag = 2;

using Levels = std::vector<Config::FacultyGrowthLevelConfig>;

// T[i], with entries outside the table counting 0.
int64_t at(const Levels& t, int64_t i)
{
    // Reading outside as 0 lets the sums below run one step past the last level without a check of
    // their own.
    return i >= 0 && i < int64_t(t.size()) ? int64_t(t[size_t(i)].experience) : 0;
}

void commonLog(const std::string& line)
{
    Tarvik::Log::instance().logdebug_f("%s", line.c_str());
}

// The global settings record the card growth reads (absorb percentage, cost
// granularity and groups, fund rates); null when not loaded.
std::shared_ptr<const Config::GlobalConfigInfo> globalSettings()
{
    GlobalConfigInfoReader* global = Tarvik::Module<GlobalConfigInfoReader>::m_instance;
    return global ? global->getItem(1, true) : nullptr;
}

// The card's own id is not the key: it is first turned into a trait id. The pair found names the
// growth rule and holds the base reward, and it stays usable only while the trait table keeps the
// record.
const Config::FacultyGrowthPair* levelPair(uint32_t card)
{
    CapsuleTraitInfoReader* traits = Tarvik::Module<CapsuleTraitInfoReader>::m_instance;
    if (!traits) return nullptr;
    return traits->findGrowthForCategory(traits->getItem(uint32_t(Unit_Set::Unit_Set_getYangchengtexingID(int(card))), true),
                                         Config::GrowthCategoryLevel);
}

} // namespace

// Entry i is the experience needed to rise from level i - 1 to i, so a card of level 4 fills its
// bar at entry 5. The functions below rely on this layout.
const std::vector<Config::FacultyGrowthLevelConfig>* Unit_Set::levelTable(uint32_t card) const
{
    const Config::FacultyGrowthPair* pair = levelPair(card);
    FacultyGrowthRuleInfoReader* rules = Tarvik::Module<FacultyGrowthRuleInfoReader>::m_instance;
    auto rule = pair && rules ? rules->getItem(pair->growthRule, true) : nullptr;
    // The record stays in the rule table, so its levels outlive `rule`.
    return rule ? &rule->levels : nullptr;
}

// --- experience ---

int Unit_Set::Unit_Set_getCardMaxLevel(uint32_t card) const
{
    // The last index is the highest level: ten entries give 9. An empty table gives -1, the same
    // answer as no table.
    const Levels* t = levelTable(card);
    return t ? int(t->size()) - 1 : -1;
}

int Unit_Set::Unit_Set_getCardMaxExp(uint32_t card) const
{
    const Levels* t = levelTable(card);
    const int level = Unit_Set_getCardLv(card);
    if (!t || !Unit_Set_getCapsuleCarryStatusByType(card) || level + 1 < 0 || level + 1 >= int(t->size())) return -1;
    return int(at(*t, level + 1));
}

// Settles a level and an experience that may be negative or beyond the level. With T[2] = 100,
// T[3] = 200 and T[4] = 400, level 1 and 350 give level 3 with 50 left over; level 3 and -50
// borrow T[3] and give level 2. Experience equal to an entry already completes the level.
int Unit_Set::Unit_Set_getCardExcpetLevelForExp(uint32_t card, int exp, int level) const
{
    const Levels* t = levelTable(card);
    if (!t) return -1;
    int64_t e = exp;
    int64_t l = level;
    while (l > 0 && e < 0) e += at(*t, l--);
    while (l + 1 < int64_t(t->size()) && e >= at(*t, l + 1)) e -= at(*t, ++l);
    return int(l);
}

// Adds T[from] to T[level] and exp, then takes the configured percentage. With T[1] = 100, T[2] =
// 200, exp 30, from 1, level 2 and 80 percent, 330 becomes 264. A level beyond the table gives -1;
// without global settings the full sum is returned.
int Unit_Set::Unit_Set_getCardEarnedTotalExp(uint32_t card, int level, int exp, int from) const
{
    const Levels* t = levelTable(card);
    if (!t || level >= int(t->size())) return -1;
    int64_t s = exp;
    for (int i = from; i <= level; ++i) s += at(*t, i);
    auto global = globalSettings();
    if (!global) return int(s);
    // The product is 32-bit unsigned: at 100 percent the sum may reach 42,949,672 before it wraps.
    const uint32_t product = uint32_t(s) * global->earnedExpPercent;
    return int(float(product) * 0.01f);
}

int Unit_Set::Unit_Set_getCardLvUpNeedExp(uint32_t card, int level) const
{
    return Unit_Set_getCardEarnedTotalExp(card, level + 1, 0, level);
}

// The experience still missing until level m is full as well, hence the entry m + 1. At level 3
// with 30 gained, m 5 and entries 4 to 6 of 100, 120 and 140, the answer is 360 - 30 = 330.
int Unit_Set::Unit_Set_getCardEvolutionMaxExp(uint32_t card, int limit) const
{
    if (!Unit_Set_getCapsuleCarryStatusByType(card)) return 0;
    const int m = std::min(limit, Unit_Set_getCardMaxLevel(card, Unit_Set_getCardPhase(card)));
    int64_t sum = 0;
    if (const Levels* t = levelTable(card))
        for (int i = Unit_Set_getCardLv(card) + 1; i <= m + 1; ++i) sum += at(*t, i);
    return int(sum - Unit_Set_getCardCurExp(card));
}

int Unit_Set::Unit_Set_getCardfacultyRewardFormat(uint32_t card, int) const
{
    const Config::FacultyGrowthPair* pair = levelPair(card);
    return pair ? int(pair->baseReward) : 0;
}

int Unit_Set::Unit_Set_getCardAbsorbeCapsuledRewardFormat(uint32_t card) const
{
    const int reward = Unit_Set_getCardfacultyRewardFormat(card, 0);
    if (!Unit_Set_getCapsuleCarryStatusByType(card)) return reward;
    // A carried card gives back a share of the experience put into it, counted from level 1 up to
    // its current state: a base of 50 and 264 earned give 314.
    return reward + Unit_Set_getCardEarnedTotalExp(card, Unit_Set_getCardLv(card), Unit_Set_getCardCurExp(card), 1);
}

bool Unit_Set::Unit_Set_getCardIsAbsorbed(uint32_t a, uint32_t b) const
{
    CapsuleTraitInfoReader* traits = Tarvik::Module<CapsuleTraitInfoReader>::m_instance;
    // Both ids are used as trait ids directly, without the conversion levelPair makes. Equal ranks
    // are enough; a missing record on either side gives false.
    auto ta = traits ? traits->getItem(a, false) : nullptr;
    auto tb = traits ? traits->getItem(b, false) : nullptr;
    return ta && tb && int32_t(tb->absorbRank) >= int32_t(ta->absorbRank);
}

int Unit_Set::Unit_Set_getCardFundToCapsuleExp(int fund, int amount) const
{
    auto global = globalSettings();
    if (!global) return -1;
    int rate = -1;
    // The last entry for the fund wins. -1 means no rate, while a rate of 0 is a valid answer of
    // 0.
    for (const auto& r : global->fundExchange)
        if (int(r.fundId) == fund) rate = int(r.expPerUnit);
    return rate < 0 ? -1 : amount * rate;
}

namespace {

// x rounded up to a multiple of g, divided by g. A granularity of 0 divides as 1.
uint32_t costSteps(int64_t x, int64_t g)
{
    if (g <= 1) return uint32_t(x);
    // With g 100, both 201 and 300 give 3 steps: a started step is paid in full.
    const int64_t rounded = x >= 0 ? (x + g - 1) / g * g : x + ((-x) % g);
    return uint32_t(rounded) / uint32_t(g);
}

void fundCosts(const std::vector<uint32_t>& groups, uint32_t steps, std::map<int, int64_t>& cost)
{
    ConsumeGroupInfoReader* consumes = Tarvik::Module<ConsumeGroupInfoReader>::m_instance;
    if (!consumes) return;
    std::vector<ResourceData> items;
    for (uint32_t group : groups) consumes->getConsumeGroupResourceData(int(group), RESOURCE_ALL, false, items);
    // Only funds are priced here; other resources of the groups are dropped. Amounts for the same
    // fund add up, also across calls that share the map: 3 steps of 20 add 60.
    for (const ResourceData& item : items)
        if (item.type == RESOURCE_FUND) cost[item.key1] += int64_t(steps) * item.value;
}

} // namespace

void Unit_Set::Unit_Set_getAbsorbeCapsuleCost(uint32_t card, std::vector<ResourceData>& out) const
{
    auto global = globalSettings();
    if (!global || !Unit_Set_getCapsuleCarryStatusByType(card)) return;
    const int64_t reward = Unit_Set_getCardfacultyRewardFormat(card, 0);
    const int64_t earned = Unit_Set_getCardEarnedTotalExp(card, Unit_Set_getCardLv(card), Unit_Set_getCardCurExp(card), 1);
    const int64_t g = int32_t(global->absorbStep);
    std::map<int, int64_t> cost;
    // Two charges are merged per fund: one by the base reward, one by the reward with the earned
    // experience. Reward 250, earned 500 and g 100 make 3 steps for the first groups and 8 for the
    // second.
    fundCosts(global->absorbCostGroups, costSteps(reward, g), cost);
    fundCosts(global->absorbExpCostGroups, costSteps(reward + earned, g), cost);
    // Appends to out without clearing it, in ascending order of fund id, since the map is sorted.
    for (const auto& c : cost) out.push_back({RESOURCE_FUND, c.first, 0, int32_t(c.second)});
}

// --- absorbing ---

void Unit_Set::Unit_Set_beginAbsorbeCapsule(int target)
{
    // Must run before the first absorb of the series: it keeps the target's level and experience
    // from before in fields of their own, because each matched answer overwrites m_oldLevel and
    // m_oldExp.
    m_seriesRunning = true;
    m_seriesTarget = target;
    m_seriesOldLevel = Unit_Set_getCardLv(uint32_t(target));
    m_seriesOldExp = Unit_Set_getCardCurExp(uint32_t(target));
    m_series.clear();
}

void Unit_Set::Unit_Set_endAbsorbeCapsule()
{
    m_seriesRunning = false;
    // Puts the start of the series back into the fields the queries read, so they span the whole
    // series and not just its last absorb.
    m_absorbTarget = m_seriesTarget;
    m_oldLevel = m_seriesOldLevel;
    m_oldExp = m_seriesOldExp;
    GameEvents::raise(Space::CARD, Ev::MultipleAbsorbeCapsuleSucceed);
}

void Unit_Set::Unit_Set_absorbeCapsule(int fed, int target)
{
    const Proto::CapsuleCarryStatus* fedCard = Unit_Set_getCapsuleCarryStatusByType(uint32_t(fed));
    const Proto::CapsuleCarryStatus* targetCard = Unit_Set_getCapsuleCarryStatusByType(uint32_t(target));
    if (!fedCard || !targetCard) return;
    const uint32_t f = uint32_t(fed), t = uint32_t(target);
    // Inside a series the fed card's look, level and grade are copied for the lists, because they
    // could not be read once the card is gone.
    if (m_seriesRunning)
        m_series.push_back({fed, Unit_Set_getCardPhase(f), Unit_Set_getCardUnitAppearance(f), Unit_Set_getCardLv(f),
                            Unit_Set_getCardGrade(f)});
    // The reward shown is the fed card's, taken now: the card is gone once the answer comes.
    m_absorbQueue.push_back({fed, fedCard->capsule.phase, target, Unit_Set_getCardLv(t), Unit_Set_getCardCurExp(t),
                             Unit_Set_getCardfacultyRewardFormat(f, 0), Unit_Set_getCardAbsorbeCapsuledRewardFormat(f)});
    const uint64_t fedServer = fedCard->serverId, targetServer = targetCard->serverId;
    ModuleRequest::build(Proto::CZ_ABSORBECAPSULE_REQ, [&](Tarvik::Message& m) { m << fedServer << targetServer; });
}

void Unit_Set::Unit_Set_ZC_AbsorbeCapsule_Ack(uint16_t code)
{
    commonLog("P_ZC_AbsorbeCapsule_Ack,code=" + std::to_string(code));
    if (code == Proto::ERROR_WEIGHT) Hint_Set::getInstance()->processErrorhint("Error_005");
    if (m_absorbQueue.empty()) return;
    // Answers come in request order on the one connection: the oldest request is answered.
    const AbsorbeCapsuleInfo info = m_absorbQueue.front();
    // Taken off whatever the code says, so a failed absorb does not shift the later answers onto
    // the wrong requests.
    m_absorbQueue.pop_front();
    m_absorbedCard = info.fed;
    m_absorbedPhase = info.fedPhase;
    m_absorbTarget = info.target;
    m_oldLevel = info.targetLevel;
    m_oldExp = info.targetExp;
    m_rewardExp = info.targetReward;
    if (code == Proto::ERROR_OK)
        GameEvents::raise(Space::CARD, Ev::ManualAbsorbeCapsuleSucceed);
    else if (code == Proto::ERROR_FULL)
        GameEvents::raise(Space::CARD, Ev::ManualAbsorbeCapsuleLost);
}

void Unit_Set::Unit_Set_ZC_CapsuleAbsorbed_Ntf(const Proto::CapsulePhaseType& card)
{
    const int id = int(card.id);
    // Replaces any earlier list with this single card. Its level is set to 1 and its phase doubles
    // as the grade, rather than being read from a carried card.
    m_series.assign(1, {id, card.phase, r_GetCardGenerationUnitAppearance(id, card.phase), 1, card.phase});
    // During a battle the absorb is shown with the battle result instead.
    Quest_Set* quests = Quest_Set::getInstance();
    // Read once, so that raising and collecting exclude each other: the absorb is announced now or
    // handed to the quests, not both.
    const bool collecting = quests->getCollecting();
    Unit_Set_processAbsorbeCapsule(id, card.phase, !collecting);
    if (collecting) quests->Quest_Set_addCapsuleAbsorbed(id, card.phase);
}

// The reward is taken as already contained in the card's experience, so the state before it is
// worked back from the current one. A current experience of 0 leaves the old level and experience
// at 0.
void Unit_Set::Unit_Set_processAbsorbeCapsule(int card, uint8_t phase, bool raise)
{
    const uint32_t c = uint32_t(card);
    m_oldLevel = 0;
    m_oldExp = 0;
    m_absorbTarget = card;
    const int b = Unit_Set_getCardfacultyRewardFormat(c, 0);
    m_rewardExp = b;
    const int level = Unit_Set_getCardLv(c), d = Unit_Set_getCardCurExp(c);
    // With 80 experience now and a reward of 50, the card stood at the same level with 30.
    if (d > 0 && d >= b) {
        m_oldLevel = level;
        m_oldExp = d - b;
    } else if (d > 0) {
        // The reward crossed into this level: what was left of the previous one.
        m_oldLevel = level;
        // With a reward of 50, 20 experience now and a need of 100, the result is 100 - 30 = 70.
        // The floor of 0 covers a reward larger than that whole need.
        m_oldExp = std::max(0, Unit_Set_getCardLvUpNeedExp(c, level) - (b - d));
    }
    m_absorbedCard = card;
    m_absorbedPhase = phase;
    if (raise) GameEvents::raise(Space::CARD, Ev::AutolAbsorbeCapsuleSucceed);
}

int Unit_Set::Unit_Set_getAbsorbeCapsuleOldExp(bool need) const
{
    return need ? Unit_Set_getCardLvUpNeedExp(uint32_t(m_absorbTarget), m_oldLevel) : m_oldExp;
}

int Unit_Set::Unit_Set_getAbsorbedCapsuleUnitAppearance(int card, int generation) const
{
    return r_GetCardGenerationUnitAppearance(card, generation);
}

// The absorbed lists share the order of m_series, so one index means the same card in this list,
// the level and grade lists and the two evolution point lists.
std::vector<int> Unit_Set::Unit_Set_getAbsorbedCapsuleList() const
{
    std::vector<int> out;
    for (const auto& s : m_series) out.push_back(s.appearance);
    return out;
}

std::vector<int> Unit_Set::Unit_Set_getAbsorbedCapsuleLvList() const
{
    std::vector<int> out;
    for (const auto& s : m_series) out.push_back(s.level);
    return out;
}

std::vector<int> Unit_Set::Unit_Set_getAbsorbedCapsuleGradeList() const
{
    std::vector<int> out;
    for (const auto& s : m_series) out.push_back(s.grade);
    return out;
}

// --- funds to experience ---

void Unit_Set::Unit_Set_CZ_FundToCapsuleExp_Req(uint32_t card, const std::vector<int>& funds,
                                                const std::vector<int>& amounts)
{
    const Proto::CapsuleCarryStatus* status = Unit_Set_getCapsuleCarryStatusByType(card);
    if (!status) {
        commonLog("capsuleID error Form FundToCapsuleExp_Req");
        // Nothing is sent, so the failure is raised here; otherwise whoever waits for the event
        // would get no answer.
        GameEvents::raiseBool(Space::CARD, Ev::FundToCapsuleExp, false);
        return;
    }
    std::vector<Proto::FundPair> pairs;
    // The shorter list decides: three funds with two amounts send two pairs. Fund ids are cut to
    // 16 bits.
    for (size_t i = 0; i < std::min(funds.size(), amounts.size()); ++i)
        pairs.push_back({uint16_t(funds[i]), uint32_t(amounts[i])});
    const uint64_t serverId = status->serverId;
    ModuleRequest::build(Proto::CZ_FUNDTOCAPSULEEXP_REQ, [&](Tarvik::Message& m) { m << serverId << pairs; });
}

void Unit_Set::Unit_Set_ZC_FundToCapsuleExp_Ack(uint16_t code)
{
    commonLog("P_ZC_FundToCapsuleExp_Ack , code = " + std::to_string(code));
    GameEvents::raiseBool(Space::CARD, Ev::FundToCapsuleExp, code == Proto::ERROR_OK);
}

// --- training and evolution ---

const Config::CapsuleFacultyTrainInfo* Unit_Set::Unit_Set_getTrainCapsuleFacutlyType(uint32_t card, int kind) const
{
    CapsuleIdParts id;
    CapsuleFacultyTrainInfoReader* training = Tarvik::Module<CapsuleFacultyTrainInfoReader>::m_instance;
    // The parsed parts are not used; parsing only tests that the id can be split.
    if (!training || !Unit_Set_getCapsuleCarryStatusByType(card) || !Unit_Set_parseCapsuleId(card, id)) return nullptr;
    // The answers point into the training table, which holds them until it loads again.
    switch (kind) {
    // The kinds differ in their keys: evolution goes by phase and card, the skill by its level
    // alone, the star by its level and card.
    case TrainEvolution:
        return training->getEvolutionCapsuleFacultyTrainInfo(Unit_Set_getCardPhase(card), int(card)).get();
    case TrainSkill:
        return training->getSkillCapsuleFacultyTrainInfo(facultyLevel(card, KindSkill, 0)).get();
    case TrainStar:
        return training->getStarUpCapsuleFacultyTrainInfo(facultyLevel(card, KindStar, 0), int(card)).get();
    default:
        return nullptr;
    }
}

// 0 means nothing to train, 2 that the card's level is too low, 1 that the level suffices: a
// demand of 20 at level 18 gives 2. Other demands are not looked at.
int Unit_Set::Unit_Set_getTrainCapsuleFacutlyResultType(uint32_t card, int kind) const
{
    if (kind != TrainEvolution && kind != TrainSkill) return 0;
    const Config::CapsuleFacultyTrainInfo* rec = Unit_Set_getTrainCapsuleFacutlyType(card, kind);
    if (!rec) return 0;
    const int level = Unit_Set_getCardLv(card);
    for (const auto& d : rec->demands)
        if (d.faculty == KindLevel && d.value > level) return 2;
    return 1;
}

int Unit_Set::Unit_Set_getCardEvolutionGeneration(uint32_t card) const
{
    const Config::CapsuleFacultyTrainInfo* rec = Unit_Set_getTrainCapsuleFacutlyType(card, TrainEvolution);
    return rec && !rec->evolutionResult.empty() ? int(rec->evolutionResult.front()) : -1;
}

void Unit_Set::Unit_Set_processTrainCapsuleFacutlyType(uint32_t card, int kind)
{
    if (const Config::CapsuleFacultyTrainInfo* rec = Unit_Set_getTrainCapsuleFacutlyType(card, kind))
        Unit_Set_CZ_TrainCapsuleFacutly_Req(card, rec->id, kind, {});
}

void Unit_Set::Unit_Set_CZ_TrainCapsuleFacutly_Req(uint32_t card, uint32_t record, int kind,
                                                   const std::vector<int>& bytes)
{
    const Proto::CapsuleCarryStatus* status = Unit_Set_getCapsuleCarryStatusByType(card);
    // Leaving before the queue is touched keeps it matched: an entry is added only when a request
    // follows.
    if (!status) return;
    std::vector<uint8_t> low;
    for (int b : bytes) low.push_back(uint8_t(b));
    const uint64_t serverId = status->serverId;
    m_trainQueue.push_back({int(card), kind});
    ModuleRequest::build(Proto::CZ_TRAINCAPSULEFACUTLY_REQ, [&](Tarvik::Message& m) { m << serverId << record << low; });
}

void Unit_Set::Unit_Set_ZC_TrainCapsuleFacutly_Ack(uint16_t code)
{
    commonLog("P_ZC_TrainCapsuleFacutly_Ack,code=" + std::to_string(code));
    // Done for any answer, failed ones included. With collecting off, absorb notifications are
    // announced directly instead of being handed to the quests.
    Quest_Set::getInstance()->setCollecting(false);
    Quest_Set::getInstance()->Quest_Set_clearCollectedIncomings();
    if (m_trainQueue.empty()) return;
    // The oldest request is answered; a failed answer takes its entry too, so
    // later answers stay matched to their requests.
    const CapsuleFacutlyTrainUpdateCardInfo info = m_trainQueue.front();
    m_trainQueue.pop_front();
    if (code != Proto::ERROR_OK) return;
    m_lastTrainCard = info.card;
    m_lastTrainKind = info.kind;
    if (Unit_Set_getCardFormationDeployTag(uint32_t(info.card)) != SilentTrainDeployTag)
        GameEvents::raiseInt(Space::CARD, Ev::CapsuleFacutlyTrainUpdate, info.kind);
}

void Unit_Set::Unit_Set_tryEvolutionCapsule(uint32_t card)
{
    CapsuleIdParts id;
    CraftInfoReader* crafts = Tarvik::Module<CraftInfoReader>::m_instance;
    if (!crafts || !Unit_Set_getCapsuleCarryStatusByType(card) || !Unit_Set_parseCapsuleId(card, id)) return;
    // A negative craft id means the card has no craft, and such a card does not evolve through
    // this call.
    if (crafts->getCraftIdFromCapsule(int(card)) < 0) return;
    const Config::CapsuleFacultyTrainInfo* rec = Unit_Set_getTrainCapsuleFacutlyType(card, TrainEvolution);
    DemandGroupInfoReader* demands = Tarvik::Module<DemandGroupInfoReader>::m_instance;
    // A training record without demand groups is refused too, so the loop below has at least one
    // group to test. The groups must all be met before the request is sent.
    if (!rec || rec->demandGroups.empty() || !demands) return;
    for (uint32_t group : rec->demandGroups)
        if (!demands->getDemandGroupIsEnough(int(group))) return;
    Unit_Set_CZ_TrainCapsuleFacutly_Req(card, rec->id, TrainEvolution, {});
}

int Unit_Set::Unit_Set_getTrainCapsuleFacutlyCardChangeExp(uint32_t card, int kind) const
{
    const Config::CapsuleFacultyTrainInfo* rec = Unit_Set_getTrainCapsuleFacutlyType(card, kind);
    int sum = 0;
    if (rec)
        for (const auto& a : rec->adjusts)
            if (a.faculty == KindLevel) sum += a.amount;
    return sum;
}

void Unit_Set::Unit_Set_getTrainCapsuleFacutlyConsume(uint32_t card, int kind, int type, bool failedOnly,
                                                      std::vector<ResourceData>& out) const
{
    if (kind != TrainEvolution && kind != TrainSkill && kind != TrainStar) return;
    const Config::CapsuleFacultyTrainInfo* rec = Unit_Set_getTrainCapsuleFacutlyType(card, kind);
    ConsumeGroupInfoReader* consumes = Tarvik::Module<ConsumeGroupInfoReader>::m_instance;
    if (!rec || !consumes) return;
    for (uint32_t group : rec->consumeGroups) consumes->getConsumeGroupResourceData(int(group), type, failedOnly, out);
}

int Unit_Set::Unit_Set_getTrainCapsuleFacutlyDemand(uint32_t card, int kind, int) const
{
    if (kind != TrainEvolution && kind != TrainSkill && kind != TrainStar) return 0;
    const Config::CapsuleFacultyTrainInfo* rec = Unit_Set_getTrainCapsuleFacutlyType(card, kind);
    if (rec)
        for (const auto& d : rec->demands)
            if (d.faculty == KindLevel) return d.value;
    return 0;
}

int Unit_Set::Unit_Set_getCardEvolutionUnitAppearance(uint32_t card) const
{
    const int generation = Unit_Set_getCardEvolutionGeneration(card);
    return generation < 0 ? 0 : r_GetCardGenerationUnitAppearance(int(card), generation);
}

int Unit_Set::Unit_Set_getCardEvolutionRuleId(uint32_t card) const
{
    CapsuleFacultyTrainInfoReader* training = Tarvik::Module<CapsuleFacultyTrainInfoReader>::m_instance;
    const int phase = Unit_Set_getCardPhase(card);
    if (!training || phase < 0) return -1;
    // Searches the table itself and takes the first record listing both card and phase; a record
    // with only one of them does not match.
    for (const Config::CapsuleFacultyTrainInfo& rec : training->records()) {
        const bool forCard = std::find(rec.capsules.begin(), rec.capsules.end(), card) != rec.capsules.end();
        const bool forPhase = std::find(rec.phases.begin(), rec.phases.end(), uint8_t(phase)) != rec.phases.end();
        if (forCard && forPhase) return int(rec.id);
    }
    return -1;
}

int Unit_Set::Unit_Set_getCardFacultyLvupRuleId(uint32_t card, int kind) const
{
    CapsuleFacultyTrainInfoReader* training = Tarvik::Module<CapsuleFacultyTrainInfoReader>::m_instance;
    if (!training || !Unit_Set_getCapsuleCarryStatusByType(card)) return -1;
    const int level = facultyLevel(card, uint8_t(kind), 0);
    for (const Config::CapsuleFacultyTrainInfo& rec : training->records()) {
        // A record fits when it adjusts the faculty and demands exactly its present level: a skill
        // at level 3 matches the record demanding 3, not one demanding 2 or 4.
        const bool raises = std::any_of(rec.adjusts.begin(), rec.adjusts.end(),
                                        [&](const Config::CapsuleBasicAdjust& a) { return a.faculty == kind; });
        const bool demands = std::any_of(rec.demands.begin(), rec.demands.end(), [&](const Config::CapsuleBasicDemand& d) {
            return d.faculty == kind && d.value == level;
        });
        if (raises && demands) return int(rec.id);
    }
    return -1;
}

std::vector<int> Unit_Set::Unit_Set_getAbsorbedCapsuleEvolutionPointList() const
{
    std::vector<int> out;
    CapsuleInfoReader* capsules = Tarvik::Module<CapsuleInfoReader>::m_instance;
    for (const auto& s : m_series) {
        CapsuleIdParts id;
        const bool split = capsules && Unit_Set_parseCapsuleId(uint32_t(s.card), id);
        // A card that cannot be split still adds a 0, so the list keeps its place-by-place match
        // with the others. The phase is the one noted when the card was absorbed.
        out.push_back(split ? capsules->getCapsuleEvolutionPoint(int(id.nake), s.phase) : 0);
    }
    return out;
}

std::vector<int> Unit_Set::Unit_Set_getAbsorbedCapsuleEvolutionPointTypeList() const
{
    std::vector<int> out;
    FundTypeInfoReader* funds = Tarvik::Module<FundTypeInfoReader>::m_instance;
    for (const auto& s : m_series) out.push_back(funds ? funds->getEvolutionPointFromCapsule(s.card) : -1);
    return out;
}
