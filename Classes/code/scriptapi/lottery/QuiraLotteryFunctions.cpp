// The lottery screen: what a draw or a reset costs and gives, the awards the server
// granted, the won items of the high pool, and the reset request. Every setting stands
// in the lottery block of the global settings table.
#include <functional>
#include <vector>

#include "config/ResourceData.h"
#include "config/global.h"
#include "config/groups.h"
#include "modules/property/Property_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/binding/QuiraTableRows.h"

namespace {

// Kept as a call, not a stored pointer, so the singleton is looked up at the moment a script
// function runs.
Property_Set* property() { return Property_Set::getInstance(); }

// Pointer to one uint32_t field of the lottery block. It lets the consume, award and demand
// functions share one walk and name only the setting they read.
typedef uint32_t Config::LotteryConfig::*LotteryGroup;

// Every global settings record in key order (the table holds one).
template <class Visit> void forEachLotteryBlock(Visit visit)
{
    // With no reader instance nothing is visited, so the list functions come out empty and
    // firstBlockValue keeps its -1.
    if (GlobalConfigInfoReader* global = Tarvik::Module<GlobalConfigInfoReader>::m_instance)
        for (const Config::GlobalConfigInfo& record : global->records())
            visit(record.lottery);
}

// Gives one id per settings record, in the order of the walk. Zeros and repeated ids are kept, and
// whether an id has a row is tested only later, in walkGroups.
std::vector<uint32_t> lotteryGroupIds(LotteryGroup group)
{
    std::vector<uint32_t> ids;
    forEachLotteryBlock([&](const Config::LotteryConfig& block) { ids.push_back(block.*group); });
    return ids;
}

// What walkGroups does with an id that has no row. For ids 1, 2, 3 with 2 missing, ENDS_THE_LIST
// gives the items of 1 alone, while IS_SKIPPED gives those of 1 and 3.
enum class MissingGroup { ENDS_THE_LIST, IS_SKIPPED };

// The items of each named group in order, handed to `append`; a missing group ends the
// walk or is passed over.
template <class Reader, class Items>
void walkGroups(const std::vector<uint32_t>& ids, MissingGroup missing, const std::function<void(const Items&)>& append)
{
    for (uint32_t id : ids) {
        auto group = tableRow<Reader>(id);
        if (!group) {
            // Only the walk stops here. Items appended for earlier ids stay in the caller's list,
            // so the result may be partial but is not cleared.
            if (missing == MissingGroup::ENDS_THE_LIST)
                return;
            continue;
        }
        append(group->items);
    }
}

// Shared body of the six consume functions. The filter goes unchanged to the conversion helper,
// and onlyLacking decides whether it sees the whole group or just the entries that Property_Set
// reports as failed.
std::vector<ResourceData> consumeList(LotteryGroup group, int filter, bool onlyLacking)
{
    std::vector<ResourceData> out;
    walkGroups<ConsumeGroupInfoReader, std::vector<Config::ConsumeItem>>(
        lotteryGroupIds(group), MissingGroup::ENDS_THE_LIST, [&](const std::vector<Config::ConsumeItem>& items) {
            // The check runs group by group. Two groups that ask for the same resource are tested
            // separately and their amounts are not added up here first.
            getResourceDataFromConsumeVec(onlyLacking ? property()->Property_Set_checkFailedConsumes(items) : items,
                                          filter, out);
        });
    return out;
}

// Takes ids, not a settings field, because they come from three places: the lottery block, the
// awards held by Property_Set and the award pool table. The caller picks the rule for a missing
// group, as it depends on the source.
std::vector<ResourceData> awardList(const std::vector<uint32_t>& ids, MissingGroup missing, int filter)
{
    std::vector<ResourceData> out;
    walkGroups<AwardGroupInfoReader, std::vector<Config::AwardItem>>(
        ids, missing, [&](const std::vector<Config::AwardItem>& items) {
            getResourceDataFromAwardItemVec(items, filter, out);
        });
    return out;
}

// A field of the first record; -1 when the table is empty.
template <class Field> int firstBlockValue(Field field)
{
    // Callers can't tell an empty table from a stored value that converts to -1, since both come
    // back as -1.
    int value = -1;
    bool first = true;
    // The walk has no early exit, so later records are still visited. The flag keeps them from
    // overwriting the value of the first one.
    forEachLotteryBlock([&](const Config::LotteryConfig& block) {
        if (first)
            value = static_cast<int>(block.*field);
        first = false;
    });
    return value;
}

} // namespace

// Demands are gathered like the consume lists, but a missing group is skipped here instead of
// ending the list. With onlyLacking set, just the demands that the role currently fails are
// converted.
std::vector<ResourceData> r_GetLotteryDemand(lua_State* L, const int& filter, const bool& onlyLacking)
{
    (void)L;
    std::vector<ResourceData> out;
    walkGroups<DemandGroupInfoReader, std::vector<Config::DemandItem>>(
        lotteryGroupIds(&Config::LotteryConfig::lotteryDemand), MissingGroup::IS_SKIPPED,
        [&](const std::vector<Config::DemandItem>& items) {
            getResourceDataFromDemandVec(onlyLacking ? property()->Property_Set_checkFailedDemands(items) : items,
                                         filter, out);
        });
    return out;
}
QUIRA_API(GetLotteryDemand)

// The single and ten draws have no demands of their own.
std::vector<ResourceData> r_GetOneLotteryDemand(lua_State* L, const int& filter, const bool& onlyLacking)
{
    (void)L;
    (void)filter;
    (void)onlyLacking;
    // The arguments are accepted and ignored, so scripts can call this with the same parameters as
    // GetLotteryDemand and get an empty list.
    return {};
}
QUIRA_API(GetOneLotteryDemand)

std::vector<ResourceData> r_GetTenLotteryDemand(lua_State* L, const int& filter, const bool& onlyLacking)
{
    (void)L;
    (void)filter;
    (void)onlyLacking;
    return {};
}
QUIRA_API(GetTenLotteryDemand)

#define QUIRA_LOTTERY_CONSUME(Name, field)                                                                        \
    std::vector<ResourceData> r_##Name(lua_State* L, const int& filter, const bool& onlyLacking)              \
    {                                                                                                          \
        (void)L;                                                                                               \
        return consumeList(&Config::LotteryConfig::field, filter, onlyLacking);                               \
    }                                                                                                          \
    QUIRA_API(Name)
QUIRA_LOTTERY_CONSUME(GetDiamondOneLotteryConsume, diamondOneConsume)
QUIRA_LOTTERY_CONSUME(GetFreeOneLotteryConsume, freeOneConsume)
QUIRA_LOTTERY_CONSUME(GethighOneLotteryConsume, highOneConsume)
QUIRA_LOTTERY_CONSUME(GetTenLotteryConsume, tenConsume)
QUIRA_LOTTERY_CONSUME(GetLotteryResetConsume, resetConsume)
QUIRA_LOTTERY_CONSUME(GetHighLotteryResetConsume, highResetConsume)
#undef QUIRA_LOTTERY_CONSUME

std::vector<ResourceData> r_GetOneLotteryAward(lua_State* L, const int& filter)
{
    (void)L;
    // The ids come from the settings, and the first one without an award row ends the list. Awards
    // found before it are still returned.
    return awardList(lotteryGroupIds(&Config::LotteryConfig::oneAward), MissingGroup::ENDS_THE_LIST, filter);
}
QUIRA_API(GetOneLotteryAward)

std::vector<ResourceData> r_GetTenLotteryAward(lua_State* L, const int& filter)
{
    (void)L;
    return awardList(lotteryGroupIds(&Config::LotteryConfig::tenAward), MissingGroup::ENDS_THE_LIST, filter);
}
QUIRA_API(GetTenLotteryAward)

std::vector<ResourceData> r_GetLotteryAwardGroup(lua_State* L, const int& filter)
{
    (void)L;
    // Property_Set fills this list with award group ids. They are not read from the lottery
    // settings, unlike those of the one and ten draw awards.
    std::vector<uint32_t> granted;
    property()->Property_Set_getLotteryAwardsGroup(granted);
    // Skipping matters here: one id without a row must not hide the granted awards that follow it.
    return awardList(granted, MissingGroup::IS_SKIPPED, filter);
}
QUIRA_API(GetLotteryAwardGroup)

std::vector<ResourceData> r_GetLotteryAwardPoolFundAwards(lua_State* L, const int& filter, const int& pool)
{
    (void)L;
    // Stays empty when the pool table has no reader instance, and the script then receives an
    // empty list.
    std::vector<int> groups;
    if (AwardPoolInfoReader* pools = Tarvik::Module<AwardPoolInfoReader>::m_instance)
        pools->getAwardGroup(pool, groups);
    // getAwardGroup fills a vector of int while the group lookup takes uint32_t, so the ids are
    // converted one by one into a new vector. Their order is kept, which matters because the first
    // missing group ends the list.
    return awardList(std::vector<uint32_t>(groups.begin(), groups.end()), MissingGroup::ENDS_THE_LIST, filter);
}
QUIRA_API(GetLotteryAwardPoolFundAwards)

#define QUIRA_LOTTERY_VALUE(Name, field)                                                                          \
    int r_##Name(lua_State* L)                                                                                 \
    {                                                                                                          \
        (void)L;                                                                                               \
        return firstBlockValue(&Config::LotteryConfig::field);                                                 \
    }                                                                                                          \
    QUIRA_API(Name)
QUIRA_LOTTERY_VALUE(GetLotteryAwardPoolMoneyValue, awardPoolMoneyFund)
QUIRA_LOTTERY_VALUE(GetHighLotteryAwardPoolMoneyValue, highAwardPoolMoneyFund)
QUIRA_LOTTERY_VALUE(GetLotteryNormalDimondRefreshProducelineID, normalDiamondRefreshProduceLine)
QUIRA_LOTTERY_VALUE(GetLotteryLuckyToHighTicketProducelineID, luckyToHighTicketProduceLine)
QUIRA_LOTTERY_VALUE(GetLotteryHighDimondRefreshProduceLineID, highDiamondRefreshProduceLine)
#undef QUIRA_LOTTERY_VALUE

// One flag per award group of the current high pool, lowest bit first; the shift is
// arithmetic and one place at a time, so a pool of any size is defined.
std::vector<int> r_GetHighLotteryAwardPoolMoneyValueStates(lua_State* L)
{
    (void)L;
    std::vector<int> flags;
    AwardPoolInfoReader* pools = Tarvik::Module<AwardPoolInfoReader>::m_instance;
    // The flags of all visited records go into one flat list with no separator. A script can match
    // flag n to group n only because the table holds a single record.
    forEachLotteryBlock([&](const Config::LotteryConfig& block) {
        std::vector<int> groups;
        // The settings name a fund, and the role's value in that fund is the id of the current
        // pool. Without a pool reader there are no groups, and so no flags, whatever the state
        // fund holds.
        if (pools != nullptr)
            pools->getAwardGroup(property()->Property_Set_getRoleFund(block.highAwardPoolMoneyFund), groups);
        // The second fund holds the won marks as bits, with bit 0 for the first group. A value of
        // 5 (binary 101) with four groups gives 1, 0, 1, 0.
        int32_t bits = property()->Property_Set_getRoleFund(block.highAwardPoolStatesFund);
        for (size_t i = 0; i < groups.size(); ++i) {
            // The number of groups sets the number of flags. Bits beyond the last group are
            // ignored, and groups beyond bit 31 repeat the sign bit, giving 0 for a value that is
            // not negative.
            flags.push_back(bits & 1);
            bits >>= 1;
        }
    });
    return flags;
}
QUIRA_API(GetHighLotteryAwardPoolMoneyValueStates)

void r_RequestLotteryReset(lua_State* L, const int& kind)
{
    (void)L;
    // The kind travels as one byte, so only 0 to 255 arrive unchanged; 256 would be sent as 0. The
    // script gets no result from this call.
    property()->Property_Set_CZ_LotteryReset_Req(static_cast<uint8_t>(kind));
}
QUIRA_API(RequestLotteryReset)

namespace {
// Space types that the reading functions are registered for. RequestLotteryReset has its own mask
// without type 8, so a change here does not reach it.
constexpr QuiraSpaceMask kLottery = qsType(0) | qsType(5) | qsType(8);
// Builds the script name and the stub name from one token, so the two can't drift apart. The name
// must have an l_ stub, which is why each function above is followed by QUIRA_API.
#define E(Name) {#Name, kLottery, &l_##Name}
// A function becomes part of the lottery table only through an entry here; writing its r_ function
// and stub is not enough.
const QuiraApiEntry kLotteryFunctions[] = {
    E(GetLotteryDemand),
    E(GetOneLotteryDemand),
    E(GetTenLotteryDemand),
    E(GetDiamondOneLotteryConsume),
    E(GetFreeOneLotteryConsume),
    E(GethighOneLotteryConsume),
    E(GetTenLotteryConsume),
    E(GetLotteryResetConsume),
    E(GetHighLotteryResetConsume),
    E(GetOneLotteryAward),
    E(GetTenLotteryAward),
    E(GetLotteryAwardGroup),
    E(GetLotteryAwardPoolFundAwards),
    E(GetLotteryAwardPoolMoneyValue),
    E(GetHighLotteryAwardPoolMoneyValue),
    E(GetHighLotteryAwardPoolMoneyValueStates),
    E(GetLotteryNormalDimondRefreshProducelineID),
    E(GetLotteryLuckyToHighTicketProducelineID),
    E(GetLotteryHighDimondRefreshProduceLineID),
    {"RequestLotteryReset", qsType(0) | qsType(5), &l_RequestLotteryReset},
};
#undef E
} // namespace

const QuiraApiTable& lotteryApiTable()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and later calls give the same table.
    static const QuiraApiTable table = QUIRA_API_TABLE("lottery", kLotteryFunctions);
    return table;
}
