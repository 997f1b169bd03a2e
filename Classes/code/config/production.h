#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/items.h"
#include "config/reader/DataReaderEx.h"

// Production rules (the produce lines of the modules), the line types with
// their per-role limits, the occupy types and the accelerate rules.
namespace Config {

struct ProduceRuleInfo {
    uint32_t id = 0;
    std::vector<uint32_t> occupyTypes; // ProduceOccupyTypeInfo ids
    uint32_t duration = 0;             // seconds
    std::vector<uint32_t> cooldowns;   // cooldown ids of the role
    uint32_t cooldownTime = 0;         // seconds, shown as a purchase's total time
    std::vector<uint16_t> secondList;
    uint16_t smallNumber = 0;
    std::vector<uint32_t> demandGroups; // a craft demand names the level an upgrade starts from
    std::vector<uint32_t> consumeGroups;
    std::vector<uint32_t> awardTables;
    template <class A> void fields(A& a)
    {
        a("id", id)("occupyTypes", occupyTypes)("duration", duration)("cooldowns", cooldowns);
        a("cooldownTime", cooldownTime)("secondList", secondList)("smallNumber", smallNumber);
        a("demandGroups", demandGroups)("consumeGroups", consumeGroups)("awardTables", awardTables);
    }
};

struct ProduceOccupyTypeInfo {
    uint32_t id = 0;
    std::vector<uint16_t> lineTypes;    // one line per entry
    std::vector<uint32_t> demandGroups; // a craft demand in them ties the type to that craft
    std::vector<uint16_t> thirdList;
    uint32_t number = 0;
    template <class A> void fields(A& a)
    {
        a("id", id)("lineTypes", lineTypes)("demandGroups", demandGroups)("thirdList", thirdList)("number", number);
    }
};

struct ProduceLineTypeInfo {
    uint16_t id = 0;
    uint16_t limitProperty = 0; // role property: lines of this type usable at once
    template <class A> void fields(A& a) { a("id", id)("limitProperty", limitProperty); }
};

// Loaded with the others; nothing reads it.
struct ProduceAccelerateRuleInfo {
    uint32_t id = 0;
    uint8_t flag = 0;
    uint32_t number = 0;
    std::vector<uint32_t> list;
    template <class A> void fields(A& a) { a("id", id)("flag", flag)("number", number)("list", list); }
};

// A craft and the level its upgrade starts from (0: building it).
using craftLvupInfo = std::pair<int32_t, int32_t>;

} // namespace Config

class ProduceRuleInfoReader : public DataReaderEx<Config::ProduceRuleInfo, ProduceRuleInfoReader> {
public:
    static constexpr const char* FileName = "ProduceRuleInfo.dat";
    ProduceRuleInfoReader() : DataReaderEx(FileName) {}

    // Loads; the indexes stay empty until the production module's initData().
    int initial() override;
    // Builds the three indexes from the loaded rules, once per load.
    void initData();
    bool built() const { return m_built; }

    Pointer getCraftProduceRule(int craft, int level) const;
    std::vector<int> getinitProduceLine(int craft) const;
    std::vector<Pointer> getAwardFund(int fund) const;
    std::vector<Pointer> getAwardCard(int appearance) const;

    // One craft-level (min, max) or achievement (min, 0) demand item of a rule's
    // demand groups.
    struct DemandRef {
        uint32_t rule = 0;
        uint32_t min = 0;
        uint32_t max = 0;
    };
    // The demand items naming the craft, or the achievement, over all rules in
    // ascending rule id and then item order. Valid until the next table change.
    const std::vector<DemandRef>& craftDemands(uint32_t craft) const;
    const std::vector<DemandRef>& achievementDemands(const Config::QuestAchievementKey& key) const;

protected:
    void clearIndexes() override;

private:
    int craftDemandLevel(const Config::ProduceRuleInfo& rule, uint32_t craft) const;
    void indexAwards(const Pointer& rule);

    std::map<Config::craftLvupInfo, Pointer> m_craftUpgrade;
    std::map<int32_t, std::vector<Pointer>> m_fundAward;
    std::map<int32_t, std::vector<Pointer>> m_cardAward;
    bool m_built = false;

    // The demand items by what they name, built on first use after any table
    // change: they read the demand group table, which loads after this one.
    void indexDemands() const;
    mutable std::unordered_map<uint32_t, std::vector<DemandRef>> m_craftDemands;
    mutable std::map<Config::QuestAchievementKey, std::vector<DemandRef>> m_achievementDemands;
    mutable uint64_t m_demandsEpoch = 0;
};

class ProduceLineTypeInfoReader : public DataReaderEx<Config::ProduceLineTypeInfo, ProduceLineTypeInfoReader> {
public:
    static constexpr const char* FileName = "ProduceLineTypeInfo.dat";
    ProduceLineTypeInfoReader() : DataReaderEx(FileName) {}
};

class ProduceOccupyTypeInfoReader : public DataReaderEx<Config::ProduceOccupyTypeInfo, ProduceOccupyTypeInfoReader> {
public:
    static constexpr const char* FileName = "ProduceOccupyTypeInfo.dat";
    ProduceOccupyTypeInfoReader() : DataReaderEx(FileName) {}
};

class ProduceAccelerateRuleInfoReader
    : public DataReaderEx<Config::ProduceAccelerateRuleInfo, ProduceAccelerateRuleInfoReader> {
public:
    static constexpr const char* FileName = "ProduceAccelerateRuleInfo.dat";
    ProduceAccelerateRuleInfoReader() : DataReaderEx(FileName) {}
};
