/*
 * Checks the rule helpers in Wrap, and the ordering of the award and consume keys, against results
 * worked out by hand. Small builders in the unnamed namespace make keys, costs and local times,
 * and most tests run tables of cases through one helper, with a trace naming the row that fails.
 * The key orderings matter beyond their own tests, because the totals maps merge entries whose
 * keys compare as equivalent. Time zone, clock source and random seed are process-wide state: the
 * tests that change the first two set them again before ending, and the random test seeds for
 * itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "framework/time/Clock.h"
#include "modules/rules/GameRules.h"

namespace {

// Local time one hour east of UTC without summer time, so that local
// midnight differs from the UTC one; the suite's own zone comes back after.
class CentralEuropeanZone {
public:
    CentralEuropeanZone()
    {
        // POSIX writes the offset with the sign reversed, so CET-1 means local time is UTC plus
        // one hour. tzset makes the C library take up the changed variable.
        setenv("TZ", "CET-1", 1);
        tzset();
    }
    // Being a destructor, this runs even when a failed ASSERT leaves the test early, so later
    // tests do not inherit the shifted zone.
    ~CentralEuropeanZone()
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime work out summer time from the zone in force. The result
    // therefore depends on TZ, and callers wanting Central European times must hold a
    // CentralEuropeanZone while calling.
    t.tm_isdst = -1;
    return mktime(&t);
}

std::string h32(int value, int width)
{
    // Filled with a marker that is no base 36 digit, so the text ends at the first character the
    // helper left alone. A write past the width, even a terminating NUL, would lengthen the result
    // and fail the comparison.
    std::string buffer(12, '#');
    Wrap::numberToH32String(value, &buffer[0], width);
    return buffer.substr(0, buffer.find('#'));
}

Proto::AwardItemKey award(uint8_t type) { Proto::AwardItemKey k; k.type = type; return k; }

Proto::ConsumeItem cost(uint8_t kind, uint32_t id, int32_t amount)
{
    Proto::ConsumeItem c;
    c.key.kind = kind;
    c.key.id = id;
    c.amount = amount;
    return c;
}

} // namespace

TEST(GameRules, CalendarHeads)
{
    // A December date makes both the next month and the next year roll over into 2025.
    Tarvik::DateTime mid(2024, 12, 15, 13, 45, 10);
    EXPECT_EQ("2024-01-01 00:00:00", Wrap::getHeadOfThisYear(mid).toString());
    EXPECT_EQ("2025-01-01 00:00:00", Wrap::getHeadOfNextYear(mid).toString());
    EXPECT_EQ("2024-12-01 00:00:00", Wrap::getHeadOfThisMonth(mid).toString());
    EXPECT_EQ("2025-01-01 00:00:00", Wrap::getHeadOfNextMonth(mid).toString());
    EXPECT_EQ("2024-03-01 00:00:00", Wrap::getHeadOfNextMonth(Tarvik::DateTime(2024, 2, 29, 0, 0, 0)).toString());
}

TEST(GameRules, DailyResetsFollowLocalMidnightAndCountAResetAtNowAsNext)
{
    CentralEuropeanZone zone;
    // Seconds after local midnight: 5 * 3600.
    const int fiveAm = 18000;
    const time_t todayAtFive = localTime(2024, 6, 10, 5, 0, 0);
    struct Case {
        int hour, minute;
        // Adding or taking 86400 gives the neighbouring day's reset only because this zone has no
        // summer time. The 5:01 row also tells the midnights apart: it is 4:01 in UTC, so a reset
        // counted from UTC midnight would not have happened yet.
        time_t last, next;
    } cases[] = {
        {4, 0, todayAtFive - 86400, todayAtFive},
        {5, 0, todayAtFive - 86400, todayAtFive}, // the reset at now is still to come
        {5, 1, todayAtFive, todayAtFive + 86400},
        {0, 0, todayAtFive - 86400, todayAtFive},
        {23, 59, todayAtFive, todayAtFive + 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour * 100 + c.minute);
        time_t now = localTime(2024, 6, 10, c.hour, c.minute, 0);
        EXPECT_EQ(c.last, Wrap::getLastResetTime(now, fiveAm));
        EXPECT_EQ(c.next, Wrap::getNextResetTime(now, fiveAm));
    }
}

TEST(GameRules, ExpiryOnTheClockSecond)
{
    // The source counts milliseconds while expiry times are seconds: 1000500 falls in second 1000,
    // so 1025 leaves 25 and 1000 itself leaves nothing.
    Tarvik::Clock::setTimeSource([] { return int64_t(1000500); });
    Tarvik::Clock::instance().setTime();
    // -1 comes back unchanged, whereas other times already past give 0 and not a negative
    // remainder.
    EXPECT_EQ(-1, Wrap::getExpiredTimeLeft(-1));
    EXPECT_EQ(0, Wrap::getExpiredTimeLeft(999));
    EXPECT_EQ(0, Wrap::getExpiredTimeLeft(1000));
    EXPECT_EQ(25, Wrap::getExpiredTimeLeft(1025));
    Tarvik::Clock::setTimeSource(nullptr);
    Tarvik::Clock::instance().setTime();
}

TEST(GameRules, Base36Codes)
{
    // Short values are padded with zeros and long ones keep their lowest digits: 1296 is 100 in
    // base 36, so width 2 shows 00. A minus sign uses up one column, which leaves -1 in width 1
    // with no digit at all. INT_MIN is there because its magnitude does not fit an int.
    struct Case {
        int value, width;
        const char* text;
    } cases[] = {
        {35, 2, "0Z"},  {1296, 2, "00"}, {-5, 3, "-05"},     {0, 3, "000"},    {36, 1, "0"},
        {-1, 1, "-"},   {7, 0, ""},      {7, -4, ""},        {INT_MIN, 7, "-ZIK0ZK"}, {INT_MAX, 6, "ZIK0ZJ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.width));
        EXPECT_EQ(c.text, h32(c.value, c.width)); // and nothing written past the width
    }
    // 2024-03-05 01:02:03.456 UTC: year K8, month 3, day 5, second 3723 is 2VF, 456 is CO.
    EXPECT_EQ("K8352VFCO", Wrap::generateH32CodeByTime(1709600523456LL));
}

TEST(GameRules, RegionsAndLogin)
{
    Proto::TownChannelID tc;
    tc.town = 12;
    tc.channel = 3;
    Proto::RegionID region = Wrap::toRegionID(tc);
    EXPECT_EQ(1, region.kind);
    uint32_t town = 0;
    ASSERT_TRUE(Wrap::getTownID(region, town));
    EXPECT_EQ(12u, town);
    Proto::TownChannelID back;
    ASSERT_TRUE(Wrap::getChannelID(region, back));
    EXPECT_EQ(12, back.town);
    EXPECT_EQ(3, back.channel);

    region.channel = -1;
    EXPECT_FALSE(Wrap::getChannelID(region, back));
    region.kind = 2;
    // A value the region does not contain, to show that a refused lookup leaves the output
    // untouched.
    town = 99;
    EXPECT_FALSE(Wrap::getTownID(region, town));
    EXPECT_EQ(99u, town);
    EXPECT_FALSE(Wrap::getChannelID(region, back));

    Proto::PlayerLoginRegionDesc desc;
    // Defaults and region carry different numbers, so each result below shows which of the two it
    // was taken from.
    desc.defaultTown = 7;
    for (int i = 0; i < 4; ++i) desc.defaultLimits[i] = 10 + i;
    for (int i = 0; i < 6; ++i) desc.regionLimits[i] = 20 + i;
    desc.region.kind = 1;
    desc.region.town = 8;
    desc.region.channel = 2;
    Proto::JoinHowffLimitDesc limit;
    Wrap::getLoginRegion(desc, region, limit);
    EXPECT_EQ(1, limit.first);
    EXPECT_EQ(7u, region.town);
    EXPECT_EQ(-1, region.channel);
    // Only four default limits exist; the remaining two slots must read 0.
    EXPECT_EQ((std::vector<int>{10, 11, 12, 13, 0, 0}), std::vector<int>(limit.limits, limit.limits + 6));

    desc.hasRegion = 1;
    Wrap::getLoginRegion(desc, region, limit);
    EXPECT_EQ(1, limit.first);
    EXPECT_EQ(8u, region.town);
    EXPECT_EQ(2, region.channel);
    EXPECT_EQ((std::vector<int>{20, 21, 22, 23, 24, 25}), std::vector<int>(limit.limits, limit.limits + 6));

    Proto::PlayerLoginForceTime force;
    Wrap::initialLoginForceTime(force);
    EXPECT_EQ(-1, force.first);
    EXPECT_EQ(0, force.second);
    Wrap::initialLoginForceTime(force, 4, 5);
    EXPECT_EQ(4, force.first);
    EXPECT_EQ(5, force.second);
}

TEST(GameRules, AwardKeyOrderOfEveryType)
{
    auto capsule = [](uint32_t id, uint8_t phase, std::vector<uint8_t> kinds) {
        Proto::AwardItemKey k = award(2);
        k.card.id = id;
        k.card.phase = phase;
        for (uint8_t kind : kinds) {
            Proto::FacultyCategoryPair p;
            p.kind = kind;
            k.faculties.push_back(p);
        }
        return k;
    };
    auto pair = [](uint8_t type, uint32_t first, uint32_t second) {
        Proto::AwardItemKey k = award(type);
        k.first = first;
        k.second = second;
        return k;
    };
    auto custom = [](uint32_t first, std::vector<uint8_t> bytes) {
        Proto::AwardItemKey k = award(5);
        k.first = first;
        for (uint8_t b : bytes) k.bytes.push_back(b);
        return k;
    };
    auto small = [](uint8_t type, uint16_t v) {
        Proto::AwardItemKey k = award(type);
        k.small = v;
        return k;
    };
    // In many rows a later field of the smaller key is the larger one, so a comparison that looked
    // at fields in the wrong order would fail: type 0 with 9 still sorts before type 1 with 0.
    // Lists compare element by element, and a prefix comes before the longer list.
    struct Less {
        const char* what;
        Proto::AwardItemKey a, b;
    } less[] = {
        {"type first", small(0, 9), small(1, 0)},
        {"fund", small(0, 3), small(0, 4)},
        {"craft", small(1, 3), small(1, 4)},
        {"capsule id", capsule(1, 9, {9}), capsule(2, 0, {})},
        {"capsule phase", capsule(1, 1, {9}), capsule(1, 2, {})},
        {"capsule faculties", capsule(1, 1, {1, 2}), capsule(1, 1, {1, 3})},
        {"capsule prefix", capsule(1, 1, {1}), capsule(1, 1, {1, 0})},
        {"quest first", pair(3, 1, 9), pair(3, 2, 0)},
        {"quest second", pair(3, 1, 1), pair(3, 1, 2)},
        {"cooldown", pair(4, 1, 9), pair(4, 2, 0)},
        {"custom u32", custom(1, {9}), custom(2, {})},
        {"custom bytes", custom(1, {1, 2}), custom(1, {1, 3})},
        {"custom prefix", custom(1, {1}), custom(1, {1, 0})},
        {"kind 6", pair(6, 1, 9), pair(6, 2, 0)},
        {"kind 7", pair(7, 1, 9), pair(7, 1, 10)},
    };
    for (const auto& c : less) {
        SCOPED_TRACE(c.what);
        // Both directions are tested because a map needs a strict order: a comparison true both
        // ways would corrupt lookups.
        EXPECT_TRUE(c.a < c.b);
        EXPECT_FALSE(c.b < c.a);
    }
    // Neither key is less than the other, so a map treats them as one entry. Fields a type does
    // not use must not split its totals: two cooldown keys with first 1 stay together whatever
    // their second holds.
    struct Same {
        const char* what;
        Proto::AwardItemKey a, b;
    } same[] = {
        {"cooldown ignores second", pair(4, 1, 1), pair(4, 1, 2)},
        {"fund ignores first", pair(0, 1, 0), pair(0, 2, 0)},
        {"capsule", capsule(1, 1, {1, 2}), capsule(1, 1, {1, 2})},
        {"type above 7", pair(8, 1, 1), pair(8, 2, 2)},
    };
    for (const auto& c : same) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.a < c.b);
        EXPECT_FALSE(c.b < c.a);
    }
}

TEST(GameRules, ConsumeKeyOrder)
{
    auto key = [](uint8_t kind, uint32_t id) { return cost(kind, id, 0).key; };
    EXPECT_TRUE(key(0, 70000) < key(1, 0));
    EXPECT_TRUE(key(0, 3) < key(0, 4));
    EXPECT_TRUE(key(1, 3) < key(1, 70000));
    // A fund id is 16 bits on the wire.
    EXPECT_TRUE(key(0, 65537) < key(0, 2));
    // Ids are not compared for kind 2, so all that separates such a key from others here is its
    // kind.
    EXPECT_FALSE(key(2, 1) < key(2, 2));
    EXPECT_FALSE(key(2, 2) < key(2, 1));
    EXPECT_TRUE(key(1, 9) < key(2, 1));
}

TEST(GameRules, CostsBecomeRewardsAndTotalsPerKey)
{
    std::vector<Proto::AwardItem> rewards;
    // Kind 2 has no reward form: it is left out and turns the result false, yet the cost after it
    // is still converted. Kind 0 becomes award type 0 and kind 1 becomes type 4.
    EXPECT_FALSE(Wrap::reverseConsumeToAward({cost(0, 5, 100), cost(2, 1, 1), cost(1, 9, 3)}, rewards));
    ASSERT_EQ(2u, rewards.size());
    EXPECT_EQ(0, rewards[0].key.type);
    EXPECT_EQ(5, rewards[0].key.small);
    EXPECT_EQ(100u, rewards[0].value);
    EXPECT_EQ(4, rewards[1].key.type);
    EXPECT_EQ(9u, rewards[1].key.first);
    EXPECT_EQ(3u, rewards[1].value);
    rewards.clear();
    EXPECT_TRUE(Wrap::reverseConsumeToAward({cost(1, 9, 3)}, rewards));

    Wrap::ConsumeTotals costs;
    // Amounts are multiplied and then summed under one key: 2 * 10 + 3 * 10 = 50.
    EXPECT_TRUE(Wrap::combineConsumeToMap({cost(1, 4, 2), cost(1, 4, 3)}, 10, costs));
    EXPECT_EQ(50, costs[cost(1, 4, 0).key]);
    // A multiplier of zero or less counts as success but adds nothing, so the total stays at 50.
    EXPECT_TRUE(Wrap::combineConsumeToMap({cost(1, 4, 2)}, 0, costs));
    EXPECT_TRUE(Wrap::combineConsumeToMap({cost(1, 4, 2)}, -3, costs));
    EXPECT_EQ(50, costs[cost(1, 4, 0).key]);
    // An unknown kind gives false without an entry of its own, and the valid cost behind it is
    // still added.
    EXPECT_FALSE(Wrap::combineConsumeToMap({cost(3, 4, 2), cost(0, 1, 7)}, costs));
    EXPECT_EQ(7, costs[cost(0, 1, 0).key]);
    EXPECT_EQ(2u, costs.size());
    // Totals do not wrap at the int limits.
    Wrap::ConsumeTotals big;
    EXPECT_TRUE(Wrap::combineConsumeToMap({cost(0, 1, INT_MAX), cost(0, 1, INT_MAX)}, INT_MAX, big));
    // The cast comes first so the whole product is computed in 64 bits; it is 2^63 - 2^33 + 2,
    // just under the int64_t limit.
    EXPECT_EQ(2 * int64_t(INT_MAX) * INT_MAX, big.begin()->second);

    Wrap::AwardTotals awards;
    Proto::AwardItem gold;
    gold.key = award(0);
    gold.value = UINT32_MAX;
    Proto::AwardItem unknown;
    unknown.key = award(9);
    unknown.value = 1;
    // The unknown type sits between two valid awards to show that summing goes on after it.
    EXPECT_FALSE(Wrap::combineAwardToMap({gold, unknown, gold}, awards));
    ASSERT_EQ(1u, awards.size());
    EXPECT_EQ(2 * uint64_t(UINT32_MAX), awards[gold.key]);
}

TEST(GameRules, WeightedPicks)
{
    srand48(7);
    int seen[3] = {};
    for (int i = 0; i < 4000; ++i) {
        int64_t rest = -1;
        int pick = Wrap::randomTestByModeType(0, {1, 0, 3}, rest);
        // Also guards the array below, since a miss returns -1 and would index before seen.
        ASSERT_TRUE(pick == 0 || pick == 2) << pick;
        EXPECT_GE(rest, 0);
        // The rest stays below the weight picked: always 0 for index 0, and 0 to 2 for index 2.
        EXPECT_LT(rest, pick == 0 ? 1 : 3);
        ++seen[pick];
    }
    EXPECT_GT(seen[2], 2 * seen[0]); // about three to one
    EXPECT_GT(seen[0], 0);
    // With no weight to draw from, the answer is -1.
    EXPECT_EQ(-1, Wrap::randomTestByModeType(0, {0, 0}));
    EXPECT_EQ(-1, Wrap::randomTestByModeType(0, {}));

    // Other modes draw below ten million: half of it unassigned gives misses.
    int misses = 0;
    for (int i = 0; i < 2000; ++i) {
        int pick = Wrap::randomTestByModeType(1, {2500000, 2500000});
        ASSERT_GE(pick, -1);
        ASSERT_LE(pick, 1);
        misses += pick == -1;
    }
    // About 1000 misses are expected in 2000 draws; the bounds are wide enough that chance alone
    // will hardly cross them.
    EXPECT_GT(misses, 800);
    EXPECT_LT(misses, 1200);
    // A single weight of ten million covers the whole range, so a miss is impossible.
    for (int i = 0; i < 200; ++i) EXPECT_NE(-1, Wrap::randomTestByModeType(2, {10000000}));

    // Weights near the int limit sum without wrapping.
    for (int i = 0; i < 200; ++i) {
        int64_t rest = 0;
        // The three weights add up to 6442450941, more than 32 bits can hold.
        int pick = Wrap::randomTestByModeType(0, {INT_MAX, INT_MAX, INT_MAX}, rest);
        ASSERT_GE(pick, 0);
        EXPECT_LT(rest, INT_MAX);
    }

    // The same seed draws the same picks.
    srand48(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Wrap::randomTestByModeType(0, {5, 6, 7, 8}));
    srand48(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(first[i], Wrap::randomTestByModeType(0, {5, 6, 7, 8}));
}
