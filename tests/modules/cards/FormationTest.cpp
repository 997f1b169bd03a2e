// Formations through the real handler table: the server's line-ups, editing
// with the slot limits, submits and the enemy line-ups.
#include <gtest/gtest.h>

#include "config/campaign.h"
#include "config/templates.h"
#include "config/texts.h"
#include "modules/frame/GameEvents.h"
#include "modules/tutorial/Hint_Set.h"
#include "modules/cards/Unit_Set.h"
#include "support/CardTables.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

// Runs the formation editor from report to submit and checks every step by the events it raises.
// SetUp writes the slot rules and hands over five owned cards, and a recorder turns each
// FormationUpdate into an old card, new card and position. Most tests then report a line-up for
// type 5 with 442, open it with beginFormation and edit it through addFormationCard, which needs
// an open formation. The last tests cover the messages sent on submit and the enemy line-ups read
// from the level and deploy tables.
Bytes ownCard(uint32_t serverId, uint32_t id)
{
    return Wire().u8(1).u32(serverId).u32(0).u32(id).u8(1).u8(0);
}

// Cards 12001001/12001002 have deploy tag 2, 13001001/13001002/14001001 tag 1
// (role kinds 1, 1, 2, 2, 2). Type 5 has one slot of at most 3 cards, one card
// of tag 1, and positions 1 and 2 for tags 1 and 2, 3 and 4 for tag 2; type 7
// has one slot too.
class Formations : public ::testing::Test {
protected:
    void SetUp() override
    {
        tables.table("CapsuleInfo.dat", {R"([12,[[0,0,0,1,0,0,2,0,0,0,0,30,0,0,0,""]]])",
                                         R"([13,[[0,0,0,1,0,0,1,0,0,0,0,30,0,0,0,""]]])",
                                         R"([14,[[0,0,0,1,0,0,1,0,0,0,0,30,0,0,0,""]]])"});
        tables.table("CapsuleTraitInfo.dat", {"[12001001,1,0,[]]", "[12001002,1,0,[]]", "[13001001,2,0,[]]",
                                              "[13001002,2,0,[]]", "[14001001,2,0,[]]"});
        // Reading the row of type 5: at most 3 cards, then tag 1 limited to 1, then the positions
        // with the tags they accept. Type 7 allows 5 cards and lists neither tag limits nor
        // positions.
        tables.table("FormationTypeInfo.dat", {"[5,[[3,[[1,1]],[[1,[1,2]],[2,[1,2]],[3,[2]],[4,[2]]]]]]",
                                               "[7,[[5,[],[]]]]"});
        // Both hints share one text, so the number put in for #$1 and the value of the ErrorHint
        // event tell which limit was hit.
        tables.records<Config::StringTableInfo>("StringTableInfo.dat", {{900, {ClientString("at most #$1")}}});
        tables.records<Config::ClientHintInfo>("ClientHintInfo.dat", {{1, ClientString("Error_001"), 900, {1}},
                                                                      {8, ClientString("Error_008"), 900, {8}}});
        int serverId = 1;
        // Server ids follow this order from 1 to 5, so 14001001 is server id 5, the number the
        // submit test expects in its payloads.
        for (uint32_t card : {12001001u, 12001002u, 13001001u, 13001002u, 14001001u})
            EXPECT_TRUE(inject(431, ownCard(serverId++, card)));
        f.net.sent.clear();
        // The three getters describe the latest change, so they are read while its event is being
        // raised. The next change would overwrite them.
        f.sink.onEvent = [this](const RaisedEvent& e) {
            if (e.type == Ev::FormationUpdate)
                changes.push_back({cards().Unit_Set_getFormationUpdateCard(false),
                                   cards().Unit_Set_getFormationUpdateCard(true), cards().Unit_Set_getFormationUpdatePos()});
        };
    }
    Unit_Set& cards() { return *Unit_Set::getInstance(); }
    // Reads slot index 0, which is slot 1 for beginFormation. A formation that does not exist and
    // one without cards both come back empty.
    std::vector<std::pair<int, int>> formation(uint32_t type) const
    {
        std::vector<std::pair<int, int>> out;
        if (auto* pairs = Unit_Set::getInstance()->getFormation(type, 0))
            for (const auto& p : *pairs) out.emplace_back(p.card, p.position);
        return out;
    }
    // Type 5 as the server reports it, with 12001001 at 1 (and an unknown server id at 2).
    void reportTypeFive()
    {
        // Each pair is a 64-bit server id and a position. A failed assertion here leaves just this
        // helper, and the calling test goes on.
        ASSERT_TRUE(inject(442, Wire().u8(1).u32(5).u8(0).u8(2).u32(1).u32(0).u8(1).u32(99).u32(0).u8(2)));
        cards().Unit_Set_beginFormation(5, 1);
        // Opening the formation announces its cards. Clearing afterwards leaves each test with the
        // changes it makes itself.
        changes.clear();
        f.sink.events.clear();
    }

    struct Change {
        int oldCard, newCard, position;
        bool operator==(const Change& o) const
        {
            return oldCard == o.oldCard && newCard == o.newCard && position == o.position;
        }
    };
    // Declared before the fixture, whose event callback writes into it, so it is still alive while
    // the fixture is being destroyed.
    std::vector<Change> changes;
    CardTableFolder tables;
    RecordingFixture f;
};


} // namespace

TEST_F(Formations, ReportedFormationsAreAnnouncedOnBeginOnlyForRealSlots)
{
    ASSERT_TRUE(inject(442, Wire().u8(1).u32(5).u8(0).u8(2).u32(1).u32(0).u8(1).u32(99).u32(0).u8(2)));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{12001001, 1}}), formation(5)); // server id 99 is not owned

    // Slots count from 1, so 0 is out of range, and type 5 has no second slot. Types 6 and -1 have
    // no row in the table.
    for (auto [type, slot] : {std::pair{5, 0}, {5, 2}, {6, 1}, {-1, 1}}) {
        cards().Unit_Set_beginFormation(type, slot);
        EXPECT_FALSE(cards().isEditingFormation()) << type << "/" << slot;
    }
    // The list is still empty, so the 442 above stored the line-up without announcing it.
    EXPECT_TRUE(f.sink.events.empty());

    cards().Unit_Set_beginFormation(5, 1);
    EXPECT_EQ((std::vector<uint16_t>{Ev::FormationUpdate, Ev::FormationUpdateFinish}), f.sink.types());
    // An old card of -1 means that the position was empty before.
    EXPECT_EQ((std::vector<Change>{{-1, 12001001, 1}}), changes);
    EXPECT_EQ(Space::CARD, f.sink.events[0].space);
    EXPECT_TRUE(cards().Unit_Set_getCardIsInFormation(12001001, 5));
    EXPECT_FALSE(cards().Unit_Set_getCardIsInFormation(12001001, 7));
    // The last argument is the role kind, and 0 counts cards of every kind. 12001001 is of kind 1,
    // so kind 2 gives 0, as does the missing slot 2.
    EXPECT_EQ(1, cards().Unit_Set_getFormationRoleNum(5, 1, 0));
    EXPECT_EQ(1, cards().Unit_Set_getFormationRoleNum(5, 1, 1));
    EXPECT_EQ(0, cards().Unit_Set_getFormationRoleNum(5, 1, 2));
    EXPECT_EQ(0, cards().Unit_Set_getFormationRoleNum(5, 2, 0));
}

TEST_F(Formations, TagAndSlotLimits)
{
    reportTypeFive();
    EXPECT_EQ(3, cards().Unit_Set_getFormationMax(0));
    EXPECT_EQ(1, cards().Unit_Set_getFormationMax(1)); // the role limit
    EXPECT_EQ(3, cards().Unit_Set_getFormationMax(2)); // four accepting positions, capped at 3
    EXPECT_EQ(0, cards().Unit_Set_getFormationMax(9));
    // Position 1 accepts tags 1 and 2, position 3 accepts tag 2 alone, and position 8 is not in
    // the table.
    EXPECT_TRUE(cards().Unit_Set_getFormationHasdeployTag(1, 1));
    EXPECT_FALSE(cards().Unit_Set_getFormationHasdeployTag(3, 1));
    EXPECT_FALSE(cards().Unit_Set_getFormationHasdeployTag(8, 2));

    cards().Unit_Set_addFormationCard(2, 13001001);
    cards().Unit_Set_addFormationCard(3, 13001002); // a second card of tag 1
    EXPECT_EQ("at most 1", Hint_Set::getInstance()->getHintText());
    EXPECT_EQ(8, f.sink.last(Ev::ErrorHint)->value);
    cards().Unit_Set_addFormationCard(3, 12001002);
    // 14001001 also has tag 1, whose limit is already reached, but the hint shown is the one for
    // the whole slot. The card total is therefore checked before the tag limit.
    cards().Unit_Set_addFormationCard(4, 14001001); // a fourth card
    EXPECT_EQ("at most 3", Hint_Set::getInstance()->getHintText());
    EXPECT_EQ(1, f.sink.last(Ev::ErrorHint)->value);
    // The two refused cards raised no change, and position 3 stayed free for 12001002 after
    // 13001002 was turned away.
    EXPECT_EQ((std::vector<Change>{{-1, 13001001, 2}, {-1, 12001002, 3}}), changes);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{12001001, 1}, {13001001, 2}, {12001002, 3}}), formation(5));
    EXPECT_EQ(2, cards().Unit_Set_getFormationCurRoleNum(1));
    EXPECT_EQ(1, cards().Unit_Set_getFormationCurRoleNum(2));

    // Replacing a card of the same tag passes the full slot.
    changes.clear();
    // 14001001 takes the place of 13001001, so the slot stays at 3 cards and tag 1 at 1. The
    // change names both the old and the new card.
    cards().Unit_Set_addFormationCard(2, 14001001);
    EXPECT_EQ((std::vector<Change>{{13001001, 14001001, 2}}), changes);
}

TEST_F(Formations, MovesSwapsAndEmptying)
{
    reportTypeFive();
    cards().Unit_Set_addFormationCard(3, 12001002);
    changes.clear();

    cards().Unit_Set_addFormationCard(3, 12001001); // onto the other card of its tag: they swap
    // In a swap the position that was left is announced first, and both changes carry -1 as the
    // old card although neither position was empty.
    EXPECT_EQ((std::vector<Change>{{-1, 12001002, 1}, {-1, 12001001, 3}}), changes);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{12001002, 1}, {12001001, 3}}), formation(5));

    changes.clear();
    cards().Unit_Set_addFormationCard(3, 12001001); // where it already stands
    EXPECT_TRUE(changes.empty());

    cards().Unit_Set_addFormationCard(4, 12001001); // onto a free position
    // A move to a free position first reports the old position as empty, then the card at its new
    // one.
    EXPECT_EQ((std::vector<Change>{{-1, -1, 3}, {-1, 12001001, 4}}), changes);

    changes.clear();
    cards().Unit_Set_addFormationCard(1, -1);
    cards().Unit_Set_addFormationCard(2, -1); // nobody there
    // Card -1 empties a position. The change names the card taken away, and a position that was
    // empty already still raises one, with -1 on both sides.
    EXPECT_EQ((std::vector<Change>{{12001002, -1, 1}, {-1, -1, 2}}), changes);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{12001001, 4}}), formation(5));

    f.sink.events.clear();
    changes.clear();
    cards().Unit_Set_clearFormation();
    EXPECT_EQ((std::vector<Change>{{12001001, -1, 4}}), changes);
    EXPECT_EQ(Ev::FormationUpdateFinish, f.sink.events.back().type);
    EXPECT_TRUE(formation(5).empty());
}

TEST_F(Formations, UnreportedFormationTakesItsFirstCardWithoutLimits)
{
    tables.table("FormationTypeInfo.dat", {"[5,[[0,[],[]]]]"}); // takes no card at all
    cards().Unit_Set_beginFormation(5, 1);
    cards().Unit_Set_addFormationCard(6, 13001001);
    EXPECT_EQ((std::vector<Change>{{-1, 13001001, 6}}), changes);
    cards().Unit_Set_addFormationCard(7, 13001002); // now the limits hold
    EXPECT_EQ(1u, changes.size());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{13001001, 6}}), formation(5));
}

TEST_F(Formations, SubmitSendsOwnedCardsAndCopiesToTheOtherTypes)
{
    reportTypeFive();
    cards().Unit_Set_submitCurFormation({});
    cards().Unit_Set_beginFormation(7, 1); // never reported
    cards().Unit_Set_addFormationCard(2, 14001001);
    cards().Unit_Set_addFormationCard(3, 77001001); // not owned: kept here, left out of 448
    f.net.sent.clear();
    // One 448 goes out per listed type, in the order of the list. Type 9 gets one too, although it
    // has no row in the type table.
    cards().Unit_Set_submitCurFormation({7, 5, 9});

    // Type, slot index 0, one pair: server id 5 for 14001001 and its position 2. The card that is
    // not owned has no server id to send and is missing from the count.
    const Bytes seven = Wire().u32(7).u8(0).u8(1).u32(5).u32(0).u8(2);
    const Bytes five = Wire().u32(5).u8(0).u8(1).u32(5).u32(0).u8(2);
    const Bytes nine = Wire().u32(9).u8(0).u8(1).u32(5).u32(0).u8(2);
    ASSERT_EQ(3u, f.net.sent.size());
    EXPECT_EQ(448, f.net.sent[0].id);
    EXPECT_EQ(seven, f.net.sent[0].payload);
    EXPECT_EQ(five, f.net.sent[1].payload);
    EXPECT_EQ(nine, f.net.sent[2].payload);
    // The submit overwrote the line-up type 5 had before with the one edited for type 7.
    EXPECT_EQ(formation(7), formation(5));
    EXPECT_TRUE(inject(449, Wire().u16(3))); // logged only
}

TEST_F(Formations, ResetOfMoreThan255CardsSendsNothing)
{
    std::vector<Unit_Set::ClientDeployPair> pairs;
    // The count of cards travels in one byte. 255 is the largest that fits, and 256 would wrap to
    // 0. All of the cards are owned, so none is left out of the count.
    for (uint32_t i = 0; i < 255; ++i) {
        EXPECT_TRUE(inject(431, ownCard(100 + i, 20000001 + i)));
        pairs.push_back({int(20000001 + i), uint8_t(i)});
    }
    f.net.sent.clear();
    cards().Unit_Set_resetFormation_Req(7, 0, pairs);
    EXPECT_EQ(1u, f.net.sent.size());
    pairs.push_back({12001001, 0});
    cards().Unit_Set_resetFormation_Req(7, 0, pairs);
    EXPECT_EQ(1u, f.net.sent.size());
}

TEST_F(Formations, EnemyLineUpsAndTheChapterAttack)
{
    Config::ChapterLevelInfo level;
    level.id = 301;
    level.deployTemplate = 40;
    tables.records<Config::ChapterLevelInfo>("ChapterLevelInfo.dat", {level});
    // Each entry names a unit template and ends with a position. Template 62 gets no unit row
    // below, so position 5 never shows up among the enemies.
    tables.records<Config::DeployTemplateInfo>("DeployTemplateInfo.dat", {{40, {{61, 0, 4}, {62, 0, 5}, {63, 1, 6}}}});
    tables.records<Config::UnitTemplateInfo>("UnitTemplateInfo.dat", {{61, 5001, 12}, {63, 5003, 30}});

    struct Enemy {
        int space, appearance, position, level;
        bool operator==(const Enemy& o) const
        {
            return space == o.space && appearance == o.appearance && position == o.position && level == o.level;
        }
    };
    std::vector<Enemy> enemies;
    // Takes the place of the fixture's recorder, so this test collects enemies and leaves the list
    // of changes alone.
    f.sink.onEvent = [&](const RaisedEvent& e) {
        if (e.type == Ev::EnemyFormationUpdate || e.type == Ev::ScrambleChallengeEnemyFormationUpdate)
            enemies.push_back({e.space, cards().Unit_Set_getEnemyFormationUpdateAppearance(),
                               cards().getEnemyFormationUpdate().position, cards().Unit_Set_getFormationUpdateLv()});
    };
    cards().Unit_Set_enterChapterLevel(999); // no such level
    EXPECT_TRUE(enemies.empty());
    cards().Unit_Set_enterChapterLevel(301);
    EXPECT_EQ(301, cards().Unit_Set_getCurLevel());
    EXPECT_EQ((std::vector<Enemy>{{Space::CARD, 5001, 4, 12}, {Space::CARD, 5003, 6, 30}}), enemies);

    enemies.clear();
    cards().Unit_Set_scrambleChallengeAsDeploy(40);
    // Announces a single enemy straight from its arguments, appearance 7007 at position 2 with
    // level 9, without any table. The space tells these events from those of the chapter level.
    cards().Unit_Set_scrambleChallengeEnemyFormationUpdate(7007, 2, 9);
    EXPECT_EQ((std::vector<Enemy>{{Space::SCRAMBLE, 5001, 4, 12}, {Space::SCRAMBLE, 5003, 6, 30}, {Space::SCRAMBLE, 7007, 2, 9}}),
              enemies);

    reportTypeFive();
    f.net.sent.clear();
    cards().Unit_Set_attackCurChapterLevel();
    // The open formation is submitted before the attack is sent. The level is still 301, since the
    // scramble calls in between did not change it.
    EXPECT_EQ((std::vector<uint16_t>{448, 446}), f.net.ids());
    EXPECT_EQ(Bytes(Wire().u32(301)), Bytes(f.net.sent[1].payload.begin(), f.net.sent[1].payload.begin() + 4));
}
