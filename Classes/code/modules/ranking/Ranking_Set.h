#pragma once
// Fund rankings, loaded in pages and completed with the players' nicknames
// and details before the scripts hear of them, and the daily rank lists.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/service/Singleton.h"
#include "framework/stream/BufferStream.h"
#include "framework/stream/TinyBinary.h"

class FTransactionRequire;

namespace Proto {

typedef uint16_t FundType;

struct PlayerFundRankingPair {
    uint32_t playerId = 0;
    uint32_t value = 0;
};
struct PlayerAllRankInfo {
    uint32_t playerId = 0;
    Tarvik::String<48> nickname;
    uint32_t value = 0;
    uint8_t first = 0;
    uint16_t second = 0;
    uint8_t third = 0;
};
// 131 (pairs and the trailing number only with code 0).
struct P_SC_ListPlayerFundRanking_Ack {
    uint16_t code = 0;
    std::vector<PlayerFundRankingPair> pairs;
    uint32_t trailing = 0;
};
// 134 (the ranking only with code 0).
struct P_SC_QuerySelfFundRanking_Ack {
    uint16_t code = 0;
    uint32_t ranking = 0;
};
struct P_AC_QueryRankListDaily_Ack {
    uint16_t code = 0;
    uint8_t rankType = 0;
    std::vector<PlayerAllRankInfo> list;
};
struct P_AC_QuerySelfRankListDaily_Ack {
    uint16_t code = 0;
    uint8_t rankType = 0;
    uint32_t rank = 0;
};

using Tarvik::BufferStream;
BufferStream& operator>>(BufferStream& s, PlayerFundRankingPair& v);
BufferStream& operator>>(BufferStream& s, PlayerAllRankInfo& v);
BufferStream& operator>>(BufferStream& s, P_SC_ListPlayerFundRanking_Ack& v);
BufferStream& operator>>(BufferStream& s, P_SC_QuerySelfFundRanking_Ack& v);
BufferStream& operator>>(BufferStream& s, P_AC_QueryRankListDaily_Ack& v);
BufferStream& operator>>(BufferStream& s, P_AC_QuerySelfRankListDaily_Ack& v);

} // namespace Proto

class Ranking_Set : public Tarvik::Singleton<Ranking_Set> {
public:
    struct FundRankingStatus {
        int first = 0;
        std::vector<Proto::PlayerFundRankingPair> pairs; // in rank order from `first`
        int ownRanking = -1;
        int loadTime = 0; // clock seconds; 0 until the first load
        std::vector<std::shared_ptr<FTransactionRequire>> waiters;
    };
    struct QueryRankListDaily {
        std::vector<Proto::PlayerAllRankInfo> list;
    };
    // A kept list is used again for this many seconds.
    static constexpr int FRESH_SECONDS = 30;
    static constexpr int PAGE_SIZE = 200;

    Ranking_Set();
    ~Ranking_Set();

    void init();

    // Loads ranks 0 .. count - 1 of a fund type unless a fresh list covers
    // [start, start + count); 1087 follows once the players are known.
    void Ranking_Set_doLoadFundRankingForTrigger(Proto::FundType type, int start, int count);
    // The transaction a load waits for; null when nothing is to be waited for.
    FTransactionRequire* Ranking_Set_listPlayerRankingTranscation(Proto::FundType type, int start, int count);
    void Ranking_Set_onFundRankingListedForPrepare(Proto::FundType type);

    void Ranking_Set_CA_QueryRankListDaily_Req(int type);
    void Ranking_Set_CG_QuerySelfRankListDaily_Req(int type);

    void Ranking_Set_SC_ListPlayerFundRanking_Ack(const Proto::P_SC_ListPlayerFundRanking_Ack& ack);
    void Ranking_Set_SC_QuerySelfFundRanking_Ack(const Proto::P_SC_QuerySelfFundRanking_Ack& ack);
    void Ranking_Set_AC_QueryRankListDaily_Ack(const Proto::P_AC_QueryRankListDaily_Ack& ack);
    void Ranking_Set_AC_QuerySelfRankListDaily_Ack(const Proto::P_AC_QuerySelfRankListDaily_Ack& ack);

    const FundRankingStatus* Ranking_Set_findFundRanking(Proto::FundType type) const;
    const Proto::PlayerFundRankingPair* Ranking_Set_getStatusInRanking(Proto::FundType type, int rank) const;
    int Ranking_Set_getSelfFundRanking(Proto::FundType type) const;
    void Ranking_Set_storeFundRankingPlayers(Proto::FundType type, int from, int ignored,
                                             std::vector<uint32_t>& out) const;
    uint32_t Ranking_Set_getSelfRankDailyByRankType(int type) const;
    // Six values of entry `index` (from 0) of the daily list of that type.
    void Ranking_Set_getQueryRankListDailyByRankType(int type, int index, std::vector<Tarvik::TinyBinary>& out) const;
    const QueryRankListDaily* findRankListDaily(int type) const;
    int getPendingFundType() const { return m_pendingType; }

private:
    std::map<Proto::FundType, FundRankingStatus> m_fundRankings;
    std::map<int, QueryRankListDaily> m_dailyLists;
    std::map<int, uint32_t> m_selfDailyRanks;
    int m_pendingType = -1;
};
