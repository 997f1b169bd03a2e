// The property module over real economy tables: regeneration on a driven
// clock, the fund and craft notices, the checks the tables ask for.
#include <gtest/gtest.h>

#include <climits>

#include "config/groups.h"
#include "config/texts.h"
#include "modules/frame/ResultCodes.h"
#include "modules/quest/Quest_Set.h"
#include "modules/property/PlayerServices.h"
#include "modules/property/Property_Set.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

// Checks the property module through server messages: inject() feeds hand-built bytes in, and the
// tests read the getters, the events recorded in sink and the requests recorded in net. Time is
// driven by changing localMicros, and update() then credits regenerated funds and announces
// changed properties. Because those announcements wait for update(), tests clear sink.events just
// before the step they look at. The module object is shared, so the fixture loads its own tables
// before init() and puts the default ones back when it ends.
Config::RolePropertyInfo prop(uint32_t id, uint32_t value) { return {id, value}; }

Config::CraftInfo craft(uint32_t id, std::vector<Config::CraftLevelConfig> levels)
{
    Config::CraftInfo c;
    c.id = id;
    c.levels = std::move(levels);
    return c;
}

// Fund 7 grows by property 307 an hour up to property 308; fund 3 is bounded
// by property 304, which craft 29 raises.
struct PropertyFixture : RecordingFixture {
    Property_Set* p = Property_Set::getInstance();
    // The speed is the value of property 307, in units of fund 7 an hour; 7 gives 3,600,000 / 7 =
    // 514,285 ms a unit.
    explicit PropertyFixture(uint32_t speed = 7)
    {
        loadTable<FundTypeInfoReader>(std::vector<Config::FundTypeInfo>{fundType(3, 0, 304), fundType(7, 307, 308),
                                                                         fundType(1000)});
        loadTable<RolePropertyInfoReader>(
            std::vector<Config::RolePropertyInfo>{prop(11, 15), prop(304, 1000), prop(307, speed), prop(308, 2000)});
        // Each level holds the experience needed to reach it and its bonuses: level 0 adds 1,000
        // to property 304, level 1 costs 100 and adds 2,000.
        loadTable<CraftInfoReader>(std::vector<Config::CraftInfo>{
            craft(29, {{0, {{304, 1000, 0}}}, {100, {{304, 2000, 0}}}, {300, {}}})});
        loadTable<FundChargingInfoReader>(std::vector<Config::FundChargingInfo>{{7, 307}});
        p->init();
        sink.events.clear();
    }
    ~PropertyFixture() { loadDefaultPlayerTables(); }

    int now() { return Login_Set::getInstance()->Login_Set_getCurTime(); }
    // Widened before multiplying, since 3,600 s in microseconds does not fit an int.
    void advance(int seconds) { localMicros += int64_t(seconds) * 1000000; }
    void fund(uint16_t type, int32_t value, int32_t time)
    {
        // A failed ASSERT leaves this helper but not the calling test, which goes on with the fund
        // unchanged. Negative amounts travel as their unsigned bit pattern.
        ASSERT_TRUE(inject(401, Wire().u8(1).u16(type).u32(uint32_t(value)).u32(uint32_t(time))));
    }
    void craftStatus(uint16_t id, int16_t level, int32_t exp)
    {
        ASSERT_TRUE(inject(314, Wire().u8(1).u16(id).u16(uint16_t(level)).u32(uint32_t(exp)).u32(0)));
    }
};

} // namespace

TEST(PropertyRegeneration, IntervalNeverZero)
{
    // The interval is 3,600,000 ms divided by the speed, rounded down. From 3,600,001 on that
    // would be 0, so it is held at 1, and so is the result for a negative speed.
    const std::pair<int32_t, uint32_t> cases[] = {{7, 514285}, {3600000, 1}, {3600001, 1}, {4000000, 1}, {-1, 1}, {1, 3600000}};
    for (const auto& c : cases) EXPECT_EQ(c.second, regenerationInterval(c.first)) << c.first;
}

TEST(PropertyRegeneration, WholeIntervalsOnlyAndNothingAtTheBound)
{
    PropertyFixture f;
    // The fund must be held before the back-dated notice arrives: a new fund is credited on
    // arrival, as ANewFundKeepsItsPartialInterval shows.
    f.fund(7, 100, f.now());
    f.fund(7, 100, f.now() - 1100); // a held fund takes the notice's time as its update time
    f.p->update(0.03f);
    EXPECT_EQ(102, f.p->Property_Set_getRoleFund(7)); // 1,100 s = two intervals of 514,285 ms and 71 s lost
    EXPECT_EQ(f.now(), f.p->Property_Set_getFundUpdateTime(7));
    // The first update moved the update time to now, so no interval has passed and nothing is
    // added.
    f.p->update(0.03f);
    EXPECT_EQ(102, f.p->Property_Set_getRoleFund(7));

    f.fund(7, 2000, f.now() - 5000);
    int stamp = f.p->Property_Set_getFundUpdateTime(7);
    f.sink.events.clear();
    f.advance(3600);
    // 8,600 s have passed since the notice's time, sixteen whole intervals, but the fund stands at
    // its bound of 2,000: neither the amount nor the time may move.
    f.p->update(0.03f);
    EXPECT_EQ(2000, f.p->Property_Set_getRoleFund(7));
    EXPECT_EQ(stamp, f.p->Property_Set_getFundUpdateTime(7));
    EXPECT_EQ(1, f.sink.count(Ev::FundUpdate)); // the notice's own announcement only
}

TEST(PropertyRegeneration, ANewFundKeepsItsPartialInterval)
{
    PropertyFixture f;
    int t = f.now() - 600;
    // 600 s hold one interval of 514 s. The unit is credited at once and the fund's own time
    // becomes t + 514, so the remaining 86 s still count, while the other update time is set to
    // now.
    f.fund(7, 100, t);
    EXPECT_EQ(101, f.p->Property_Set_getRoleFund(7));
    EXPECT_EQ(t + 514, f.p->Property_Set_getRoleFundUpdateTime(7));
    EXPECT_EQ(f.now(), f.p->Property_Set_getFundUpdateTime(7));
    f.fund(5, 1, t); // no fund type row: not stored
    EXPECT_EQ((std::vector<int>{7}), f.p->Property_Set_getAllFund());
}

TEST(PropertyRegeneration, SpeedAboveAnHourOfMillisecondsReachesTheBound)
{
    PropertyFixture f(4000000);
    f.fund(7, 100, f.now());
    f.advance(1);
    f.p->update(0.03f); // an interval of 0 would divide by zero; 1 ms gives 1,000 units a second
    EXPECT_EQ(1100, f.p->Property_Set_getRoleFund(7));
    // Another 1,000 units would make 2,100; the amount is cut to the bound of 2,000.
    f.advance(1);
    f.p->update(0.03f);
    EXPECT_EQ(2000, f.p->Property_Set_getRoleFund(7));
}

TEST(PropertyCrafts, LevelBonusesAndTheirAnnouncements)
{
    PropertyFixture f;
    f.craftStatus(29, 1, 10);
    // The table's 1,000 plus the 2,000 of level 1. Going back to level 0 below must take the old
    // bonus off first, giving 1,000 + 1,000.
    EXPECT_EQ(3000, f.p->Property_Set_getRoleProperty(304));
    EXPECT_EQ(0, f.p->Property_Set_getRoleProperty(999)); // no row
    f.craftStatus(29, 0, 10);
    EXPECT_EQ(2000, f.p->Property_Set_getRoleProperty(304));
    EXPECT_EQ(1000, f.p->Property_Set_getCraftBuildingToStorkFundValue(29, 3, false));
    // The flag asks for the next level's bonus instead of the current one.
    EXPECT_EQ(2000, f.p->Property_Set_getCraftBuildingToStorkFundValue(29, 3, true));
    EXPECT_EQ((std::vector<int>{3}), f.p->Property_Set_getCraftBuildingToStorkFund(29));
    f.sink.events.clear();
    // Property 304 changed twice, to 3,000 and back to 2,000, yet one update announces it once in
    // each space.
    f.p->update(0.03f);
    std::vector<std::pair<int, uint16_t>> raised;
    for (const auto& e : f.sink.events) raised.push_back({e.space, e.type});
    // The property into spaces 11 and 9, then the fund it bounds.
    EXPECT_EQ((std::vector<std::pair<int, uint16_t>>{{11, 1109}, {9, 1109}, {11, 1094}}), raised);
}

// A re-login resets the player's state but not what is still to be announced.
TEST(PropertyCrafts, AnnouncementsDueAtAReloginAreStillMade)
{
    PropertyFixture f;
    f.p->Property_Set_addRoleProperty(11, 1);
    // Announcing property 11 makes it the current one, so the check after init() can tell that 304
    // is still waiting.
    f.p->update(0.03f);
    ASSERT_TRUE(inject(523, Wire().u16(0).u8(1).u32(5)));
    f.p->Property_Set_addRoleProperty(304, 1); // property 304 bounds fund 3
    f.p->init();
    EXPECT_EQ(11, f.p->Property_Set_getCurProperty());
    std::vector<uint32_t> group;
    f.p->Property_Set_getLotteryAwardsGroup(group);
    EXPECT_EQ((std::vector<uint32_t>{5}), group);

    f.sink.events.clear();
    f.p->update(0.03f);
    std::vector<std::pair<int, uint16_t>> raised;
    for (const auto& e : f.sink.events) raised.push_back({e.space, e.type});
    EXPECT_EQ((std::vector<std::pair<int, uint16_t>>{{11, 1109}, {9, 1109}, {11, 1094}}), raised);
    EXPECT_EQ(304, f.p->Property_Set_getCurProperty());
    EXPECT_EQ(3, f.p->Property_Set_getCurFundType());
}

TEST(PropertyCrafts, CollectingAwardsFundsAndGainedExperience)
{
    PropertyFixture f;
    // These two notices set the starting amounts before message 90 begins the collecting, and are
    // not collected themselves. Fund 7 then counts as 130 - 100 = 30.
    f.fund(7, 100, f.now());
    f.craftStatus(29, 0, 5);
    ASSERT_TRUE(inject(90, Wire().u8(0).u32(3).str("replay")));
    f.fund(7, 130, f.now());
    f.craftStatus(29, 1, 10); // 100 - 5 to reach level 1, then 10 into it
    const auto& in = Quest_Set::getInstance()->getIncomings();
    ASSERT_EQ(2u, in.size());
    EXPECT_EQ(Config::AWARD_FUND, in[0].key.kind);
    EXPECT_EQ(30u, in[0].count);
    EXPECT_EQ(Config::AWARD_CRAFT, in[1].key.kind);
    EXPECT_EQ(29, in[1].key.body.craft);
    EXPECT_EQ(105u, in[1].count);
}

TEST(PropertyChecks, DemandBoundsPerKind)
{
    PropertyFixture f;
    int base = f.now();
    // Shifts the clock so that now() equals t, backwards too. Targets are counted from base, which
    // is read once because now() moves with every shift.
    auto at = [&](int t) { f.localMicros += int64_t(t - f.now()) * 1000000; };
    using namespace Proto;
    const int I = ERROR_INSUFFICIENCY, O = ERROR_OVERFLOW, K = ERROR_OK, F = ERROR_FAIL;
    struct Case {
        uint32_t kind;
        int values[4]; // the held value at min - 1, min, max, max + 1
        int results[4];
    };
    // Kinds 0, 1 and 3 tell too little from too much, while 5 and 6 answer both with the plain
    // failure. Kind 6 is a time window that excludes both its ends: 100 and 200 fail, 101 and 199
    // hold.
    const Case cases[] = {
        {0, {9, 10, 20, 21}, {I, K, K, O}},
        {1, {9, 10, 20, 21}, {I, K, K, O}},
        {3, {9, 10, 20, 21}, {I, K, K, O}},
        {5, {9, 10, 20, 21}, {F, K, K, F}},
        {6, {100, 101, 199, 200}, {F, K, K, F}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + " value " + std::to_string(c.values[i]));
            Config::DemandItem d{c.kind, 11, 10, 20, 0};
            int v = c.values[i];
            switch (c.kind) {
            case 0: loadTable<RolePropertyInfoReader>(std::vector<Config::RolePropertyInfo>{prop(11, uint32_t(v))}); break;
            case 1: f.craftStatus(11, int16_t(v), 0); break;
            case 3:
                // Kind 3 uses slot2 for a second id, matching the 2 in the message, so its bounds
                // move to slot3 and slot4.
                d = {3, 11, 2, 10, 20};
                ASSERT_TRUE(inject(434, Wire().u8(1).u32(11).u32(2).u32(uint32_t(v))));
                break;
            // Id 11 has no fund type row and such a fund is not stored, so the demand is pointed
            // at fund 1000.
            case 5: f.fund(1000, v, base); d.slot1 = 1000; break;
            case 6: d = {6, uint32_t(base + 100), uint32_t(base + 200), 0, 0}; at(base + v); break;
            }
            EXPECT_EQ(c.results[i], f.p->Property_Set_checkDemandItem(d));
        }
    }
    // The last kind 6 case left the clock at base + 200.
    at(base);
    // No card is held: must-not-own holds, must-own is short; kind 4 and unknown kinds never hold.
    EXPECT_EQ(K, f.p->Property_Set_checkDemandItem({2, 1001, 1, 0, 0}));
    EXPECT_EQ(I, f.p->Property_Set_checkDemandItem({2, 1001, 1, 1, 0}));
    EXPECT_EQ(F, f.p->Property_Set_checkDemandItem({4, 0, 0, 0xFFFFFFFF, 0}));
    EXPECT_EQ(F, f.p->Property_Set_checkDemandItem({9, 0, 0, 0, 0}));
    // Kind 5 compares the signed amount without overflow.
    f.fund(1000, -5, base);
    // Read as unsigned, -5 would be 4,294,967,291 and fall inside the range; it must fail as below
    // 0.
    EXPECT_EQ(F, f.p->Property_Set_checkDemandItem({5, 1000, 0, 0xFFFFFFFF, 0}));
}

TEST(PropertyChecks, GroupsAgainstTheRealModule)
{
    PropertyFixture f;
    PlayerServices services;
    Config::setServices(&services);
    auto* costs = loadTable<ConsumeGroupInfoReader>(std::vector<Config::ConsumeGroupInfo>{
        {7, "two", {Config::ConsumeItem{{0, 1000}, 30}, Config::ConsumeItem{{0, 1000}, 50}}},
        {8, "cool", {Config::ConsumeItem{{1, 4}, 0}}},
    });
    auto* demands = loadTable<DemandGroupInfoReader>(std::vector<Config::DemandGroupInfo>{
        {1, "empty", {}}, {2, "craft", {Config::DemandItem{1, 29, 1, 5, 0}}}});
    f.fund(1000, 60, f.now());
    ASSERT_TRUE(inject(508, Wire().u8(1).u32(4).u32(uint32_t(f.now() + 100))));

    // Each item is compared on its own: 60 covers 30 and also covers 50. The detailed list below
    // adds up items of the same fund, and 80 is more than 60.
    EXPECT_TRUE(costs->getConsumeGroupIsEnough(7));
    std::vector<ResourceData> failing;
    costs->getConsumeGroupResourceData(7, RESOURCE_ALL, true, failing);
    EXPECT_EQ((std::vector<ResourceData>{{0, 1000, 0, 80}}), failing);
    EXPECT_TRUE(costs->getConsumeGroupIsEnough(8)); // the running cooldown is not looked at
    failing.clear();
    costs->getConsumeGroupResourceData(8, RESOURCE_ALL, true, failing);
    // The detailed list does report the running cooldown, although the plain check passed.
    EXPECT_EQ((std::vector<ResourceData>{{6, 4, 0, 0}}), failing);

    // An unknown group fails, while a known group without demands holds.
    EXPECT_FALSE(demands->getDemandGroupIsEnough(99));
    EXPECT_TRUE(demands->getDemandGroupIsEnough(1));
    EXPECT_FALSE(demands->getDemandGroupIsEnough(2));
    f.craftStatus(29, 1, 0);
    EXPECT_TRUE(demands->getDemandGroupIsEnough(2));
    // The services object is local to this test, so the tables must let go of it before it is
    // destroyed.
    Config::setServices(nullptr);
    costs->clearData();
    demands->clearData();
}

TEST(PropertyAnswersMore, LotteryRechargeAndRequests)
{
    PropertyFixture f;
    ASSERT_TRUE(inject(523, Wire().u16(0).u8(2).u32(5).u32(6)));
    ASSERT_TRUE(inject(523, Wire().u16(3).u8(1).u32(9)));
    // The list starts with an entry to show that the getter appends and does not clear.
    std::vector<uint32_t> group{1};
    f.p->Property_Set_getLotteryAwardsGroup(group);
    EXPECT_EQ((std::vector<uint32_t>{1, 5, 6}), group); // a failed answer keeps the group
    ASSERT_TRUE(inject(524, Wire().u16(0)));
    ASSERT_TRUE(inject(129, Wire().u8(1).u8(0).str("bill").u32(1).u32(0).u8(0).u32(0)));
    ASSERT_TRUE(inject(129, Wire().u8(0)));
    ASSERT_TRUE(inject(414, Wire().u16(0)));
    std::vector<std::tuple<int, uint16_t, int>> raised;
    for (const auto& e : f.sink.events) raised.push_back({e.space, e.type, e.value});
    EXPECT_EQ((std::vector<std::tuple<int, uint16_t, int>>{{14, 1036, 1}, {14, 1036, 0}, {14, 1035, 1}, {6, 1120, 1}, {6, 1120, 0}}),
              raised);

    f.p->Property_Set_setFormationIndexID(7, 0x01020304);
    f.p->Property_Set_CZ_convertFundByRule_Req(1, 2, 3, true);
    f.p->Property_Set_CZ_QueryLottery_Req(1, 2);
    f.p->Property_Set_CZ_LotteryReset_Req(5);
    ASSERT_EQ((std::vector<uint16_t>{162, 416, 521, 522}), f.net.ids());
    // The first argument goes out as two bytes and the second as four, low byte first.
    EXPECT_EQ((Bytes{7, 0, 4, 3, 2, 1}), f.net.sent[0].payload);
    EXPECT_EQ(Bytes(Wire().u32(1).u32(2).u32(3).u8(1)), f.net.sent[1].payload);
    // The second argument is sent first, and each takes a single byte.
    EXPECT_EQ((Bytes{2, 1}), f.net.sent[2].payload);
    EXPECT_EQ((Bytes{5}), f.net.sent[3].payload);
}

TEST(PropertyAnswersMore, FundRecoveryTime)
{
    PropertyFixture f;
    Login_Set* login = Login_Set::getInstance();
    f.p->Property_Set_setFundUpdateTime(7, f.now());
    // The interval of 514,285 ms is cut to 514 s and given in milliseconds. Once 600 s have passed
    // the answer stops at 0 and does not turn negative.
    EXPECT_EQ(514000, login->Login_Set_getFundRecoveryTime(7)); // whole seconds of one 7-an-hour unit
    f.advance(600);
    EXPECT_EQ(0, login->Login_Set_getFundRecoveryTime(7));
    EXPECT_EQ(-1, login->Login_Set_getFundRecoveryTime(3)); // no charging row
}

// A cooldown's end is an int from the server; the time left is computed wide and
// stops at the int range's end.
TEST(PropertyCooldowns, AnEndFarInThePastStaysInRange)
{
    PropertyFixture f;
    // 0x80000000 is INT_MIN as an int, so subtracting the current time would pass the range's
    // lower end. Cooldown 5 in the same message shows that an ordinary end is unaffected.
    ASSERT_TRUE(inject(508, Wire().u8(2).u32(4).u32(0x80000000u).u32(5).u32(uint32_t(f.now() + 100))));
    EXPECT_EQ(Property_Set::getInstance()->Property_Set_getCoolDownLeftTime(4), INT_MIN);
    EXPECT_EQ(Property_Set::getInstance()->Property_Set_getCoolDownLeftTime(5), 100);
}
