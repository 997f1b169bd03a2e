// The force battle (requests, lists, settings, demands, costs and awards) and
// the rankings (daily lists and fund ranking windows).
#include <vector>

#include "config/ResourceData.h"
#include "config/global.h"
#include "config/groups.h"
#include "framework/service/Module.h"
#include "modules/engage/Engage_Set.h"
#include "modules/ranking/Ranking_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "framework/util/WideMath.h"

using Tarvik::TinyBinary;

namespace {

Engage_Set* engage() { return Engage_Set::getInstance(); }
Ranking_Set* ranking() { return Ranking_Set::getInstance(); }

// A script position from 1, as the u16 index below it (position 0 wraps past every list).
uint16_t indexOf(int position) { return uint16_t(uint32_t(position) - 1u); }

// A script position from 1 as the module's position from 0 (32-bit, wrapping).
int fromOne(int position) { return Tarvik::low32(int64_t(position) - 1); }

// The force-battle settings of global record 1; null without them.
const Config::ForceBattleConfig* settings(GlobalConfigInfoReader::Pointer& holder)
{
    GlobalConfigInfoReader* global = Tarvik::Module<GlobalConfigInfoReader>::m_instance;
    if (global == nullptr)
        return nullptr;
    // The result points inside the record that the caller's holder refers to. The holder must
    // therefore stay in scope for as long as the settings are read, which is why callers declare
    // it before the pointer.
    holder = global->getItem(1, true);
    return holder ? &holder->forceBattle : nullptr;
}

const Config::ChallengeTime* openingTime(int position, GlobalConfigInfoReader::Pointer& holder)
{
    const Config::ForceBattleConfig* s = settings(holder);
    // Position 1 reads entry 0. Position 0 becomes index 65535 and fails the size test, so one
    // comparison covers both ends of the list.
    uint16_t i = indexOf(position);
    if (s == nullptr || i >= s->challengeTimes.size())
        return nullptr;
    return &s->challengeTimes[i];
}

// Runs a small reader on the settings while the holder is still alive, and gives 0 when there are
// no settings. The callback has to return a plain number: a pointer into the settings would
// outlive the holder. Scripts cannot tell a stored 0 from missing settings.
template <class F> int fromSettings(F value)
{
    GlobalConfigInfoReader::Pointer holder;
    const Config::ForceBattleConfig* s = settings(holder);
    return s ? value(*s) : 0;
}

// Each consume group filtered by itself, in group order.
std::vector<ResourceData> consumesOf(std::vector<uint32_t> Config::ForceBattleConfig::*groups, int filter,
                                     bool onlyFailing)
{
    std::vector<ResourceData> out;
    GlobalConfigInfoReader::Pointer holder;
    const Config::ForceBattleConfig* s = settings(holder);
    ConsumeGroupInfoReader* reader = Tarvik::Module<ConsumeGroupInfoReader>::m_instance;
    if (s == nullptr || reader == nullptr)
        return out;
    // The member pointer selects which list of groups to walk, so the match costs and the battle
    // costs share this loop. The same output vector is passed for every group, and the group order
    // decides the order in which they are handled.
    for (uint32_t group : s->*groups)
        reader->getConsumeGroupResourceData(int(group), filter, onlyFailing, out);
    return out;
}

// A packed list of the window's fund ranking, or null when the type is not loaded.
const Ranking_Set::FundRankingStatus* fundRanking(int type) { return ranking()->Ranking_Set_findFundRanking(Proto::FundType(type)); }

} // namespace

// ---- force battle ----

void r_QueryForceBattleRank(lua_State*) { engage()->Engage_Set_CG_QueryForceBattleRank_Req(); }
QUIRA_API(QueryForceBattleRank)

void r_QueryForceBattleRankList(lua_State*) { engage()->Engage_Set_CA_QueryForceBattleRankList_Req(); }
QUIRA_API(QueryForceBattleRankList)

void r_QueryForceBattleReport(lua_State*) { engage()->Engage_Set_CZ_QueryForceBattleReport_Req(); }
QUIRA_API(QueryForceBattleReport)

void r_MatchForceBattle(lua_State*, const int& value) { engage()->Engage_Set_CZ_MatchForceBattle_Req(uint8_t(value)); }
// The value is cut to its low 8 bits before it is sent: 257 goes out as 1.
QUIRA_API(MatchForceBattle)

void r_ForceBattle(lua_State*, const int& target) { engage()->Engage_Set_CZ_ForceBattle_Req(uint32_t(target)); }
// The target is an unsigned 32-bit id, so a negative script number wraps to a large one.
QUIRA_API(ForceBattle)

int r_GetForceBattleForceRank(lua_State*) { return int(engage()->getForceRank()); }
QUIRA_API(GetForceBattleForceRank)

int r_GetForceBattleReportInfoSize(lua_State*) { return int(engage()->getForceBattleReportSize()); }
QUIRA_API(GetForceBattleReportInfoSize)

std::vector<TinyBinary> r_GetForceBattleReportInfo(lua_State*, const int& position)
{
    std::vector<TinyBinary> out;
    // The position is handed over as the script gave it, cut to 16 bits, with no step from 1 down
    // to 0 at this point. That differs from the opening times and the fund rankings, where this
    // code subtracts one itself. The returned list is whatever the module put into the empty
    // vector.
    engage()->Engage_Set_getForceBattleReportInfo(uint16_t(position), out);
    return out;
}
QUIRA_API(GetForceBattleReportInfo)

int r_GetForceBattleRankInfoSize(lua_State*, const int& kind)
{
    // The kind is converted to unsigned in the same way here, in the score and in the rank rows,
    // so one number selects the same kind in all three.
    return int(engage()->Engage_Set_getForceBattleRankInfoSize(uint32_t(kind)));
}
QUIRA_API(GetForceBattleRankInfoSize)

int r_GetForceBattleScore(lua_State*, const int& kind) { return int(engage()->Engage_Set_getForceBattleScore(uint32_t(kind))); }
QUIRA_API(GetForceBattleScore)

std::vector<TinyBinary> r_GetForceBattleRankInfo(lua_State*, const int& kind, const int& position)
{
    std::vector<TinyBinary> out;
    // Kind and position are cut to different widths, 32 and 16 bits. As with the reports, nothing
    // is subtracted from the position on this side.
    engage()->Engage_Set_getForceBattleRankInfo(uint32_t(kind), uint16_t(position), out);
    return out;
}
QUIRA_API(GetForceBattleRankInfo)

int r_GetForceMatchInfoSize(lua_State*) { return int(engage()->getForceMatchInfoSize()); }
QUIRA_API(GetForceMatchInfoSize)

std::vector<TinyBinary> r_GetForceMatchInfo(lua_State*, const int& position)
{
    std::vector<TinyBinary> out;
    engage()->Engage_Set_getForceMatchInfo(uint16_t(position), out);
    return out;
}
QUIRA_API(GetForceMatchInfo)

int r_GetUnsealForceBattleCount(lua_State*)
{
    // This count is the upper bound for the position taken by the week, begin time and over time
    // functions: with 3 opening times, positions 1 to 3 are valid.
    return fromSettings([](const Config::ForceBattleConfig& s) { return int(s.challengeTimes.size()); });
}
QUIRA_API(GetUnsealForceBattleCount)

int r_GetForceBattleWeek(lua_State*, const int& position)
{
    GlobalConfigInfoReader::Pointer holder;
    // The entry lies inside the record kept by the holder, so the field is copied to an int before
    // the holder goes out of scope. A missing record and a position outside the list both give 0.
    const Config::ChallengeTime* t = openingTime(position, holder);
    return t ? int(t->week) : 0;
}
QUIRA_API(GetForceBattleWeek)

int r_GetForceBattleBeginTime(lua_State*, const int& position)
{
    GlobalConfigInfoReader::Pointer holder;
    const Config::ChallengeTime* t = openingTime(position, holder);
    return t ? int(t->beginTime) : 0;
}
QUIRA_API(GetForceBattleBeginTime)

int r_GetForceBattleOverTime(lua_State*, const int& position)
{
    GlobalConfigInfoReader::Pointer holder;
    const Config::ChallengeTime* t = openingTime(position, holder);
    return t ? int(t->overTime) : 0;
}
QUIRA_API(GetForceBattleOverTime)

int r_GetForceBattleLowWinScore(lua_State*)
{
    // A threshold of 0 may also mean that the settings are not loaded, since fromSettings returns
    // 0 in that case. The same holds for the middle and high scores below.
    return fromSettings([](const Config::ForceBattleConfig& s) { return int(s.lowWinScore); });
}
QUIRA_API(GetForceBattleLowWinScore)

int r_GetForceBattleMidWinScore(lua_State*)
{
    return fromSettings([](const Config::ForceBattleConfig& s) { return int(s.midWinScore); });
}
QUIRA_API(GetForceBattleMidWinScore)

int r_GetForceBattleHighWinScore(lua_State*)
{
    return fromSettings([](const Config::ForceBattleConfig& s) { return int(s.highWinScore); });
}
QUIRA_API(GetForceBattleHighWinScore)

std::vector<ResourceData> r_GetForceBattleMatchDemands(lua_State*, const int& filter, const bool& onlyFailing)
{
    std::vector<ResourceData> out;
    GlobalConfigInfoReader::Pointer holder;
    const Config::ForceBattleConfig* s = settings(holder);
    DemandGroupInfoReader* reader = Tarvik::Module<DemandGroupInfoReader>::m_instance;
    // Both the settings and the group reader are needed. If either is missing, the script gets an
    // empty list, which looks the same as a battle without demands.
    if (s == nullptr || reader == nullptr)
        return out;
    // This repeats the shape of consumesOf for demand groups, which have a reader type of their
    // own. All groups write to the one output vector, so the list follows the order of the groups
    // in the settings.
    for (uint32_t group : s->matchDemandGroups)
        reader->getDemandGroupResourceData(int(group), filter, onlyFailing, out);
    return out;
}
QUIRA_API(GetForceBattleMatchDemands)

std::vector<ResourceData> r_GetForceBattleMatchConsumes(lua_State*, const int& filter, const bool& onlyFailing)
{
    // The battle's own costs are in consumeGroups, and these are the costs of matching. Swapping
    // the two member pointers would still compile, because both lists have the same type.
    return consumesOf(&Config::ForceBattleConfig::matchConsumeGroups, filter, onlyFailing);
}
QUIRA_API(GetForceBattleMatchConsumes)

std::vector<ResourceData> r_GetForceBattleConsumes(lua_State*, const int& filter, const bool& onlyFailing)
{
    return consumesOf(&Config::ForceBattleConfig::consumeGroups, filter, onlyFailing);
}
QUIRA_API(GetForceBattleConsumes)

std::vector<ResourceData> r_GetForceBattleAwards(lua_State*, const int& filter)
{
    std::vector<ResourceData> out;
    GlobalConfigInfoReader::Pointer holder;
    const Config::ForceBattleConfig* s = settings(holder);
    AwardGroupInfoReader* reader = Tarvik::Module<AwardGroupInfoReader>::m_instance;
    if (s == nullptr || reader == nullptr)
        return out;
    for (uint32_t group : s->awardGroups) {
        // The items vector is made anew for each group and then converted into the shared output.
        // If it were declared outside the loop and the reader appended to it, the items of earlier
        // groups would be converted again with every later group.
        std::vector<Config::AwardItem> items;
        reader->getAwardItemVec({group}, items);
        getResourceDataFromAwardItemVec(items, filter, out);
    }
    return out;
}
QUIRA_API(GetForceBattleAwards)

// ---- rankings ----

void r_QueryRankListDaily(lua_State*, const int& kind) { ranking()->Ranking_Set_CA_QueryRankListDaily_Req(kind); }
QUIRA_API(QueryRankListDaily)

void r_QuerySelfRankListDaily(lua_State*, const int& kind) { ranking()->Ranking_Set_CG_QuerySelfRankListDaily_Req(kind); }
QUIRA_API(QuerySelfRankListDaily)

std::vector<TinyBinary> r_getQueryRankListDailyByRankType(lua_State*, const int& kind, const int& index)
{
    std::vector<TinyBinary> out;
    // Kind and index go through unchanged. Unlike the fund ranking calls below, no step from 1 to
    // 0 is taken here, so the index follows the module's own counting.
    ranking()->Ranking_Set_getQueryRankListDailyByRankType(kind, index, out);
    return out;
}
QUIRA_API(getQueryRankListDailyByRankType)

int r_getSelfRankDailyByRankType(lua_State*, const int& kind) { return int(ranking()->Ranking_Set_getSelfRankDailyByRankType(kind)); }
QUIRA_API(getSelfRankDailyByRankType)

void r_LoadFundRankingList(lua_State*, const int& type, const int& first, const int& count)
{
    // Script position 1 becomes 0 for the module, while the count is not shifted. A script asking
    // for 21 and 20 thus starts at module position 20 and asks for 20 entries.
    ranking()->Ranking_Set_doLoadFundRankingForTrigger(Proto::FundType(type), fromOne(first), count);
}
QUIRA_API(LoadFundRankingList)

int r_GetRankingFundInRankings(lua_State*, const int& type, const int& position)
{
    const Proto::PlayerFundRankingPair* pair =
        ranking()->Ranking_Set_getStatusInRanking(Proto::FundType(type), fromOne(position));
    // A position without an entry reads as 0, the same as a stored value of 0.
    return pair ? int(pair->value) : 0;
}
QUIRA_API(GetRankingFundInRankings)

// The window's players from that position on; none when it lies before the window.
std::vector<int> r_GetFundRankingListPlayerListOrderd(lua_State*, const int& type, const int& first)
{
    std::vector<int> out;
    const Ranking_Set::FundRankingStatus* status = fundRanking(type);
    // Both sides of the comparison count from 0. With a window starting at 20, script position 21
    // becomes 20 and is accepted, while 20 becomes 19 and gives an empty list. The null test has
    // to come first because the window start is read through the pointer.
    if (status == nullptr || fromOne(first) < status->first)
        return out;
    std::vector<uint32_t> players;
    ranking()->Ranking_Set_storeFundRankingPlayers(Proto::FundType(type), fromOne(first), 0, players);
    // The module fills unsigned ids, and the binding returns signed ones, so they are copied
    // across in the same order.
    out.assign(players.begin(), players.end());
    return out;
}
QUIRA_API(GetFundRankingListPlayerListOrderd)

int r_GetSelfFundRanking(lua_State*, const int& type)
{
    int own = ranking()->Ranking_Set_getSelfFundRanking(Proto::FundType(type));
    // Zero and above are positions counted from 0, so the first place, 0, is shown as 1. Negative
    // values are not positions and pass through unchanged: adding one would turn -1 into 0 and
    // hide it from scripts that test for a negative result.
    return own >= 0 ? own + 1 : own;
}
QUIRA_API(GetSelfFundRanking)

namespace {
// The mask joins the bits of space types 0 and 8, so these rows carry a narrower mask than the
// QS_ALL used by the player and queue tables.
constexpr QuiraSpaceMask kForce = qsType(0) | qsType(8);
#define E(Name) {#Name, kForce, &l_##Name}
// The text in a row is the exact spelling of the word given to E. Lua names are case-sensitive, so
// the two rows that begin with a lower-case "get" must be called that way by scripts.
const QuiraApiEntry kForceBattleFunctions[] = {
    E(QueryForceBattleRank),
    E(QueryForceBattleRankList),
    E(QueryForceBattleReport),
    E(MatchForceBattle),
    E(ForceBattle),
    E(GetForceBattleForceRank),
    E(GetForceBattleReportInfoSize),
    E(GetForceBattleReportInfo),
    E(GetForceBattleRankInfoSize),
    E(GetForceBattleScore),
    E(GetForceBattleRankInfo),
    E(GetForceMatchInfoSize),
    E(GetForceMatchInfo),
    E(GetUnsealForceBattleCount),
    E(GetForceBattleWeek),
    E(GetForceBattleBeginTime),
    E(GetForceBattleOverTime),
    E(GetForceBattleLowWinScore),
    E(GetForceBattleMidWinScore),
    E(GetForceBattleHighWinScore),
    E(GetForceBattleMatchDemands),
    E(GetForceBattleMatchConsumes),
    E(GetForceBattleConsumes),
    E(GetForceBattleAwards),
    E(QueryRankListDaily),
    E(QuerySelfRankListDaily),
    E(getQueryRankListDailyByRankType),
    E(getSelfRankDailyByRankType),
    E(LoadFundRankingList),
    E(GetRankingFundInRankings),
    E(GetFundRankingListPlayerListOrderd),
    E(GetSelfFundRanking),
};
#undef E
} // namespace

const QuiraApiTable& forceBattleApiTable()
{
    // Built once, on the first call. Later calls return a reference to the same object.
    static const QuiraApiTable table = QUIRA_API_TABLE("forceBattle", kForceBattleFunctions);
    return table;
}
