// Shops, commodities and what they cost, and the black-market goods the scripts keep
// on the server.
#include <algorithm>

#include "config/economy.h"
#include "config/groups.h"
#include "config/production.h"
#include "config/shops.h"
#include "config/texts.h"
#include "modules/city/City_Set.h"
#include "modules/produce/Produce_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "script/formula/FormulaBridge.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/binding/QuiraTableRows.h"
#include "scriptapi/economy/EconomyLookups.h"
#include "scriptapi/economy/KeptAnswers.h"
#include "scriptapi/economy/QuiraEconomyFunctions.h"

using economy::keep;
using Tarvik::reader;
using Tarvik::TinyBinary;

namespace {

// Gives scripts the shop and commodity rows, works out prices, waiting times and building counts,
// and forwards purchases and black-market goods to the produce module. A commodity leads to a list
// of production rules; ruleTaken decides which of them counts at the moment, and price, fund and
// building time follow from that choice. Fund shares skip the rules and are priced by a formula.
// Answers that need a walk through rules and demands are kept per commodity in KeptAnswers, while
// plain row fields are read afresh on each call.
Produce_Set* produce() { return Produce_Set::getInstance(); }
Property_Set* property() { return Property_Set::getInstance(); }

// Null covers a missing table and an unknown id alike; each caller picks its own fallback, such as
// empty text, 0 or an empty list.
shopInfoReader::Pointer shopRow(int shop)
{
    shopInfoReader* shops = reader<shopInfoReader>();
    return shops ? shops->getItem(static_cast<uint32_t>(shop)) : nullptr;
}

// Works like shopRow, and its callers must test for null before they read the row.
commodityInfoReader::Pointer commodityRow(int commodity)
{
    commodityInfoReader* commodities = reader<commodityInfoReader>();
    return commodities ? commodities->getItem(static_cast<uint32_t>(commodity)) : nullptr;
}

// Returns a reference, so the empty case needs an object that outlives the call; that is what the
// static vector is for.
const std::vector<int>& commodityRules(int commodity)
{
    static const std::vector<int> none;
    commodityInfoReader* commodities = reader<commodityInfoReader>();
    return commodities ? commodities->getProduceLineId(commodity) : none;
}

// The reason is an output that the module call requires and that is dropped here.
// GetBuildingCannotBuyReason calls the module directly because it needs that reason.
bool demandsMet(int rule, bool ignoreMaximum)
{
    DemandNotSatisfactionReason reason;
    return produce()->Produce_Set_getProduceDemandIsSatisfaction(rule, ignoreMaximum, reason);
}

// A rule is passed over while a line of it runs or its demands fail, unless it is the
// last one.
bool ruleTaken(const std::vector<int>& rules, size_t i)
{
    // Testing for the last index first means that a list with any rules at all yields one, even
    // when every demand fails.
    if (i + 1 == rules.size())
        return true;
    // The demand check is reached only when no line of this rule is running.
    return !produce()->Produce_Set_hasProduceLine(rules[i]) && demandsMet(rules[i], false);
}

// With rules 11, 12 and 13 and a line of 11 running, 12 is chosen if its demands are met;
// otherwise 13 is, without a test. Only an empty list gives 0.
int currentRule(const std::vector<int>& rules)
{
    for (size_t i = 0; i < rules.size(); ++i)
        if (ruleTaken(rules, i))
            return rules[i];
    return 0;
}

// The first fund cost of the rule's consume groups; null when it has none.
const Config::ConsumeItem* firstFundCost(int ruleId)
{
    auto rule = produceRule(ruleId);
    ConsumeGroupInfoReader* costs = reader<ConsumeGroupInfoReader>();
    if (!rule || costs == nullptr)
        return nullptr;
    // Groups are walked in the rule's order and costs of other kinds are stepped over. The record
    // is taken from the table itself, because its address is returned and kept by callers.
    for (uint32_t id : rule->consumeGroups)
        if (const Config::ConsumeGroupInfo* group = costs->records().find(id))
            for (const Config::ConsumeItem& c : group->items)
                if (c.key.kind == Config::CONSUME_FUND)
                    return &c;
    return nullptr;
}

// The first fund cost of the taken rules, in rule order.
const Config::ConsumeItem* walkFundCost(int commodity)
{
    const std::vector<int>& rules = commodityRules(commodity);
    // A taken rule without a fund cost does not end the walk, so a later taken rule can still
    // supply the price. The item can therefore belong to a different rule than the one currentRule
    // returns.
    for (size_t i = 0; i < rules.size(); ++i)
        if (ruleTaken(rules, i))
            if (const Config::ConsumeItem* c = firstFundCost(rules[i]))
                return c;
    return nullptr;
}

// A shop page prices every row each frame: the walk runs once per change.
const Config::ConsumeItem* commodityFundCost(int commodity)
{
    // Price and fund both read this one store, so they describe the same cost item. The stored
    // pointers are good only while the cost table stays in place.
    static KeptAnswers<int, const Config::ConsumeItem*> kept; // into the cost table
    return kept.get(commodity, [&] { return walkFundCost(commodity); });
}

// Both kinds are priced by the exchange formula and not by a production rule, so price and fund
// must ask this before they look for a cost.
bool isFundShare(const Config::commodityInfo& c)
{
    return c.kind == Config::COMMODITY_FUND_SHARE || c.kind == Config::COMMODITY_FUND_SHARE_B;
}

// A share of the target fund's bound, at most the room left, priced by the exchange formula.
int fundSharePrice(const Config::commodityInfo& c)
{
    FundConvertInfoReader* converts = reader<FundConvertInfoReader>();
    auto convert = converts ? converts->getItem(c.target) : nullptr;
    // Without a conversion row the price is 0, whereas an unknown commodity is answered with -1 by
    // the caller.
    if (!convert)
        return 0;
    int count = property()->Property_Set_getRoleProperty(static_cast<int>(convert->formulaProperty));
    int owned = property()->Property_Set_getRoleFund(static_cast<int>(convert->targetFund));
    int bound = property()->Property_Set_getFundBoundValue(static_cast<int>(convert->targetFund));
    // The ratio is a percentage, and the division rounds down: a bound of 1000 with ratio 30 gives
    // 300.
    uint32_t amount = static_cast<uint32_t>(bound) * c.ratio / 100;
    // The sum is made in 64 bits so that it cannot overflow. With 800 owned of 1000, a share of
    // 300 would reach 1100, so the amount is cut to 200.
    if (int64_t(owned) + amount > int64_t(bound))
        amount = static_cast<uint32_t>(bound - owned);
    int first = 0, price = 0;
    // The formula also fills first, which is not needed here; only the price is returned. A failed
    // computation gives 0.
    if (!computeFundExchange(static_cast<int>(convert->formulaNumber), count, static_cast<int>(amount), 1000000,
                             1000000, first, price))
        return 0;
    return price;
}

// The rule of each craft of the building that builds it; null for a craft without one.
std::vector<std::pair<int, ProduceRuleInfoReader::Pointer>> buildingCrafts(int building)
{
    std::vector<std::pair<int, ProduceRuleInfoReader::Pointer>> crafts;
    CraftInfoReader* craftTable = reader<CraftInfoReader>();
    ProduceRuleInfoReader* rules = reader<ProduceRuleInfoReader>();
    if (craftTable == nullptr || rules == nullptr)
        return crafts;
    // Level 0 asks for the rule that starts from an unbuilt craft. The pair is added even when the
    // rule is null, because callers still count or check such a craft.
    for (int craft : craftTable->getCraftIdFromBuildingId(building))
        crafts.emplace_back(craft, rules->getCraftProduceRule(craft, 0));
    return crafts;
}

// Finds the rules that award the card; without the rule table the list is empty and the counts
// built on it stay 0.
std::vector<ProduceRuleInfoReader::Pointer> cardRules(uint32_t card)
{
    ProduceRuleInfoReader* rules = reader<ProduceRuleInfoReader>();
    return rules ? rules->getAwardCard(static_cast<int>(card)) : std::vector<ProduceRuleInfoReader::Pointer>();
}

} // namespace

std::vector<int> r_GetAllShop(lua_State* L)
{
    (void)L;
    std::vector<int> ids;
    // Ids come out in the order of the table's records, with no sorting here.
    if (shopInfoReader* shops = reader<shopInfoReader>())
        for (const Config::shopInfo& s : shops->records())
            ids.push_back(static_cast<int>(s.id));
    return ids;
}
QUIRA_API(GetAllShop)

const char* r_GetShopName(lua_State* L, const int& shop)
{
    (void)L;
    // Each text getter has a static of its own, so a name and an icon fetched together do not
    // overwrite each other. A second call of the same getter does reuse the text.
    static std::string text;
    auto row = shopRow(shop);
    return keep(text, row ? tableText(row->name) : std::string());
}
QUIRA_API(GetShopName)

const char* r_GetShopIcon(lua_State* L, const int& shop)
{
    (void)L;
    static std::string text;
    auto row = shopRow(shop);
    return keep(text, row ? std::string(row->icon.c_str()) : std::string());
}
QUIRA_API(GetShopIcon)

int r_GetShopType(lua_State* L, const int& shop)
{
    (void)L;
    auto row = shopRow(shop);
    return row ? static_cast<int>(row->type) : 0;
}
QUIRA_API(GetShopType)

const char* r_GetShopDescription(lua_State* L, const int& shop)
{
    (void)L;
    static std::string text;
    auto row = shopRow(shop);
    // A description of 0 means that the shop has none, so the text lookup is skipped.
    return keep(text, row && row->description != 0 ? tableText(row->description) : std::string());
}
QUIRA_API(GetShopDescription)

bool r_IsUnsealShop(lua_State* L, const int& shop)
{
    (void)L;
    auto row = shopRow(shop);
    return row && row->unsealed != 0;
}
QUIRA_API(IsUnsealShop)

std::vector<int> r_GetAllCommodity(lua_State* L, const int& shop)
{
    (void)L;
    auto row = shopRow(shop);
    // The ids are copied into a new vector, so the script's list is separate from the config row.
    return row ? std::vector<int>(row->commodities.begin(), row->commodities.end()) : std::vector<int>();
}
QUIRA_API(GetAllCommodity)

const char* r_GetCommodityName(lua_State* L, const int& commodity)
{
    (void)L;
    static std::string text;
    auto row = commodityRow(commodity);
    return keep(text, row ? tableText(row->name) : std::string());
}
QUIRA_API(GetCommodityName)

const char* r_GetCommodityIcon(lua_State* L, const int& commodity)
{
    (void)L;
    static std::string text;
    auto row = commodityRow(commodity);
    return keep(text, row ? std::string(row->icon.c_str()) : std::string());
}
QUIRA_API(GetCommodityIcon)

const char* r_GetCommodityDescription(lua_State* L, const int& commodity)
{
    (void)L;
    static std::string text;
    auto row = commodityRow(commodity);
    return keep(text, row ? tableText(row->description) : std::string());
}
QUIRA_API(GetCommodityDescription)

const char* r_GetGoodsPoster(lua_State* L, const int& commodity)
{
    (void)L;
    static std::string text;
    auto row = commodityRow(commodity);
    return keep(text, row ? std::string(row->poster.c_str()) : std::string());
}
QUIRA_API(GetGoodsPoster)

int r_GetCommodityType(lua_State* L, const int& commodity)
{
    (void)L;
    auto row = commodityRow(commodity);
    return row ? static_cast<int>(row->kind) : -1;
}
QUIRA_API(GetCommodityType)

int r_GetCommodityRatio(lua_State* L, const int& commodity)
{
    (void)L;
    auto row = commodityRow(commodity);
    return row ? static_cast<int>(row->ratio) : -1;
}
QUIRA_API(GetCommodityRatio)

std::vector<int> r_GetCommodityToProduceLineID(lua_State* L, const int& commodity)
{
    (void)L;
    return commodityRules(commodity);
}
QUIRA_API(GetCommodityToProduceLineID)

int r_GetCommodityIDByProduceLineID(lua_State* L, const int& rule)
{
    (void)L;
    commodityInfoReader* commodities = reader<commodityInfoReader>();
    return commodities ? commodities->getFromProduceLineId(static_cast<uint32_t>(rule)) : -1;
}
QUIRA_API(GetCommodityIDByProduceLineID)

int r_GetCommodityPrice(lua_State* L, const int& commodity)
{
    (void)L;
    auto row = commodityRow(commodity);
    if (!row)
        return -1;
    // Fund shares have to branch off before the cost lookup, since their price depends on what the
    // player owns now. For the rest, -1 means that no fund cost was found.
    if (isFundShare(*row))
        return fundSharePrice(*row);
    const Config::ConsumeItem* cost = commodityFundCost(commodity);
    return cost ? cost->amount : -1;
}
QUIRA_API(GetCommodityPrice)

// Fund refills are paid in fund 1000.
int r_GetCommodityFund(lua_State* L, const int& commodity)
{
    (void)L;
    auto row = commodityRow(commodity);
    // Follows the same order of checks as GetCommodityPrice, so that the fund and the price belong
    // to the same payment.
    if (row && isFundShare(*row))
        return 1000;
    const Config::ConsumeItem* cost = commodityFundCost(commodity);
    return cost ? static_cast<int>(cost->key.key) : -1;
}
QUIRA_API(GetCommodityFund)

namespace {
// The first cooldown of the first rule that exists and has one; 0 when none.
int firstCommodityCooldown(int commodity)
{
    // Rules without a cooldown are passed over, so the answer may come from the second or a later
    // rule. This walk ignores ruleTaken.
    for (int id : commodityRules(commodity)) {
        auto rule = produceRule(id);
        if (rule && !rule->cooldowns.empty())
            return static_cast<int>(rule->cooldowns.front());
    }
    return 0;
}
} // namespace

int r_GetCommodityCoolDown(lua_State* L, const int& commodity)
{
    (void)L;
    return firstCommodityCooldown(commodity);
}
QUIRA_API(GetCommodityCoolDown)

int r_GetCommodityBuyTotalTime(lua_State* L, const int& commodity)
{
    (void)L;
    // The first rule that exists answers, whether or not it lists any cooldowns.
    for (int id : commodityRules(commodity))
        if (auto rule = produceRule(id))
            return static_cast<int>(rule->cooldownTime);
    return 0;
}
QUIRA_API(GetCommodityBuyTotalTime)

int r_GetCommodityBuyLeftTime(lua_State* L, const int& commodity)
{
    (void)L;
    // Picks its rule the same way as firstCommodityCooldown, so the time left belongs to the
    // cooldown that GetCommodityCoolDown returns.
    for (int id : commodityRules(commodity)) {
        auto rule = produceRule(id);
        if (rule && !rule->cooldowns.empty())
            return property()->Property_Set_getCoolDownLeftTime(static_cast<int>(rule->cooldowns.front()));
    }
    return 0;
}
QUIRA_API(GetCommodityBuyLeftTime)

const char* r_GetBuildingCommodityTime(lua_State* L, const int& commodity)
{
    (void)L;
    static std::string text;
    const std::vector<int>& rules = commodityRules(commodity);
    // Past this point the list is not empty, so currentRule always has a rule to return.
    if (rules.empty())
        return keep(text, std::string());
    // Only the choice of rule is kept; the text is formatted again on each call.
    static KeptAnswers<int, int> kept;
    return keep(text, produceLineTimeText(kept.get(commodity, [&] { return currentRule(rules); })));
}
QUIRA_API(GetBuildingCommodityTime)

namespace {
// Counts the crafts or cards whose demands are met with maximum limits ignored. A craft without a
// building rule counts as available: of four crafts, one without a rule, two met and one refused,
// the result is 3. Other kinds give 0.
int maxNumOf(const Config::commodityInfo& row)
{
    int n = 0;
    if (row.kind == Config::COMMODITY_BUILDING) {
        for (const auto& craft : buildingCrafts(static_cast<int>(row.target)))
            if (!craft.second || demandsMet(static_cast<int>(craft.second->id), true))
                ++n;
    } else if (row.kind == Config::COMMODITY_CARD) {
        for (const auto& rule : cardRules(row.target))
            if (demandsMet(static_cast<int>(rule->id), true))
                ++n;
    }
    return n;
}

// Counts what is already there or on its way. A craft counts when its level is above 0 or when its
// building line is running, and the else keeps it from counting twice. With levels 2, 0 and 0 and
// a line running for the second craft, the result is 2.
int builtNumOf(const Config::commodityInfo& row)
{
    // Cards are counted by the unit module and need no walk through rules.
    if (row.kind == Config::COMMODITY_CARD)
        return Unit_Set::getInstance()->Unit_Set_getUnitAppearanceNum(static_cast<int>(row.target));
    if (row.kind != Config::COMMODITY_BUILDING)
        return 0;
    int n = 0;
    for (const auto& craft : buildingCrafts(static_cast<int>(row.target))) {
        if (property()->Property_Set_getCraftLv(craft.first) > 0)
            ++n;
        else if (craft.second && produce()->Produce_Set_hasProduceLine(static_cast<int>(craft.second->id)))
            ++n;
    }
    return n;
}
} // namespace

int r_GetBuildingCommodityMaxNum(lua_State* L, const int& commodity)
{
    (void)L;
    auto row = commodityRow(commodity);
    static KeptAnswers<int, int> kept;
    // An unknown commodity answers 0 without touching the store, so the lambda can rely on row
    // being set.
    return row ? kept.get(commodity, [&] { return maxNumOf(*row); }) : 0;
}
QUIRA_API(GetBuildingCommodityMaxNum)

int r_GetBuildingCommodityBuildedNum(lua_State* L, const int& commodity)
{
    (void)L;
    auto row = commodityRow(commodity);
    static KeptAnswers<int, int> kept;
    // This function has a store of its own. It must not share the one for the maximum, since both
    // are keyed by the same commodity id.
    return row ? kept.get(commodity, [&] { return builtNumOf(*row); }) : 0;
}
QUIRA_API(GetBuildingCommodityBuildedNum)

// The lowest level of one craft that the building's crafts are first refused for.
const char* r_GetBuildingCannotBuyReason(lua_State* L, const int& commodity)
{
    (void)L;
    static std::string text;
    // The static still holds the previous answer, so it is cleared before any early return.
    text.clear();
    auto row = commodityRow(commodity);
    if (!row || row->kind != Config::COMMODITY_BUILDING)
        return text.c_str();
    // -1 marks that no craft is chosen yet, and 9999 is a start value that the first lower bound
    // replaces.
    int craft = -1, level = 9999;
    for (const auto& c : buildingCrafts(static_cast<int>(row->target))) {
        DemandNotSatisfactionReason reason;
        // Crafts without a rule and crafts whose demands are met have no refusal to report.
        if (!c.second ||
            produce()->Produce_Set_getProduceDemandIsSatisfaction(static_cast<int>(c.second->id), true, reason))
            continue;
        // The message can only name a craft and a level, so refusals for any other cause are left
        // out.
        if (reason.kind != Config::DEMAND_CRAFT || reason.flag != DemandNotSatisfactionReason::BELOW_MINIMUM)
            continue;
        // The first refusal fixes the craft, and later ones count only if they name the same
        // craft. With refusals for craft 5 at level 4, craft 7 at level 2 and craft 5 at level 3,
        // the result is craft 5 at level 3.
        if (craft == -1 || craft == reason.id) {
            craft = reason.id;
            level = std::min(level, reason.bound);
        }
    }
    ClientShowInfoReader* shows = reader<ClientShowInfoReader>();
    // If no refusal fitted, craft is still -1 and the script gets empty text.
    if (craft >= 0 && shows != nullptr)
        text = shows->getClientShowStr("client_show051", {City_Set::getInstance()->City_Set_getCraftName(craft), std::to_string(level)});
    return text.c_str();
}
QUIRA_API(GetBuildingCannotBuyReason)

void r_BuyCommodity(lua_State* L, const int& commodity)
{
    (void)L;
    // Only the id is handed over and nothing comes back, so a script cannot tell from this call
    // whether the purchase went through.
    produce()->Produce_Set_buyCommodity(commodity);
}
QUIRA_API(BuyCommodity)

bool r_IsFirstGoods(lua_State* L, const int& goods)
{
    (void)L;
    return property()->Property_Set_IsFirstGoods(static_cast<uint32_t>(goods));
}
QUIRA_API(IsFirstGoods)

TinyBinary r_GetBlackMarketGoods(lua_State* L)
{
    (void)L;
    // The goods pass through as a binary value that this layer never looks into; its layout is a
    // matter for the scripts.
    return produce()->getBlackMarketGoods();
}
QUIRA_API(GetBlackMarketGoods)

void r_SetBlackMarketGoods(lua_State* L, const TinyBinary& value)
{
    (void)L;
    produce()->Produce_Set_SetBlackMarketGoods(value);
}
QUIRA_API(SetBlackMarketGoods)

void r_ApplyBlackMarketGoods(lua_State* L)
{
    (void)L;
    produce()->Produce_Set_ApplyBlackMarketGoods();
}
QUIRA_API(ApplyBlackMarketGoods)

namespace {
// Every shop function is open to all space types, so the mask is fixed in the macro.
#define E(Name) {#Name, QS_ALL, &l_##Name}
const QuiraApiEntry kShopFunctions[] = {
    E(GetAllShop),
    E(GetShopName),
    E(GetShopIcon),
    E(GetShopType),
    E(GetShopDescription),
    E(IsUnsealShop),
    E(GetAllCommodity),
    E(GetCommodityName),
    E(GetCommodityIcon),
    E(GetCommodityDescription),
    E(GetGoodsPoster),
    E(GetCommodityType),
    E(GetCommodityRatio),
    E(GetCommodityToProduceLineID),
    E(GetCommodityIDByProduceLineID),
    E(GetCommodityPrice),
    E(GetCommodityFund),
    E(GetCommodityCoolDown),
    E(GetCommodityBuyTotalTime),
    E(GetCommodityBuyLeftTime),
    E(GetBuildingCommodityTime),
    E(GetBuildingCommodityMaxNum),
    E(GetBuildingCommodityBuildedNum),
    E(GetBuildingCannotBuyReason),
    E(BuyCommodity),
    E(IsFirstGoods),
    E(GetBlackMarketGoods),
    E(SetBlackMarketGoods),
    E(ApplyBlackMarketGoods),
};
#undef E
} // namespace

// The table is a function-local static, built on the first call, and the returned reference stays
// valid afterwards.
const QuiraApiTable& shopApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("shop", kShopFunctions);
    return table;
}
