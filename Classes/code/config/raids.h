#pragma once
#include <cstdint>
#include <vector>

#include "config/reader/DataReaderEx.h"
#include "framework/stream/BufferStream.h"

// The ranking scramble (raid) rules and the combat engage table.
namespace Config {

// How one fund type of the raid target is robbed (12 bytes).
struct RankingScrambleRobConfig {
    uint16_t robbedFundType = 0;
    uint16_t gainedFundType = 0;
    uint32_t firstParameter = 0;  // fund exchange formula arguments
    uint32_t secondParameter = 0;
    template <class A> void fields(A& a)
    {
        a("robbedFundType", robbedFundType)("gainedFundType", gainedFundType);
        a("firstParameter", firstParameter)("secondParameter", secondParameter);
    }
};

// One challenge phase of a raid.
struct RankingScrambleSequence {
    uint8_t firstValue = 0;
    uint32_t secondValue = 0;
    std::vector<uint32_t> challengeCost;        // consume group ids
    std::vector<uint32_t> substituteFormation;  // deploy template ids used when the target shows no cards
    uint32_t thirdValue = 0;
    uint32_t reputationStake = 0;
    uint32_t fourthValue = 0;
    std::vector<RankingScrambleRobConfig> robRules;
    template <class A> void fields(A& a)
    {
        a("firstValue", firstValue)("secondValue", secondValue)("challengeCost", challengeCost);
        a("substituteFormation", substituteFormation)("thirdValue", thirdValue)("reputationStake", reputationStake);
        a("fourthValue", fourthValue)("robRules", robRules);
    }
};

struct RankingScrambleInfo {
    uint32_t id = 0; // the raid rules are record 1
    uint16_t firstNumber = 0;
    Tarvik::FixArray<uint32_t, 4> firstSettings; // [1]: seconds a raid record's replay stays available
    std::vector<uint32_t> firstList;
    uint16_t secondNumber = 0;
    uint16_t thirdNumber = 0;
    uint16_t fourthNumber = 0;
    uint32_t fifthNumber = 0;
    uint16_t sixthNumber = 0;
    uint16_t seventhNumber = 0;
    Tarvik::FixArray<uint32_t, 4> secondSettings;
    std::vector<RankingScrambleSequence> sequences; // entry p is phase p
    template <class A> void fields(A& a)
    {
        a("id", id)("firstNumber", firstNumber)("firstSettings", firstSettings)("firstList", firstList);
        a("secondNumber", secondNumber)("thirdNumber", thirdNumber)("fourthNumber", fourthNumber);
        a("fifthNumber", fifthNumber)("sixthNumber", sixthNumber)("seventhNumber", seventhNumber);
        a("secondSettings", secondSettings)("sequences", sequences);
    }
    uint32_t replayWindowSeconds() const { return firstSettings[1]; }
};

struct AttendRewardConfig {
    std::vector<uint16_t> first;
    std::vector<uint8_t> second;
    std::vector<int32_t> third;
    template <class A> void fields(A& a) { a("first", first)("second", second)("third", third); }
};

// Loaded with the others; nothing reads it.
struct CombatEngageRuleInfo {
    uint32_t id = 0;
    uint32_t number = 0;
    AttendRewardConfig rewardSettings;
    std::vector<uint32_t> firstList;
    std::vector<int32_t> secondList;
    template <class A> void fields(A& a)
    {
        a("id", id)("number", number)("rewardSettings", rewardSettings)("firstList", firstList)("secondList", secondList);
    }
};

} // namespace Config

class RankingScrambleInfoReader : public DataReaderEx<Config::RankingScrambleInfo, RankingScrambleInfoReader> {
public:
    static constexpr const char* FileName = "RankingScrambleInfo.dat";
    static constexpr uint32_t RaidRecordId = 1;
    static constexpr int32_t ReputationFundType = 4;
    RankingScrambleInfoReader() : DataReaderEx(FileName) {}

    // What robbing `amount` of the target's fund `fundType` in `phase` gains;
    // false, with both outputs untouched, when nothing applies.
    bool robFund(uint32_t phase, int32_t fundType, int32_t amount, int32_t& gainedType, int32_t& gainedAmount);
};

class CombatEngageRuleInfoReader : public DataReaderEx<Config::CombatEngageRuleInfo, CombatEngageRuleInfoReader> {
public:
    static constexpr const char* FileName = "CombatEngageRuleInfo.dat";
    CombatEngageRuleInfoReader() : DataReaderEx(FileName) {}
};
