#pragma once
// Production lines and the shop side of the same module: commodity purchase,
// the payment step of goods and the black-market goods.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"
#include "modules/frame/ProtoRecords.h"
#include "modules/city/City_Set.h"

namespace Config {
struct ProduceRuleInfo;
}

// The first unmet item of a demand or cost check.
struct DemandNotSatisfactionReason {
    enum Flag : int { ABOVE_MAXIMUM = 0, BELOW_MINIMUM = 1, CARD_MISSING = 2, CARD_OWNED = 3 };
    int kind = 0;  // 0 role property or fund, 1 craft level, 2 card, 3 achievement
    int id = 0;
    int extra = 0; // the card's extra byte or the achievement key
    int bound = 0; // the failed minimum or maximum, or a fund cost's amount
    int flag = 0;
};

class Produce_Set : public Tarvik::Singleton<Produce_Set> {
public:
    // Builds the production indexes of the rules then loaded, then empties the
    // lines, queues and pending completions. The black-market goods stay.
    void init();
    // Completes the lines whose time is up (not while a battle is prepared).
    void update(float dt);

    // ---- requests ----
    void Produce_Set_CZ_loadProduceLine_Req();
    void Produce_Set_CZ_createProduceProcess_Req(int ruleId);
    void Produce_Set_CZ_createProduceProcess_Req(int ruleId, int occupyType);
    void Produce_Set_removeProduceRule(int ruleId);
    void Produce_Set_removeProduceRuleByCraft(int ruleId, int craftId);
    void Produce_Set_CancelBuildingLvup(int craftId);
    void Produce_Set_CZ_AccelerateProduceProcess_Req(int ruleId, int key, int value);
    void Produce_Set_accelerateProduceRule(int ruleId);
    void Produce_Set_accelerateBuildingLvup(int craftId);
    void Produce_Set_accelerateCraftProduceLine(int ruleId, int craftId);
    void Produce_Set_pushAutoCreateProduceLineUpdate(int ruleId) { m_autoCreate.push_back(ruleId); }
    void Produce_Set_processAutoCreateProduceLineUpdate();

    // ---- queries ----
    bool Produce_Set_getIsHasProduceLine(int ruleId) const { return Produce_Set_hasProduceLine(ruleId); }
    bool Produce_Set_hasProduceLine(int ruleId) const;
    int Produce_Set_getProduceRuleTotalTime(int ruleId) const;
    int Produce_Set_getProduceRuleLeftTime(int ruleId) const;
    int Produce_Set_getProduceRuleTotalTimeByCraft(int ruleId, int craftId) const;
    int Produce_Set_getProduceRuleLeftTimeByCraft(int ruleId, int craftId) const;
    // Left and total are 0, not wrapped, once the line's time is up.
    bool Produce_Set_getCraftIsLvUping(int craftId, uint32_t& left, uint32_t& total) const;
    int Produce_Set_getProduceLineUsingCount(uint16_t lineType) const;
    int Produce_Set_getCurProduceLineNum(int lineType) const;
    int Produce_Set_getProduceRuleAndCraftOccupyType(int ruleId, int craftId) const;
    bool Produce_Set_getProduceDemandIsSatisfaction(int ruleId, bool ignoreMaximum,
                                                     DemandNotSatisfactionReason& reason) const;
    bool Produce_Set_getProduceConsumeIsSatisfaction(int ruleId, DemandNotSatisfactionReason& reason) const;
    std::vector<int> Produce_Set_getUpdateProduceRuleFromCraft(int craftId) const;
    std::vector<int> Produce_Set_getUpdateProduceRuleFromFundType(int craftId, int fundType) const;
    int Produce_Set_getCurProduceLineNotEnoughProduceLine() const { return m_notEnoughRule; }
    int Produce_Set_getCurProduceLineNotEnoughWantFinishCraft() const { return m_wantFinishCraft; }
    int Produce_Set_getCurrentProduceRule() const { return m_lastChangedRule; }
    const std::vector<Proto::ProduceLineStatus>& getLines() const { return m_lines; }

    // ---- server messages ----
    void Produce_Set_ZC_produceLineUpdated(const std::vector<Proto::ProduceLineStatus>& lines);
    void Produce_Set_ZC_produceLineRemoved(const std::vector<Proto::ProduceRulePair>& pairs);
    void Produce_Set_ZC_produceLineComplete_Ntf();
    void Produce_Set_ZC_CompleteProduceProcess_Ack(uint16_t code, const Proto::ProduceRulePair& pair);

    // ---- shop ----
    void Produce_Set_buyCommodity(int commodityId);
    void Produce_Set_ApplyBlackMarketGoods();
    // Stores the blob and sends it to the server as client custom data type 3.
    void Produce_Set_SetBlackMarketGoods(const Tarvik::TinyBinary& blob);
    const Tarvik::TinyBinary& getBlackMarketGoods() const { return m_blackMarketGoods; }
    void Produce_Set_GC_P_GC_GoodsData_Ack(uint16_t code, const std::string& goods);

private:
    using Rule = const Config::ProduceRuleInfo*;
    struct Changes {
        std::vector<BulidingLvupUpdated> levelUps;
        std::vector<int> crafts;
    };

    const Proto::ProduceLineStatus* firstLineOf(int ruleId) const;
    const Proto::ProduceLineStatus* firstLineOf(int ruleId, int key) const;
    int totalTime(const Proto::ProduceLineStatus& line) const;
    int leftTime(const Proto::ProduceLineStatus& line) const;
    bool lineTypesHaveRoom(uint32_t occupyType, bool everyType) const;
    void refuseForLackOfLines(int ruleId, int occupyType);
    bool demandsBlock(const std::vector<uint32_t>& groups) const;
    void collectLineCrafts(const Proto::ProduceLineStatus& line, int left, int total, Changes& changes) const;
    void announceCapacities(uint32_t ruleId) const;
    void reportToCity(const Changes& changes);
    bool countsForCraft(const Proto::ProduceLineStatus& line, int craftId) const;
    void cancel(const Proto::ProduceRulePair& pair);
    void buyFund(uint32_t convertRule, uint32_t fund, uint32_t ratio, bool fill);

    std::vector<Proto::ProduceLineStatus> m_lines;
    std::set<Proto::ProduceRulePair> m_pendingCompletions;
    std::vector<int> m_autoCreate;
    int m_notEnoughRule = 0;
    int m_wantFinishCraft = 0;
    bool m_completionNotified = false;
    int m_lastChangedRule = -1;
    int m_lastCommodity = 0;
    Tarvik::TinyBinary m_blackMarketGoods;
};
