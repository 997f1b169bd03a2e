// Camps and force battles: requests, the stored answers, and the 1-based
// getters that pack an entry into blobs for the scripts.
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"
#include "modules/frame/ScriptBlobs.h"
#include "modules/engage/Engage_Set.h"

namespace {

// Turns a script's index into a pointer, or null when it is out of range: with three entries, 3
// gives the last one and 4 gives null. The pointer refers into the list itself, so it must not be
// kept after an answer replaces that list.
template <class T> const T* entryAt(const std::vector<T>& list, uint16_t n)
{
    // Zero has to be refused before the subtraction below, which would otherwise wrap to a huge
    // index.
    if (n == 0 || n > list.size())
        return nullptr;
    return &list[size_t(n) - 1];
}

} // namespace

// The requested camp is cleared along with the current one, so a change granted after the reset
// cannot bring the earlier camp back.
void Engage_Set::resetForceBattles()
{
    m_campId = 0;
    m_requestedCampId = 0;
    m_forceRank = 0;
    m_matchList.clear();
    m_rankLists.clear();
    m_reports.clear();
}

void Engage_Set::Engage_Set_changeCampID(uint32_t camp)
{
    // The answer returns only a code, so the wanted camp is remembered here until
    // Engage_Set_PlayerChangeCamp_Ntf commits it. There is one slot, and a later call overwrites
    // it.
    m_requestedCampId = camp;
    ModuleRequest::build(Proto::CZ_PLAYERCHANGECAMPNTF_NTF, [&](Tarvik::Message& m) { m << camp; });
}

void Engage_Set::Engage_Set_CZ_MatchForceBattle_Req(uint8_t value)
{
    ModuleRequest::build(Proto::CZ_MATCHFORCEBATTLE_REQ, [&](Tarvik::Message& m) { m << value; });
}

void Engage_Set::Engage_Set_CZ_ForceBattle_Req(uint32_t opponent)
{
    ModuleRequest::build(Proto::CZ_FORCEBATTLE_REQ, [&](Tarvik::Message& m) { m << opponent; });
}

void Engage_Set::Engage_Set_CA_QueryForceBattleRankList_Req()
{
    ModuleRequest::sendEmpty(Proto::CA_QUERYFORCEBATTLERANKLIST_REQ);
}

void Engage_Set::Engage_Set_CG_QueryForceBattleRank_Req() { ModuleRequest::sendEmpty(Proto::CG_QUERYFORCEBATTLERANK_REQ); }

void Engage_Set::Engage_Set_CZ_QueryForceBattleReport_Req()
{
    ModuleRequest::sendEmpty(Proto::CZ_QUERYFORCEBATTLEREPORT_REQ);
}

// A failed change keeps the old camp; the event goes to the raid screen's space.
void Engage_Set::Engage_Set_PlayerChangeCamp_Ntf(uint16_t code)
{
    bool ok = code == Proto::ERROR_OK;
    // After a refusal the requested value stays as it was: in camp 1 with 2 refused, m_campId is 1
    // and m_requestedCampId is still 2.
    if (ok)
        m_campId = m_requestedCampId;
    GameEvents::raiseBool(Space::SCRAMBLE_UI, Ev::ChangeCampResult, ok);
}

void Engage_Set::Engage_Set_MatchForceBattle_Ack(const Proto::CodeList<Proto::ForceMatchInfo>& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    // Success replaces the whole list, even with an empty one, while failure leaves the previous
    // entries readable. Storing comes before the event so that its listeners can call the getters
    // at once; the rank list and report answers work the same way.
    if (ok)
        m_matchList = ack.list;
    GameEvents::raiseBool(Space::SCRAMBLE, Ev::MatchForceBattle, ok);
}

// Only a granted battle is prepared (1082); the battle notifications follow.
void Engage_Set::Engage_Set_ForceBattle_Ack(const Proto::CodeValue& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    // This is the same field the rank query fills, so whichever answer arrives last decides its
    // value.
    if (ok)
        m_forceRank = ack.value;
    // The result is raised before the prepare event, so listeners hear that the battle was granted
    // before preparation starts.
    GameEvents::raiseBool(Space::SCRAMBLE, Ev::ForceBattle, ok);
    if (ok)
        GameEvents::raise(Space::SCRAMBLE, Ev::StartPrepareBattle);
}

void Engage_Set::Engage_Set_QueryForceBattleRank_Ack(const Proto::CodeValue& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    if (ok)
        m_forceRank = ack.value;
    GameEvents::raiseBool(Space::SCRAMBLE, Ev::QueryForceBattleRank, ok);
}

void Engage_Set::Engage_Set_QueryForceBattleRankList_Ack(const Proto::CodeList<Proto::ForceBattleRankInfo>& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    if (ok)
        m_rankLists = ack.list;
    GameEvents::raiseBool(Space::SCRAMBLE, Ev::QueryForceBattleRankList, ok);
}

void Engage_Set::Engage_Set_QueryForceBattleReport_Ack(const Proto::CodeList<Proto::ForceBattleReport>& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    if (ok)
        m_reports = ack.list;
    GameEvents::raiseBool(Space::SCRAMBLE, Ev::QueryForceBattleReport, ok);
}

// The first list with the id decides. A result of 0 can mean either a zero score or an unknown id.
uint32_t Engage_Set::Engage_Set_getForceBattleScore(uint32_t id) const
{
    for (const Proto::ForceBattleRankInfo& r : m_rankLists)
        if (r.id == id)
            return r.score;
    return 0;
}

// Counts only the first list with the id, whereas Engage_Set_getForceBattleRankInfo walks them
// all. If two lists share an id and hold 3 and 5 entries, this returns 3, yet n = 2 there yields
// ten blobs.
uint32_t Engage_Set::Engage_Set_getForceBattleRankInfoSize(uint32_t id) const
{
    for (const Proto::ForceBattleRankInfo& r : m_rankLists)
        if (r.id == id)
            return uint32_t(r.ranks.size());
    return 0;
}

// Appends seven blobs without clearing out first, and adds nothing for a bad index, so the caller
// can detect a miss by the unchanged size. Blobs carry no field names here, so their order is what
// tells the values apart.
void Engage_Set::Engage_Set_getForceMatchInfo(uint16_t n, std::vector<Tarvik::TinyBinary>& out) const
{
    const Proto::ForceMatchInfo* e = entryAt(m_matchList, n);
    if (e == nullptr)
        return;
    out.push_back(ScriptBlobs::ofU32(e->first));
    out.push_back(ScriptBlobs::ofInt(e->second));
    out.push_back(ScriptBlobs::ofInt(e->third));
    out.push_back(ScriptBlobs::ofU32(e->fourth));
    out.push_back(ScriptBlobs::ofText(e->name.c_str()));
    out.push_back(ScriptBlobs::ofU32(e->sixth));
    out.push_back(ScriptBlobs::ofBool(e->flag != 0));
}

// Every rank list with that id that has an entry n contributes one.
void Engage_Set::Engage_Set_getForceBattleRankInfo(uint32_t id, uint16_t n, std::vector<Tarvik::TinyBinary>& out) const
{
    for (const Proto::ForceBattleRankInfo& list : m_rankLists) {
        if (list.id != id)
            continue;
        const Proto::ForceBattleRank* e = entryAt(list.ranks, n);
        // A list too short for n is skipped rather than ending the search, as a later one with the
        // same id may still have that entry.
        if (e == nullptr)
            continue;
        out.push_back(ScriptBlobs::ofText(e->name.c_str()));
        out.push_back(ScriptBlobs::ofU32(e->second));
        out.push_back(ScriptBlobs::ofInt(e->third));
        out.push_back(ScriptBlobs::ofInt(e->fourth));
        out.push_back(ScriptBlobs::ofU32(e->fifth));
    }
}

// Adds four blobs, with the two names between the numbers, or none when n is out of range.
void Engage_Set::Engage_Set_getForceBattleReportInfo(uint16_t n, std::vector<Tarvik::TinyBinary>& out) const
{
    const Proto::ForceBattleReport* e = entryAt(m_reports, n);
    if (e == nullptr)
        return;
    out.push_back(ScriptBlobs::ofU32(e->first));
    out.push_back(ScriptBlobs::ofText(e->firstName.c_str()));
    out.push_back(ScriptBlobs::ofText(e->secondName.c_str()));
    out.push_back(ScriptBlobs::ofU32(e->fourth));
}
