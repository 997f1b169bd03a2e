// The commodity reader's index between commodities and the produce lines they buy.
#include "config/shops.h"

#include "config/economy.h"
#include "config/production.h"

int commodityInfoReader::initial()
{
    // The base load comes first because the loop below walks the records it leaves behind.
    DataReaderEx::initial();
    m_byLine.clear();
    for (const auto& c : records()) {
        for (int line : getProduceLineId(int(c.id))) m_byLine[uint32_t(line)] = int32_t(c.id);
    }
    return 0;
}

const std::vector<int>& commodityInfoReader::getProduceLineId(int commodity)
{
    // The epoch starts at 1 and m_linesEpoch at 0, so the first call passes here too. Should the
    // epoch move while a list is being computed, the next call drops that list.
    if (m_linesEpoch != Config::tableEpoch()) {
        m_linesOf.clear();
        m_linesEpoch = Config::tableEpoch();
    }
    auto it = m_linesOf.find(commodity);
    // Empty lists are kept as well, so an unknown commodity is looked up once per epoch.
    if (it == m_linesOf.end()) it = m_linesOf.emplace(commodity, produceLinesOf(commodity)).first;
    return it->second;
}

std::vector<int> commodityInfoReader::produceLinesOf(int commodity)
{
    std::vector<int> lines;
    Pointer c = getItem(uint32_t(commodity));
    if (!c) return lines;
    switch (c->kind) {
    case Config::COMMODITY_BUILDING: {
        CraftInfoReader* crafts = Tarvik::Module<CraftInfoReader>::m_instance;
        ProduceRuleInfoReader* rules = Tarvik::Module<ProduceRuleInfoReader>::m_instance;
        if (!crafts || !rules) break;
        for (int craft : crafts->getCraftIdFromBuildingId(int(c->target)))
            if (auto rule = rules->getCraftProduceRule(craft, 0)) lines.push_back(int(rule->id));
        break;
    }
    case Config::COMMODITY_RULE:
    // The target is itself the line id and is not checked against the rules.
    case Config::COMMODITY_FUND_FILL: lines.push_back(int(c->target)); break;
    default: break;
    }
    return lines;
}

int commodityInfoReader::getFromProduceLineId(uint32_t line) const
{
    auto it = m_byLine.find(line);
    return it == m_byLine.end() ? -1 : it->second;
}
