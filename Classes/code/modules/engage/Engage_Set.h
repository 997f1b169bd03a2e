/*
 * One shared object keeps the client's view of scramble raids and force battles between server
 * messages. Requests only send; the matching answer methods, reached from the gateway handlers,
 * change the stored state and for the most part raise an event, after which screens read the
 * result through the getters. A raid runs from a match, through phase status notices, to a
 * challenge for the current phase. Raid records are loaded separately: callers wait on
 * transactions that the load answer, or init(), completes. Getters that return references or
 * pointers expose live state, which the next message may replace.
 */
#pragma once
// The engagement module: scramble raids (targets, phases, raid records and
// the other players' data their screens wait for), camps and force battles.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"
#include "modules/engage/EngageProto.h"

// Declared only, which is enough for the unique_ptr member as long as the constructor and
// destructor are defined where the type is complete.
class FTransactionRequire;
struct ResourceData;

class Engage_Set : public Tarvik::Singleton<Engage_Set> {
public:
    Engage_Set();
    virtual ~Engage_Set();

    virtual unsigned int getForceRank() const { return m_forceRank; }
    virtual void setForceRank(unsigned int rank) { m_forceRank = rank; }

    // Clears the raid state and also ends pending record loads as failed, so waiting tasks are
    // told.
    void init();
    // Does nothing per frame, so stored times are not counted down.
    void update(float) {}

    // ---- raid requests ----
    void Engage_Set_LoadScrambleRecords_Req();
    // A null code is allowed and goes out as an empty text.
    void Engage_Set_QueryCombatReplay_Req(const char* replayCode);
    // 497 first while a target is held; then 488 (with the record id of a revenge).
    void Engage_Set_MatchScrambleTarget_Req(const uint32_t* recordId = nullptr);
    // Revenge on a record's raider, once: refused (nothing sent) for a record
    // that is missing or already revenged.
    bool Engage_Set_RevengeFromScrambleRecord(uint32_t recordId);
    void Engage_Set_DiscardScrambleTarget_Req();
    void Engage_Set_ScramblePhaseChallenge_Req();
    // Passes the stored enemy line-up to Unit_Set card by card; does nothing without the raid
    // rules.
    void Engage_Set_updateEnemyFormationReq();
    void Engage_Set_processCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                       const std::map<std::string, Tarvik::TinyBinary>& params);
    const std::vector<Tarvik::TinyBinary>& getCustomEventArgs() const { return m_customArgs; }

    // ---- loads through transactions ----
    void Engage_Set_doLoadScrambleRecordBasic();
    // Second step of the record load: collects the raiders of all held records and queues a task
    // that raises the event once their nicknames are in. With nothing to wait for, its time-out is
    // 0.
    void Engage_Set_onScrambleRecordListedForLoad();
    // Swaps the waiting list out before it notifies, so a load started from within a notification
    // goes into a fresh list and does not disturb the loop.
    void Engage_Set_onLoadingScrambleRecordResulted(bool success);
    // The time-out grows with the number of requires: 100 of them give 100 / 50 + 5 = 7 seconds,
    // and none give 0.
    void Engage_Set_LoadPlayerDetailByPlayerID(const std::vector<uint32_t>& players);
    void Engage_Set_LoadPlayerSocialByPlayerID(const std::vector<uint32_t>& players);
    // Works on the target of the last match answer, so a match has to come first.
    void Engage_Set_LoadTargetPlayerRankingAndCampID();

    // ---- raid answers ----
    void Engage_Set_ScrambleRecordUpdated(const std::vector<Proto::RankingScrambleRecord>& records);
    void Engage_Set_ScrambleRecordRemoved(const std::vector<uint32_t>& ids);
    void Engage_Set_MatchScrambleTarget_Ack(const Proto::P_ZC_MatchScrambleTarget_Ack& ack);
    void Engage_Set_DiscardScrambleTarget_Ack(uint16_t code);
    void Engage_Set_ScramblePhaseCanceled_Ntf();
    void Engage_Set_ScramblePhaseTargetStatus_Ntf(const Proto::P_ZC_ScramblePhaseTargetStatus_Ntf& ntf);
    void Engage_Set_ScramblePhaseChallenge_Ack(const Proto::P_ZC_ScramblePhaseChallenge_Ack& ack);
    void Engage_Set_PvpTarget_Ntf();
    void Engage_Set_ScrambleContendLocked_Ntf();
    void Engage_Set_QueryCombatReplay_Ack(uint16_t code);

    // ---- raid getters ----
    const char* Engage_Set_getScrambleEnemyNickName() const { return m_target.nickname.c_str(); }
    // Zero-based index into the raid rules' sequences; 0 also before any status has arrived.
    int Engage_Set_getScrambleChallengePhase() const { return m_phase; }
    uint32_t Engage_Set_getScrambleChallengePhaseUpdateLeftTime() const { return m_phaseTimeLeft; }
    // After a failed match this is 0, since the failed answer carries no target.
    uint32_t getTargetPlayerID() const { return m_target.targetId; }
    uint32_t getTargetFormationID() const { return m_targetFormationId; }
    const Proto::P_ZC_MatchScrambleTarget_Ack& getTarget() const { return m_target; }
    // True from a successful match answer until a discard is answered or init() runs.
    bool isTargetHeld() const { return m_targetHeld; }
    bool areRecordsLoaded() const { return m_recordsLoaded; }
    // Live list: do not keep the reference's elements across server messages.
    const std::vector<Proto::RankingScrambleRecord>& getScrambleRecords() const { return m_records; }
    const std::vector<Proto::CapsuleDeployQueryDesc>& getEnemyLineup() const { return m_enemyLineup; }
    int Engage_Set_getScrambleRecordIndex(uint32_t recordId) const;
    std::vector<uint32_t> Engage_Set_getScrambleChallengeRecord() const;
    const Proto::RankingScrambleRecord* findScrambleRecord(uint32_t recordId) const;
    const Proto::CapsuleDeployQueryDesc* Engage_Set_findCapsuleDescInCurrentPhase(uint8_t slot) const;

    // Players whose data is not loaded are skipped, so the result can be shorter than the input
    // and positions need not match. For players 1, 2, 3 with 2 unknown, the second level belongs
    // to player 3.
    std::vector<int> Engage_Set_GetPlayerCraftInfoByPlayerID(const std::vector<uint32_t>& players, uint16_t kind) const;
    // Skips unknown players in the same way, so load their social data first.
    std::vector<int> Engage_Set_GetPlayerCampIDByPlayerID(const std::vector<uint32_t>& players) const;
    // -1 while the target's social data is not known.
    int Engage_Set_GetTargetPlayerCampID() const;
    // The level of the target's craft pair of kind 1, or -1 while that is not known.
    int Engage_Set_GetTargetPlayerRanking() const;

    // Reputation previews of a phase through the contend formula; 0 and 0
    // without the raid rules or past their phases.
    void Engage_Set_canRobReputation(uint32_t phase, int& out1, int& out2) const;
    void Engage_Set_loseRobReputation(uint32_t phase, int& out1, int& out2) const;
    int Engage_Set_getScrambleChallengeDefenceOffset() const;
    int Engage_Set_getScrambleChallengeOffenseOffset() const;
    // One entry for each resulting fund type, for the current phase; empty without the raid rules
    // reader.
    std::vector<ResourceData> Engage_Set_getScramblePlunderFund() const;

    // ---- camps and force battles ----
    void Engage_Set_setCampID(int camp) { m_campId = uint32_t(camp); }
    int Engage_Set_getCampID() const { return int(m_campId); }
    void Engage_Set_changeCampID(uint32_t camp);
    void Engage_Set_CZ_MatchForceBattle_Req(uint8_t value);
    void Engage_Set_CZ_ForceBattle_Req(uint32_t opponent);
    void Engage_Set_CA_QueryForceBattleRankList_Req();
    void Engage_Set_CG_QueryForceBattleRank_Req();
    void Engage_Set_CZ_QueryForceBattleReport_Req();

    // 146: the camp the server keeps for the player (no event).
    void Engage_Set_MC_GetPlayerCampReply_Ack(uint32_t camp) { m_campId = camp; }
    void Engage_Set_PlayerChangeCamp_Ntf(uint16_t code);
    void Engage_Set_MatchForceBattle_Ack(const Proto::CodeList<Proto::ForceMatchInfo>& ack);
    void Engage_Set_ForceBattle_Ack(const Proto::CodeValue& ack);
    void Engage_Set_QueryForceBattleRank_Ack(const Proto::CodeValue& ack);
    void Engage_Set_QueryForceBattleRankList_Ack(const Proto::CodeList<Proto::ForceBattleRankInfo>& ack);
    void Engage_Set_QueryForceBattleReport_Ack(const Proto::CodeList<Proto::ForceBattleReport>& ack);

    uint32_t Engage_Set_getForceBattleScore(uint32_t id) const;
    uint32_t Engage_Set_getForceBattleRankInfoSize(uint32_t id) const;
    // 1-based; nothing for 0 or past the end.
    void Engage_Set_getForceMatchInfo(uint16_t n, std::vector<Tarvik::TinyBinary>& out) const;
    void Engage_Set_getForceBattleRankInfo(uint32_t id, uint16_t n, std::vector<Tarvik::TinyBinary>& out) const;
    void Engage_Set_getForceBattleReportInfo(uint16_t n, std::vector<Tarvik::TinyBinary>& out) const;
    size_t getForceMatchInfoSize() const { return m_matchList.size(); }
    size_t getForceBattleReportSize() const { return m_reports.size(); }
    uint32_t getRequestedCampID() const { return m_requestedCampId; }

private:
    // Shared by the win and defeat previews, which differ only in win and assessment. It always
    // writes both outputs.
    void reputationPreview(uint32_t phase, bool win, int assessment, int& out1, int& out2) const;
    void resetForceBattles();

    // raids
    std::vector<Proto::RankingScrambleRecord> m_records;
    // Arguments of the latest custom event.
    std::vector<Tarvik::TinyBinary> m_customArgs;
    // Owns one require per waiting task. A non-empty list also means that a request is already
    // under way, so later callers join it and send nothing.
    std::vector<std::unique_ptr<FTransactionRequire>> m_recordListRequires;
    // While true, a record load skips the request and goes straight to the raiders' nicknames.
    bool m_recordsLoaded = false;
    // The last match answer as a whole, failed ones included; check m_targetHeld to know whether a
    // target is held.
    Proto::P_ZC_MatchScrambleTarget_Ack m_target;
    uint8_t m_phase = 0;
    uint32_t m_phaseTimeLeft = 0;
    // Belongs to m_phase: each status notice replaces both together.
    std::vector<Proto::CapsuleDeployQueryDesc> m_enemyLineup;
    uint32_t m_targetFormationId = 0;
    bool m_targetHeld = false;
    // camps and force battles
    uint32_t m_campId = 0;
    uint32_t m_requestedCampId = 0;
    std::vector<Proto::ForceMatchInfo> m_matchList;
    std::vector<Proto::ForceBattleRankInfo> m_rankLists;
    std::vector<Proto::ForceBattleReport> m_reports;
    unsigned int m_forceRank = 0;
};
