// The older card questions every script space asks, over two owned cards:
// level and experience, attributes, rarity and race, names and pictures, skill
// names and faculty levels.
#include "OwnedCardsFixture.h"

using cardquery::OwnedCards;

TEST_F(OwnedCards, CommonFileCardQueries)
{
    const std::pair<const char*, const char*> rows[] = {
        {"GetCardLv(12001001)", "2"},
        {"GetCardLv(13001001)", "4"},
        {"GetCardLv(12002001)", "-1"},
        {"GetCardLv(10000000)", "-1"},
        {"GetCardCurExp(12001001)", "30"},
        {"GetCardCurExp(13001001)", "0"},
        {"GetCardCurExp(12002001)", "-1"},
        // T[level + 1]; level 4 has no next entry
        {"GetCardMaxExp(12001001)", "600"},
        {"GetCardMaxExp(13001001)", "-1"},
        {"GetCardMaxExp(12002001)", "-1"},
        // T[3] + T[4] + T[5] (past the end: 0) up to the level cap 4, less the experience held
        {"GetCardEvolutionMaxExp(12001001)", "1570"},
        {"GetCardEvolutionMaxExp(13001001)", "0"},
        {"GetCardEvolutionMaxExp(12002001)", "0"},
        {"GetCardEvolutionMaxExpBylimitLv(12001001, 2)", "570"},
        {"GetCardEvolutionMaxExpBylimitLv(12001001, 1)", "-30"},
        {"GetCardEvolutionMaxExpBylimitLv(12001001, 99)", "1570"}, // capped at the level cap
        {"GetCardEvolutionMaxExpBylimitLv(12002001, 3)", "0"},
        // 100 + 3 × 2, converted by rule 401 (+9); index 1: 7 + 5 × 2, its conversion is none
        {"GetCardAttribute(12001001, 0)", "115"},
        {"GetCardAttribute(12001001, 1)", "17"},
        {"GetCardAttribute(12001001, 2)", "0"}, // its growth rule is missing
        {"GetCardAttribute(12001001, 17)", "0"},
        {"GetCardAttribute(12001001, -1)", "0"},
        {"GetCardAttribute(13001001, 0)", "112"}, // rule 201 is missing: no conversion
        {"GetCardAttribute(12002001, 0)", "-1"},
        // (card, generation, level, index): the module takes index before level
        {"GetCardGenerateAttribute(12001001, 3, 10, 1)", "57"},
        {"GetCardGenerateAttribute(12001001, 1, 10, 0)", "139"},
        {"GetCardGenerateAttribute(12001001, 2, 30, 4)", "-1"}, // no generation 2
        {"GetCardGenerateAttribute(12001001, 3, 30, 4)", "0"},
        {"GetCardGenerateAttribute(10000000, 1, 10, 0)", "-1"},
        {"GetCardGenerationRare(12001001, 1)", "4"},
        {"GetCardGenerationRare(12001001, 3)", "7"},
        {"GetCardGenerationRare(12001001, 2)", "0"},
        {"GetCardGenerationRare(12002001, 1)", "4"}, // owned or not
        {"GetCardGenerationRare(10000000, 1)", "0"},
        {"GetCardRace(12001001)", "5"},
        {"GetCardRace(13001001)", "8"},
        {"GetCardRace(12002001)", "-1"},
        // appearance 12001's name text
        {"GetCardName(12001001)", "Sprite"},
        {"GetCardName(13001001)", ""}, // appearance 13001 has no record
        {"GetCardName(12002001)", ""},
        // grade 6 (generation 1) of race 5: the last entry of that grade
        {"GetCardBackground(12001001)", "bgC.png"},
        {"GetCardBackground(13001001)", ""}, // race 8 has no record
        {"GetCardBackground(12002001)", ""},
        {"GetCardSkillName(12001001)", "Fireball"},
        {"GetCardSkillName(13001001)", ""}, // skill set 0 has no record
        {"GetCardSkillName(12002001)", ""},
        {"GetCardSkillNameByStar(12001001)", "Frost"}, // star 2 names template 63
        {"GetCardSkillNameByStar(13001001)", ""},
        {"GetCardTalentName(12001001)", ""},
        {"GetCardTalentName(12002001)", ""},
        {"CardFacultySkillLv(12001001, 5)", "1"},
        {"CardFacultySkillLv(12001001, 261)", "1"}, // the slot's low 8 bits
        {"CardFacultySkillLv(12001001, 15)", "2"},
        {"CardFacultySkillLv(12001001, 7)", "-1"},
        {"CardFacultySkillLv(12002001, 5)", "-1"},
        // the skill bound of generation 1, whatever the slot
        {"CardFacultySkillMaxLv(12001001, 0)", "12"},
        {"CardFacultySkillMaxLv(12001001, 99)", "12"},
        {"CardFacultySkillMaxLv(13001001, 5)", "12"},
        {"CardFacultySkillMaxLv(12002001, 5)", "-1"},
        // absorb order values 3 (12001001), 5 (13001001), 2 (13001002)
        {"GetCardIsAbsorbed(12001001, 13001001)", "true"},
        {"GetCardIsAbsorbed(13001001, 12001001)", "false"},
        {"GetCardIsAbsorbed(12001001, 12001001)", "true"},
        {"GetCardIsAbsorbed(12001001, 13001002)", "false"},
        {"GetCardIsAbsorbed(12001001, 12002001)", "false"}, // no trait
        {"GetCardIsAbsorbed(-5, 12001001)", "false"},
    };
    expectRows(rows, {ui, city});
    EXPECT_TRUE(errors.empty()) << errors.front();
}
