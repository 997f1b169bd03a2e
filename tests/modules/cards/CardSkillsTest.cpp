// A card's skill on the card screens: descriptions at a skill level rendered
// from the server parameters, the parameters themselves and the MP cost, over
// tables written by the table writer and cards fed through the real handlers.
#include <gtest/gtest.h>

#include <string>

#include "config/ConfigHost.h"
#include "modules/frame/ModuleTableServices.h"
#include "modules/frame/ModuleScriptSide.h"
#include "modules/cards/Unit_Set.h"
#include "support/CardSkillTables.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

// Unpacks a 32-bit number as the script side does; counts its calls.
struct UnpackingScriptSide : ModuleScriptSide {
    int calls = 0;
    int encryptDataToInt(const Tarvik::TinyBinary& value) override
    {
        ++calls;
        int out = 0;
        value >> out;
        return out;
    }
    void forceLog(const std::string&) override {}
};

// Card 12001001 owned at generation 1, level 10, skill level 1, star 1.
Bytes owned(uint32_t card, uint8_t phase, uint16_t skillLevel, uint16_t star)
{
    Wire w;
    w.u8(1).u32(1).u32(0).u32(card).u8(phase).u8(3);
    w.u8(1).u16(0).u16(10).u32(0);
    w.u8(5).u16(0).u16(skillLevel).u32(0);
    w.u8(15).u16(0).u16(star).u32(0);
    return w;
}

class CardSkills : public ::testing::Test {
protected:
    void SetUp() override
    {
        Config::setServices(&services);
        ModuleScript::setScriptSide(&side);
        writeCardSkillTables(tables);
    }
    void TearDown() override
    {
        ModuleScript::setScriptSide(nullptr);
        Config::setServices(nullptr);
    }
    Unit_Set& cards() { return *Unit_Set::getInstance(); }
    void own(uint8_t phase, uint16_t skillLevel, uint16_t star)
    {
        ASSERT_TRUE(inject(431, owned(12001001, phase, skillLevel, star)));
    }
    static int unpacked(const Tarvik::TinyBinary& value)
    {
        if (value.empty()) return -1;
        int out = 0;
        value >> out;
        return out;
    }

    ModuleTableServices services;
    UnpackingScriptSide side;
    CardTableFolder tables;
    RecordingFixture f;
};

} // namespace

TEST_F(CardSkills, GenerationAndStarDescriptionsShowSkillLevelIndexOne)
{
    struct Case {
        uint32_t card;
        int generationOrStar;
        bool byStar;
        const char* text;
    } cases[] = {
        {12001001, 1, false, "Hits for 200."}, // template 61, index 1: skill 500 at level 2
        {12001001, 2, false, ""},              // template 63 has a single level
        {12001001, 9, false, ""},              // no generation 9
        {12001001, 1, true, "Costs 2."},       // template 62, index 1: skill 600 at level 2
        {12001001, 2, true, ""},
        {12001001, 3, true, ""},               // template 64's skill has no record
        {12001002, 1, false, ""},              // base 12 has no skill of low 2
        {10000000, 1, false, ""},              // not a composite id
    };
    for (const Case& c : cases) {
        const std::string text = c.byStar ? cards().Unit_Set_getCardSkillDescriptionByStar(c.card, c.generationOrStar, 0)
                                          : cards().Unit_Set_getCardSkillDescription(c.card, c.generationOrStar, 0);
        EXPECT_EQ(c.text, text) << c.card << " " << c.generationOrStar << " " << c.byStar;
    }
}

TEST_F(CardSkills, OwnedDescriptionsFollowTheSkillLevel)
{
    EXPECT_STREQ("", cards().Unit_Set_getCardSkillDescription(12001001, false)); // not owned
    EXPECT_STREQ("", cards().Unit_Set_getCardSkillDescription(12001001, true));
    struct Case {
        uint16_t skillLevel;
        const char *now, *next, *starNow, *starNext;
    } cases[] = {
        {0, "Hits for 100.", "Hits for 200.", "Costs 1.", "Costs 2."},
        {1, "Hits for 200.", "Hits for 300.", "Costs 2.", "Costs 3."},
        {2, "Hits for 300.", "", "Costs 3.", ""}, // level 3 of template 61 has no pair; 62 has no level 3
        {3, "", "", "", ""},
    };
    for (const Case& c : cases) {
        own(1, c.skillLevel, 1);
        EXPECT_STREQ(c.now, cards().Unit_Set_getCardSkillDescription(12001001, false)) << c.skillLevel;
        EXPECT_STREQ(c.next, cards().Unit_Set_getCardSkillDescription(12001001, true)) << c.skillLevel;
        EXPECT_STREQ(c.starNow, cards().Unit_Set_getCardSkillDescriptionByStar(12001001, false)) << c.skillLevel;
        EXPECT_STREQ(c.starNext, cards().Unit_Set_getCardSkillDescriptionByStar(12001001, true)) << c.skillLevel;
    }
    own(2, 0, 2); // generation 2 and star 2 name the one-level template 63
    EXPECT_STREQ("Costs 1.", cards().Unit_Set_getCardSkillDescription(12001001, false));
    EXPECT_STREQ("", cards().Unit_Set_getCardSkillDescriptionByStar(12001001, true));
}

TEST_F(CardSkills, ServerParametersAtTheFacultyLevel)
{
    EXPECT_EQ(-1, unpacked(cards().Unit_Set_getCardSkillServerParam(12001001, 5, 3))); // not owned
    own(1, 2, 1);
    struct Case {
        int kind, param, value;
    } cases[] = {
        {5, 3, 300},     // skill level 2: index 2 carries skill 500 at level 3
        {5, 1004, 30},
        {15, 3, 200},    // star 1: index 1
        {1, 3, -1},      // level 10 is past the template's levels
        {7, 3, -1},      // no faculty of kind 7
        {5, 99, -1},     // no such parameter
        {5 + 256, 3, -1}, // kinds are bytes
        {-1, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, unpacked(cards().Unit_Set_getCardSkillServerParam(12001001, c.kind, c.param)))
            << c.kind << " " << c.param;
}

TEST_F(CardSkills, MpCostUnpacksParameter1004AtTheSkillLevel)
{
    EXPECT_EQ(0, cards().Unit_Set_getCardMpConsume(12001001)); // not owned
    EXPECT_EQ(0, cards().Unit_Set_getCardMpConsumeByStar(12001001));
    EXPECT_EQ(0, side.calls); // nothing to unpack, no failed unpacking
    own(1, 1, 1);
    EXPECT_EQ(20, cards().Unit_Set_getCardMpConsume(12001001));       // skill 500 at level 2
    EXPECT_EQ(2, cards().Unit_Set_getCardMpConsumeByStar(12001001));  // skill 600 at level 2
    own(1, 1, 3);
    EXPECT_EQ(0, cards().Unit_Set_getCardMpConsumeByStar(12001001)); // template 64's skill has no record
    own(1, 3, 1);
    EXPECT_EQ(0, cards().Unit_Set_getCardMpConsume(12001001)); // index 3 has no pair

    own(1, 1, 1);
    ModuleScript::setScriptSide(nullptr); // unwired: no unpacking
    EXPECT_EQ(0, cards().Unit_Set_getCardMpConsume(12001001));
}
