/*
 * Checks what a rob yields in a given phase of a raid. The fixture writes a single raid record and
 * installs services that log the calls and answer by script. robFund takes the phase's rules in
 * order and asks the exchange formula for those matching the fund type, until one succeeds. Type
 * 4, reputation, goes to a separate service instead. When nothing applies, the caller's outputs
 * must keep their values.
 */
#include "ConfigTestSupport.h"
#include "config/ConfigHost.h"
#include "config/raids.h"

using namespace configtest;

namespace {

// Records every exchange call and answers from a script of results.
struct RecordingServices : Config::Services {
    struct Call {
        int a, b, c, value, d;
        bool operator==(const Call& o) const { return a == o.a && b == o.b && c == o.c && value == o.value && d == o.d; }
    };
    std::vector<Call> calls;
    std::vector<bool> succeed; // per call; true when out of entries
    std::vector<uint32_t> robPhases;

    bool fundExchange(int a, int b, int c, int value, int d, int& out, int& out2) override
    {
        calls.push_back({a, b, c, value, d});
        // The call is already logged, so its own entry is at size - 1. With {false, true} the
        // first call fails, the second succeeds, and so does a third, for want of an entry.
        bool ok = calls.size() > succeed.size() || succeed[calls.size() - 1];
        // The amount shows which rule was used. A failure writes -1, so passing the caller's
        // variable straight to the formula would break the check for untouched outputs.
        out = ok ? a * 1000 + value : -1;
        out2 = 0;
        return ok;
    }
    void robReputation(uint32_t phase, int& amount, int& second) override
    {
        robPhases.push_back(phase);
        amount = 70 + int(phase);
        second = 1;
    }
};

class Raids : public ConfigFixture {
protected:

    void writeRaid(uint32_t id, std::vector<Config::RankingScrambleSequence> sequences)
    {
        Config::RankingScrambleInfo raid;
        raid.id = id;
        // Read back through replayWindowSeconds.
        raid.firstSettings[1] = 3600;
        raid.sequences = std::move(sequences);
        writeTable<Config::RankingScrambleInfo>("RankingScrambleInfo.dat", {raid});
        reader->initial();
    }

    RecordingServices services;
    ServicesScope servicesInstalled{services};
    RankingScrambleInfoReader* reader = Tarvik::Module<RankingScrambleInfoReader>::m_instance;
};

Config::RankingScrambleSequence phase(std::vector<Config::RankingScrambleRobConfig> rules)
{
    Config::RankingScrambleSequence s;
    s.robRules = std::move(rules);
    return s;
}

} // namespace

TEST_F(Raids, RobRulesAskTheExchangeFormulaInOrder)
{
    // In a rule, the first number is the fund type robbed, the second the type given, and the last
    // two go to the formula.
    writeRaid(1, {phase({{2, 3, 11, 12}, {4, 9, 1, 1}}), phase({{5, 6, 21, 22}, {5, 7, 31, 32}, {5, 8, 41, 42}})});
    EXPECT_EQ(3600u, reader->getItem(1)->replayWindowSeconds());

    int type = -5, amount = -5;
    ASSERT_TRUE(reader->robFund(0, 2, 500, type, amount));
    EXPECT_EQ(3, type);
    // Rule {2, 3, 11, 12} with a value of 500 gives 11 * 1000 + 500.
    EXPECT_EQ(11500, amount);
    ASSERT_EQ(1u, services.calls.size());
    EXPECT_EQ((RecordingServices::Call{11, 12, 0, 500, 500}), services.calls[0]);

    // Two rules for one fund type: the first whose formula succeeds decides.
    services.calls.clear();
    services.succeed = {false, true};
    ASSERT_TRUE(reader->robFund(1, 5, 40, type, amount));
    EXPECT_EQ(7, type);
    // The second rule gives 31 * 1000 + 40; the third is not asked.
    EXPECT_EQ(31040, amount);
    EXPECT_EQ(2u, services.calls.size());

    // Reputation never consults the rules, even one naming type 4.
    services.calls.clear();
    ASSERT_TRUE(reader->robFund(0, 4, 900, type, amount));
    EXPECT_EQ(4, type);
    // The service answers 70 + phase, here phase 0.
    EXPECT_EQ(70, amount);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ((std::vector<uint32_t>{0}), services.robPhases);
}

TEST_F(Raids, NothingAppliesLeavesTheOutputsUntouched)
{
    writeRaid(1, {phase({{2, 3, 11, 12}, {1, 3, 13, 14}})});
    struct Case {
        const char* what;
        uint32_t phase;
        int32_t fundType;
        std::vector<bool> succeed;
        size_t calls;
    };
    // The low 16 bits of 65536 + 2 are 2, so a type narrowed before the comparison would wrongly
    // match the first rule.
    const Case cases[] = {
        {"phase equal to the sequence count", 1, 2, {}, 0},
        {"no rule for the fund type", 0, 9, {}, 0},
        {"a type above 65535 matches no rule", 0, 65536 + 2, {}, 0},
        {"a negative type matches no rule", 0, -1, {}, 0},
        {"every formula fails", 0, 2, {false}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services.calls.clear();
        services.succeed = c.succeed;
        // Different start values, so that swapped outputs would show too.
        int type = -5, amount = -6;
        EXPECT_FALSE(reader->robFund(c.phase, c.fundType, 10, type, amount));
        EXPECT_EQ(-5, type);
        EXPECT_EQ(-6, amount);
        EXPECT_EQ(c.calls, services.calls.size());
    }
    EXPECT_TRUE(services.robPhases.empty());
}

TEST_F(Raids, WithoutRecordOneNothingIsRobbed)
{
    // The rules are taken from the record with id 1; with just id 2 loaded, even reputation yields
    // nothing.
    writeRaid(2, {phase({{2, 3, 11, 12}})});
    int type = -5, amount = -5;
    EXPECT_FALSE(reader->robFund(0, 2, 10, type, amount));
    EXPECT_FALSE(reader->robFund(0, 4, 10, type, amount));
    EXPECT_EQ(-5, type);
    EXPECT_TRUE(services.calls.empty());

    // Unwired services: the formula fails, the reputation rob writes nothing.
    Config::setServices(nullptr);
    writeRaid(1, {phase({{2, 3, 11, 12}})});
    EXPECT_FALSE(reader->robFund(0, 2, 10, type, amount));
    ASSERT_TRUE(reader->robFund(0, 4, 10, type, amount));
    EXPECT_EQ(4, type);
    // The amount becomes 0 and does not keep its -5, although no service wrote it.
    EXPECT_EQ(0, amount);
}
