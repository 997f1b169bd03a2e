// The shop side of the production module: buying commodities, the payment
// step of goods and the black-market goods.
#include "config/economy.h"
#include "config/shops.h"
#include "config/texts.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/JavaSideCalls.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/customs/ClientCustoms_Set.h"
#include "modules/produce/ProduceRules.h"
#include "modules/produce/Produce_Set.h"
#include "modules/property/Property_Set.h"
#include "script/formula/FormulaBridge.h"

namespace {

using Tarvik::reader;

// The first craft of the building with no level, a construction rule and no
// line of that rule running; 0 when none.
int craftToPlace(const Produce_Set& produce, int building)
{
    CraftInfoReader* crafts = reader<CraftInfoReader>();
    ProduceRuleInfoReader* rules = reader<ProduceRuleInfoReader>();
    if (!crafts || !rules) return 0;
    // The order of the building's craft list decides which craft is taken when several could be
    // placed.
    for (int craft : crafts->getCraftIdFromBuildingId(building)) {
        if (Property_Set::getInstance()->Property_Set_getCraftLv(craft) != 0) continue;
        // Level 0 selects the rule that leads from no level to the first, which is the
        // construction rule.
        auto rule = rules->getCraftProduceRule(craft, 0);
        // A craft whose construction line is already in the list is passed over, so a further
        // purchase of the same building moves on to the next craft.
        if (rule && !produce.Produce_Set_hasProduceLine(int(rule->id))) return craft;
    }
    return 0;
}

} // namespace

void Produce_Set::Produce_Set_buyCommodity(int commodityId)
{
    commodityInfoReader* commodities = reader<commodityInfoReader>();
    auto c = commodities ? commodities->getItem(uint32_t(commodityId)) : nullptr;
    if (!c) return;
    switch (c->kind) {
    case Config::COMMODITY_BUILDING:
        // A result of 0 means nothing is left to place, and the purchase ends without a request.
        if (int craft = craftToPlace(*this, int(c->target))) City_Set::getInstance()->City_Set_createNewBuilding(craft);
        break;
    // This overload picks the rule's first occupy type, then goes through the same demand and room
    // checks as other line requests.
    case Config::COMMODITY_RULE: Produce_Set_CZ_createProduceProcess_Req(int(c->target)); break;
    case Config::COMMODITY_FUND_SHARE:
    // The target is a conversion rule id here; the fund argument is 0 because buyFund takes the
    // fund from that conversion.
    case Config::COMMODITY_FUND_SHARE_B: buyFund(c->target, 0, c->ratio, false); break;
    // When filling, the target serves both as the conversion rule id and as the fund to fill, and
    // the ratio is not used.
    case Config::COMMODITY_FUND_FILL: buyFund(c->target, c->target, 0, true); break;
    case Config::COMMODITY_SERVER:
        // The answer carries only a code and the goods string, so the id is kept here for
        // Produce_Set_GC_P_GC_GoodsData_Ack to look the commodity up again.
        m_lastCommodity = commodityId;
        ModuleRequest::build(Proto::CG_GOODSDATA_REQ,
                             [&](Tarvik::Message& m) { m << uint32_t(commodityId) << uint32_t(c->target); });
        break;
    default: break;
    }
}

// A share of the conversion's target fund (ratio percent of its bound, at
// most the room left) or, filling, all the room left of `fund`.
void Produce_Set::buyFund(uint32_t convertRule, uint32_t fund, uint32_t ratio, bool fill)
{
    FundConvertInfoReader* converts = reader<FundConvertInfoReader>();
    auto f = converts ? converts->getItem(convertRule) : nullptr;
    if (!f) return;
    Property_Set* property = Property_Set::getInstance();
    int target = fill ? int(fund) : int(f->targetFund);
    int64_t bound = property->Property_Set_getFundBoundValue(target);
    int64_t have = property->Property_Set_getRoleFund(target);
    // The room left is the starting amount; a share replaces it only when it fits.
    int64_t amount = bound - have;
    if (!fill) {
        // The product is taken in 64 bits so that bound times ratio can't wrap, and the division
        // rounds down. With bound 5000 and ratio 10 the share is 500: holding 3000 buys 500, while
        // holding 4800 would reach 5300, so the amount stays at the 200 left.
        int64_t share = int64_t(uint64_t(uint32_t(bound)) * ratio / 100);
        if (have + share <= bound) amount = share;
    }
    int first = 0, price = 0;
    // The price worked out here goes into the request below; when the calculation reports failure
    // nothing is sent.
    if (!computeFundExchange(int(f->formulaNumber), property->Property_Set_getRoleProperty(int(f->formulaProperty)),
                             int(amount), 1000000, 1000000, first, price))
        return;
    property->Property_Set_CZ_convertFundByRule_Req(int(f->id), int(amount), price, fill);
}

void Produce_Set::Produce_Set_ApplyBlackMarketGoods()
{
    ClientCustoms_Set::getInstance()->ClientCustoms_Set_CA_QueryClientCustomData_Req(ClientCustoms_Set::BLACK_MARKET);
}

void Produce_Set::Produce_Set_SetBlackMarketGoods(const Tarvik::TinyBinary& blob)
{
    // The local copy is replaced before the upload, so getBlackMarketGoods gives the new blob at
    // once, without waiting for the server.
    m_blackMarketGoods = blob;
    ClientCustoms_Set::getInstance()->ClientCustoms_Set_CA_UpdateClientCustomData_Req(ClientCustoms_Set::BLACK_MARKET,
                                                                                       blob);
}

void Produce_Set::Produce_Set_GC_P_GC_GoodsData_Ack(uint16_t code, const std::string& goods)
{
    if (code != 0) {
        GameEvents::raiseBool(Space::PAYMENT, Ev::HorvuPayResult, false);
        return;
    }
    commodityInfoReader* commodities = reader<commodityInfoReader>();
    // An id of 0 means no server commodity was asked for since init, so there is nothing to look
    // up and the answer is dropped.
    auto c = commodities && m_lastCommodity ? commodities->getItem(uint32_t(m_lastCommodity)) : nullptr;
    if (!c || c->kind != Config::COMMODITY_SERVER) return;
    StringTableInfoReader* texts = reader<StringTableInfoReader>();
    std::string name = texts ? texts->GetStringInfo(int(c->name)) : "";
    // No event is raised on this path; the payment goes on through the Java side, with the
    // commodity id passed along.
    ModuleJava::PurchasePay(name, int(c->target), goods, m_lastCommodity);
}
