// What the raid screens wait for: the raid records, then their raiders'
// nicknames, and other players' details and camps, each through a task that
// runs once every answer is in or its time-out has passed.
#include <set>

#include "modules/frame/GameEvents.h"
#include "modules/engage/Engage_Set.h"
#include "modules/social/Social_Set.h"
#include "script/task/DelayTaskGroupManage.h"

namespace {

const char* const RECORDS_KEY = "void Engage_Set::Engage_Set_doLoadScrambleRecordBasic()";
const char* const RAIDERS_KEY = "void Engage_Set::Engage_Set_onScrambleRecordListedForLoad()";
const char* const DETAIL_KEY = "PlayerRankingAndCampID";
const char* const SOCIAL_KEY = "GetGampIDByPlayerID";
const float RECORDS_TIMEOUT = 5.0f;
const float RAIDERS_TIMEOUT = 8.0f;

class ScrambleRecordListingCall : public FTransactionExecuter {
public:
    void doAction(FTransactionTask*) override { Engage_Set::getInstance()->Engage_Set_onScrambleRecordListedForLoad(); }
};

// Raises its event once the data it waited for is in (or has timed out).
class PrepareCall : public FTransactionExecuter {
public:
    explicit PrepareCall(uint16_t type) : m_type(type) {}
    void doAction(FTransactionTask*) override { GameEvents::raise(Space::SCRAMBLE, m_type); }

private:
    uint16_t m_type;
};

// ScrambleRecordPrepareCall (1085), DetailPrepareCall (1115), CampIDPrepareCall
// (1114) and RankingAndCampIDPrepareCall (1113) differ only in their event.
FTransactionExecuter* prepareCall(uint16_t type) { return new PrepareCall(type); }

// Time-out of a wait for other players: n / 50 + 5 seconds for n requires, none for none.
float playersTimeout(size_t n) { return n == 0 ? 0.0f : float(n) / 50.0f + 5.0f; }

// The task queued with its requires; it may run on the next tick.
void queueTask(FTransactionExecuter* executer, float timeout, const Social_Set::Requires& waits, const char* key)
{
    auto* task = new FTransactionTask(executer, timeout, nullptr, false);
    for (FTransactionRequire* r : waits)
        task->attachToucher(r);
    DelayTaskGroupManage::getInstance()->forceAppendCustomTask(task, key, 1);
}

} // namespace

void Engage_Set::Engage_Set_doLoadScrambleRecordBasic()
{
    if (m_recordsLoaded) {
        Engage_Set_onScrambleRecordListedForLoad();
        return;
    }
    if (m_recordListRequires.empty())
        Engage_Set_LoadScrambleRecords_Req();
    m_recordListRequires.push_back(std::make_unique<FTransactionRequire>());
    queueTask(new ScrambleRecordListingCall(), RECORDS_TIMEOUT, {m_recordListRequires.back().get()}, RECORDS_KEY);
}

// Answer 6 (true) or init (false): every waiting task hears of it; a task that
// already timed out and ended is no longer reached.
void Engage_Set::Engage_Set_onLoadingScrambleRecordResulted(bool success)
{
    m_recordsLoaded = success;
    std::vector<std::unique_ptr<FTransactionRequire>> pending;
    pending.swap(m_recordListRequires);
    for (const auto& r : pending)
        r->onResulted(success);
}

void Engage_Set::Engage_Set_onScrambleRecordListedForLoad()
{
    std::set<uint32_t> raiders;
    for (const Proto::RankingScrambleRecord& r : m_records)
        raiders.insert(r.content.raiderId);
    Social_Set::Requires waits =
        Social_Set::getInstance()->Social_Set_loadForNickName(std::vector<uint32_t>(raiders.begin(), raiders.end()));
    queueTask(prepareCall(Ev::LoadScrambleRecord), waits.empty() ? 0.0f : RAIDERS_TIMEOUT, waits, RAIDERS_KEY);
}

void Engage_Set::Engage_Set_LoadPlayerDetailByPlayerID(const std::vector<uint32_t>& players)
{
    Social_Set::Requires waits = Social_Set::getInstance()->Social_Set_loadForDetail(players, Proto::DETAIL_CRAFTS);
    queueTask(prepareCall(Ev::LoadCompetitionTargetPlayerDetailByPlayerID), playersTimeout(waits.size()), waits,
              DETAIL_KEY);
}

void Engage_Set::Engage_Set_LoadPlayerSocialByPlayerID(const std::vector<uint32_t>& players)
{
    Social_Set::Requires waits = Social_Set::getInstance()->Social_Set_loadForSocail(players, Proto::SOCIAL_CAMP);
    queueTask(prepareCall(Ev::LoadCompetitionTargetPlayerCampIDByPlayerID), playersTimeout(waits.size()), waits,
              SOCIAL_KEY);
}

// The time-out counts the detail requires only; the camp ones join the same task.
void Engage_Set::Engage_Set_LoadTargetPlayerRankingAndCampID()
{
    Social_Set* social = Social_Set::getInstance();
    std::vector<uint32_t> target {m_target.targetId};
    Social_Set::Requires waits = social->Social_Set_loadForDetail(target, Proto::DETAIL_CRAFTS);
    float timeout = playersTimeout(waits.size());
    Social_Set::Requires camps = social->Social_Set_loadForSocail(target, Proto::SOCIAL_CAMP);
    waits.insert(waits.end(), camps.begin(), camps.end());
    queueTask(prepareCall(Ev::LoadCompetitionTargetRankingAndCampID), timeout, waits, DETAIL_KEY);
}

std::vector<int> Engage_Set::Engage_Set_GetPlayerCraftInfoByPlayerID(const std::vector<uint32_t>& players,
                                                                     uint16_t kind) const
{
    std::vector<int> out;
    for (uint32_t player : players)
        if (const Proto::CraftPair* pair = Social_Set::getInstance()->Social_Set_findCraftPair(player, kind))
            out.push_back(pair->level);
    return out;
}

std::vector<int> Engage_Set::Engage_Set_GetPlayerCampIDByPlayerID(const std::vector<uint32_t>& players) const
{
    std::vector<int> out;
    for (uint32_t player : players)
        if (const auto* info = Social_Set::getInstance()->Social_Set_findPlayerSocialInfo(player))
            out.push_back(int(info->second));
    return out;
}

int Engage_Set::Engage_Set_GetTargetPlayerCampID() const
{
    const auto* info = Social_Set::getInstance()->Social_Set_findPlayerSocialInfo(m_target.targetId);
    return info ? int(info->second) : -1;
}

int Engage_Set::Engage_Set_GetTargetPlayerRanking() const
{
    const Proto::CraftPair* pair = Social_Set::getInstance()->Social_Set_findCraftPair(m_target.targetId, 1);
    return pair ? int(pair->level) : -1;
}
