#pragma once
// Rules the game's servers and client share over the protocol records:
// calendar boundaries and daily resets, short base-36 codes, region ids,
// conversions and totals of rewards and costs, and weighted random picks.
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "framework/time/DateTime.h"
#include "modules/frame/ProtoRecords.h"

namespace Wrap {

// Calendar heads, all at 00:00:00.
Tarvik::DateTime getHeadOfThisYear(const Tarvik::DateTime& when);
Tarvik::DateTime getHeadOfNextYear(const Tarvik::DateTime& when);
Tarvik::DateTime getHeadOfThisMonth(const Tarvik::DateTime& when);
Tarvik::DateTime getHeadOfNextMonth(const Tarvik::DateTime& when);

// Daily resets at offset seconds after local midnight, in Unix seconds. A
// reset exactly at now is the next one, not the last.
time_t getLastResetTime(time_t now, int offset);
time_t getNextResetTime(time_t now, int offset);

// Seconds until expiry on the clock's current second: -1 for an expiry of -1
// (never), 0 once past or while the clock has no time.
int64_t getExpiredTimeLeft(int64_t expirySecond);

// Writes exactly width base-36 digits (no terminator), zero-padded and keeping
// the lowest digits; a negative value takes "-" and its magnitude in the rest.
void numberToH32String(int value, char* buffer, int width);
// Nine characters from the local date-time of ms: year (2), month, day,
// second of the day (3), milliseconds (2).
std::string generateH32CodeByTime(int64_t ms);

Proto::RegionID toRegionID(const Proto::TownChannelID& townChannel);
bool getTownID(const Proto::RegionID& region, uint32_t& town);
bool getChannelID(const Proto::RegionID& region, Proto::TownChannelID& townChannel);
void getLoginRegion(const Proto::PlayerLoginRegionDesc& desc, Proto::RegionID& region,
                    Proto::JoinHowffLimitDesc& limit);
void initialLoginForceTime(Proto::PlayerLoginForceTime& record, int32_t first, int32_t second);
void initialLoginForceTime(Proto::PlayerLoginForceTime& record);
void initialEmptyRequirement(Proto::ScopeJumpRequires& record);

// Funds become fund rewards, cooldowns become type-4 rewards; other costs are
// skipped and make the result false.
bool reverseConsumeToAward(const std::vector<Proto::ConsumeItem>& costs, std::vector<Proto::AwardItem>& rewards);

// Totals per key, in 64 bits so that no sum or multiple overflows.
using AwardTotals = std::map<Proto::AwardItemKey, uint64_t>;
using ConsumeTotals = std::map<Proto::ConsumeItemKey, int64_t>;
// Rewards of an unknown type are skipped and make the result false.
bool combineAwardToMap(const std::vector<Proto::AwardItem>& rewards, AwardTotals& totals);
// Adds multiplier × amount per key; a multiplier of 0 or less adds nothing.
// Costs of unknown kinds are skipped and make the result false.
bool combineConsumeToMap(const std::vector<Proto::ConsumeItem>& costs, int multiplier, ConsumeTotals& totals);
bool combineConsumeToMap(const std::vector<Proto::ConsumeItem>& costs, ConsumeTotals& totals);

// Weighted pick with lrand48: mode 0 draws below the weights' sum, every other
// mode below 10,000,000 (weights in parts of ten million). The index picked,
// or -1 when the draw falls past the last weight; remainder gets the draw
// left over at the end of the walk.
int randomTestByModeType(int mode, const std::vector<int32_t>& weights, int64_t& remainder);
int randomTestByModeType(int mode, const std::vector<int32_t>& weights);

} // namespace Wrap
