// Chapter challenges and their results, the collected awards, and the achievement and
// assessment queries.
#include "modules/quest/Quest_Set.h"

#include <algorithm>

#include "config/campaign.h"
#include "config/groups.h"
#include "framework/log/Log.h"
#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/PlayerStateEpoch.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/RecordHandler.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"
#include "modules/login/Login_Set.h"
#include "modules/engage/Engage_Set.h"
#include "modules/tutorial/Hint_Set.h"
#include "modules/battle/Competition_Set.h"

namespace Proto {
// The first two numbers form the key under which Quest_Set_ZC_AchievementStatusUpdated_Ntf files
// the entry, so swapping them here would put each value under the wrong key.
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, QuestAchievementEntry& v)
{
    return s >> v.first >> v.second >> v.value;
}
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_ZC_ChallengeChapter_Ack& v)
{
    s >> v.code;
    if (v.code == 0)
        s >> v.level >> v.experience;
    return s;
}
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_ZC_CombatCauseResult_Ntf& v)
{
    return s >> v.kind >> v.assessment >> v.replayCode;
}
} // namespace Proto

void Quest_Set::init()
{
    m_collecting = false;
    m_requestPending = false;
    m_absorbed.clear();
    m_achievements.clear();
    // Called once m_achievements has been altered, here and after a status update; new code that
    // changes the map needs the same call.
    PlayerStateEpoch::changed();
    m_experience = 0;
    m_countdown = -1.0f;
}

void Quest_Set::update(float dt)
{
    // From 1.5 with steps of 0.4 the value goes 1.1, 0.7, 0.3 and about -0.1, where it stays.
    // Callers must therefore test for 0 or below, not for exactly 0.
    if (m_countdown > 0)
        m_countdown -= dt;
}

// The acknowledgement stores nothing; the values enter m_achievements only through
// Quest_Set_ZC_AchievementStatusUpdated_Ntf.
void Quest_Set::Quest_Set_CZ_LoadAchievementStatus_Req()
{
    ModuleRequest::sendEmpty(Proto::CZ_LOADACHIEVEMENTSTATUS_REQ);
}

void Quest_Set::Quest_Set_CZ_ChallengeChapter_Req(uint32_t level)
{
    if (m_requestPending)
        return;
    // Stays set until an answer with any code arrives or init() runs; calls made in between are
    // dropped without an event or a hint.
    m_requestPending = true;
    ModuleRequest::build(Proto::CZ_CHALLENGECHAPTER_REQ, [&](Tarvik::Message& m) { m << level << uint8_t(0); });
    Tarvik::Log::instance().logtrace_f("CZ_ChallengeChapter_Req");
}

void Quest_Set::Quest_Set_ZC_ChallengeChapter_Ack(const Proto::P_ZC_ChallengeChapter_Ack& ack)
{
    // Released for a refusal as well as a grant, and before any event goes out, so a handler that
    // asks for another challenge is not turned away.
    m_requestPending = false;
    Tarvik::Log::instance().logtrace_f("ZC_ChallengeChapter_Ack");
    m_collecting = false;
    if (ack.code == Proto::ERROR_OK) {
        // Holds until Quest_Set_clearCollectedIncomings zeroes it, which the next combat result
        // does.
        m_experience = int(ack.experience);
        Competition_Set::getInstance()->Competition_Set_setSelfGroup(0);
        GameEvents::raise(Space::SCRAMBLE, Ev::StartPrepareBattle);
        m_countdown = 1.5f;
        return;
    }
    // The hint comes on top of the general failure path: this code, too, is stored as the last
    // error and raises the failure event.
    if (ack.code == Proto::ERROR_INSUFFICIENCY)
        Hint_Set::getInstance()->processErrorhint("Error_006");
    // Stored before the event is raised, so that the code is already in place for whoever handles
    // the failure.
    Login_Set::getInstance()->Login_Set_setLastError(ack.code);
    GameEvents::raise(Space::CARD, Ev::ChapterLevelChallengeFail);
}

// Starts a new collection: what the previous battle left is emptied first, then awards reported
// from here on gather in m_incomings until the flag is closed.
void Quest_Set::Quest_Set_ZC_CombatCauseResult_Ntf(const Proto::P_ZC_CombatCauseResult_Ntf& ntf)
{
    m_collecting = true;
    Quest_Set_clearCollectedIncomings();
    m_assessment = ntf.assessment;
    Engage_Set::getInstance()->Engage_Set_QueryCombatReplay_Req(ntf.replayCode.c_str());
}

void Quest_Set::Quest_Set_ZC_AchievementStatusUpdated_Ntf(const std::vector<Proto::QuestAchievementEntry>& entries)
{
    // Entries replace the value held under their key, and keys not in the list keep theirs. If a
    // list names a key twice, the later entry wins.
    for (const auto& e : entries)
        m_achievements[Config::QuestAchievementKey{e.first, e.second}] = e;
    PlayerStateEpoch::changed();
}

// Leaves m_collecting and m_assessment alone, so the combat result can open collecting before this
// call.
void Quest_Set::Quest_Set_clearCollectedIncomings()
{
    m_incomings.clear();
    m_absorbed.clear();
    m_experience = 0;
}

void Quest_Set::Quest_Set_addAwardItem(const std::vector<Config::AwardItem>& items)
{
    if (!m_collecting)
        return;
    for (const auto& item : items) {
        bool merged = false;
        // Awards are appended only when no held key matches, so keys in m_incomings stay unique
        // and at most one entry is raised. Equal keys within one batch merge too: counts 2 and 3
        // give a single entry of 5.
        for (auto& held : m_incomings)
            if (held.key == item.key) {
                held.count += item.count;
                merged = true;
            }
        if (!merged)
            m_incomings.push_back(item);
    }
}

// Takes the larger of two sources and does not add them: craft 1 awards of 30 and 20 against an
// m_experience of 40 give 50, against 80 they give 80. With no such award the result is
// m_experience, or 0 if that is negative.
int Quest_Set::Quest_Set_getCompetitionExp() const
{
    int sum = 0;
    for (const auto& item : m_incomings)
        if (item.key.kind == Config::AWARD_CRAFT && item.key.body.craft == 1)
            sum += int(item.count);
    return std::max(sum, m_experience);
}

int Quest_Set::Quest_Set_getQuestAchievementValue(uint32_t first, uint32_t second) const
{
    // Looked up with find, so asking for an unknown key adds no entry; the result 0 does not tell
    // a missing entry from a held 0.
    auto it = m_achievements.find(Config::QuestAchievementKey{first, second});
    return it == m_achievements.end() ? 0 : int(it->second.value);
}

// ---- level and chapter state ----

namespace {

const Config::ChapterLevelInfo* findLevel(uint32_t level)
{
    // A reader that does not exist yet gives null just like an unknown level, so callers need only
    // one test.
    const ChapterLevelInfoReader* levels = Tarvik::Module<ChapterLevelInfoReader>::m_instance;
    return levels ? levels->records().find(level) : nullptr;
}

} // namespace

int Quest_Set::Quest_Set_getLevelAttackStateType(int level) const
{
    const Config::ChapterLevelInfo* row = findLevel(uint32_t(level));
    if (!row) return 1;
    DemandGroupInfoReader* demands = Tarvik::Module<DemandGroupInfoReader>::m_instance;
    // A missing reader counts as a failed group, but only if the level lists one: a level without
    // groups gets through both loops to 0 even with no reader.
    for (uint32_t group : row->demandGroups)
        if (!demands || !demands->getDemandGroupIsEnough(int(group))) return 1;
    ConsumeGroupInfoReader* consumes = Tarvik::Module<ConsumeGroupInfoReader>::m_instance;
    for (uint32_t group : row->consumeGroups)
        if (!consumes || !consumes->getConsumeGroupIsEnough(int(group))) return 2;
    return 0;
}

bool Quest_Set::Quest_Set_getLevelAchievementIsFinished(uint32_t level) const
{
    const Config::ChapterLevelInfo* row = findLevel(level);
    if (!row) return false;
    // Only the quest id comes from the assessment key; the second part is fixed at 1, so this may
    // read another entry than Quest_Set_getChapterLevelAchievementAssessment.
    auto it = m_achievements.find(Config::QuestAchievementKey{row->assessmentKey.questId, 1});
    return it != m_achievements.end() && it->second.value > 0;
}

uint32_t Quest_Set::Quest_Set_getChapterLevelAchievementAssessment(uint32_t level) const
{
    const Config::ChapterLevelInfo* row = findLevel(level);
    if (!row) return 0;
    auto it = m_achievements.find(row->assessmentKey);
    return it == m_achievements.end() ? 0 : it->second.value;
}

uint32_t Quest_Set::Quest_Set_getChapterAchievementAssessment(uint32_t chapter) const
{
    const ChapterInfoReader* chapters = Tarvik::Module<ChapterInfoReader>::m_instance;
    const Config::ChapterInfo* row = chapters ? chapters->records().find(chapter) : nullptr;
    uint32_t lowest = 1000;
    if (!row) return lowest;
    // A level with no held value counts as 0 and pulls the whole chapter to 0: 3, 2 and 5 give 2,
    // but 3, none and 5 give 0. Values above 1000 come out as 1000.
    for (uint32_t level : row->levels) lowest = std::min(lowest, Quest_Set_getChapterLevelAchievementAssessment(level));
    return lowest;
}

// ---- gateway answers ----

namespace {

using Tarvik::Message;
using Tarvik::Session;

// Fixes the class, so a table row names just the record and the method; a method whose parameter
// is not that record does not compile.
template <class R, void (Quest_Set::*Method)(const R&)>
constexpr auto onRecord = &ModuleHandlers::onRecord<Quest_Set, R, Method>;

bool onLoadAchievementStatus(Session*, Message&)
{
    Tarvik::Log::instance().logtrace_f("P_ZC_LoadAchievementStatus_Ack");
    return true;
}

using namespace Proto;

// Each row ties a message id to its handler. The load acknowledgement has a plain function because
// no record is read from it.
const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {ZC_ACHIEVEMENTSTATUSUPDATED_NTF,
     onRecord<std::vector<QuestAchievementEntry>, &Quest_Set::Quest_Set_ZC_AchievementStatusUpdated_Ntf>},
    {ZC_LOADACHIEVEMENTSTATUS_ACK, &onLoadAchievementStatus},
    {ZC_CHALLENGECHAPTER_ACK, onRecord<P_ZC_ChallengeChapter_Ack, &Quest_Set::Quest_Set_ZC_ChallengeChapter_Ack>},
    {ZC_COMBATCAUSERESULT_NTF, onRecord<P_ZC_CombatCauseResult_Ntf, &Quest_Set::Quest_Set_ZC_CombatCauseResult_Ntf>},
};

} // namespace
