// The chapter-level reader's index from quests to their levels.
#include "config/campaign.h"

int ChapterLevelInfoReader::initial()
{
    DataReaderEx::initial();
    m_byQuest.clear();
    for (const auto& level : records()) m_byQuest[level.questKey.questId] = level.id;
    return 0;
}

const uint32_t* ChapterLevelInfoReader::getLevelFromQuest(uint32_t quest) const
{
    auto it = m_byQuest.find(quest);
    return it == m_byQuest.end() ? nullptr : &it->second;
}
