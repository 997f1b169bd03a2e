#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"

// The in-game shops and the commodities they sell.
namespace Config {

// What a commodity's kind buys, and what its target then names.
enum CommodityKind : uint32_t {
    COMMODITY_BUILDING = 0,   // a building id: builds a new building of it
    COMMODITY_RULE = 1,       // a production rule id: starts it
    COMMODITY_CARD = 3,       // a card appearance id
    COMMODITY_FUND_SHARE = 4, // a fund conversion rule: a share of the target fund's bound
    COMMODITY_FUND_SHARE_B = 5,
    COMMODITY_FUND_FILL = 6,  // a fund conversion rule: fills the target fund up
    COMMODITY_SERVER = 7,     // a value the gateway handles
};

struct commodityInfo {
    uint32_t id = 0;
    uint32_t kind = 0;
    uint32_t name = 0; // text id
    ClientString icon;
    uint32_t target = 0;
    uint32_t ratio = 0; // kinds 4 and 5: percent of the fund's bound per purchase
    uint32_t description = 0;
    ClientString poster;
    template <class A> void fields(A& a)
    {
        a("id", id)("kind", kind)("name", name)("icon", icon)("target", target)("ratio", ratio);
        a("description", description)("poster", poster);
    }
};

struct shopInfo {
    uint32_t id = 0;
    uint32_t name = 0; // text id
    ClientString icon;
    uint32_t type = 0;
    std::vector<uint32_t> commodities; // in display order
    uint32_t unsealed = 0;             // non-zero: unsealed
    uint32_t description = 0;          // text id; 0: none
    template <class A> void fields(A& a)
    {
        a("id", id)("name", name)("icon", icon)("type", type)("commodities", commodities)("unsealed", unsealed);
        a("description", description);
    }
};

} // namespace Config

class shopInfoReader : public DataReaderEx<Config::shopInfo, shopInfoReader> {
public:
    static constexpr const char* FileName = "shopInfo.dat";
    shopInfoReader() : DataReaderEx(FileName) {}
};

class commodityInfoReader : public DataReaderEx<Config::commodityInfo, commodityInfoReader> {
public:
    static constexpr const char* FileName = "commodityInfo.dat";
    commodityInfoReader() : DataReaderEx(FileName) {}

    // Loads and rebuilds the produce line index. The production indexes are
    // empty at that moment (every load of the rules empties them), so only
    // kinds 1 and 6 enter it.
    int initial() override;
    // The produce lines the commodity stands for; empty when unknown. Valid
    // until the next table change.
    const std::vector<int>& getProduceLineId(int commodity);
    // The commodity selling the produce line (of several, the largest id); -1 when none.
    int getFromProduceLineId(uint32_t line) const;

protected:
    void clearIndexes() override { m_byLine.clear(); }

private:
    std::vector<int> produceLinesOf(int commodity);

    std::map<uint32_t, int32_t> m_byLine;
    // The lines of each commodity asked for since the last table change: a
    // building's lines come from the craft, building type and production
    // tables and their indexes.
    std::unordered_map<int, std::vector<int>> m_linesOf;
    uint64_t m_linesEpoch = 0;
};
