// The building reader's index from cards to the buildings that list them.
#include "config/buildings.h"

#include <algorithm>

bool Config::buildingInfo::hasType(uint32_t type) const
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

int BuildingInfoReader::initial()
{
    DataReaderEx::initial();
    m_byCard.clear();
    // Ascending ids: a card listed by several buildings ends on the largest.
    for (const auto& rec : records()) {
        if (rec.cards.empty()) continue;
        Pointer p = records().share(rec);
        for (uint32_t card : rec.cards) m_byCard[int32_t(card)] = p;
    }
    return 0;
}

BuildingInfoReader::Pointer BuildingInfoReader::getCardToBuildingInfo(int32_t card) const
{
    auto it = m_byCard.find(card);
    return it == m_byCard.end() ? Pointer() : it->second;
}
