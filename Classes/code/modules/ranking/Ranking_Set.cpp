// Fund rankings loaded and completed with player details through waiting calls, the
// daily rank lists, and the ranking lookups.
#include "modules/ranking/Ranking_Set.h"

#include <algorithm>

#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "framework/time/Clock.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/RecordHandler.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"
#include "modules/frame/ScriptBlobs.h"
#include "modules/login/Login_Set.h"
#include "modules/social/Social_Set.h"
#include "script/task/DelayTaskGroupManage.h"

namespace Proto {

BufferStream& operator>>(BufferStream& s, PlayerFundRankingPair& v) { return s >> v.playerId >> v.value; }
// The last three numbers differ in width, one, two and one bytes, so changing a field's type or
// place shifts everything read after it, including the following entries of a list.
BufferStream& operator>>(BufferStream& s, PlayerAllRankInfo& v)
{
    return s >> v.playerId >> v.nickname >> v.value >> v.first >> v.second >> v.third;
}
BufferStream& operator>>(BufferStream& s, P_SC_ListPlayerFundRanking_Ack& v)
{
    s >> v.code;
    if (v.code == ERROR_OK)
        s >> v.pairs >> v.trailing;
    return s;
}
BufferStream& operator>>(BufferStream& s, P_SC_QuerySelfFundRanking_Ack& v)
{
    s >> v.code;
    if (v.code == ERROR_OK)
        s >> v.ranking;
    return s;
}
// Unlike the fund ranking answers, the rank type and the list are read whatever the code is.
BufferStream& operator>>(BufferStream& s, P_AC_QueryRankListDaily_Ack& v)
{
    return s >> v.code >> v.rankType >> v.list;
}
BufferStream& operator>>(BufferStream& s, P_AC_QuerySelfRankListDaily_Ack& v)
{
    return s >> v.code >> v.rankType >> v.rank;
}

} // namespace Proto

namespace {

// Keys under which the two waiting tasks are appended, one for the listing and one for the
// preparation. They do not contain the fund type, so loads of different types share them.
const char* const LOAD_KEY = "void Ranking_Set::Ranking_Set_doLoadFundRankingForTrigger(Proto::FundType, INT, INT)";
const char* const PREPARE_KEY = "void Ranking_Set::Ranking_Set_onFundRankingListedForPrepare(Proto::FundType)";

int64_t nowSeconds() { return Tarvik::Clock::instance().getCurrentSecond(); }

// The list has arrived (or its wait timed out): find the players' names next.
class FundRankingListingCall : public FTransactionExecuter {
public:
    // The type is copied because the action runs after the call that created the task has
    // returned.
    explicit FundRankingListingCall(Proto::FundType type) : m_type(type) {}
    void doAction(FTransactionTask*) override
    {
        Ranking_Set::getInstance()->Ranking_Set_onFundRankingListedForPrepare(m_type);
    }

private:
    Proto::FundType m_type;
};

// Last step of a load, run when the waits for names and details are over. The event carries no
// fund type.
class FundRankingPrepareCall : public FTransactionExecuter {
public:
    void doAction(FTransactionTask*) override { GameEvents::raise(Space::SCRAMBLE, Ev::LoadFundRanking); }
};

void resolveAll(std::vector<std::shared_ptr<FTransactionRequire>>& waiters, bool success)
{
    // The list is emptied before anyone is told. A waiter's callback may start a new load, which
    // pushes into the same vector; looping over that vector directly could then use invalid
    // iterators, and the new waiter would be resolved at once.
    std::vector<std::shared_ptr<FTransactionRequire>> resolved;
    resolved.swap(waiters);
    for (const auto& r : resolved)
        r->onResulted(success);
}

} // namespace

Ranking_Set::Ranking_Set() = default;
Ranking_Set::~Ranking_Set() = default;

void Ranking_Set::init()
{
    m_fundRankings.clear();
    m_dailyLists.clear();
    m_selfDailyRanks.clear();
    // FundType is an unsigned 16-bit number, so -1 in this int can never be mistaken for a real
    // type.
    m_pendingType = -1;
}

// The returned pointer belongs to the shared pointer in status.waiters; callers attach it to a
// task and must not delete it. Null means either that a load is already pending, of whatever type,
// or that the kept list will do.
FTransactionRequire* Ranking_Set::Ranking_Set_listPlayerRankingTranscation(Proto::FundType type, int start, int count)
{
    if (m_pendingType != -1)
        return nullptr;
    FundRankingStatus& status = m_fundRankings[type];
    int64_t now = nowSeconds();
    // A list requested at second 1000 is still fresh at 1030 and stale at 1031. With first 0 and
    // 200 pairs, start 50 and count 150 are covered (200 >= 200), count 151 is not. A ranking with
    // fewer players than asked for never covers the range and is loaded again. The sums are 64-bit
    // so that large arguments cannot overflow.
    if (int64_t(status.loadTime) + FRESH_SECONDS >= now && status.first <= start &&
        int64_t(status.first) + int64_t(status.pairs.size()) >= int64_t(start) + count)
        return nullptr;
    bool inFlight = !status.waiters.empty();
    status.waiters.push_back(std::make_shared<FTransactionRequire>());
    FTransactionRequire* require = status.waiters.back().get();
    if (inFlight)
        return require;
    // Pages are appended as they arrive, so the old pairs must go before the first request.
    status.pairs.clear();
    // Counted wide: the last page's step may pass the int range.
    for (int64_t offset = 0; offset < count; offset += PAGE_SIZE) {
        uint32_t first = uint32_t(offset);
        // A count of 450 asks for 200, 200 and 50 from offsets 0, 200 and 400. The size travels as
        // one byte, so PAGE_SIZE must not exceed 255.
        uint8_t size = uint8_t(std::min<int64_t>(count - offset, PAGE_SIZE));
        ModuleRequest::build(Proto::CS_LISTPLAYERFUNDRANKING_REQ, [&](Tarvik::Message& m) { m << type << first << size; });
    }
    // Sent after the pages because its answer ends the load: once it succeeds, m_pendingType is -1
    // and later pages are dropped.
    ModuleRequest::build(Proto::CS_QUERYSELFFUNDRANKING_REQ, [&](Tarvik::Message& m) { m << type; });
    m_pendingType = type;
    // Freshness counts from the request, not from the arrival of the pages.
    status.loadTime = int(now);
    return require;
}

// First stage of the chain: list, then names and details, then the event. The time allowed for the
// list grows with its length: 200 ranks give 200 / 50 + 5 = 9.
void Ranking_Set::Ranking_Set_doLoadFundRankingForTrigger(Proto::FundType type, int start, int count)
{
    FTransactionRequire* require = Ranking_Set_listPlayerRankingTranscation(type, start, count);
    if (require == nullptr) {
        // With nothing to wait for, the preparation runs at once on the pairs held now, which may
        // be none.
        Ranking_Set_onFundRankingListedForPrepare(type);
        return;
    }
    // A time-out or a failed list still goes on to the preparation.
    auto* task = new FTransactionTask(new FundRankingListingCall(type), float(count) / 50.0f + 5.0f, nullptr, false);
    // Attached before the task is handed over, so that it already has its requirement when it is
    // appended.
    task->attachToucher(require);
    DelayTaskGroupManage::getInstance()->forceAppendCustomTask(task, LOAD_KEY, 1);
}

// Second stage, reached with a complete, partial or empty list. It gathers the player ids and, if
// the own player is among them, replaces ownRanking by the position found here; otherwise the
// stored value stays.
void Ranking_Set::Ranking_Set_onFundRankingListedForPrepare(Proto::FundType type)
{
    std::vector<uint32_t> players;
    auto it = m_fundRankings.find(type);
    if (it != m_fundRankings.end()) {
        FundRankingStatus& status = it->second;
        uint32_t self = uint32_t(Login_Set::getInstance()->Login_Set_getPlayerID());
        for (size_t i = 0; i < status.pairs.size(); ++i) {
            if (status.pairs[i].playerId == self)
                status.ownRanking = status.first + int(i);
            players.push_back(status.pairs[i].playerId);
        }
    }
    Social_Set* social = Social_Set::getInstance();
    Social_Set::Requires waits = social->Social_Set_loadForNickName(players);
    Social_Set::Requires details = social->Social_Set_loadForDetail(players, Proto::DETAIL_CRAFTS);
    waits.insert(waits.end(), details.begin(), details.end());
    // No requirement means no waiting; otherwise 100 of them give 100 / 50 + 5 = 7. The event is
    // raised through the task in both cases, so even an empty ranking is announced.
    float timeout = waits.empty() ? 0.0f : float(waits.size()) / 50.0f + 5.0f;
    auto* task = new FTransactionTask(new FundRankingPrepareCall(), timeout, nullptr, false);
    for (FTransactionRequire* r : waits)
        task->attachToucher(r);
    DelayTaskGroupManage::getInstance()->forceAppendCustomTask(task, PREPARE_KEY, 1);
}

void Ranking_Set::Ranking_Set_CA_QueryRankListDaily_Req(int type)
{
    // Sent as one byte, so types must lie in 0 to 255; the answer is filed under the byte it
    // brings back.
    uint8_t rankType = uint8_t(type);
    ModuleRequest::build(Proto::CA_QUERYRANKLISTDAILY_REQ, [&](Tarvik::Message& m) { m << rankType; });
}

void Ranking_Set::Ranking_Set_CG_QuerySelfRankListDaily_Req(int type)
{
    uint8_t rankType = uint8_t(type);
    ModuleRequest::build(Proto::CG_QUERYSELFRANKLISTDAILY_REQ, [&](Tarvik::Message& m) { m << rankType; });
}

// Pages that arrive with no load under way are dropped.
void Ranking_Set::Ranking_Set_SC_ListPlayerFundRanking_Ack(const Proto::P_SC_ListPlayerFundRanking_Ack& ack)
{
    if (m_pendingType == -1 || ack.code != Proto::ERROR_OK)
        return;
    // A page names neither its type nor its offset. It is credited to the pending type and
    // appended in order of arrival, which is why only one load may run at a time and why pairs
    // match their ranks only if pages arrive in the order requested.
    std::vector<Proto::PlayerFundRankingPair>& pairs = m_fundRankings[Proto::FundType(m_pendingType)].pairs;
    pairs.insert(pairs.end(), ack.pairs.begin(), ack.pairs.end());
}

// A failed own ranking keeps its type pending until the next init: no other
// fund ranking load starts meanwhile.
void Ranking_Set::Ranking_Set_SC_QuerySelfFundRanking_Ack(const Proto::P_SC_QuerySelfFundRanking_Ack& ack)
{
    if (m_pendingType == -1)
        return;
    FundRankingStatus& status = m_fundRankings[Proto::FundType(m_pendingType)];
    bool ok = ack.code == Proto::ERROR_OK;
    if (ok) {
        status.ownRanking = int(ack.ranking);
        // Cleared before the waiters are resolved, so a load started from a callback is not
        // refused as a second one.
        m_pendingType = -1;
    }
    // Waiters hear of a failure too, so a load does not have to sit out its full time.
    resolveAll(status.waiters, ok);
}

void Ranking_Set::Ranking_Set_AC_QueryRankListDaily_Ack(const Proto::P_AC_QueryRankListDaily_Ack& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    // A failed query keeps the list held before; the event goes out either way, after the store,
    // with the outcome as its flag.
    if (ok)
        m_dailyLists[ack.rankType].list = ack.list;
    GameEvents::raiseBool(Space::RANKING, Ev::QueryRankListDailyResult, ok);
}

void Ranking_Set::Ranking_Set_AC_QuerySelfRankListDaily_Ack(const Proto::P_AC_QuerySelfRankListDaily_Ack& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    if (ok)
        m_selfDailyRanks[ack.rankType] = ack.rank;
    GameEvents::raiseBool(Space::RANKING, Ev::QuerySelfRankDailyResult, ok);
}

// The pointer leads into the map and is valid until init() clears it; a new load of the type
// changes the pairs behind it.
const Ranking_Set::FundRankingStatus* Ranking_Set::Ranking_Set_findFundRanking(Proto::FundType type) const
{
    auto it = m_fundRankings.find(type);
    return it == m_fundRankings.end() ? nullptr : &it->second;
}

const Proto::PlayerFundRankingPair* Ranking_Set::Ranking_Set_getStatusInRanking(Proto::FundType type, int rank) const
{
    const FundRankingStatus* status = Ranking_Set_findFundRanking(type);
    // Ranks are absolute: with first 0 and three pairs, 0 to 2 are found and 3 gives null. The
    // result points into the vector, so it must not be kept across a new load or an arriving page.
    if (status == nullptr || rank < status->first ||
        int64_t(rank) >= int64_t(status->first) + int64_t(status->pairs.size()))
        return nullptr;
    return &status->pairs[size_t(rank - status->first)];
}

int Ranking_Set::Ranking_Set_getSelfFundRanking(Proto::FundType type) const
{
    const FundRankingStatus* status = Ranking_Set_findFundRanking(type);
    // Gives -1 both for a type never loaded and for one whose own ranking is not known yet.
    return status ? status->ownRanking : -1;
}

void Ranking_Set::Ranking_Set_storeFundRankingPlayers(Proto::FundType type, int from, int ignored,
                                                      std::vector<uint32_t>& out) const
{
    (void)ignored;
    const FundRankingStatus* status = Ranking_Set_findFundRanking(type);
    if (status == nullptr)
        return;
    // Appends to whatever out already holds. With first 0, five pairs and from 2, the players at
    // ranks 2, 3 and 4 are added.
    for (size_t i = 0; i < status->pairs.size(); ++i)
        if (int64_t(status->first) + int64_t(i) >= from)
            out.push_back(status->pairs[i].playerId);
}

uint32_t Ranking_Set::Ranking_Set_getSelfRankDailyByRankType(int type) const
{
    auto it = m_selfDailyRanks.find(type);
    // A result of 0 also stands for a type with no stored answer.
    return it == m_selfDailyRanks.end() ? 0 : it->second;
}

const Ranking_Set::QueryRankListDaily* Ranking_Set::findRankListDaily(int type) const
{
    auto it = m_dailyLists.find(type);
    return it == m_dailyLists.end() ? nullptr : &it->second;
}

void Ranking_Set::Ranking_Set_getQueryRankListDailyByRankType(int type, int index,
                                                              std::vector<Tarvik::TinyBinary>& out) const
{
    const QueryRankListDaily* daily = findRankListDaily(type);
    if (daily == nullptr || index < 0 || size_t(index) >= daily->list.size())
        return;
    const Proto::PlayerAllRankInfo& e = daily->list[size_t(index)];
    // The order is fixed, as readers can tell the six values apart only by position. For a bad
    // index or an unknown type out is left as it was.
    out.push_back(ScriptBlobs::ofU32(e.playerId));
    out.push_back(ScriptBlobs::ofText(e.nickname.c_str()));
    out.push_back(ScriptBlobs::ofU32(e.value));
    out.push_back(ScriptBlobs::ofInt(e.first));
    out.push_back(ScriptBlobs::ofInt(e.second));
    out.push_back(ScriptBlobs::ofInt(e.third));
}

namespace {

using ModuleHandlers::onRecord;
using R = Ranking_Set;

// The record in each row must be the parameter type of the method beside it.
const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {Proto::SC_LISTPLAYERFUNDRANKING_ACK,
     &onRecord<R, Proto::P_SC_ListPlayerFundRanking_Ack, &R::Ranking_Set_SC_ListPlayerFundRanking_Ack>},
    {Proto::SC_QUERYSELFFUNDRANKING_ACK,
     &onRecord<R, Proto::P_SC_QuerySelfFundRanking_Ack, &R::Ranking_Set_SC_QuerySelfFundRanking_Ack>},
    {Proto::AC_QUERYRANKLISTDAILY_ACK,
     &onRecord<R, Proto::P_AC_QueryRankListDaily_Ack, &R::Ranking_Set_AC_QueryRankListDaily_Ack>},
    {Proto::AC_QUERYSELFRANKLISTDAILY_ACK,
     &onRecord<R, Proto::P_AC_QuerySelfRankListDaily_Ack, &R::Ranking_Set_AC_QuerySelfRankListDaily_Ack>},
};

} // namespace
