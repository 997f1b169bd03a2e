// The card screens' questions about evolution, action cost, level cap, star
// appearances and passive slots, rarity texts, the current new card and the
// cards of a replayed battle, over two owned cards.
#include "OwnedCardsFixture.h"

#include "modules/battle/Competition_Set.h"
#include "modules/support/CannedBattle.h"

using cardquery::OwnedCards;

TEST_F(OwnedCards, CardStarAndSkillQueries)
{
    // A card that arrives once the cards are loaded is the new card when its notice runs out.
    EXPECT_EQ("0", eval(card, "tostring(GetCurNewCard())"));
    ASSERT_TRUE(modtest::inject(426, {}));
    ASSERT_TRUE(modtest::inject(431, modtest::Wire().u8(1).u32(3).u32(0).u32(14001001).u8(1).u8(0)));
    Unit_Set::getInstance()->update(0.6f);

    // Units 1 and 2 of the replay look like appearance 77 (generation 3, race 5, rarity 4).
    modtest::injectBattle();
    ASSERT_EQ("", run(ui, "StartBattleReplay()"));
    Competition_Set::getInstance()->update(0.05f);

    const std::pair<const char*, const char*> rows[] = {
        {"GetCurNewCard()", "14001001"},
        // the evolution record of generation 1 leads to generation 3, which looks like 12003
        {"GetCardEvolutionGeneration(12001001)", "3"},
        {"GetCardEvolutionGeneration(13001001)", "-1"},
        {"GetCardEvolutionGeneration(12002001)", "-1"},
        {"GetCardEvolutionUnitAppearance(12001001)", "12003"},
        {"GetCardEvolutionUnitAppearance(13001001)", "0"},
        {"GetCardEvolutionUnitAppearance(12002001)", "0"},
        // trait rule 70: feature 91 is missing, so 92 counts: 4 + 4 × 2 × 5000 / 10000
        {"GetCardAction(12001001)", "8"},
        {"GetCardAction(13001001)", "-1"}, // its trait rule 0 is missing
        {"GetCardAction(12002001)", "-1"},
        // |T| - 1 of the card's growth rule, owned or not
        {"GetCardMaxLevel(12001001)", "4"},
        {"GetCardMaxLevel(13001002)", "4"},
        {"GetCardMaxLevel(12002001)", "-1"},
        {"GetCardMaxLevel(10000000)", "-1"},
        // star 2 looks like appearance 202, model 3202; base 13 has no stars
        {"GetCardUnitAppearanceByCardID(12001001)", "3202"},
        {"GetCardUnitAppearanceByCardID(13001001)", "-1"},
        {"GetCardUnitAppearanceByCardID(12002001)", "0"},
        {"GetCardModelId(12001001)", "3202"},
        {"GetCardModelId(13001001)", "-1"},
        {"GetCardModelId(12002001)", "0"},
        {"GetRareName(4)", "Epic"},
        {"GetRareName(5)", ""},
        {"GetRareName(6)", ""}, // its name text is missing
        {"GetRareResource(4, 1)", "r1.png"}, // the first entry of the key
        {"GetRareResource(4, 2)", "r2.png"},
        {"GetRareResource(4, 3)", ""},
        {"GetRareResource(5, 1)", ""},
        // slots reached from a star on; slot 4 opening ends the walk; all bits set is open
        {"table.concat(GetCardAllStarsPassiveSkillByCardID(12001001, 1), ',')", "5,1,1,7"},
        {"table.concat(GetCardAllStarsPassiveSkillByCardID(12001001, 0), ',')", "5,1,1,7"},
        {"table.concat(GetCardAllStarsPassiveSkillByCardID(12001001, 3), ',')", "6,8,-1,9"},
        {"table.concat(GetCardAllStarsPassiveSkillByCardID(12001001, 4), ',')", "1,1,1,1"},
        {"table.concat(GetCardAllStarsPassiveSkillByCardID(13001001, 1), ',')", "1,1,1,1"},
        {"table.concat(GetCardAllStarsPassiveSkillByCardID(10000000, 1), ',')", ""},
    };
    expectRows(rows, {ui, card});

    // A unit that is not in the battle has no appearance, not appearance 0.
    const std::pair<const char*, const char*> battleRows[] = {
        {"GetCompetitionCardGeneration(1)", "3"},
        {"GetCompetitionCardGeneration(2)", "3"},
        {"GetCompetitionCardGeneration(99)", "-1"},
        {"GetCompetitionCardRace(1)", "5"},
        {"GetCompetitionCardRace(99)", "-1"},
        {"GetCompetitionCardRarity(1)", "4"},
        {"GetCompetitionCardRarity(99)", "-1"},
    };
    expectRows(battleRows, {battle});
    EXPECT_TRUE(errors.empty()) << errors.front();
}
