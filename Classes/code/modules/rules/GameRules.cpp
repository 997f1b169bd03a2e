// The shared rules: calendar heads and reset times, base-36 codes, region ids, reward and
// cost conversions, and weighted random picks.
#include "modules/rules/GameRules.h"

#include <cstdlib>

#include "framework/time/Clock.h"

namespace Wrap {

namespace {

// Turns dates, ids and item lists into derived values through free functions that keep no state of
// their own; beyond their arguments they depend only on the local time zone, the Clock singleton
// and the lrand48 sequence. The reset times build on localMidnight, the time code on
// numberToH32String and the weighted pick on drawPasses. Conversions add to the caller's lists and
// maps without clearing them, and a false result still leaves the usable items there.
constexpr int SecondsPerDay = 86400;
constexpr int64_t PermilleTotal = 10000000;
const char H32Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

Tarvik::DateTime midnightOf(int year, int month, int day) { return Tarvik::DateTime(year, month, day, 0, 0, 0); }

// The local midnight that starts the day of t.
time_t localMidnight(time_t t)
{
    struct tm local;
    localtime_r(&t, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime work out whether daylight saving applies at midnight; the flag copied from t may
    // differ on a changeover day.
    local.tm_isdst = -1;
    return mktime(&local);
}

// How often total × 10,000 divides by 100 before it is 1 or less, counted
// without forming the product: the first two divisions take the 10,000 off.
int drawPasses(int64_t total)
{
    if (total < 1) return 0;
    int passes = 2;
    // For 10,000,000 the loop sees 10,000,000, 100,000, 1,000 and 10, which makes 6 passes with
    // the first two.
    for (int64_t t = total; t > 1; t /= 100) ++passes;
    return passes;
}

} // namespace

Tarvik::DateTime getHeadOfThisYear(const Tarvik::DateTime& when) { return midnightOf(when.year, 1, 1); }
Tarvik::DateTime getHeadOfNextYear(const Tarvik::DateTime& when) { return midnightOf(when.year + 1, 1, 1); }
Tarvik::DateTime getHeadOfThisMonth(const Tarvik::DateTime& when) { return midnightOf(when.year, when.month, 1); }

Tarvik::DateTime getHeadOfNextMonth(const Tarvik::DateTime& when)
{
    if (when.month >= 12) return midnightOf(when.year + 1, 1, 1);
    return midnightOf(when.year, when.month + 1, 1);
}

time_t getLastResetTime(time_t now, int offset)
{
    time_t m = localMidnight(now);
    // With offset 18000 (05:00), a now of 04:00 is 14400 seconds into the day, so the last reset
    // was yesterday's 05:00.
    return now - m > offset ? m + offset : m - SecondsPerDay + offset;
}

time_t getNextResetTime(time_t now, int offset)
{
    // At exactly the reset the reset is still to come, as getLastResetTime
    // counts it; a strict test would skip a whole day there.
    time_t m = localMidnight(now);
    return now - m <= offset ? m + offset : m + offset + SecondsPerDay;
}

int64_t getExpiredTimeLeft(int64_t expirySecond)
{
    // Must come before the comparison with now, where -1 would count as long expired and give 0.
    if (expirySecond == -1) return -1;
    int64_t now = Tarvik::Clock::instance().getCurrentSecond();
    if (now == -1 || expirySecond < now) return 0;
    return expirySecond - now;
}

void numberToH32String(int value, char* buffer, int width)
{
    if (width <= 0) return;
    int start = 0;
    // In 64 bits: the smallest int has no positive counterpart in int.
    int64_t magnitude = value;
    if (magnitude < 0) {
        buffer[start++] = '-';
        magnitude = -magnitude;
    }
    // Fills from the right, so surplus high digits drop out: 2024 in width 2 gives 8, then 56 % 36
    // = 20, which is "K8". With -5 in width 3 the loop stops before the sign and leaves "-05".
    for (int i = width - 1; i >= start; --i) {
        buffer[i] = H32Digits[magnitude % 36];
        magnitude /= 36;
    }
}

std::string generateH32CodeByTime(int64_t ms)
{
    time_t seconds = static_cast<time_t>(ms / 1000);
    struct tm local;
    localtime_r(&seconds, &local);
    // The widths 2 + 1 + 1 + 3 + 2 fill the array exactly. No terminator is written, so the string
    // has to be built with an explicit length.
    char code[9];
    numberToH32String(local.tm_year + 1900, code, 2);
    numberToH32String(local.tm_mon + 1, code + 2, 1);
    numberToH32String(local.tm_mday, code + 3, 1);
    numberToH32String(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, code + 4, 3);
    numberToH32String(static_cast<int>(ms % 1000), code + 7, 2);
    return std::string(code, sizeof code);
}

Proto::RegionID toRegionID(const Proto::TownChannelID& townChannel)
{
    Proto::RegionID region;
    region.kind = Proto::RegionKindTown;
    region.town = townChannel.town;
    region.channel = townChannel.channel;
    return region;
}

bool getTownID(const Proto::RegionID& region, uint32_t& town)
{
    if (region.kind != Proto::RegionKindTown) return false;
    town = region.town;
    return true;
}

bool getChannelID(const Proto::RegionID& region, Proto::TownChannelID& townChannel)
{
    // A negative channel means a town without a channel, as getLoginRegion sets it, and must be
    // refused before the cast to 16 bits would turn -1 into 65535.
    if (region.kind != Proto::RegionKindTown || region.channel < 0) return false;
    townChannel.town = static_cast<uint16_t>(region.town);
    townChannel.channel = static_cast<uint16_t>(region.channel);
    return true;
}

void getLoginRegion(const Proto::PlayerLoginRegionDesc& desc, Proto::RegionID& region,
                    Proto::JoinHowffLimitDesc& limit)
{
    limit.first = 1;
    if (desc.hasRegion) {
        region = desc.region;
        for (size_t i = 0; i < Proto::JoinLimitCount; ++i) limit.limits[i] = desc.regionLimits[i];
        return;
    }
    region = Proto::RegionID();
    region.kind = Proto::RegionKindTown;
    region.town = desc.defaultTown;
    region.channel = -1;
    // The defaults cover only the first DefaultJoinLimitCount entries; the rest are zeroed so that
    // no old value in the caller's record survives.
    for (size_t i = 0; i < Proto::JoinLimitCount; ++i)
        limit.limits[i] = i < Proto::DefaultJoinLimitCount ? desc.defaultLimits[i] : 0;
}

void initialLoginForceTime(Proto::PlayerLoginForceTime& record, int32_t first, int32_t second)
{
    record.first = first;
    record.second = second;
}

void initialLoginForceTime(Proto::PlayerLoginForceTime& record) { initialLoginForceTime(record, -1, 0); }

// The record needs no setup, so it is left as the caller passed it.
void initialEmptyRequirement(Proto::ScopeJumpRequires&) {}

bool reverseConsumeToAward(const std::vector<Proto::ConsumeItem>& costs, std::vector<Proto::AwardItem>& rewards)
{
    bool all = true;
    for (const auto& cost : costs) {
        Proto::AwardItem reward;
        reward.value = static_cast<uint32_t>(cost.amount);
        if (cost.key.kind == Proto::ConsumeKindFund) {
            reward.key.type = Proto::AwardTypeFund;
            // A fund id goes into the key's 16-bit field, while a cooldown id goes into first.
            reward.key.small = static_cast<uint16_t>(cost.key.id);
        } else if (cost.key.kind == Proto::ConsumeKindCooldown) {
            reward.key.type = Proto::AwardTypeCooldown;
            reward.key.first = cost.key.id;
        } else {
            all = false;
            continue;
        }
        rewards.push_back(reward);
    }
    return all;
}

bool combineAwardToMap(const std::vector<Proto::AwardItem>& rewards, AwardTotals& totals)
{
    bool all = true;
    for (const auto& reward : rewards) {
        if (reward.key.type > Proto::AwardTypeLast) {
            all = false;
            continue;
        }
        // A new key starts at 0, so several lists can be added into one map by repeated calls.
        totals[reward.key] += reward.value;
    }
    return all;
}

bool combineConsumeToMap(const std::vector<Proto::ConsumeItem>& costs, int multiplier, ConsumeTotals& totals)
{
    // Returns before the costs are looked at, so unknown kinds are not reported for such a
    // multiplier.
    if (multiplier <= 0) return true;
    bool all = true;
    for (const auto& cost : costs) {
        if (cost.key.kind > Proto::ConsumeKindCooldown) {
            all = false;
            continue;
        }
        // The multiplier is widened first so that the product is formed in 64 bits: 1,000 ×
        // 3,000,000 is already past the int limit.
        totals[cost.key] += int64_t(multiplier) * cost.amount;
    }
    return all;
}

bool combineConsumeToMap(const std::vector<Proto::ConsumeItem>& costs, ConsumeTotals& totals)
{
    return combineConsumeToMap(costs, 1, totals);
}

int randomTestByModeType(int mode, const std::vector<int32_t>& weights, int64_t& remainder)
{
    int64_t total = PermilleTotal;
    if (mode == 0) {
        // Summed in 64 bits: weights near the int limit must not wrap.
        total = 0;
        for (int32_t w : weights) total += w;
        // A total below 1 gives no passes, so the modulo is never reached and r stays 0; the walk
        // then finds no weight above it when all are 0.
        if (total == 0) total = -1;
    }
    int64_t r = 0;
    // Each pass appends two decimal digits and reduces at once, which keeps r small. With total
    // 250 the draws 12, 34, 56, 78 give 12, 234, 206, 178, the same as 12345678 % 250.
    for (int pass = drawPasses(total); pass > 0; --pass) r = (lrand48() % 100 + r * 100) % total;
    int picked = -1;
    for (size_t i = 0; i < weights.size(); ++i) {
        // With weights 10, 30, 60 and r = 35, the first is passed and leaves 25; 30 is above 25,
        // so index 1 is picked with remainder 25. The strict test keeps a weight of 0 from being
        // picked at r = 0.
        if (weights[i] > r) {
            picked = static_cast<int>(i);
            break;
        }
        r -= weights[i];
    }
    remainder = r;
    return picked;
}

int randomTestByModeType(int mode, const std::vector<int32_t>& weights)
{
    int64_t remainder = 0;
    return randomTestByModeType(mode, weights, remainder);
}

} // namespace Wrap
