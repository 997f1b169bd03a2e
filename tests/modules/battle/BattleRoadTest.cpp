// The battle road over loopback: after the login road the player challenges a
// chapter level; the gateway simulator accepts and sends a short battle, which
// is stored, prepared for a second and a half and replayed into the battle space.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/login.h"
#include "config/skills.h"
#include "modules/battle/Competition_Set.h"
#include "modules/battle/ConfigCompetitionTables.h"
#include "modules/quest/Quest_Set.h"
#include "support/LoginLink.h"
#include "support/ModuleTables.h"

using namespace modtest;

namespace {

// Skill 500 plays model 11, status 900 model 12.
void writeBattleTables(TableFolder& folder)
{
    Config::SkillInfo skill;
    skill.id = 500;
    skill.implements = {7001};
    folder.write<Config::SkillInfo>("SkillInfo.dat", {skill});
    Config::StatusInfo status;
    status.id = 900;
    status.implements = {7002};
    folder.write<Config::StatusInfo>("StatusInfo.dat", {status});
    folder.write<Config::CompetitionModelImplementInfo>("CompetitionModelImplementInfo.dat",
                                                        {{7001, 11, {}}, {7002, 12, {}}});
}

void clearBattleTables()
{
    Tarvik::Module<SkillInfoReader>::m_instance->clearData();
    Tarvik::Module<StatusInfoReader>::m_instance->clearData();
    Tarvik::Module<CompetitionModelImplementInfoReader>::m_instance->clearData();
}

} // namespace

TEST(BattleRoad, AChapterBattleIsStoredPreparedAndReplayed)
{
    LoginLink link("battle-road.txt");
    playLoginScripts(link);
    TableFolder folder;
    writeBattleTables(folder);
    ConfigCompetitionTables tables;
    CompetitionTables::install(&tables);
    ServerInfoReader* servers = Tarvik::Module<ServerInfoReader>::create();
    const uint32_t row[] = {1, 1, 0};
    ASSERT_TRUE(servers->load(reinterpret_cast<const char*>(row), sizeof row, "ServerInfo.dat"));
    Login_Set::getInstance()->Login_Set_doParseServerStr(link.serverList(), "1");
    ASSERT_TRUE(link.pumpUntil([&] { return link.sink.count(1040) > 0; }));
    servers->clearData();

    // The challenge; frames are counted from the acceptance (1082) to the preparation end (1084).
    Competition_Set* battle = Competition_Set::getInstance();
    Quest_Set::getInstance()->Quest_Set_CZ_ChallengeChapter_Req(1);
    int framesSinceAccepted = -1;
    bool prepared = link.pumpUntil([&] {
        if (framesSinceAccepted >= 0) ++framesSinceAccepted;
        if (framesSinceAccepted < 0 && link.sink.count(1082) > 0) framesSinceAccepted = 0;
        return link.sink.count(1084) > 0;
    });
    ASSERT_TRUE(prepared);
    EXPECT_EQ(battle->getReceiveCounter(), 11);
    EXPECT_EQ(battle->Competition_Set_getSelfFormationID(), 31u);
    for (const RaisedEvent& e : link.sink.events) {
        if (e.type == 1084) {
            EXPECT_EQ(e.space, 15);
        }
    }
    // 1.5 s at 33 ms a frame: the 46th frame after the acceptance.
    EXPECT_GE(framesSinceAccepted, 45);
    EXPECT_LE(framesSinceAccepted, 47);
    EXPECT_EQ(link.sink.count(1054), 0) << "nothing is played before the replay starts";

    // The replay: the skill's model, the status riding along, the battle's end and the win.
    link.sink.events.clear();
    battle->Competition_Set_play();
    ASSERT_TRUE(link.pumpUntil([&] { return link.sink.count(1054) > 0; }));
    int skillModel = 0, statusModel = 0;
    for (const RaisedEvent& e : link.sink.events) {
        if (e.type == 1051 && e.value == 11) ++skillModel;
        if (e.type == 1051 && e.value == 12) ++statusModel;
    }
    EXPECT_GT(skillModel, 0);
    EXPECT_EQ(statusModel, 3); // its three phases
    EXPECT_TRUE(battle->Competition_Set_getSelfIsWin());
    EXPECT_TRUE(std::any_of(link.sink.events.begin(), link.sink.events.end(),
                            [](const RaisedEvent& e) { return e.type == 1054 && e.space == 2; }));
    CompetitionTables::install(nullptr);
    clearBattleTables();
}
