// The raid game: records and their sequences, the target and its phase, the
// target's deployed cards, previews and costs, and other players' camps and crafts.
#include <string>
#include <vector>

#include "config/ConfigHost.h"
#include "config/ResourceData.h"
#include "config/groups.h"
#include "config/raids.h"
#include "framework/service/Module.h"
#include "modules/cards/CardRules.h"
#include "modules/login/Login_Set.h"
#include "modules/engage/Engage_Set.h"
#include "modules/cards/Unit_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "framework/util/WideMath.h"

using Tarvik::TinyBinary;

namespace {

Engage_Set* engage() { return Engage_Set::getInstance(); }

const Proto::RankingScrambleContent* recordOf(int id)
{
    // The result points into a record held by the engage module, so callers here read it at once
    // and do not keep it. Null stands for an unknown id, and every record function below turns it
    // into its own default.
    const Proto::RankingScrambleRecord* r = engage()->findScrambleRecord(uint32_t(id));
    return r ? &r->content : nullptr;
}

// Sequence n (from 1) of the record; null when either is missing.
const Proto::ScrambleSequenceDetail* sequenceOf(int id, int n)
{
    const Proto::RankingScrambleContent* r = recordOf(id);
    // The lower bound is tested before the conversion to size_t. With three sequences, n from 1 to
    // 3 passes and reads entries 0 to 2, and a negative n never reaches the unsigned comparison.
    if (r == nullptr || n < 1 || size_t(n) > r->sequences.size())
        return nullptr;
    return &r->sequences[size_t(n) - 1];
}

// Gives the first entry of the kind, so a repeated kind further on is ignored. The kind is
// compared by its low 8 bits, which makes 257 match 1. The pointer refers into the card passed in
// and is valid only as long as that card.
const Proto::FacultyCategoryPair* facultyPairFrom(const Proto::CapsuleDeployQueryDesc& card, int kind)
{
    for (const Proto::FacultyCategoryPair& f : card.faculties)
        if (f.kind == uint8_t(kind))
            return &f;
    return nullptr;
}

// The level is the wire's two bytes read signed.
int facultyLevelFrom(const Proto::CapsuleDeployQueryDesc& card, int kind)
{
    const Proto::FacultyCategoryPair* f = facultyPairFrom(card, kind);
    // The two bytes FF FF read as -1 and not as 65535. A card without this kind gives 0.
    return f ? int(int16_t(f->level)) : 0;
}

// The grade runs against the phase: 1 gives 6 and 6 gives 1, while any phase above 6 gives 6. The
// subtraction is done in 64 bits, so a very negative phase cannot overflow an int before low32
// cuts the result.
int gradeFromPhase(int phase) { return phase > 6 ? 6 : Tarvik::low32(7 - int64_t(phase)); }

// One value of each card of the sequence's fought list.
template <class F> std::vector<int> cardValues(int id, int n, F value)
{
    std::vector<int> out;
    // The output follows the order of the fought list and has one entry per card. Lists read for
    // the same id and n therefore line up: entry i of the levels, grades, appearances and types
    // describes the same card. Leaving out a card in one of them would break that match. A missing
    // sequence gives an empty list.
    if (const Proto::ScrambleSequenceDetail* s = sequenceOf(id, n))
        for (const Proto::CapsuleDeployQueryDesc& card : s->secondCards)
            out.push_back(value(card));
    return out;
}

const Proto::CapsuleDeployQueryDesc* deployed(int slot)
{
    // The slot is cut to 8 bits, so 256 addresses slot 0. Null means that the current phase has no
    // card there, and most functions on the target's cards report that as -1.
    return engage()->Engage_Set_findCapsuleDescInCurrentPhase(uint8_t(slot));
}

std::vector<uint32_t> playerIds(const std::vector<int>& ids) { return std::vector<uint32_t>(ids.begin(), ids.end()); }

} // namespace

// ---- raid records ----

void r_LoadScrambleHistoryRecord(lua_State*) { engage()->Engage_Set_doLoadScrambleRecordBasic(); }
QUIRA_API(LoadScrambleHistoryRecord)

std::vector<int> r_GetScrambleChallengeRecord(lua_State*)
{
    std::vector<uint32_t> ids = engage()->Engage_Set_getScrambleChallengeRecord();
    // The ids are unsigned in the module and are returned as int. Passing one back to the
    // functions below converts it to unsigned again, which restores the same id even if it looked
    // negative to the script.
    return std::vector<int>(ids.begin(), ids.end());
}
QUIRA_API(GetScrambleChallengeRecord)

int r_GetScrambleChallengeRecordPlayerID(lua_State*, const int& id)
{
    const Proto::RankingScrambleContent* r = recordOf(id);
    // A missing record gives -1 for the player and the time, but 0 for the fund value and the
    // sequence count below. Scripts have to test for the value that belongs to each function.
    return r ? int(r->raiderId) : -1;
}
QUIRA_API(GetScrambleChallengeRecordPlayerID)

int r_GetScrambleChallengeRecordTime(lua_State*, const int& id)
{
    const Proto::RankingScrambleContent* r = recordOf(id);
    return r ? int(r->time) : -1;
}
QUIRA_API(GetScrambleChallengeRecordTime)

int r_GetScrambleChallengeRecordPlayerFundValue(lua_State*, const int& id)
{
    const Proto::RankingScrambleContent* r = recordOf(id);
    return r ? int(r->raiderFund) : 0;
}
QUIRA_API(GetScrambleChallengeRecordPlayerFundValue)

int r_GetScrambleChallengeRecordProceedCount(lua_State*, const int& id)
{
    const Proto::RankingScrambleContent* r = recordOf(id);
    // This is the upper bound for n in the sequence functions, which count from 1. The 0 for a
    // missing record lets a loop from 1 to the count end without a step.
    return r ? int(r->sequences.size()) : 0;
}
QUIRA_API(GetScrambleChallengeRecordProceedCount)

bool r_GetScrambleChallengeRecordRevenge(lua_State*, const int& id)
{
    const Proto::RankingScrambleContent* r = recordOf(id);
    // The null test must stand first, since the flag is read through the pointer. A missing record
    // reads as false, the same as a record without the flag.
    return r != nullptr && r->revenge != 0;
}
QUIRA_API(GetScrambleChallengeRecordRevenge)

bool r_GetScrambleChallengeRecordRevenged(lua_State*, const int& id)
{
    const Proto::RankingScrambleContent* r = recordOf(id);
    return r != nullptr && r->revenged != 0;
}
QUIRA_API(GetScrambleChallengeRecordRevenged)

void r_RevengeFromScrambleRecord(lua_State*, const int& id) { engage()->Engage_Set_RevengeFromScrambleRecord(uint32_t(id)); }
QUIRA_API(RevengeFromScrambleRecord)

int r_GetScrambleChallengeRecordSquenceAssess(lua_State*, const int& id, const int& n)
{
    const Proto::ScrambleSequenceDetail* s = sequenceOf(id, n);
    // A sequence that does not exist gives -1, whether the record is unknown or n is out of range.
    return s ? int(s->assessment) : -1;
}
QUIRA_API(GetScrambleChallengeRecordSquenceAssess)

std::vector<ResourceData> r_GetScrambleChallengeRecordSquenceLostResource(lua_State*, const int& id, const int& n)
{
    std::vector<ResourceData> out;
    const Proto::ScrambleSequenceDetail* s = sequenceOf(id, n);
    if (s == nullptr)
        return out;
    // The reputation loss is added first and without a test for zero, so an existing sequence
    // yields at least one entry, even if nothing was lost. The other funds follow in the order of
    // the record. An empty list therefore means that the sequence is missing.
    out.push_back({RESOURCE_FUND, RankingScrambleInfoReader::ReputationFundType, 0, int32_t(s->reputationLost)});
    for (const Proto::FundPair& f : s->fundsLost)
        out.push_back({RESOURCE_FUND, int32_t(f.type), 0, int32_t(f.amount)});
    return out;
}
QUIRA_API(GetScrambleChallengeRecordSquenceLostResource)

std::vector<int> r_GetScrambleChallengeRecordSquenceCapsuleLvList(lua_State*, const int& id, const int& n)
{
    // Reads faculty kind 1 of each card. A card without that entry contributes 0 and still keeps
    // its place in the list.
    return cardValues(id, n, [](const Proto::CapsuleDeployQueryDesc& c) { return facultyLevelFrom(c, 1); });
}
QUIRA_API(GetScrambleChallengeRecordSquenceCapsuleLvList)

std::vector<int> r_GetScrambleChallengeRecordSquenceCapsuleEvolutionList(lua_State*, const int& id, const int& n)
{
    return cardValues(id, n, [](const Proto::CapsuleDeployQueryDesc& c) { return int(c.generation); });
}
QUIRA_API(GetScrambleChallengeRecordSquenceCapsuleEvolutionList)

std::vector<int> r_GetScrambleChallengeRecordSquenceCapsuleGradeList(lua_State*, const int& id, const int& n)
{
    // The grade is derived from the same generation value that the evolution list returns as it
    // is. A generation of 2 shows as 2 there and as grade 5 here.
    return cardValues(id, n, [](const Proto::CapsuleDeployQueryDesc& c) { return gradeFromPhase(c.generation); });
}
QUIRA_API(GetScrambleChallengeRecordSquenceCapsuleGradeList)

std::vector<int> r_GetScrambleChallengeRecordSquenceCapsuleAppearanceList(lua_State*, const int& id, const int& n)
{
    return cardValues(id, n, [](const Proto::CapsuleDeployQueryDesc& c) {
        // The appearance is not stored with the sequence. It is worked out from the card id and
        // the generation at the time of the call.
        return r_GetCardGenerationUnitAppearance(int(c.cardId), c.generation);
    });
}
QUIRA_API(GetScrambleChallengeRecordSquenceCapsuleAppearanceList)

std::vector<int> r_GetScrambleChallengeRecordSquenceCapsuleTypeList(lua_State*, const int& id, const int& n)
{
    return cardValues(id, n, [](const Proto::CapsuleDeployQueryDesc& c) { return int(c.cardId); });
}
QUIRA_API(GetScrambleChallengeRecordSquenceCapsuleTypeList)

// Kept while the record's time plus the rule's keep time lies after the server time.
std::string r_GetScrambleChallengeRecordSquenceReplayCode(lua_State*, const int& id, const int& n)
{
    const Proto::ScrambleSequenceDetail* s = sequenceOf(id, n);
    RankingScrambleInfoReader* rules = Tarvik::Module<RankingScrambleInfoReader>::m_instance;
    if (s == nullptr || rules == nullptr)
        return "";
    // This needs no null test: sequenceOf succeeded for the same id, and it can only do so when
    // the record was found.
    const Proto::RankingScrambleContent* r = recordOf(id);
    // The keep time comes from the rule named by the record itself, not from the fixed raid id
    // that the phase cost uses. Without that rule no code is given out.
    RankingScrambleInfoReader::Pointer rule = rules->getItem(r->second);
    if (!rule)
        return "";
    // Both parts are widened before the addition, so a large time plus a long window cannot
    // overflow 32 bits. With a record time of 1000 and a window of 600 the sum is 1600: the code
    // is returned at server time 1599, and an empty string from 1600 on.
    int64_t keptUntil = int64_t(int32_t(r->time)) + int64_t(int32_t(rule->replayWindowSeconds()));
    if (keptUntil > int64_t(Login_Set::getInstance()->Login_Set_getCurTime()))
        return s->replayCode.c_str();
    return "";
}
QUIRA_API(GetScrambleChallengeRecordSquenceReplayCode)

// ---- target and phase ----

void r_MatchScrambleTarget(lua_State*) { engage()->Engage_Set_MatchScrambleTarget_Req(); }
QUIRA_API(MatchScrambleTarget)

void r_DiscardScrambleTarget(lua_State*) { engage()->Engage_Set_DiscardScrambleTarget_Req(); }
QUIRA_API(DiscardScrambleTarget)

void r_UpdateEnemyFormationReq(lua_State*) { engage()->Engage_Set_updateEnemyFormationReq(); }
QUIRA_API(UpdateEnemyFormationReq)

void r_ScramblePhaseChallenge(lua_State*) { engage()->Engage_Set_ScramblePhaseChallenge_Req(); }
QUIRA_API(ScramblePhaseChallenge)

int r_GetScrambleChallengePhase(lua_State*) { return engage()->Engage_Set_getScrambleChallengePhase(); }
QUIRA_API(GetScrambleChallengePhase)

int r_GetScrambleChallengePhaseUpdateLeftTime(lua_State*)
{
    // The remaining time is narrowed to int because that is the type the binding returns.
    return int(engage()->Engage_Set_getScrambleChallengePhaseUpdateLeftTime());
}
QUIRA_API(GetScrambleChallengePhaseUpdateLeftTime)

std::string r_GetScrambleEnemyNickName(lua_State*) { return engage()->Engage_Set_getScrambleEnemyNickName(); }
QUIRA_API(GetScrambleEnemyNickName)

int r_GetCompetitionTargetPlayerID(lua_State*) { return int(engage()->getTargetPlayerID()); }
QUIRA_API(GetCompetitionTargetPlayerID)

int r_GetCompetitionTargetPlayerFormationID(lua_State*) { return int(engage()->getTargetFormationID()); }
QUIRA_API(GetCompetitionTargetPlayerFormationID)

void r_LoadCompetitionTargetPlayerRankingAndCampID(lua_State*) { engage()->Engage_Set_LoadTargetPlayerRankingAndCampID(); }
QUIRA_API(LoadCompetitionTargetPlayerRankingAndCampID)

int r_GetCompetitionTargetPlayerCampID(lua_State*) { return engage()->Engage_Set_GetTargetPlayerCampID(); }
QUIRA_API(GetCompetitionTargetPlayerCampID)

int r_GetCompetitionTargetPlayerRanking(lua_State*) { return engage()->Engage_Set_GetTargetPlayerRanking(); }
QUIRA_API(GetCompetitionTargetPlayerRanking)

std::vector<ResourceData> r_GetScramblePlunderFund(lua_State*) { return engage()->Engage_Set_getScramblePlunderFund(); }
QUIRA_API(GetScramblePlunderFund)

int r_GetScrambleChallengeDefenceOffset(lua_State*) { return engage()->Engage_Set_getScrambleChallengeDefenceOffset(); }
QUIRA_API(GetScrambleChallengeDefenceOffset)

int r_GetScrambleChallengeOffenseOffset(lua_State*) { return engage()->Engage_Set_getScrambleChallengeOffenseOffset(); }
QUIRA_API(GetScrambleChallengeOffenseOffset)

// The costs of the first phase's consume groups, all of them or those the player cannot pay.
std::vector<ResourceData> r_GetScramblePhaseChallengeCost(lua_State*, const int& filter, const bool& onlyFailing)
{
    std::vector<ResourceData> out;
    RankingScrambleInfoReader* rules = Tarvik::Module<RankingScrambleInfoReader>::m_instance;
    ConsumeGroupInfoReader* groups = Tarvik::Module<ConsumeGroupInfoReader>::m_instance;
    // Both readers are needed before any lookup. An empty result can therefore mean missing
    // configuration as well as a phase without costs.
    if (rules == nullptr || groups == nullptr)
        return out;
    RankingScrambleInfoReader::Pointer raid = rules->getItem(RankingScrambleInfoReader::RaidRecordId);
    // The test for empty sequences protects the access to entry 0 below.
    if (!raid || raid->sequences.empty())
        return out;
    std::vector<Config::ConsumeItem> items;
    groups->getConsumeItemVec(raid->sequences[0].challengeCost, items);
    // Affordability is checked while the costs are still consume items, the form the property
    // check accepts. After the conversion to ResourceData this would no longer be possible. The
    // filter then applies to the items that are left, so with onlyFailing set the result can be
    // empty because the player can pay everything.
    if (onlyFailing)
        items = Config::services().Property_Set_checkFailedConsumes(items);
    getResourceDataFromConsumeVec(items, filter, out);
    return out;
}
QUIRA_API(GetScramblePhaseChallengeCost)

std::vector<TinyBinary> r_GetScrambleChallengeCustomEventParams(lua_State*) { return engage()->getCustomEventArgs(); }
QUIRA_API(GetScrambleChallengeCustomEventParams)

// ---- the target's deployed cards (slot: its low 8 bits) ----

bool r_GetScrambleTargetDeployIsCard(lua_State*, const int& slot) { return deployed(slot) != nullptr; }
QUIRA_API(GetScrambleTargetDeployIsCard)

int r_GetScrambleTargetDeployCardID(lua_State*, const int& slot)
{
    const Proto::CapsuleDeployQueryDesc* card = deployed(slot);
    // No card in the slot gives -1. The id is unsigned in the message and is returned as int.
    return card ? int(card->cardId) : -1;
}
QUIRA_API(GetScrambleTargetDeployCardID)

int r_GetScrambleTargetDeployCardGeneration(lua_State*, const int& slot)
{
    const Proto::CapsuleDeployQueryDesc* card = deployed(slot);
    return card ? int(card->generation) : -1;
}
QUIRA_API(GetScrambleTargetDeployCardGeneration)

int r_GetScrambleCardFacultyTrend(lua_State*, const int& slot, const int& kind)
{
    const Proto::CapsuleDeployQueryDesc* card = deployed(slot);
    // An empty slot and a card without this faculty kind both end as null here, so scripts get -1
    // for either. The level function below keeps the two cases apart.
    const Proto::FacultyCategoryPair* f = card ? facultyPairFrom(*card, kind) : nullptr;
    return f ? int(f->trend) : -1;
}
QUIRA_API(GetScrambleCardFacultyTrend)

int r_GetScrambleCardFacultyLevel(lua_State*, const int& slot, const int& kind)
{
    const Proto::CapsuleDeployQueryDesc* card = deployed(slot);
    // -1 stands for an empty slot, and 0 for a card that lacks the kind. Since levels are read
    // signed, a stored level of -1 looks the same as an empty slot.
    return card ? facultyLevelFrom(*card, kind) : -1;
}
QUIRA_API(GetScrambleCardFacultyLevel)

int r_GetCardGenerateSkillLevel(lua_State*, const int& slot)
{
    const Proto::CapsuleDeployQueryDesc* card = deployed(slot);
    // Gives the same result as GetScrambleCardFacultyLevel with kind 5, including 0 for a card
    // without that entry.
    return card ? facultyLevelFrom(*card, 5) : -1;
}
QUIRA_API(GetCardGenerateSkillLevel)

int r_GetCardGenerateTalentLevel(lua_State*, const int& slot)
{
    (void)slot;
    return -1;
}
QUIRA_API(GetCardGenerateTalentLevel)

int r_GetScrambleCardAttribute(lua_State*, const int& slot, const int& index)
{
    const Proto::CapsuleDeployQueryDesc* card = deployed(slot);
    if (!card)
        return -1;
    // The attribute calculation takes another description type, so the deployed card is copied
    // into one: its generation becomes the phase, and its faculties are taken over as they are. A
    // field added to the calculation later has to be filled here too, or it keeps its initial
    // value for target cards.
    Proto::CapsuleQueryDesc described;
    described.cardId = card->cardId;
    described.phase = card->generation;
    described.faculties = card->faculties;
    return Unit_Set::getInstance()->Unit_Set_getCardQueryStatusLvAttribute(described, index, false);
}
QUIRA_API(GetScrambleCardAttribute)

// ---- other players ----

void r_LoadPlayerDetailByPlayerID(lua_State*, const std::vector<int>& ids)
{
    // The script's signed ids are converted one by one to the module's unsigned ids, in the same
    // order. An empty list is passed on as an empty list.
    engage()->Engage_Set_LoadPlayerDetailByPlayerID(playerIds(ids));
}
QUIRA_API(LoadPlayerDetailByPlayerID)

void r_LoadPlayerCampIDByPlayerID(lua_State*, const std::vector<int>& ids)
{
    engage()->Engage_Set_LoadPlayerSocialByPlayerID(playerIds(ids));
}
QUIRA_API(LoadPlayerCampIDByPlayerID)

std::vector<int> r_GetPlayerCampIDByPlayerID(lua_State*, const std::vector<int>& ids)
{
    return engage()->Engage_Set_GetPlayerCampIDByPlayerID(playerIds(ids));
}
QUIRA_API(GetPlayerCampIDByPlayerID)

// A craft level is the wire's two bytes read signed.
std::vector<int> r_GetPlayerCraftInfoByPlayerID(lua_State*, const std::vector<int>& ids, const int& kind)
{
    // The kind is compared by its low 16 bits, so 65537 asks for the same craft as 1.
    std::vector<int> levels = engage()->Engage_Set_GetPlayerCraftInfoByPlayerID(playerIds(ids), uint16_t(kind));
    // The levels are changed in place, so the order and length of the module's list are kept. A
    // level of 65535 becomes -1, 5 stays 5, and a -1 already in the list stays -1.
    for (int& level : levels)
        level = int(int16_t(level));
    return levels;
}
QUIRA_API(GetPlayerCraftInfoByPlayerID)

namespace {
// Space types 0 and 8 again, the same pair as in the force battle table.
constexpr QuiraSpaceMask kScramble = qsType(0) | qsType(8);
#define E(Name) {#Name, kScramble, &l_##Name}
// The "Squence" spelling is part of the names scripts call, since E turns the word itself into the
// text. Correcting it in C++ alone would break the scripts that use it.
const QuiraApiEntry kScrambleFunctions[] = {
    E(LoadScrambleHistoryRecord),
    E(GetScrambleChallengeRecord),
    E(GetScrambleChallengeRecordPlayerID),
    E(GetScrambleChallengeRecordTime),
    E(GetScrambleChallengeRecordPlayerFundValue),
    E(GetScrambleChallengeRecordProceedCount),
    E(GetScrambleChallengeRecordRevenge),
    E(GetScrambleChallengeRecordRevenged),
    E(RevengeFromScrambleRecord),
    E(GetScrambleChallengeRecordSquenceAssess),
    E(GetScrambleChallengeRecordSquenceLostResource),
    E(GetScrambleChallengeRecordSquenceCapsuleLvList),
    E(GetScrambleChallengeRecordSquenceCapsuleEvolutionList),
    E(GetScrambleChallengeRecordSquenceCapsuleGradeList),
    E(GetScrambleChallengeRecordSquenceCapsuleAppearanceList),
    E(GetScrambleChallengeRecordSquenceCapsuleTypeList),
    E(GetScrambleChallengeRecordSquenceReplayCode),
    E(MatchScrambleTarget),
    E(DiscardScrambleTarget),
    E(UpdateEnemyFormationReq),
    E(ScramblePhaseChallenge),
    E(GetScrambleChallengePhase),
    E(GetScrambleChallengePhaseUpdateLeftTime),
    E(GetScrambleEnemyNickName),
    E(GetCompetitionTargetPlayerID),
    E(GetCompetitionTargetPlayerFormationID),
    E(LoadCompetitionTargetPlayerRankingAndCampID),
    E(GetCompetitionTargetPlayerCampID),
    E(GetCompetitionTargetPlayerRanking),
    E(GetScramblePlunderFund),
    E(GetScrambleChallengeDefenceOffset),
    E(GetScrambleChallengeOffenseOffset),
    E(GetScramblePhaseChallengeCost),
    E(GetScrambleChallengeCustomEventParams),
    E(GetScrambleTargetDeployIsCard),
    E(GetScrambleTargetDeployCardID),
    E(GetScrambleTargetDeployCardGeneration),
    E(GetScrambleCardFacultyTrend),
    E(GetScrambleCardFacultyLevel),
    E(GetCardGenerateSkillLevel),
    E(GetCardGenerateTalentLevel),
    E(GetScrambleCardAttribute),
    E(LoadPlayerDetailByPlayerID),
    E(LoadPlayerCampIDByPlayerID),
    E(GetPlayerCampIDByPlayerID),
    E(GetPlayerCraftInfoByPlayerID),
};
#undef E
} // namespace

const QuiraApiTable& scrambleApiTable()
{
    // The rows are turned into a table once, on the first call, and the same object is returned
    // from then on.
    static const QuiraApiTable table = QUIRA_API_TABLE("scramble", kScrambleFunctions);
    return table;
}
