// The lottery, achievement, diamond purchase and other card-file functions from real
// Lua spaces, over tables written by the table writer, modules fed through their
// handlers, a recording sender and a real formula space.
#include "../support/ApiTest.h"

#include <memory>

#include "config/buildings.h"
#include "config/campaign.h"
#include "config/economy.h"
#include "config/global.h"
#include "config/groups.h"
#include "config/texts.h"
#include "modules/frame/ScriptEventSink.h"
#include "modules/produce/Produce_Set.h"
#include "modules/property/Property_Set.h"
#include "modules/support/ModuleFixture.h"
#include "modules/support/ModuleTables.h"

using namespace modtest;

namespace {

// The list functions report a fund cost with type 0, the fund id as key1 and the amount as value,
// so cost(1000, 900) is expected back as 0:1000:900;.
Config::ConsumeItem cost(uint32_t fund, int32_t amount)
{
    Config::ConsumeItem c;
    c.key.kind = Config::CONSUME_FUND;
    c.key.key = fund;
    c.amount = amount;
    return c;
}

// The award key keeps its fund id inside body, unlike the consume key, yet both come out of the
// list functions in the same form: award(2, 3) reads 0:2:3;.
Config::AwardItem award(uint32_t fund, uint32_t count)
{
    Config::AwardItem a;
    a.key.kind = Config::AWARD_FUND;
    a.key.body.fund = fund;
    a.count = count;
    return a;
}

// slot1 names the fund and slot2 its minimum, and these two are what GetLotteryDemand shows as
// key1 and value. slot3 is set to the largest signed 32-bit number, so fundAtLeast(7, 10) differs
// from fundAtLeast(7, 1) in slot2 alone.
Config::DemandItem fundAtLeast(uint32_t fund, uint32_t min)
{
    Config::DemandItem d;
    d.kind = Config::DEMAND_FUND;
    d.slot1 = fund;
    d.slot2 = min;
    d.slot3 = 0x7FFFFFFF;
    return d;
}

// Callers must spell out Item, because a braced list gives the compiler nothing to deduce it from.
// The consume, award and demand tables share this one shape, with the items kept in the order
// given.
template <class Item> Config::ItemGroupInfo<Item> group(uint32_t id, std::vector<Item> items)
{
    Config::ItemGroupInfo<Item> g;
    g.id = id;
    g.items = std::move(items);
    return g;
}

// Puts the award group ids into a single pool group, in the order given. That order matters: the
// award list follows it, and so do the won bits, where the lowest bit belongs to the first id.
Config::AwardPoolInfo pool(uint32_t id, std::vector<uint32_t> groups)
{
    Config::AwardPoolInfo p;
    p.id = id;
    Config::AwardPoolGroup g;
    for (uint32_t a : groups)
        g.items.push_back({1, a});
    p.groups.push_back(g);
    return p;
}

// Name and description are text ids, 20 and 21, which show as text once a string table with those
// rows is there. The fetched groups come before the open groups in the arguments; swapping them
// would turn the answers of CheckAchievemtProduceFetched around.
Config::AchievementListInfo achievement(uint32_t id, const char* code, std::vector<uint32_t> fetched,
                                        std::vector<uint32_t> open)
{
    Config::AchievementListInfo a;
    a.id = id;
    a.name = 20;
    a.description = 21;
    a.code = code;
    a.awardSheetCode = "sheet";
    a.fetchedDemandGroups = std::move(fetched);
    a.openDemandGroups = std::move(open);
    a.icon = ClientString("ach.png");
    a.progressScaleType = 3;
    return a;
}

// Fund 7 is the player's level, 1000 diamonds, 50 the high pool id, 51 the pool's won bits.
class LotteryAchievementTest : public ApiTest {
protected:
    // The spaces differ in the functions they offer, so a test has to pick the right one:
    // RequestLotteryReset exists in card but is nil in scramble, and ListAchievemtProduceRules
    // exists in city but is nil in card.
    void SetUp() override
    {
        ApiTest::SetUp();
        seams.reset(new RecordingFixture());
        // Passes module events on to the Lua triggers. The reset test depends on this link, since
        // its trigger action runs when message 524 is handled.
        seams->sink.forward = &scripts;
        ui = space(0, "CardUI", 1);
        card = space(5, "Card", 5);
        scramble = space(8, "ScrambleChallenge", 8);
        city = space(6, "City", 11);
        lottery = space(0, "AwardUI", 14);
    }
    // The fixture goes before the base class cleans up. It must also go before the members are
    // destroyed: seams is declared ahead of scripts, so scripts would otherwise die first while
    // the sink still points at it.
    void TearDown() override
    {
        seams.reset();
        ApiTest::TearDown();
    }
    // Feeds message 401: a one-byte count, then a 16-bit fund id, a 32-bit value and a zero for
    // each pair. The count limits a call to 255 pairs. A negative value travels as its two's
    // complement, so -2 is sent as 0xFFFFFFFE.
    void funds(std::vector<std::pair<uint16_t, int32_t>> values)
    {
        Wire w;
        w.u8(uint8_t(values.size()));
        for (const auto& v : values)
            w.u16(v.first).u32(uint32_t(v.second)).u32(0);
        ASSERT_TRUE(inject(401, w));
    }
    // Loads settings and the groups they point to. Ids 10 to 14 are consume groups, 30 to 33 award
    // groups and 40 and 41 demand groups. Passing a demandGroup outside the last two, such as 98,
    // gives settings that point to a missing group.
    void lotteryTables(uint32_t demandGroup = 40)
    {
        Config::GlobalConfigInfo global;
        global.id = 1;
        // A reference into global, so these assignments have to come before global is copied into
        // the vector for loading.
        Config::LotteryConfig& l = global.lottery;
        l.resetConsume = 10;
        l.highResetConsume = 11;
        l.awardPoolMoneyFund = 49;
        l.highAwardPoolMoneyFund = 50;
        l.highAwardPoolStatesFund = 51;
        l.diamondOneConsume = 12;
        l.freeOneConsume = 99; // missing
        l.oneAward = 30;
        l.highOneConsume = 13;
        l.tenConsume = 14;
        l.tenAward = 31;
        l.normalDiamondRefreshProduceLine = 601;
        l.luckyToHighTicketProduceLine = 602;
        l.highDiamondRefreshProduceLine = 603;
        l.lotteryDemand = demandGroup;
        loadTable<FundTypeInfoReader>(std::vector<Config::FundTypeInfo>{fundType(7), fundType(50), fundType(51),
                                                                        fundType(1000)});
        loadTable<GlobalConfigInfoReader>(std::vector<Config::GlobalConfigInfo>{global});
        loadTable<ConsumeGroupInfoReader>(std::vector<Config::ConsumeGroupInfo>{
            group<Config::ConsumeItem>(10, {cost(1000, 5)}), group<Config::ConsumeItem>(11, {cost(1000, 6)}),
            group<Config::ConsumeItem>(12, {cost(1000, 100)}), group<Config::ConsumeItem>(13, {cost(52, 1)}),
            group<Config::ConsumeItem>(14, {cost(1000, 900), cost(7, 1)})});
        loadTable<AwardGroupInfoReader>(std::vector<Config::AwardGroupInfo>{
            group<Config::AwardItem>(30, {award(1, 10)}), group<Config::AwardItem>(31, {award(1, 100), award(2, 3)}),
            group<Config::AwardItem>(32, {award(3, 7)}), group<Config::AwardItem>(33, {award(4, 8)})});
        loadTable<DemandGroupInfoReader>(
            std::vector<Config::DemandGroupInfo>{group<Config::DemandItem>(40, {fundAtLeast(7, 10)}),
                                                 group<Config::DemandItem>(41, {fundAtLeast(7, 1)})});
        // Pool 3 has the missing group 98 between two real ones, which shows whether a walk stops
        // there or goes on to 33.
        loadTable<AwardPoolInfoReader>(std::vector<Config::AwardPoolInfo>{pool(2, {30, 31, 32, 33}), pool(3, {32, 98, 33}),
                                                                          pool(4, {30, 31})});
    }
    // Each item as type:key1:value;
    std::string list(QuiraSpace* s, const std::string& call)
    {
        // The loop is wrapped in a function that is called at once, so that eval can take it as
        // one expression. An empty list gives an empty string, and two entries read like
        // 0:1000:900;0:7:1;.
        return eval(s, "(function() local s = '' for _, r in ipairs(" + call +
                           ") do s = s .. r.type .. ':' .. r.key1 .. ':' .. r.value .. ';' end return s end)()");
    }
    // Creates the formula space and defines the exchange function in it. Until this is called, the
    // price functions answer 0. The body has to return two values, of which the second is the
    // price.
    void formula(const char* body)
    {
        QuiraSpace* f = space(7, "formula", 13);
        ASSERT_EQ(run(f, std::string("function __fund_exchange_execute(rule, count, amount, a, b) ") + body + " end"),
                  "");
    }

    std::unique_ptr<RecordingFixture> seams;
    ScriptEventSink scripts;
    QuiraSpace *ui = nullptr, *card = nullptr, *scramble = nullptr, *city = nullptr, *lottery = nullptr;
};

TEST_F(LotteryAchievementTest, LotteryListsWalkTheirGroups)
{
    lotteryTables();
    // With 950 of fund 1000 and 4 of fund 7, the ten-draw cost of 900 and 1 is covered, so asking
    // for unpaid items gives nothing. Fund 52 is not sent at all, so the cost of 1 in it stays
    // listed.
    funds({{1000, 950}, {7, 4}, {50, 2}, {51, 5}});
    // The first argument matters for awards: GetTenLotteryAward gives its items for 5 and nothing
    // for 1. GetTenLotteryConsume still answers in full for 0.
    struct Case {
        QuiraSpace* space;
        const char* call;
        const char* expected;
    } cases[] = {
        {card, "GetTenLotteryConsume(5, false)", "0:1000:900;0:7:1;"},
        {card, "GetTenLotteryConsume(5, true)", ""}, // the player can pay everything
        {card, "GetTenLotteryConsume(0, false)", "0:1000:900;0:7:1;"},
        {card, "GethighOneLotteryConsume(5, true)", "0:52:1;"},
        {card, "GetFreeOneLotteryConsume(5, false)", ""}, // its group is missing
        {card, "GetDiamondOneLotteryConsume(5, false)", "0:1000:100;"},
        {scramble, "GetLotteryResetConsume(5, false)", "0:1000:5;"},
        {scramble, "GetHighLotteryResetConsume(5, false)", "0:1000:6;"},
        {ui, "GetOneLotteryAward(5)", "0:1:10;"},
        {ui, "GetTenLotteryAward(5)", "0:1:100;0:2:3;"},
        {ui, "GetTenLotteryAward(1)", ""},
        {ui, "GetLotteryAwardPoolFundAwards(5, 2)", "0:1:10;0:1:100;0:2:3;0:3:7;0:4:8;"},
        {ui, "GetLotteryAwardPoolFundAwards(5, 3)", "0:3:7;"}, // the second group is missing: the list ends
        {ui, "GetLotteryAwardPoolFundAwards(5, 77)", ""},
        {ui, "GetLotteryDemand(5, false)", "0:7:10;"},
        {ui, "GetLotteryDemand(5, true)", "0:7:10;"}, // level 4 is below 10
        {ui, "GetOneLotteryDemand(5, false)", ""},
        {ui, "GetTenLotteryDemand(5, false)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list(c.space, c.call), c.expected) << c.call;
    // Fund 50 holds 2, which selects pool 2 with its four groups. Fund 51 holds 5, binary 0101,
    // and reading it from the lowest bit up gives 1,0,1,0, one state for each group.
    EXPECT_EQ(eval(card, "table.concat(GetHighLotteryAwardPoolMoneyValueStates(), ',')"), "1,0,1,0");
    // The two money value functions return the fund ids from the settings, not the amounts held:
    // the high pool answers 50 although fund 50 holds 2.
    EXPECT_EQ(eval(card, "GetLotteryAwardPoolMoneyValue() .. ',' .. GetHighLotteryAwardPoolMoneyValue() .. ',' .. "
                         "GetLotteryNormalDimondRefreshProducelineID() .. ',' .. "
                         "GetLotteryLuckyToHighTicketProducelineID() .. ',' .. "
                         "GetLotteryHighDimondRefreshProduceLineID()"),
              "49,50,601,602,603");
    // Fund 50 now selects pool 4, which has two groups, so two states come back. The lowest bits
    // of -2 are binary 10, read from the low end as 0, then 1.
    funds({{51, -2}, {50, 4}});
    EXPECT_EQ(eval(card, "table.concat(GetHighLotteryAwardPoolMoneyValueStates(), ',')"), "0,1")
        << "the shift is arithmetic";

    lotteryTables(98); // the demand group is missing
    EXPECT_EQ(list(ui, "GetLotteryDemand(5, false)"), "");
}

TEST_F(LotteryAchievementTest, WithoutSettingsEverythingIsEmpty)
{
    // With no settings row, each of the two number functions answers -1, which makes the sum -2.
    // The list functions return empty tables rather than nil, or taking their length would raise
    // an error.
    loadTable<GlobalConfigInfoReader>(std::vector<Config::GlobalConfigInfo>{});
    EXPECT_EQ(number(card, "GetLotteryAwardPoolMoneyValue() + GetLotteryHighDimondRefreshProduceLineID()"), -2);
    EXPECT_EQ(eval(card, "#GetHighLotteryAwardPoolMoneyValueStates() .. #GetTenLotteryConsume(5, false) .. "
                         "#GetLotteryDemand(5, true) .. #GetOneLotteryAward(5)"),
              "0000");
    lotteryTables();
    loadTable<AwardPoolInfoReader>(std::vector<Config::AwardPoolInfo>{pool(2, {30})});
    EXPECT_EQ(eval(card, "#GetHighLotteryAwardPoolMoneyValueStates()"), "0") << "no pool fund and no pool 0";
}

TEST_F(LotteryAchievementTest, GrantedAwardsAndTheResetRequest)
{
    lotteryTables();
    EXPECT_EQ(list(ui, "GetLotteryAwardGroup(5)"), "");
    // Message 523 carries a count of 3 and then the group ids. The missing group 97 is passed over
    // and group 30 still follows, whereas the award pool list ends at its first missing group.
    ASSERT_TRUE(inject(523, Wire().u16(0).u8(3).u32(31).u32(97).u32(30)));
    EXPECT_EQ(list(ui, "GetLotteryAwardGroup(5)"), "0:1:100;0:2:3;0:1:10;") << "a missing group is skipped";

    // The trigger named r runs r_Actions when r_Conditions holds. It has to be registered before
    // message 524 is fed in, and reset starts as 'none' so that 'ok' proves the action ran.
    ASSERT_EQ(run(lottery, "reset = 'none'\nfunction always() return true end\n"
                           "TriggerRegisterEvRequestLotteryResetResultEvent('r', 'rEv', true)\nr_Conditions = always\n"
                           "function r_Actions() reset = 'ok' end"),
              "");
    // 258 is 256 + 2, so its low byte is 2 and both requests carry the same payload.
    ASSERT_EQ(run(card, "RequestLotteryReset(2)\nRequestLotteryReset(258)"), "");
    ASSERT_EQ(seams->net.sent.size(), 2u);
    EXPECT_EQ(seams->net.sent[0].id, 522);
    EXPECT_EQ(seams->net.sent[0].payload, Bytes({2}));
    EXPECT_EQ(seams->net.sent[1].payload, Bytes({2})) << "the kind is one byte";
    EXPECT_EQ(eval(scramble, "type(RequestLotteryReset)"), "nil");
    ASSERT_TRUE(inject(524, Wire().u16(0)));
    EXPECT_EQ(eval(lottery, "reset"), "ok");
    EXPECT_EQ(eval(lottery, "type(RequestQueryLottery)"), "nil") << "no script function sends 521";
}

TEST_F(LotteryAchievementTest, AchievementListsAndChecks)
{
    // The folder object stays in scope to the end of the test, as the names and descriptions asked
    // for below come from the string table written into it.
    TableFolder files;
    files.write("StringTableInfo.dat", std::vector<Config::StringTableInfo>{{20, {ClientString("Name")}},
                                                                          {21, {ClientString("Desc")}}});
    loadTable<DemandGroupInfoReader>(
        std::vector<Config::DemandGroupInfo>{group<Config::DemandItem>(40, {fundAtLeast(7, 10)}),
                                             group<Config::DemandItem>(41, {fundAtLeast(7, 1)})});
    loadTable<AchievementListInfoReader>(std::vector<Config::AchievementListInfo>{
        achievement(1, "daily", {40}, {41}),  // second list met
        achievement(2, "daily", {41}, {40}),  // second fails, first met
        achievement(3, "daily", {40}, {40}),  // neither
        achievement(4, "Daily", {41}, {41}),  // another group
        achievement(5, "daily", {}, {99})});  // a missing group asks nothing
    // Level 4 meets group 41, which asks for 1, and fails group 40, which asks for 10. Filtering
    // therefore drops achievement 3, which has 40 in both lists, while one met list is enough to
    // keep 1 and 2.
    funds({{7, 4}});
    EXPECT_EQ(eval(city, "table.concat(ListAchievemtProduceRules('daily', false), ',')"), "1,2,3,5");
    EXPECT_EQ(eval(city, "table.concat(ListAchievemtProduceRules('daily', true), ',')"), "1,2,5");
    EXPECT_EQ(eval(city, "#ListAchievemtProduceRules('DAILY', false)"), "0") << "case counts";
    EXPECT_EQ(eval(city, "tostring(CheckAchievemtProduceFetched(1)) .. tostring(CheckAchievemtProduceFetched(2)) .. "
                         "tostring(CheckAchievemtProduceFetched(42))"),
              "falsetruefalse");
    EXPECT_EQ(eval(ui, "GetAchievemtProduceName(1) .. GetAchievemtProduceDesc(1) .. GetAchievemtProduceIcon(1) .. "
                       "GetAwardSheetCodeByProduceID(1) .. GetAchievemtProgressScaleType(1)"),
              "NameDescach.pngsheet3");
    // An unknown id gives empty texts and the scale type 0, so the whole joined string is just
    // "0".
    EXPECT_EQ(eval(ui, "GetAchievemtProduceName(42) .. GetAchievemtProduceDesc(-1) .. GetAchievemtProduceIcon(42) .. "
                       "GetAwardSheetCodeByProduceID(70000) .. GetAchievemtProgressScaleType(42)"),
              "0");
    EXPECT_EQ(eval(card, "type(ListAchievemtProduceRules)"), "nil");
    // Longer than a 16-bit length can express. Such a code has to match nothing rather than be cut
    // down to something else.
    std::string big(70000, 'd');
    EXPECT_EQ(eval(city, "#ListAchievemtProduceRules('" + big + "', true)"), "0");
}

TEST_F(LotteryAchievementTest, DiamondPricesComeFromTheFormula)
{
    // The second and third numbers are the fund paid and the fund bought, and the fourth is the
    // rule handed to the formula. GetBuyFundNeedDiamondValue uses the row with id 1, while the New
    // variant finds its row by the fund bought.
    Config::FundConvertInfo one{1, 1000, 7, 3, 0, 0, 0}, toGold{5, 1000, 60, 9, 0, 0, 0};
    loadTable<FundConvertInfoReader>(std::vector<Config::FundConvertInfo>{one, toGold});
    EXPECT_EQ(number(ui, "GetBuyFundNeedDiamondValue(10)"), 0) << "no formula space";
    // The price shows which rule and amount reached the formula: rule 3 with 10 gives 3010, and
    // rule 9 with 4 gives 9004. Rule 99 raises an error, for the failing case below.
    formula("if rule == 99 then error('broken') end return 0, rule * 1000 + amount");
    EXPECT_EQ(number(ui, "GetBuyFundNeedDiamondValue(10)"), 3010);
    EXPECT_EQ(number(card, "GetBuyFundNeedDiamondValueNew(60, 4)"), 9004);
    EXPECT_EQ(number(card, "GetBuyFundNeedDiamondValueNew(61, 4)"), 0) << "no rule converts 1000 into 61";
    Config::FundConvertInfo broken{1, 1000, 7, 99, 0, 0, 0};
    loadTable<FundConvertInfoReader>(std::vector<Config::FundConvertInfo>{broken});
    EXPECT_EQ(number(ui, "GetBuyFundNeedDiamondValue(10)"), 0) << "a failed formula is 0, not its preset";
    loadTable<FundConvertInfoReader>(std::vector<Config::FundConvertInfo>{toGold});
    EXPECT_EQ(number(ui, "GetBuyFundNeedDiamondValue(10)"), 0) << "rule 1 is missing";

    ASSERT_EQ(run(card, "BuyFundNeedDiamond(11, 60, 22)\nBuyFundNeedDiamond(11, 61, 22)"), "");
    ASSERT_EQ(seams->net.sent.size(), 1u) << "nothing without a rule";
    EXPECT_EQ(seams->net.sent[0].id, 416);
    // The payload starts with the id of the conversion row, 5, not its rule 9. The third script
    // argument, 22, comes before the first, 11, and a single byte 1 closes it.
    Wire expected;
    expected.u32(5).u32(22).u32(11).u8(1);
    EXPECT_EQ(seams->net.sent[0].payload, Bytes(expected));
}

TEST_F(LotteryAchievementTest, DisplayLookupsProduceRuleAndCardEventValues)
{
    Config::FundTypeInfo gold = fundType(60);
    gold.colour = ClientString("#ffcc00");
    loadTable<FundTypeInfoReader>(std::vector<Config::FundTypeInfo>{gold});
    Config::buildingInfo hall;
    hall.id = 3;
    hall.levels = {{801, ClientString("a")}, {802, ClientString("b")}};
    loadTable<BuildingInfoReader>(std::vector<Config::buildingInfo>{hall});
    EXPECT_EQ(eval(scramble, "GetFundColor(60) .. '|' .. GetFundColor(61)"), "#ffcc00|");
    // Levels count from 1, so 1 and 2 give models 801 and 802. Level 0, level 3, the unknown
    // building 4 and the smallest int each give -1, and the six answers are joined without
    // separators.
    EXPECT_EQ(eval(ui, "GetModelFromBuildingId(3, 0) .. GetModelFromBuildingId(3, 1) .. GetModelFromBuildingId(3, 2) "
                       ".. GetModelFromBuildingId(3, 3) .. GetModelFromBuildingId(4, 1) .. "
                       "GetModelFromBuildingId(3, -2147483648)"),
              "-1801802-1-1-1");

    // Produce_Set is a shared instance, so it is initialised before the first question, which
    // expects -1 for no current rule. Messages 406 and 408 then each set the rule, first to 77 and
    // then to 78.
    Produce_Set::getInstance()->init();
    EXPECT_EQ(number(city, "GetCurrentProduceRule()"), -1);
    ASSERT_TRUE(inject(406, Wire().u8(1).u32(77).u32(1).u32(0).u32(0)));
    EXPECT_EQ(number(city, "GetCurrentProduceRule()"), 77);
    ASSERT_TRUE(inject(408, Wire().u8(1).u32(78).u32(2)));
    EXPECT_EQ(number(city, "GetCurrentProduceRule()"), 78);

    // Sent from the UI space and read in the card space. Lua turns the escape into a real zero
    // byte, so the first text is three bytes long, the packed number is four and the last is
    // empty, giving the lengths 3, 4 and 0.
    ASSERT_EQ(run(ui, "SendMessageToCard(7, {'a\\0b', IntDataToEncrypt(-1), ''})"), "");
    EXPECT_EQ(eval(card, "(function() local t = GetCardCustomEventParams() local s = #t .. ':' "
                         "for _, v in ipairs(t) do s = s .. #v .. '/' end return s end)()"),
              "3:3/4/0/");
    // The expected string needs its explicit length, because building it from the literal alone
    // would stop at the zero byte.
    EXPECT_EQ(eval(card, "GetCardCustomEventParams()[1]"), std::string("a\0b", 3));
}

TEST_F(LotteryAchievementTest, HostileArgumentsGiveNeutralResultsOrTheArgumentError)
{
    lotteryTables();
    // Numbers such as 1e12 and 4294967297 do not fit in 32 bits. They count as valid numbers, so
    // the answer is an empty list and not an argument error.
    const char* calls[] = {
        "GetTenLotteryConsume(-2147483648, true)", "GetTenLotteryConsume(1e12, false)",
        "GetLotteryAwardPoolFundAwards(5, -1)",     "GetLotteryAwardPoolFundAwards(99, 4294967297)",
        "GetLotteryAwardGroup(-7)",                 "GetLotteryDemand(70000, true)",
    };
    for (const char* c : calls)
        EXPECT_EQ(list(card, c), "") << c;
    // A wrong type stops the call with an error text that names the function and the argument
    // position. An argument left out is reported in the same way as one of the wrong type.
    EXPECT_NE(run(card, "GetTenLotteryConsume(5)").find("[GetTenLotteryConsume] arg2 is not a boolean."),
              std::string::npos);
    EXPECT_NE(run(card, "GetLotteryAwardPoolFundAwards({}, 1)").find("arg1 is not a number."), std::string::npos);
    EXPECT_NE(run(ui, "GetModelFromBuildingId(1)").find("[GetModelFromBuildingId] arg2 is not a number."),
              std::string::npos);
    EXPECT_NE(run(city, "ListAchievemtProduceRules(nil, true)").find("arg1 is not a string."), std::string::npos);
}

} // namespace
