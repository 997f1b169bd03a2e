// The coders of the raid, camp and force-battle wire records.
#include "modules/engage/EngageProto.h"

#include "modules/frame/ResultCodes.h"

namespace Proto {

// Writes the fields in the order in which the decoder below reads them, so the two must change
// together.
BufferStream& operator<<(BufferStream& s, const CapsuleDeployQueryDesc& v)
{
    return s << v.cardId << v.generation << v.faculties << v.slot;
}
BufferStream& operator>>(BufferStream& s, CapsuleDeployQueryDesc& v)
{
    return s >> v.cardId >> v.generation >> v.faculties >> v.slot;
}
// The chain is the wire order. Moving or dropping one field shifts the bytes of every field after
// it. The two card lists decode each element through the card's own operator>>.
BufferStream& operator>>(BufferStream& s, ScrambleSequenceDetail& v)
{
    return s >> v.first >> v.assessment >> v.replayCode >> v.reputationLost >> v.fundsLost >> v.firstCards >>
           v.secondCards;
}
BufferStream& operator>>(BufferStream& s, RankingScrambleRecord& v)
{
    // The content has no coder of its own: its fields follow the record id directly.
    RankingScrambleContent& c = v.content;
    return s >> v.recordId >> c.raiderId >> c.second >> c.revenge >> c.time >> c.raiderFund >> c.sixth >> c.revenged >>
           c.sequences;
}
BufferStream& operator>>(BufferStream& s, P_ZC_MatchScrambleTarget_Ack& v)
{
    s >> v.ruleId >> v.recordIds >> v.code;
    // The code decides whether there is more to read, so it has to be decoded first. After any
    // other code the target's fields keep what v held before, which is zero or empty in a fresh
    // record.
    if (v.code == ERROR_OK)
        s >> v.targetId >> v.nickname >> v.third >> v.funds >> v.firstTrailing >> v.secondTrailing;
    return s;
}
BufferStream& operator>>(BufferStream& s, P_ZC_ScramblePhaseTargetStatus_Ntf& v)
{
    return s >> v.phase >> v.timeLeft >> v.lineup >> v.formationId;
}
BufferStream& operator>>(BufferStream& s, P_ZC_ScramblePhaseChallenge_Ack& v)
{
    s >> v.code;
    // On a failure code nothing follows, and reading on would run past the end of the record.
    if (v.code == ERROR_OK)
        s >> v.first >> v.second;
    return s;
}
BufferStream& operator>>(BufferStream& s, P_MC_ScrambleContendLocked_Ntf& v) { return s >> v.first >> v.second; }
BufferStream& operator>>(BufferStream& s, ForceMatchInfo& v)
{
    return s >> v.first >> v.second >> v.third >> v.fourth >> v.name >> v.sixth >> v.flag;
}
BufferStream& operator>>(BufferStream& s, ForceBattleRank& v)
{
    return s >> v.name >> v.second >> v.third >> v.fourth >> v.fifth;
}
BufferStream& operator>>(BufferStream& s, ForceBattleRankInfo& v) { return s >> v.id >> v.score >> v.ranks; }
BufferStream& operator>>(BufferStream& s, ForceBattleReport& v)
{
    return s >> v.first >> v.firstName >> v.secondName >> v.fourth;
}
BufferStream& operator>>(BufferStream& s, CodeValue& v) { return s >> v.code >> v.value; }

} // namespace Proto
