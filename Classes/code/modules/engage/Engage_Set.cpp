// Scramble raids: matching a target, its phases and battles, the raid
// records, and the reputation and plunder previews.
#include "modules/engage/Engage_Set.h"

#include <algorithm>

#include "config/ResourceData.h"
#include "config/cards/stars.h"
#include "config/raids.h"
#include "framework/service/Module.h"
#include "modules/battle/Competition_Set.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"
#include "modules/login/Login_Set.h"
#include "modules/tutorial/Hint_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "script/api/CommonLog.h"
#include "script/formula/FormulaBridge.h"
#include "script/task/FDelayTask.h"

namespace {

// Leads both the match and the discard request. Its uint32_t type fixes the width written to the
// stream.
const uint32_t MATCH_KIND = 1;

// Returns null without the rules reader, and callers test the result before they use it.
RankingScrambleInfoReader::Pointer raidRules()
{
    RankingScrambleInfoReader* reader = Tarvik::Module<RankingScrambleInfoReader>::m_instance;
    if (reader == nullptr)
        return nullptr;
    return reader->getItem(RankingScrambleInfoReader::RaidRecordId);
}

// The level of a card's last kind-1 faculty; 0 without one.
int lineupLevel(const Proto::CapsuleDeployQueryDesc& card)
{
    // The loop does not stop at the first match: the (kind, level) pairs (1, 5), (2, 3), (1, 7)
    // give 7.
    int level = 0;
    for (const Proto::FacultyCategoryPair& f : card.faculties)
        if (f.kind == 1)
            level = f.level;
    return level;
}

// Null means that the failure has no hint of its own; the caller then shows none and leaves the
// code as the last error.
const char* matchFailureHint(uint16_t code)
{
    switch (code) {
    case Proto::ERROR_INSUFFICIENCY: return "Error_006";
    case Proto::ERROR_COUNT: return "Error_007";
    case Proto::ERROR_ASSISTANT: return "Error_008";
    default: return nullptr;
    }
}

} // namespace

// Both are defaulted here and not in the header, because building and destroying
// m_recordListRequires needs the full FTransactionRequire type, which the header only declares.
Engage_Set::Engage_Set() = default;
Engage_Set::~Engage_Set() = default;

void Engage_Set::init()
{
    m_enemyLineup.clear();
    m_phase = 0;
    m_phaseTimeLeft = 0;
    m_targetFormationId = 0;
    m_records.clear();
    m_targetHeld = false;
    // Runs after m_records is cleared. It marks the records as not loaded, so the next load asks
    // the server again, and it tells tasks still waiting that their load failed.
    Engage_Set_onLoadingScrambleRecordResulted(false);
    resetForceBattles();
}

void Engage_Set::Engage_Set_LoadScrambleRecords_Req() { ModuleRequest::sendEmpty(Proto::CZ_LOADSCRAMBLERECORDS_REQ); }

void Engage_Set::Engage_Set_QueryCombatReplay_Req(const char* replayCode)
{
    // A null code is sent as an empty text.
    Tarvik::String<48> code(replayCode ? replayCode : "");
    ModuleRequest::build(Proto::CA_QUERYCOMBATREPLAY_REQ, [&](Tarvik::Message& m) { m << code; });
}

void Engage_Set::Engage_Set_MatchScrambleTarget_Req(const uint32_t* recordId)
{
    // This relies on the discard being answered before the match. In the reverse order the discard
    // answer would clear m_targetHeld although a new target had just arrived.
    if (m_targetHeld)
        Engage_Set_DiscardScrambleTarget_Req();
    // An empty list asks for an ordinary match; a list of one id asks for revenge on that record.
    std::vector<uint32_t> ids;
    if (recordId)
        ids.push_back(*recordId);
    ModuleRequest::build(Proto::CZ_MATCHSCRAMBLETARGET_REQ, [&](Tarvik::Message& m) { m << MATCH_KIND << ids; });
}

bool Engage_Set::Engage_Set_RevengeFromScrambleRecord(uint32_t recordId)
{
    // A nonzero revenge field refuses the request too, not only an earlier revenge. The record is
    // marked as revenged by the successful match answer and not here, so a failed match leaves the
    // revenge open.
    const Proto::RankingScrambleRecord* record = findScrambleRecord(recordId);
    if (record == nullptr || record->content.revenge != 0 || record->content.revenged != 0)
        return false;
    Engage_Set_MatchScrambleTarget_Req(&recordId);
    return true;
}

void Engage_Set::Engage_Set_DiscardScrambleTarget_Req()
{
    ModuleRequest::build(Proto::CZ_DISCARDSCRAMBLETARGET_REQ, [&](Tarvik::Message& m) { m << MATCH_KIND; });
}

// The request has no body, so the phase is not named in it. The experience of the last chapter is
// zeroed before sending.
void Engage_Set::Engage_Set_ScramblePhaseChallenge_Req()
{
    Quest_Set::getInstance()->Quest_Set_setChapterFinalExperience(0);
    ModuleRequest::sendEmpty(Proto::CZ_SCRAMBLEPHASECHALLENGE_REQ);
    r_CommonLog(nullptr, "ScramblePhaseChallenge_Req");
}

void Engage_Set::Engage_Set_updateEnemyFormationReq()
{
    RankingScrambleInfoReader::Pointer raid = raidRules();
    if (!raid)
        return;
    Unit_Set* units = Unit_Set::getInstance();
    // With no line-up from the server, the raid rules supply a substitute formation for the
    // current phase, one deploy template at a time. A phase beyond the rules' sequences adds
    // nothing.
    if (m_enemyLineup.empty() && m_phase < raid->sequences.size())
        for (uint32_t deployTemplate : raid->sequences[m_phase].substituteFormation)
            units->Unit_Set_scrambleChallengeAsDeploy(deployTemplate);
    StarsUpgradeInfoReader* stars = Tarvik::Module<StarsUpgradeInfoReader>::m_instance;
    // The loop walks a copy, so it stays valid even if a call into Unit_Set leads to m_enemyLineup
    // being replaced.
    const std::vector<Proto::CapsuleDeployQueryDesc> lineup = m_enemyLineup;
    for (const Proto::CapsuleDeployQueryDesc& card : lineup) {
        // A plain card id is its own base id.
        Unit_Set::CapsuleIdParts parts;
        uint32_t nake = Unit_Set::Unit_Set_parseCapsuleId(card.cardId, parts) ? parts.nake : card.cardId;
        // The generation is widened to int before the subtraction, so 0 gives -1 and does not wrap
        // round to 255. Without the stars table the appearance is -1.
        int appearance = stars ? stars->getOutlook(int(nake), int(card.generation) - 1) : -1;
        units->Unit_Set_scrambleChallengeEnemyFormationUpdate(appearance, card.slot, lineupLevel(card));
    }
}

void Engage_Set::Engage_Set_processCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                               const std::map<std::string, Tarvik::TinyBinary>& params)
{
    // Stored before the event is raised, so that a listener can fetch them through
    // getCustomEventArgs. They stay until the next custom event replaces them, while params
    // travels with the event itself.
    m_customArgs = args;
    GameEvents::raiseCustom(Space::SCRAMBLE, Ev::ScrambleChallengeCustomEventId, number, params);
}

// ---- answers ----

void Engage_Set::Engage_Set_ScrambleRecordUpdated(const std::vector<Proto::RankingScrambleRecord>& records)
{
    for (const Proto::RankingScrambleRecord& r : records) {
        // A known id is overwritten in place and a new one is appended, which keeps ids unique and
        // existing positions stable. With records 7 and 9 held, an update of 9 and 12 gives 7, 9,
        // 12. If a batch repeats an id, its last entry wins.
        auto it = std::find_if(m_records.begin(), m_records.end(),
                               [&](const Proto::RankingScrambleRecord& o) { return o.recordId == r.recordId; });
        if (it != m_records.end())
            *it = r;
        else
            m_records.push_back(r);
    }
}

void Engage_Set::Engage_Set_ScrambleRecordRemoved(const std::vector<uint32_t>& ids)
{
    // The remaining records keep their order and unknown ids are ignored. Indexes and pointers
    // obtained earlier no longer hold after a removal.
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [&](const Proto::RankingScrambleRecord& r) {
                                       return std::find(ids.begin(), ids.end(), r.recordId) != ids.end();
                                   }),
                    m_records.end());
}

// The answer is kept whole, also after a failed match: the nickname and
// funds getters then show the failed answer's data.
void Engage_Set::Engage_Set_MatchScrambleTarget_Ack(const Proto::P_ZC_MatchScrambleTarget_Ack& ack)
{
    m_target = ack;
    if (ack.code == Proto::ERROR_OK) {
        m_targetHeld = true;
        // Marks the records this match took revenge for, which makes a second revenge on them
        // fail. An empty id list marks nothing.
        for (uint32_t id : ack.recordIds)
            for (Proto::RankingScrambleRecord& r : m_records)
                if (r.recordId == id)
                    r.content.revenged = 1;
        GameEvents::raise(Space::SCRAMBLE, Ev::MatchScrambleTargetSucceed);
        return;
    }
    // Set before the event is raised, so that a listener can already read the error.
    Login_Set::getInstance()->Login_Set_setLastError(ack.code);
    GameEvents::raise(Space::SCRAMBLE, Ev::MatchScrambleTargetFailed);
    if (const char* hint = matchFailureHint(ack.code))
        Hint_Set::getInstance()->processErrorhint(hint);
}

void Engage_Set::Engage_Set_DiscardScrambleTarget_Ack(uint16_t code)
{
    (void)code;
    // The target counts as released whatever the code says.
    m_targetHeld = false;
}

void Engage_Set::Engage_Set_ScramblePhaseCanceled_Ntf()
{
    // Only the event is raised. m_targetHeld keeps its value, so a later match request may still
    // send a discard first.
    GameEvents::raise(Space::SCRAMBLE, Ev::DiscardScrambleTarget);
}

void Engage_Set::Engage_Set_ScramblePhaseTargetStatus_Ntf(const Proto::P_ZC_ScramblePhaseTargetStatus_Ntf& ntf)
{
    // The whole status is stored before the event, so listeners see one consistent phase. The time
    // left is the value at the moment of the notice; update() does not count it down.
    m_phase = ntf.phase;
    m_phaseTimeLeft = ntf.timeLeft;
    m_enemyLineup = ntf.lineup;
    m_targetFormationId = ntf.formationId;
    GameEvents::raise(Space::SCRAMBLE, Ev::ScramblePhaseTargetStatusUpdate);
}

void Engage_Set::Engage_Set_ScramblePhaseChallenge_Ack(const Proto::P_ZC_ScramblePhaseChallenge_Ack& ack)
{
    // These two resets come before the code is tested, so they apply to a refused challenge as
    // well.
    Quest_Set::getInstance()->setCollecting(false);
    Competition_Set::getInstance()->Competition_Set_setSelfGroup(0);
    if (ack.code == Proto::ERROR_OK) {
        GameEvents::raise(Space::SCRAMBLE, Ev::StartPrepareBattle);
        return;
    }
    Login_Set::getInstance()->Login_Set_setLastError(ack.code);
    GameEvents::raise(Space::SCRAMBLE, Ev::FailedChallengeForBattle);
}

void Engage_Set::Engage_Set_PvpTarget_Ntf() { GameEvents::raise(Space::SCRAMBLE, Ev::BeingAttacked); }

void Engage_Set::Engage_Set_ScrambleContendLocked_Ntf() { Login_Set::getInstance()->Login_Set_scrambleContendLocked(); }

void Engage_Set::Engage_Set_QueryCombatReplay_Ack(uint16_t code)
{
    if (code != Proto::ERROR_OK)
        Login_Set::getInstance()->Login_Set_setLastError(code);
    // Raised on success and on failure, with the outcome as its value, so a screen waiting for the
    // replay hears of both.
    GameEvents::raiseBool(Space::SCRAMBLE, Ev::LoadReplayResult, code == Proto::ERROR_OK);
}

// ---- getters ----

const Proto::RankingScrambleRecord* Engage_Set::findScrambleRecord(uint32_t recordId) const
{
    int index = Engage_Set_getScrambleRecordIndex(recordId);
    // The pointer leads into m_records and holds only until the list is next changed by an update,
    // a removal or init().
    return index < 0 ? nullptr : &m_records[size_t(index)];
}

int Engage_Set::Engage_Set_getScrambleRecordIndex(uint32_t recordId) const
{
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].recordId == recordId)
            return int(i);
    return -1;
}

std::vector<uint32_t> Engage_Set::Engage_Set_getScrambleChallengeRecord() const
{
    // The ids come in the order of m_records, so a position in this list equals the result of
    // Engage_Set_getScrambleRecordIndex for that id.
    std::vector<uint32_t> ids;
    for (const Proto::RankingScrambleRecord& r : m_records)
        ids.push_back(r.recordId);
    return ids;
}

const Proto::CapsuleDeployQueryDesc* Engage_Set::Engage_Set_findCapsuleDescInCurrentPhase(uint8_t slot) const
{
    // An unoccupied slot gives null. A pointer that is found holds until the next phase status or
    // init() replaces the line-up.
    for (const Proto::CapsuleDeployQueryDesc& c : m_enemyLineup)
        if (c.slot == slot)
            return &c;
    return nullptr;
}

// ---- previews ----

void Engage_Set::reputationPreview(uint32_t phase, bool win, int assessment, int& out1, int& out2) const
{
    // Zeroed first, so that both early returns leave 0 and 0 in place of the caller's old values.
    out1 = 0;
    out2 = 0;
    RankingScrambleInfoReader::Pointer raid = raidRules();
    if (!raid || phase >= raid->sequences.size())
        return;
    // The target's reputation comes from the funds of the match answer. It stays 0 if that type is
    // absent, and the last entry counts if it appears twice.
    int target = 0;
    for (const Proto::FundPair& f : m_target.funds)
        if (f.type == RankingScrambleInfoReader::ReputationFundType)
            target = int(f.amount);
    int own = Property_Set::getInstance()->Property_Set_getRoleFund(RankingScrambleInfoReader::ReputationFundType);
    // The stake depends on the phase. Note the argument order: own before target, and
    // secondTrailing before firstTrailing, the reverse of their order in the record.
    computeScoreContend(1, int(raid->sequences[phase].reputationStake), own, target, m_target.secondTrailing,
                        m_target.firstTrailing, win, assessment, out1, out2);
}

void Engage_Set::Engage_Set_canRobReputation(uint32_t phase, int& out1, int& out2) const
{
    // Previews a win with assessment 3.
    reputationPreview(phase, true, 3, out1, out2);
}

void Engage_Set::Engage_Set_loseRobReputation(uint32_t phase, int& out1, int& out2) const
{
    // Previews a defeat with assessment 0.
    reputationPreview(phase, false, 0, out1, out2);
}

int Engage_Set::Engage_Set_getScrambleChallengeDefenceOffset() const
{
    int out1 = 0, out2 = 0;
    // Takes the second number of the win preview for the current phase; without rules for that
    // phase it is 0.
    Engage_Set_canRobReputation(m_phase, out1, out2);
    return out2;
}

int Engage_Set::Engage_Set_getScrambleChallengeOffenseOffset() const
{
    int out1 = 0, out2 = 0;
    Engage_Set_loseRobReputation(m_phase, out1, out2);
    // Takes the first number of the defeat preview with its sign turned: 12 becomes -12.
    return -out1;
}

std::vector<ResourceData> Engage_Set::Engage_Set_getScramblePlunderFund() const
{
    // Adds up amounts that robFund maps to the same type: results (1, 30) and (1, 20) become one
    // entry of type 1 with 50. The map also returns the types in ascending order.
    std::map<int, int> sums;
    RankingScrambleInfoReader* reader = Tarvik::Module<RankingScrambleInfoReader>::m_instance;
    if (reader != nullptr)
        for (const Proto::FundPair& f : m_target.funds) {
            int32_t type = 0, amount = 0;
            // Funds for which robFund returns false are left out of the preview.
            if (reader->robFund(m_phase, f.type, int32_t(f.amount), type, amount))
                sums[type] += amount;
        }
    std::vector<ResourceData> out;
    for (const auto& s : sums)
        out.push_back({RESOURCE_FUND, s.first, 0, s.second});
    return out;
}
