#pragma once
// Chapter challenges, the outcome of the last battle (assessment, experience,
// the awards and absorbed cards that arrive with it) and the achievement
// values the server reports.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/items.h"
#include "framework/service/Singleton.h"
#include "framework/stream/BufferStream.h"

namespace Proto {
struct QuestAchievementEntry {
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t value = 0;
};
struct P_ZC_ChallengeChapter_Ack {
    uint16_t code = 0;
    uint32_t level = 0; // only with code 0
    uint32_t experience = 0;
};
struct P_ZC_CombatCauseResult_Ntf {
    uint8_t kind = 0;
    uint32_t assessment = 0;
    Tarvik::String<48> replayCode;
};
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, QuestAchievementEntry& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_ZC_ChallengeChapter_Ack& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_ZC_CombatCauseResult_Ntf& v);
} // namespace Proto

class Quest_Set : public Tarvik::Singleton<Quest_Set> {
public:
    struct AbsorbedCard {
        int id = 0;
        int phase = 0;
    };

    void init();
    // The countdown after a granted challenge runs down and stops at its first value <= 0.
    void update(float dt);

    void Quest_Set_CZ_LoadAchievementStatus_Req();
    // One challenge at a time: nothing is sent while one is pending.
    void Quest_Set_CZ_ChallengeChapter_Req(uint32_t level);

    void Quest_Set_ZC_ChallengeChapter_Ack(const Proto::P_ZC_ChallengeChapter_Ack& ack);
    void Quest_Set_ZC_CombatCauseResult_Ntf(const Proto::P_ZC_CombatCauseResult_Ntf& ntf);
    void Quest_Set_ZC_AchievementStatusUpdated_Ntf(const std::vector<Proto::QuestAchievementEntry>& entries);

    // Whether awards reported next are collected as battle incomings; other
    // modules' answers open and close it too.
    bool getCollecting() const { return m_collecting; }
    void setCollecting(bool collecting) { m_collecting = collecting; }
    void Quest_Set_setChapterFinalExperience(int experience) { m_experience = experience; }
    void Quest_Set_clearCollectedIncomings();
    // Only while collecting; an award with an equal key adds to the one held.
    void Quest_Set_addAwardItem(const std::vector<Config::AwardItem>& items);
    void Quest_Set_addCapsuleAbsorbed(int card, int phase) { m_absorbed.push_back({card, phase}); }

    int Quest_Set_getCompetitionExp() const;
    uint32_t Quest_Set_getCurLevelQuestAssess() const { return m_assessment; }
    std::vector<AbsorbedCard> Quest_Set_getBattleAbsorbeCapsule() const { return m_absorbed; }
    int Quest_Set_getQuestAchievementValue(uint32_t first, uint32_t second) const;
    // 1 for an unknown level or when a demand group fails (tested first), 2
    // when a consume group cannot be paid, else 0.
    int Quest_Set_getLevelAttackStateType(int level) const;
    // The achievement (assessment quest, 1) holds a value above 0.
    bool Quest_Set_getLevelAchievementIsFinished(uint32_t level) const;
    // The value held under the level's whole assessment key; 0 when none.
    uint32_t Quest_Set_getChapterLevelAchievementAssessment(uint32_t level) const;
    // The lowest level assessment of the chapter, from 1000; 1000 for an
    // unknown chapter or one without levels.
    uint32_t Quest_Set_getChapterAchievementAssessment(uint32_t chapter) const;
    const std::vector<Config::AwardItem>& getIncomings() const { return m_incomings; }
    float getCountdown() const { return m_countdown; }
    bool isRequestPending() const { return m_requestPending; }

    // Seconds left of the preparation countdown that a granted battle starts;
    // the battle's preparation ends once it is 0 or below.
    float getPrepareCountdown() const { return m_countdown; }

private:
    std::vector<Config::AwardItem> m_incomings;
    bool m_collecting = false;
    std::map<Config::QuestAchievementKey, Proto::QuestAchievementEntry> m_achievements;
    std::vector<AbsorbedCard> m_absorbed;
    int m_experience = 0;
    bool m_requestPending = false;
    float m_countdown = -1.0f;
    uint32_t m_assessment = 0;
};
