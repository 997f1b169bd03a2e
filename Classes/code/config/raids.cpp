// What a raid phase gains of a robbed fund: the rob rule's exchange, or the engagement
// module's reputation preview for reputation.
#include "config/raids.h"

#include "config/ConfigHost.h"

bool RankingScrambleInfoReader::robFund(uint32_t phase, int32_t fundType, int32_t amount, int32_t& gainedType,
                                        int32_t& gainedAmount)
{
    Pointer raid = getItem(RaidRecordId);
    if (!raid || phase >= raid->sequences.size()) return false;
    const Config::RankingScrambleSequence sequence = raid->sequences[phase];

    // Reputation is the engagement module's score, never a rob rule.
    if (fundType == ReputationFundType) {
        int won = 0, second = 0;
        Config::services().robReputation(phase, won, second);
        gainedType = ReputationFundType;
        gainedAmount = won;
        return true;
    }
    for (const auto& rule : sequence.robRules) {
        if (int64_t(rule.robbedFundType) != int64_t(fundType)) continue;
        int out = 0, out2 = 0;
        if (!Config::services().fundExchange(int(rule.firstParameter), int(rule.secondParameter), 0, amount, amount, out,
                                             out2))
            continue;
        gainedType = rule.gainedFundType;
        gainedAmount = out;
        return true;
    }
    return false;
}
