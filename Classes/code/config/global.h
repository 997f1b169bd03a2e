#pragma once
#include <cstdint>
#include <vector>

#include "config/reader/DataReaderEx.h"
#include "framework/stream/BufferStream.h"

// The game-wide settings that belong to no other table, and the texts and
// notice types of the server's system broadcasts. Group ids name records of
// the demand, consume and award group tables.
namespace Config {

struct ChatConfigInfo {
    std::vector<uint32_t> demandGroups;
    std::vector<uint32_t> consumeGroups;
    template <class A> void fields(A& a) { a("demandGroups", demandGroups)("consumeGroups", consumeGroups); }
};

struct GlobalConfigCompetition {
    uint32_t values[6] = {};
    template <class A> void fields(A& a)
    {
        a("value1", values[0])("value2", values[1])("value3", values[2])("value4", values[3])("value5", values[4])(
            "value6", values[5]);
    }
};

struct GlobalConfigexchangeFund {
    uint32_t fundId = 0;
    uint32_t expPerUnit = 0; // experience for one unit of the fund fed to a card
    std::vector<uint32_t> consumeGroups;
    template <class A> void fields(A& a) { a("fundId", fundId)("expPerUnit", expPerUnit)("consumeGroups", consumeGroups); }
};

// One opening window of the weekly force battle: three bytes.
struct ChallengeTime {
    uint8_t week = 0;
    uint8_t beginTime = 0;
    uint8_t overTime = 0;
    template <class A> void fields(A& a) { a("week", week)("beginTime", beginTime)("overTime", overTime); }
};

struct ForceBattleConfig {
    std::vector<ChallengeTime> challengeTimes;
    uint16_t numbers[5] = {}; // no reader
    uint16_t lowWinScore = 0;
    uint16_t midWinScore = 0;
    uint16_t highWinScore = 0;
    std::vector<uint32_t> matchDemandGroups;
    std::vector<uint32_t> matchConsumeGroups;
    std::vector<uint32_t> consumeGroups;
    std::vector<uint32_t> awardGroups;
    uint16_t trailing[2] = {}; // no reader

    template <class A> void fields(A& a)
    {
        a("challengeTimes", challengeTimes)("number1", numbers[0])("number2", numbers[1])("number3", numbers[2])(
            "number4", numbers[3])("number5", numbers[4]);
        a("lowWinScore", lowWinScore)("midWinScore", midWinScore)("highWinScore", highWinScore);
        a("matchDemandGroups", matchDemandGroups)("matchConsumeGroups", matchConsumeGroups)(
            "consumeGroups", consumeGroups)("awardGroups", awardGroups);
        a("trailing1", trailing[0])("trailing2", trailing[1]);
    }
};

struct LotteryConfig {
    uint32_t resetConsume = 0;
    uint32_t highResetConsume = 0;
    uint16_t awardPoolMoneyFund = 0;
    uint16_t highAwardPoolMoneyFund = 0;
    uint16_t highAwardPoolStatesFund = 0; // one bit per award of the high pool, lowest first
    uint32_t diamondOneConsume = 0;
    uint32_t freeOneConsume = 0;
    uint32_t oneAward = 0;
    uint32_t highOneConsume = 0;
    uint32_t tenConsume = 0;
    uint32_t tenAward = 0;
    uint32_t normalDiamondRefreshProduceLine = 0;
    uint32_t luckyToHighTicketProduceLine = 0;
    uint32_t highDiamondRefreshProduceLine = 0;
    uint32_t lotteryDemand = 0;

    template <class A> void fields(A& a)
    {
        a("resetConsume", resetConsume)("highResetConsume", highResetConsume);
        a("awardPoolMoneyFund", awardPoolMoneyFund)("highAwardPoolMoneyFund", highAwardPoolMoneyFund)(
            "highAwardPoolStatesFund", highAwardPoolStatesFund);
        a("diamondOneConsume", diamondOneConsume)("freeOneConsume", freeOneConsume)("oneAward", oneAward)(
            "highOneConsume", highOneConsume)("tenConsume", tenConsume)("tenAward", tenAward);
        a("normalDiamondRefreshProduceLine", normalDiamondRefreshProduceLine)(
            "luckyToHighTicketProduceLine", luckyToHighTicketProduceLine)(
            "highDiamondRefreshProduceLine", highDiamondRefreshProduceLine)("lotteryDemand", lotteryDemand);
    }
};

// Readers ask for key 1; the lottery settings come from the first record in key order.
struct GlobalConfigInfo {
    uint8_t id = 0;
    std::vector<Tarvik::String<255>> texts1, texts2, texts3, texts4; // no reader
    uint32_t numbers[3] = {};                                       // no reader
    std::vector<ChatConfigInfo> chat;
    GlobalConfigCompetition competition;
    std::vector<uint32_t> list1, list2; // no reader
    uint32_t unnamed = 0;               // no reader
    uint32_t absorbStep = 0;
    std::vector<uint32_t> absorbCostGroups;
    std::vector<uint32_t> absorbExpCostGroups;
    uint32_t earnedExpPercent = 0;
    std::vector<GlobalConfigexchangeFund> fundExchange;
    uint32_t capsuleResetGroup0 = 0;
    uint32_t capsuleResetGroup1 = 0;
    ForceBattleConfig forceBattle;
    LotteryConfig lottery;

    template <class A> void fields(A& a)
    {
        a("id", id)("texts1", texts1)("texts2", texts2)("texts3", texts3)("texts4", texts4);
        a("number1", numbers[0])("number2", numbers[1])("number3", numbers[2]);
        a("chat", chat)("competition", competition)("list1", list1)("list2", list2)("unnamed", unnamed);
        a("absorbStep", absorbStep)("absorbCostGroups", absorbCostGroups)("absorbExpCostGroups", absorbExpCostGroups)(
            "earnedExpPercent", earnedExpPercent)("fundExchange", fundExchange);
        a("capsuleResetGroup0", capsuleResetGroup0)("capsuleResetGroup1", capsuleResetGroup1);
        a("forceBattle", forceBattle)("lottery", lottery);
    }
};

struct SystemBroadcastInfo {
    uint32_t id = 0;
    uint32_t textId = 0;     // string-table text, with card, equipment and fund references
    uint32_t noticeType = 0; // the chat module keeps it as the current notice type
    template <class A> void fields(A& a) { a("id", id)("textId", textId)("noticeType", noticeType); }
};

} // namespace Config

// The key given to getItem is compared as one byte: 257 finds record 1.
class GlobalConfigInfoReader : public DataReaderEx<Config::GlobalConfigInfo, GlobalConfigInfoReader> {
public:
    static constexpr const char* FileName = "GlobalConfigInfo.dat";
    GlobalConfigInfoReader() : DataReaderEx(FileName) {}
};

class SystemBroadcastInfoReader : public DataReaderEx<Config::SystemBroadcastInfo, SystemBroadcastInfoReader> {
public:
    static constexpr const char* FileName = "SystemBroadcastInfo.dat";
    SystemBroadcastInfoReader() : DataReaderEx(FileName) {}
};
