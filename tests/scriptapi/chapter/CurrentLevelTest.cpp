// Choosing and attacking the current chapter level from real card and UI
// spaces: the defenders announced at once, the formation submitted, and one
// challenge at a time.
#include "formation/FormationSpaces.h"

#include "framework/net/support/GatewayLink.h"

#include "config/campaign.h"
#include "config/cards/stars.h"
#include "config/templates.h"
#include "config/texts.h"
#include "modules/frame/ProtoIds.h"
#include "modules/cards/Unit_Set.h"

using namespace formationtest;

namespace {

// Level 301 is defended by template 40: unit templates 61 (appearance 5001,
// level 12) at 4, 62 (no record) at 5 and 63 (appearance 5003 without a
// record, level 30) at 6.
class CurrentLevel : public FormationSpaces {
protected:
    void SetUp() override
    {
        FormationSpaces::SetUp();
        Config::ChapterLevelInfo level;
        level.id = 301;
        level.deployTemplate = 40;
        Config::ChapterLevelInfo empty;
        empty.id = 302;
        empty.deployTemplate = 99;
        tables->records<Config::ChapterLevelInfo>("ChapterLevelInfo.dat", {level, empty});
        tables->records<Config::DeployTemplateInfo>("DeployTemplateInfo.dat",
                                                    {{40, {{61, 0, 4}, {62, 0, 5}, {63, 1, 6}}}});
        tables->records<Config::UnitTemplateInfo>("UnitTemplateInfo.dat", {{61, 5001, 12}, {63, 5003, 30}});
        Config::UnitAppearanceInfo look;
        look.id = 5001;
        look.model = 77;
        look.name = 900;
        look.icon.setString("star.png");
        look.battleBorder.setString("border.png");
        tables->records<Config::UnitAppearanceInfo>("UnitAppearanceInfo.dat", {look});
        tables->records<Config::StringTableInfo>("StringTableInfo.dat", {{900, {ClientString("Grunt")}}});
    }
};

} // namespace

TEST_F(CurrentLevel, ChoosingALevelAnnouncesItsDefendersAtOnce)
{
    EXPECT_EQ(number(card, "GetCurLevel()"), 0);
    // Ids that are no level leave everything as it was.
    for (const char* id : {"999", "-1", "-301", "65837" /* 65536 + 301 */, "2147483647", "4294967297"}) {
        ASSERT_EQ(run(card, std::string("SetCurChapterLevel(") + id + ")"), "") << id;
        EXPECT_EQ(number(card, "GetCurLevel()"), 0) << id;
    }
    EXPECT_EQ(seen(), "");

    // One 1066 per defender whose unit template exists, each read while it is handled.
    ASSERT_EQ(run(ui, "SetCurChapterLevel(301)"), "");
    EXPECT_EQ(seen(), "L301:4:12:77:Grunt:star.png:border.png L301:6:30:0::: ");
    EXPECT_EQ(number(ui, "GetCurLevel()"), 301);
    EXPECT_EQ(seams->sink.count(Ev::EnemyFormationUpdate), 2);

    // A level whose template is missing becomes current and announces nothing.
    ASSERT_EQ(run(card, "SetCurChapterLevel(302)"), "");
    EXPECT_EQ(seen(), "");
    EXPECT_EQ(number(card, "GetCurLevel()"), 302);
    EXPECT_TRUE(sent().empty());
}

TEST_F(CurrentLevel, AnAttackWhileAChallengeIsPendingSendsNoSecondChallenge)
{
    reportTypeFive();
    ASSERT_EQ(run(card, "SetCurChapterLevel(301)\nBeginFormation(5, 1)"), "");
    sent().clear();

    ASSERT_EQ(run(card, "AttackCurChapterLevel()"), "");
    ASSERT_EQ(sentIds(), (std::vector<uint16_t>{Proto::CZ_RESETFORMATION_REQ, Proto::CZ_CHALLENGECHAPTER_REQ}));
    EXPECT_EQ(sent()[0].payload, Bytes(Wire().u32(5).u8(0).u8(1).u32(1).u32(0).u8(1)));
    EXPECT_EQ(sent()[1].payload, Bytes(Wire().u32(301).u8(0)));

    sent().clear();
    ASSERT_EQ(run(ui, "AttackCurChapterLevel()"), "");
    EXPECT_EQ(sentIds(), (std::vector<uint16_t>{Proto::CZ_RESETFORMATION_REQ})) << "the formation still goes";

    // The answer (here a refusal) ends the wait: the next attack challenges again.
    ASSERT_TRUE(inject(Proto::ZC_CHALLENGECHAPTER_ACK, Wire().u16(3)));
    sent().clear();
    ASSERT_EQ(run(card, "AttackCurChapterLevel()"), "");
    EXPECT_EQ(sentIds(), (std::vector<uint16_t>{Proto::CZ_RESETFORMATION_REQ, Proto::CZ_CHALLENGECHAPTER_REQ}));
}

TEST_F(CurrentLevel, WhichSpacesChooseAndAttack)
{
    QuiraSpace* scramble = space(8, "scramble");
    QuiraSpace* city = space(6, "city");
    expectRegistered({
        {card, "AttackCurChapterLevel", "function"}, {ui, "SetCurChapterLevel", "function"},
        {scramble, "GetCurLevel", "function"},       {scramble, "SetCurChapterLevel", "nil"},
        {scramble, "AttackCurChapterLevel", "nil"},  {city, "GetCurLevel", "nil"},
    });
    EXPECT_NE(run(card, "SetCurChapterLevel('x')"), "");
    EXPECT_NE(run(card, "SetCurChapterLevel()"), "");
    EXPECT_EQ(number(card, "GetCurLevel()"), 0);
}

TEST_F(CurrentLevel, ARaidsEnemyUnitsAreReadTheSameWay)
{
    QuiraSpace* scramble = scriptSpace(8, "ScrambleChallenge", 15, R"(
seen = ""
TriggerRegisterEvScrambleChallengeEnemyFormationUpdateEvent("enemy", "enemyEv")
function enemy_Conditions() return true end
function enemy_Actions()
  seen = seen .. GetFormationUpdatePos() .. ":" .. GetFormationUpdateLv() .. ":" .. GetEnemyFormationUpdateModel() .. ":" ..
         GetEnemyFormationUpdateName() .. " "
end
)");
    Unit_Set::getInstance()->Unit_Set_scrambleChallengeAsDeploy(40);
    EXPECT_EQ(eval(scramble, "seen"), "4:12:77:Grunt 6:30:0: ");
    EXPECT_EQ(seen(), "") << "a raid's units are not the chapter's";
    EXPECT_EQ(number(scramble, "GetCurLevel()"), 0);
}

// Over a real gateway link on loopback the simulator decodes the submitted
// formation and the one challenge of two attacks.
TEST_F(CurrentLevel, TheAttackCrossesARealGatewayLink)
{
    reportTypeFive();
    ASSERT_EQ(run(card, "SetCurChapterLevel(301)\nBeginFormation(5, 1)"), "");
    nettest::GatewayLink link;
    ASSERT_TRUE(link.connect());
    Tarvik::Module<NetMessage>::m_instance = &link.net;
    // A last message after the attacks: once it is in, everything before it is.
    ASSERT_EQ(run(card, "AttackCurChapterLevel()\nAttackCurChapterLevel()\nSetUseFormation(2, 5)"), "");
    auto ids = [&] {
        std::vector<uint16_t> out;
        for (const auto& r : link.sim.received())
            if (r.id == Proto::CZ_RESETFORMATION_REQ || r.id == Proto::CZ_CHALLENGECHAPTER_REQ) out.push_back(r.id);
        return out;
    };
    auto lastIn = [&] {
        for (const auto& r : link.sim.received())
            if (r.id == Proto::CZ_PLAYERCHANGEFUNDVALUE_NTF) return true;
        return false;
    };
    EXPECT_TRUE(link.pumpUntil(lastIn));
    Tarvik::Module<NetMessage>::m_instance = &seams->net;
    EXPECT_EQ(ids(), (std::vector<uint16_t>{Proto::CZ_RESETFORMATION_REQ, Proto::CZ_CHALLENGECHAPTER_REQ,
                                            Proto::CZ_RESETFORMATION_REQ}));
    for (const auto& r : link.sim.received()) {
        if (r.id == Proto::CZ_CHALLENGECHAPTER_REQ) {
            EXPECT_EQ(r.payload, Bytes(Wire().u32(301).u8(0)));
        }
    }
}
