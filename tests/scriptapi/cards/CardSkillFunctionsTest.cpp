// The card skill script functions from real Lua spaces (card 5, battle 2,
// UI 0): descriptions, MP, server parameters and role-model head pictures,
// over tables written by the table writer, the card module fed through its
// real handlers and the modules' script side the program installs.
#include "../support/ModuleApiTest.h"

#include "config/ConfigHost.h"
#include "modules/frame/ModuleTableServices.h"
#include "modules/frame/ModuleScriptSide.h"
#include "modules/support/CardSkillTables.h"
#include "modules/support/ModuleFixture.h"
#include "scriptapi/system/ModuleScriptAdapter.h"

using namespace modtest;

namespace {

class CardSkillFunctions : public ModuleApiTest<ModuleTableServices> {
protected:
    void SetUp() override
    {
        ModuleApiTest::SetUp();
        ModuleScript::setScriptSide(&scriptSide);
        writeCardSkillTables(*tables);
        tables->table("roleModelInfo.dat", {R"([1,"heroes","hero","hero","hero__50",100,200,100,[],"head_hero"])",
                                            R"([2,"heroes","hero","hero","hero__50",100,200,100,[],""])"});
        card = space(5, "card");
        battle = space(2, "battle");
        ui = space(0, "ui");
    }
    void TearDown() override
    {
        ModuleScript::setScriptSide(nullptr);
        ModuleApiTest::TearDown();
    }
    // Card 12001001 at generation 1 with that skill level and star.
    void own(uint16_t skillLevel, uint16_t star)
    {
        ASSERT_TRUE(inject(431, Wire().u8(1).u32(1).u32(0).u32(12001001).u8(1).u8(2).u8(5).u16(0).u16(skillLevel).u32(0)
                                    .u8(15).u16(0).u16(star).u32(0)));
    }

    ModuleScriptAdapter scriptSide;
    QuiraSpace* card = nullptr;
    QuiraSpace* battle = nullptr;
    QuiraSpace* ui = nullptr;
};

} // namespace

TEST_F(CardSkillFunctions, DescriptionsOfTemplateLevelsAndOwnedCards)
{
    struct Case {
        const char* call;
        const char* text;
    } cases[] = {
        {"GetCardGenerateSkillDescription(12001001, 1)", "Hits for 200."},
        {"GetCardGenerateSkillDescription(12001001, 2)", ""}, // a one-level template
        {"GetCardStarSkillDescription(12001001, 1)", "Costs 2."},
        {"GetPassiveSkillDescription(61, 0)", "Hits for 100."},
        {"GetPassiveSkillDescription(61, 2)", "Hits for 300."},
        {"GetPassiveSkillDescription(61, -1)", ""},
        {"GetPassiveSkillDescription(61, 3)", ""}, // a level without a pair
        {"GetPassiveSkillDescription(61, 4)", ""}, // past the levels
        {"GetPassiveSkillDescription(99, 0)", ""},
        {"GetFacultyDescription(12001001, 1, 62, 2)", "Costs 3."},
        {"GetFacultyDescription(13001001, 7, 62, 2)", "Costs 3."}, // the card id only gates the answer
        {"GetCardSkillDescription(12001001)", ""},                 // not owned yet
        {"GetCardSkilNextLvDescription(12001001)", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, eval(card, c.call)) << c.call;
        EXPECT_EQ(c.text, eval(ui, c.call)) << c.call;
    }
    own(1, 1);
    EXPECT_EQ("Hits for 200.|Hits for 300.|Costs 2.|Costs 3.",
              eval(card, "GetCardSkillDescription(12001001)..'|'..GetCardSkilNextLvDescription(12001001)..'|'.."
                         "GetCardSkillDescriptionByStar(12001001)..'|'..GetCardStarSkilNextLvDescription(12001001)"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(CardSkillFunctions, MpFromTheSkillRecordAndFromTheServerParameter)
{
    struct Case {
        const char* call;
        int mp;
    } cases[] = {
        {"GetSpendMpByCardIDAndGenerate(12001001, 1)", 45}, // template 61, level index 1: skill 500
        {"GetSpendMpByCardIDAndGenerate(12001001, 2)", -1}, // template 63 has a single level
        {"GetSpendMpByCardIDAndGenerate(12001001, 5)", -1}, // no such generation
        {"GetSpendMpByCardIDAndStar(12001001, 1)", 7},
        {"GetSpendMpByCardIDAndStar(12001001, 3)", -1},     // skill 700 has no record
        {"GetSpendMpByCardIDAndStar(10000000, 1)", -1},
        {"GetSpendMpByCardID(12001001)", -1},               // not owned: no generation
        {"GetSpendMpByCardIDByStar(12001001)", -1},
        {"GetCardMpConsume(12001001)", 0},
        {"GetCardStarMpConsume(12001001)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.mp, number(card, c.call)) << c.call;

    own(1, 1);
    EXPECT_EQ(45, number(card, "GetSpendMpByCardID(12001001)"));
    EXPECT_EQ(7, number(card, "GetSpendMpByCardIDByStar(12001001)"));
    // Parameter 1004 at the skill level, unpacked by the script side: skill 500 / 600 at level 2.
    EXPECT_EQ(20, number(card, "GetCardMpConsume(12001001)"));
    EXPECT_EQ(2, number(card, "GetCardStarMpConsume(12001001)"));
    own(3, 1); // level index 3 has no pair: 0, and no failed unpacking reported
    EXPECT_EQ(0, number(card, "GetCardMpConsume(12001001)"));
    EXPECT_TRUE(errors.empty());
    for (const std::string& line : logs) EXPECT_EQ(std::string::npos, line.find("EncryptDataToInt")) << line;
}

TEST_F(CardSkillFunctions, ServerParametersAsPackedValues)
{
    own(1, 1);
    struct Case {
        const char* call;
        const char* value; // "" for an empty packed value
    } cases[] = {
        {"GetCardSkillServerParam(12001001, 5, 3)", "200"},    // skill level 1: skill 500 at level 2
        {"GetCardSkillServerParam(12001001, 15, 1004)", "20"}, // the star faculty's level 1
        {"GetCardSkillServerParam(12001001, 7, 3)", ""},       // no such faculty
        {"GetCardSkillServerParam(12001001, 5, 42)", ""},      // no such parameter
        {"GetCardSkillServerParam(12002001, 5, 3)", ""},       // not owned
        {"GetFacultySkillServerParam(12001001, 1, 61, 2, 3)", "300"},
        {"GetFacultySkillServerParam(12001001, 1, 62, 0, 1004)", "1"},
        {"GetFacultySkillServerParam(12001001, 1, 61, 3, 3)", ""}, // no pair
        {"GetFacultySkillServerParam(12001001, 1, 61, -1, 3)", ""},
        {"GetFacultySkillServerParam(10000000, 1, 61, 2, 3)", ""}, // a refused id
    };
    for (const Case& c : cases) {
        const std::string call = c.call;
        const std::string expect = *c.value ? c.value : "empty";
        EXPECT_EQ(expect, eval(card, "(function() local v = " + call +
                                         " if #v == 0 then return 'empty' end return tostring(EncryptDataToInt(v)) end)()"))
            << call;
    }
}

TEST_F(CardSkillFunctions, HeadPicturesOfRoleModelsInBattleSpaces)
{
    EXPECT_EQ("head_hero", eval(battle, "GetCompetitionUnitHeadPicName(1)"));
    EXPECT_EQ("", eval(battle, "GetCompetitionUnitHeadPicName(2)"));
    EXPECT_EQ("", eval(battle, "GetCompetitionUnitHeadPicName(3)"));
    EXPECT_EQ("", eval(battle, "GetCompetitionUnitHeadPicName(-1)"));
    EXPECT_EQ("nil", eval(card, "GetCompetitionUnitHeadPicName"));
}

TEST_F(CardSkillFunctions, RefusedAndExtremeCardIdsGiveNeutralAnswers)
{
    own(1, 1);
    seams->net.sent.clear();
    for (const char* id : {"-5", "0", "10000000", "-2147483648", "2147483647"}) {
        const std::string a = std::string("(") + id + ")", ab = std::string("(") + id + ", 1)";
        for (const char* fn : {"GetCardSkillDescription", "GetCardSkilNextLvDescription", "GetCardSkillDescriptionByStar",
                               "GetCardStarSkilNextLvDescription"})
            EXPECT_EQ("", eval(card, fn + a)) << fn << id;
        for (const char* fn : {"GetCardGenerateSkillDescription", "GetCardStarSkillDescription"})
            EXPECT_EQ("", eval(card, fn + ab)) << fn << id;
        // The largest int splits: the faculty functions, which the id only gates, answer.
        const bool splits = std::string(id) == "2147483647";
        EXPECT_EQ(splits ? "Hits for 200." : "", eval(card, std::string("GetFacultyDescription(") + id + ", 1, 61, 1)")) << id;
        for (const char* fn : {"GetSpendMpByCardID", "GetSpendMpByCardIDByStar"}) EXPECT_EQ(-1, number(card, fn + a)) << fn << id;
        for (const char* fn : {"GetSpendMpByCardIDAndGenerate", "GetSpendMpByCardIDAndStar"})
            EXPECT_EQ(-1, number(card, fn + ab)) << fn << id;
        for (const char* fn : {"GetCardMpConsume", "GetCardStarMpConsume"}) EXPECT_EQ(0, number(card, fn + a)) << fn << id;
        EXPECT_EQ("0", eval(card, std::string("#GetCardSkillServerParam(") + id + ", 5, 3)")) << id;
        EXPECT_EQ(splits ? "4" : "0", eval(card, std::string("#GetFacultySkillServerParam(") + id + ", 1, 61, 1, 3)")) << id;
    }
    // Huge generations, stars, levels and faculty kinds find nothing.
    for (const char* huge : {"2147483647", "-2147483648", "70000"}) {
        const std::string h = huge;
        EXPECT_EQ("", eval(card, "GetCardGenerateSkillDescription(12001001, " + h + ")")) << h;
        EXPECT_EQ("", eval(card, "GetPassiveSkillDescription(61, " + h + ")")) << h;
        EXPECT_EQ(-1, number(card, "GetSpendMpByCardIDAndStar(12001001, " + h + ")")) << h;
        EXPECT_EQ("0", eval(card, "#GetCardSkillServerParam(12001001, " + h + ", 3)")) << h;
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(seams->net.sent.empty());
}
