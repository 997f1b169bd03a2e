// The faculty-training script functions of an owned card (records by faculty,
// the kind's record, its cost, demand, result and experience, the requests and
// their answers, the talent trend, the reset awards) from real Lua spaces over
// card tables written by the table writer and the card module fed through its
// real handlers.
#include "../support/ModuleApiTest.h"

#include "modules/frame/GameEvents.h"
#include "modules/property/PlayerServices.h"
#include "modules/support/CardTables.h"
#include "modules/support/CardWire.h"
#include "modules/support/ModuleFixture.h"

using namespace modtest;

namespace {

// An update of one owned card.
Bytes ownedCard(uint32_t serverId, uint32_t id, uint8_t phase, const std::vector<Faculty>& faculties)
{
    Wire w;
    w.u8(1);
    return carryStatus(w, serverId, id, phase, faculties);
}

// Base 12 has deploy tag 2 (its training answers raise no event), base 13 tag 1.
// Training records: 1 evolves 13001001 from 1 to 2; 2 evolves 12001001; 20 trains
// skill 2; 30 is the star-up of stage 1 (phase 3); 40 to 43 raise faculty 3.
class CardFacultyTraining : public ModuleApiTest<PlayerServices> {
protected:
    void SetUp() override
    {
        ModuleApiTest::SetUp();
        tables->table("CapsuleInfo.dat", {R"([12,[[0,0,4,1,5,6,2,0,3,0,8,30,0,0,0,"twelve"]]])",
                                          R"([13,[[0,0,2,1,8,9,1,0,0,0,0,20,0,0,0,"thirteen"]]])"});
        tables->table("CapsuleFacultyTrainInfo.dat",
                      {// a star demand first, two level demands (3 is the first; 5 equals the level)
                       "[1,[13001001],[],[],[1],[2],[[15,4,0],[1,3,0],[1,5,0]],[[1,100],[15,0],[1,20]],[],[],[70,71],[]]",
                       "[2,[12001001],[],[],[1],[2],[],[],[],[],[],[]]",
                       "[20,[],[],[],[],[],[[5,2,0],[1,9,0]],[[5,1]],[],[],[71],[]]",
                       "[30,[],[3],[],[],[],[[1,6,0]],[[15,1],[1,7]],[],[],[70,72],[]]",
                       "[40,[],[],[],[],[],[[3,7,0]],[[3,1]],[],[],[],[]]",
                       "[41,[],[],[],[],[],[[1,1,0],[3,7,0]],[[3,2],[3,5]],[],[],[],[]]",
                       "[42,[],[],[],[],[],[[3,-1,0]],[[3,1]],[],[],[],[]]",
                       "[43,[],[],[],[],[],[[3,7,0]],[[3,0]],[],[],[],[]]"});
        tables->table("PhaseInfo.dat", {"[3,1]"});
        tables->table("ConsumeGroupInfo.dat",
                      {R"([70,"base",[[0,7,10]]])", R"([71,"skill",[[0,8,2]]])", R"([72,"star",[[0,7,95]]])"});
        card = space(5, "card");
        scramble = space(8, "scramble");
        city = space(6, "city");
        // 13001001: level 5, skill 2, star 1, talent category 3 on trend 7.
        own(ownedCard(0x0102, 13001001, 1, {{1, 0, 5, 50}, {5, 0, 2, 0}, {15, 0, 1, 0}, {3, 7, 4, 0}}));
        // 13001002: generation 3 (no evolution record), no level, skill or star faculty.
        own(ownedCard(9, 13001002, 3, {{3, 8, 1, 0}, {4, 65535, 0, 0}}));
        own(ownedCard(11, 12001001, 1, {{1, 0, 1, 0}}));
        ASSERT_TRUE(inject(401, Wire().u8(1).u16(7).u32(100).u32(0))); // 100 of fund 7, none of fund 8
        sent().clear();
    }
    void own(const Bytes& status) { ASSERT_TRUE(inject(431, status)); }
    std::vector<Sent>& sent() { return seams->net.sent; }
    // Integers as "a,b"; resource records as "type:key1:value;".
    static std::string answer(QuiraSpace* s, const std::string& call)
    {
        return eval(s, "(function(v) if type(v) ~= 'table' then return tostring(v) end local out = {} "
                       "for _, r in ipairs(v) do out[#out + 1] = type(r) == 'table' and "
                       "(r.type .. ':' .. r.key1 .. ':' .. r.value .. ';') or tostring(r) end "
                       "return table.concat(out, type(v[1]) == 'table' and '' or ',') end)(" + call + ")");
    }

    QuiraSpace* card = nullptr;
    QuiraSpace* scramble = nullptr;
    QuiraSpace* city = nullptr;
};

} // namespace

TEST_F(CardFacultyTraining, QueriesOverTheKindsTrainingRecord)
{
    struct Case {
        const char* call;
        const char* expected;
    } const cases[] = {
        // records raising the faculty (low 8 bits) with a demand of that value, once each
        {"GetCapsuleTrainForFaculty(3, 7)", "40,41"},
        {"GetCapsuleTrainForFaculty(259, 7)", "40,41"},
        {"GetCapsuleTrainForFaculty(3, -1)", "42"}, // the demand value read signed
        {"GetCapsuleTrainForFaculty(3, 65535)", ""},
        {"GetCapsuleTrainForFaculty(5, 2)", "20"},
        {"GetCapsuleTrainForFaculty(1, 5)", "1"},
        {"GetCapsuleTrainForFaculty(4, 7)", ""}, // no record raises faculty 4
        // the kind's record: 0 evolution, 2 skill, 15 star-up; group by group
        {"GetTrainCapsuleFacutlyConsume(13001001, 0, 5, false)", "0:7:10;0:8:2;"},
        {"GetTrainCapsuleFacutlyConsume(13001001, 0, 5, true)", "0:8:2;"},
        {"GetTrainCapsuleFacutlyConsume(13001001, 0, 1, false)", ""},
        {"GetTrainCapsuleFacutlyConsume(13001001, 2, 0, false)", "0:8:2;"},
        {"GetTrainCapsuleFacutlyConsume(13001001, 15, 5, false)", "0:7:10;0:7:95;"},
        {"GetTrainCapsuleFacutlyConsume(13001001, 15, 5, true)", ""}, // 10 and 95 each payable from 100
        {"GetTrainCapsuleFacutlyConsume(13001001, 3, 5, false)", ""},
        {"GetTrainCapsuleFacutlyConsume(13001002, 0, 5, false)", ""},
        {"GetTrainCapsuleFacutlyConsume(13001003, 0, 5, false)", ""}, // not owned
        // the first level demand of the record
        {"GetTrainCapsuleFacutlyDemand(13001001, 0, 99)", "3"},
        {"GetTrainCapsuleFacutlyDemand(13001001, 2, 0)", "9"},
        {"GetTrainCapsuleFacutlyDemand(13001001, 15, 0)", "6"},
        {"GetTrainCapsuleFacutlyDemand(13001001, 3, 0)", "0"},
        {"GetTrainCapsuleFacutlyDemand(13001002, 0, 0)", "0"},
        {"GetTrainCapsuleFacutlyDemand(13001003, 0, 0)", "0"},
        // 2 when a level demand is above the card's level 5, else 1; kinds 0 and 2 only
        {"GetTrainCapsuleFacutlyResultType(13001001, 0)", "1"},
        {"GetTrainCapsuleFacutlyResultType(13001001, 2)", "2"},
        {"GetTrainCapsuleFacutlyResultType(13001001, 15)", "0"},
        {"GetTrainCapsuleFacutlyResultType(13001002, 0)", "0"},
        {"GetTrainCapsuleFacutlyResultType(13001002, 2)", "0"},
        {"GetTrainCapsuleFacutlyResultType(13001003, 0)", "0"},
        // the sum of the record's level adjusts
        {"GetTrainCapsuleFacutlyTypeExpChange(13001001, 0)", "120"},
        {"GetTrainCapsuleFacutlyTypeExpChange(13001001, 2)", "0"},
        {"GetTrainCapsuleFacutlyTypeExpChange(13001001, 15)", "7"},
        {"GetTrainCapsuleFacutlyTypeExpChange(13001003, 0)", "0"},
        // the trend of the owned card's faculty of that kind (low 8 bits)
        {"GetCurCardTalentCategoryTrend(13001001, 3)", "7"},
        {"GetCurCardTalentCategoryTrend(13001001, 259)", "7"},
        {"GetCurCardTalentCategoryTrend(13001002, 3)", "8"},
        {"GetCurCardTalentCategoryTrend(13001002, 4)", "65535"}, // unsigned 16-bit
        {"GetCurCardTalentCategoryTrend(13001001, 4)", "-1"},
        {"GetCurCardTalentCategoryTrend(13001003, 3)", "-1"},
    };
    for (const Case& c : cases)
        for (QuiraSpace* where : {card, scramble})
            EXPECT_EQ(c.expected, answer(where, c.call)) << c.call;
    EXPECT_EQ("3", answer(city, "GetTrainCapsuleFacutlyDemand(13001001, 0, 0)"));
    EXPECT_EQ("7", answer(city, "GetCurCardTalentCategoryTrend(13001001, 3)"));
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(errors.empty());
}

// Requests by kind, then their answers in request order: the update card is
// the answered request's card, announced unless its deploy tag is 2.
TEST_F(CardFacultyTraining, TrainingRequestsAndTheirAnswers)
{
    struct Case {
        const char* call;
        int record; // -1: nothing sent
        uint32_t serverId;
    } const cases[] = {
        {"ProcessTrainCapsuleFacutlyType(13001001, 0)", 1, 0x0102},
        {"ProcessTrainCapsuleFacutlyType(13001001, 2)", 20, 0x0102},
        {"ProcessTrainCapsuleFacutlyType(13001001, 15)", 30, 0x0102},
        {"ProcessTrainCapsuleFacutlyType(13001001, 3)", -1, 0},
        {"ProcessTrainCapsuleFacutlyType(13001002, 0)", -1, 0}, // no record for generation 3
        {"ProcessTrainCapsuleFacutlyType(13001002, 2)", -1, 0}, // no skill faculty
        {"ProcessTrainCapsuleFacutlyType(13001003, 0)", -1, 0}, // not owned
        {"ProcessTrainCapsuleFacutlyType(12001001, 0)", 2, 11},
    };
    for (const Case& c : cases) {
        sent().clear();
        ASSERT_EQ("", run(city, c.call)) << c.call;
        if (c.record < 0) {
            EXPECT_TRUE(sent().empty()) << c.call;
            continue;
        }
        ASSERT_EQ(1u, sent().size()) << c.call;
        EXPECT_EQ(479, sent()[0].id);
        EXPECT_EQ(Bytes(Wire().u32(c.serverId).u32(0).u32(uint32_t(c.record)).u8(0)), sent()[0].payload) << c.call;
    }

    struct Answer {
        uint16_t code;
        int card;
        int events; // 1072 raised so far
        int kind;   // of the last one
    } const answers[] = {
        {0, 13001001, 1, 0}, {0, 13001001, 2, 2}, {0, 13001001, 3, 15}, {0, 12001001, 3, 15}, {3, 12001001, 3, 15},
    };
    for (const Answer& a : answers) {
        ASSERT_TRUE(inject(480, Wire().u16(a.code)));
        EXPECT_EQ(a.card, number(card, "GetCapsuleFacutlyTrainUpdateCard()"));
        EXPECT_EQ(a.card, number(scramble, "GetCapsuleFacutlyTrainUpdateCard()"));
        ASSERT_EQ(a.events, seams->sink.count(Ev::CapsuleFacutlyTrainUpdate));
        EXPECT_EQ(a.kind, seams->sink.last(Ev::CapsuleFacutlyTrainUpdate)->value);
        EXPECT_EQ(Space::CARD, seams->sink.last(Ev::CapsuleFacutlyTrainUpdate)->space);
    }
}

// The awards of the last successful reset answer; a failed answer keeps them.
TEST_F(CardFacultyTraining, ResetAwardsOfTheLastSuccessfulAnswer)
{
    EXPECT_EQ("", answer(card, "GetAwardFromResetCard(5)"));
    const Bytes awards = Wire().u8(3).u8(0).u16(7).u32(40).u8(1).u16(12).u32(1).u8(0).u16(8).u32(5);
    struct Case {
        Bytes answer; // empty: nothing injected
        const char* call;
        const char* expected;
    } const cases[] = {
        {Wire().u16(0).raw(awards), "GetAwardFromResetCard(5)", "0:7:40;1:12:1;0:8:5;"},
        {{}, "GetAwardFromResetCard(0)", "0:7:40;0:8:5;"},
        {{}, "GetAwardFromResetCard(1)", "1:12:1;"},
        {{}, "GetAwardFromResetCard(6)", ""},
        {Wire().u16(3).u8(1).u8(0).u16(9).u32(1), "GetAwardFromResetCard(5)", "0:7:40;1:12:1;0:8:5;"},
        {Wire().u16(0).u8(0), "GetAwardFromResetCard(5)", ""},
    };
    for (const Case& c : cases) {
        if (!c.answer.empty()) {
            ASSERT_TRUE(inject(234, c.answer));
        }
        EXPECT_EQ(c.expected, answer(card, c.call)) << c.call;
        EXPECT_EQ(c.expected, answer(scramble, c.call)) << c.call;
    }
    EXPECT_EQ(3, seams->sink.count(Ev::ResetCapsuleResult));
    EXPECT_EQ(1, seams->sink.last(Ev::ResetCapsuleResult)->value);
}
