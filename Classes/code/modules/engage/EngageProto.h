/*
 * Plain structs hold what the server sends about raids and force battles, and the stream operators
 * declared at the end fill them field by field. The handlers decode a message into one of these
 * records and hand it to Engage_Set, which keeps several of them as its state. Records nest
 * through vectors, so one extraction at the top decodes the whole tree. Member defaults matter,
 * because some answers stop early on a failure code and leave the later fields untouched.
 */
#pragma once
// Wire records of scramble raids, camps and force battles.
#include <cstdint>
#include <vector>

#include "framework/stream/BufferStream.h"
#include "modules/frame/ProtoRecords.h"

namespace Proto {

// A card of a raid line-up: its id and generation, its faculties, its slot.
struct CapsuleDeployQueryDesc {
    uint32_t cardId = 0;
    // Counted from 1 where the outlook is looked up: generation 1 asks for index 0.
    uint8_t generation = 0;
    std::vector<FacultyCategoryPair> faculties;
    // The key by which Engage_Set finds a card in the current phase's line-up.
    uint8_t slot = 0;
};

// One phase of a raid record.
struct ScrambleSequenceDetail {
    uint8_t first = 0;
    uint32_t assessment = 0;
    Tarvik::String<48> replayCode;
    uint32_t reputationLost = 0; // fund type 4
    std::vector<FundPair> fundsLost;
    std::vector<CapsuleDeployQueryDesc> firstCards;
    std::vector<CapsuleDeployQueryDesc> secondCards;
};

// The raiderId values are gathered into a set before nicknames are loaded, so a raider with
// several records is asked for once.
struct RankingScrambleContent {
    uint32_t raiderId = 0;
    uint32_t second = 0;
    // Nonzero refuses a revenge on this record, just as a nonzero revenged does.
    uint8_t revenge = 0;
    uint32_t time = 0;
    uint32_t raiderFund = 0;
    uint8_t sixth = 0;
    // Also set to 1 on the client when a successful match answer lists this record's id.
    uint8_t revenged = 0;
    std::vector<ScrambleSequenceDetail> sequences;
};

struct RankingScrambleRecord {
    // Identifies the record in updates, removals and revenge requests.
    uint32_t recordId = 0;
    RankingScrambleContent content;
};

// 486; the target's fields follow only code 0.
struct P_ZC_MatchScrambleTarget_Ack {
    uint32_t ruleId = 0;
    std::vector<uint32_t> recordIds;
    uint16_t code = 0;
    uint32_t targetId = 0;
    Tarvik::String<48> nickname;
    uint8_t third = 0;
    std::vector<FundPair> funds;
    // Both trailing numbers go into the reputation formula, the second one ahead of the first.
    uint32_t firstTrailing = 0;
    uint32_t secondTrailing = 0;
};

struct P_ZC_ScramblePhaseTargetStatus_Ntf {
    // Zero-based: it indexes the phase sequences of the raid rules.
    uint8_t phase = 0;
    uint32_t timeLeft = 0;
    std::vector<CapsuleDeployQueryDesc> lineup;
    uint32_t formationId = 0;
};

// 499; two numbers follow code 0, not kept.
struct P_ZC_ScramblePhaseChallenge_Ack {
    uint16_t code = 0;
    uint32_t first = 0, second = 0;
};

// Decoded by the handler and then dropped; Engage_Set hears only that the notice came.
struct P_MC_ScrambleContendLocked_Ntf {
    uint32_t first = 0, second = 0;
};

struct ForceMatchInfo {
    uint32_t first = 0;
    uint8_t second = 0, third = 0;
    uint32_t fourth = 0;
    Tarvik::String<48> name;
    uint32_t sixth = 0;
    uint8_t flag = 0;
};

struct ForceBattleRank {
    Tarvik::String<48> name;
    uint32_t second = 0;
    uint8_t third = 0, fourth = 0;
    uint32_t fifth = 0;
};

struct ForceBattleRankInfo {
    uint32_t id = 0;
    uint32_t score = 0;
    std::vector<ForceBattleRank> ranks;
};

struct ForceBattleReport {
    uint32_t first = 0;
    Tarvik::String<48> firstName;
    Tarvik::String<48> secondName;
    uint32_t fourth = 0;
};

// A result code and a list (248, 517, 519), every field always present.
template <class T> struct CodeList {
    uint16_t code = 0;
    std::vector<T> list;
};
// Unlike the raid answers above, the value is read whatever the code is.
struct CodeValue {
    uint16_t code = 0;
    uint32_t value = 0;
};

using Tarvik::BufferStream;
BufferStream& operator<<(BufferStream& s, const CapsuleDeployQueryDesc& v);
BufferStream& operator>>(BufferStream& s, CapsuleDeployQueryDesc& v);
BufferStream& operator>>(BufferStream& s, ScrambleSequenceDetail& v);
BufferStream& operator>>(BufferStream& s, RankingScrambleRecord& v);
BufferStream& operator>>(BufferStream& s, P_ZC_MatchScrambleTarget_Ack& v);
BufferStream& operator>>(BufferStream& s, P_ZC_ScramblePhaseTargetStatus_Ntf& v);
BufferStream& operator>>(BufferStream& s, P_ZC_ScramblePhaseChallenge_Ack& v);
BufferStream& operator>>(BufferStream& s, P_MC_ScrambleContendLocked_Ntf& v);
BufferStream& operator>>(BufferStream& s, ForceMatchInfo& v);
BufferStream& operator>>(BufferStream& s, ForceBattleRank& v);
BufferStream& operator>>(BufferStream& s, ForceBattleRankInfo& v);
BufferStream& operator>>(BufferStream& s, ForceBattleReport& v);
BufferStream& operator>>(BufferStream& s, CodeValue& v);
// A template, so it has to be defined here; T needs its own operator>> for the list to decode.
template <class T> BufferStream& operator>>(BufferStream& s, CodeList<T>& v) { return s >> v.code >> v.list; }

} // namespace Proto
