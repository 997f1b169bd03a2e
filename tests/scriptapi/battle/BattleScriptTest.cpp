// Battle scripts over a battle fed through the real handlers: the battle space reads each
// replayed step, paces the playback and plays effects whose commands wait scaled by the
// battle speed.
#include "../support/ApiTest.h"

#include <memory>
#include <random>

#include "config/login.h"
#include "config/skills.h"
#include "config/templates.h"
#include "framework/stream/Exceptions.h"
#include "ReplaySeams.h"
#include "modules/battle/ConfigCompetitionTables.h"
#include "modules/support/LoginLink.h"
#include "modules/support/ModuleTables.h"

using namespace modtest;

namespace {

// Every handler appends a word to the global trace, so the string records which events fired, in
// what order and what the queries answered during them. A registration gives the trigger name,
// from which the names of its _Conditions and _Actions functions are formed; on() installs an
// always-true condition, so a matching event is enough to run the actions. The start handler also
// holds back the next step for 1000 ms. In the hit handler each 1 or 0 answers one bit number.
const char* kBattleScript = R"(
trace = ""
function add(s) trace = trace .. s .. " " end
function always() return true end
function on(name, register, ...)
  register(name, name .. "Ev", ...)
  _G[name .. "_Conditions"] = always
end
on("start", TriggerRegisterEvCompetitionStartEvent)
function start_Actions()
  local parts = {}
  for _, h in ipairs(CompetitionAllHandle()) do
    parts[#parts + 1] = table.concat({h, GetCompetitionUnuitGroup(h), tostring(GetCompetitionUnitIsSelf(h)),
      GetCompetitionRoleParam(h, 0), GetCompetitionRoleParam(h, 6), GetCompetitionRoleParam(h, 4),
      GetCompetitionUnitAppearanceId(h), "'" .. GetCompetitionRoleNickName(h) .. "'"}, ":")
  end
  add("start[" .. table.concat(parts, ",") .. "]" .. GetCurCompetitionEventSkillPromoter())
  delayProcessNextCompetitionProto(1000)
end
on("turn", TriggerRegisterEvCompetitionTurnBeginEvent)
function turn_Actions() add("turn" .. GetCompetitionTurn()) end
on("act", TriggerRegisterEvCompetitionActionBeginEvent)
function act_Actions() add("act" .. GetCurCompetitionEventSkillPromoter() .. "/" .. GetCompetitonSkillTarget()) end
on("hit", TriggerRegisterEvTemplateProcessCompetitionActionEvent, 11, 10, 0)
function hit_Actions()
  local bits = ""
  for _, n in ipairs({0, 1, 3, 31, 32, 255, 256, 259, -256}) do bits = bits .. (GetHasHitQuality(n) and "1" or "0") end
  add("hit" .. GetHitQuality() .. "/" .. GetHitResult() .. "/" .. GetHitEventType() .. "/" .. bits ..
      "/" .. GetCompetitionSkillPhase() .. "." .. GetCompetitionSkillHitPhase())
end
on("attr", TriggerRegisterEvTemplateProcessCompetitionActionEvent, 11, 3, 0)
function attr_Actions()
  add("attr" .. GetCompetitionAttrAddType() .. "/" .. GetCompetitionAttrAddDValue() .. "/" ..
      GetCompetitionAttrOperateValue() .. "/" .. GetCurEventPromoter())
end
on("dies", TriggerRegisterEvTemplateProcessCompetitionActionEvent, 12, 110, 0)
function dies_Actions() add("status" .. GetCurStatus()) end
on("actEnd", TriggerRegisterEvCompetitionActionEndEvent)
function actEnd_Actions() add("end" .. GetCurStatus()) end
on("over", TriggerRegisterEvCompetitionOverEvent)
function over_Actions() add("over" .. tostring(GetSelfIsWin())) end
)";

// The effect space: effect 5 reads its values and slows the playback after 500 ms of
// battle time.
const char* kEffectScript = R"(
seen = ""
function always() return true end
TriggerRegisterEvCompetitionEffectPlayingEvent("fx", "fxEv", 5)
fx_Conditions = always
function fx_Actions()
  for _, v in ipairs(GetCompetitionEffectPlayData()) do seen = seen .. EncryptDataToInt(v) .. ";" end
  SetCompetitionMultipleSpeed(500, 3)
  SetAnimationMultiSpeed(500, "nobody", 2)
end
)";

// Three spaces share one battle: the UI space starts and paces it, the battle space reads its
// steps and the effect space plays effects. Tests run script text in one space and read the result
// back from the same or another one.
class BattleScriptTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        // Made before the spaces, so that the script sink and the canned model tables are in place
        // when a script first starts a battle.
        seams.reset(new ReplaySeams());
        ui = space(0, "BattleUI", 1);
        fight = space(2, "Competition", 2);
        effects = space(3, "CompetitionUI", 3);
        ASSERT_EQ(run(fight, kBattleScript), "");
        ASSERT_EQ(run(effects, kEffectScript), "");
    }
    void TearDown() override
    {
        // The seams go first: their destructor uninstalls the model tables and puts the shared
        // battle percent back to 100, so a test that set 50 does not slow the next one.
        seams.reset();
        ApiTest::TearDown();
    }
    QuiraSpace* card() { return space(5, "Card", 5); }

    std::unique_ptr<ReplaySeams> seams;
    QuiraSpace* ui = nullptr;
    QuiraSpace* fight = nullptr;
    QuiraSpace* effects = nullptr;
};

// Unit 1 is in group 0, is the player's own, and answers 100, -2 and 0 for role parameters 0, 6
// and 4. Hit quality 9 is binary 1001, so bits 0 and 3 answer 1. Numbers 256, 259 and -256 also
// answer 1, because their low 8 bits are 0, 3 and 0, while 32 and 255 lie past the last bit and
// answer 0. The -1 after "end" shows that status 900 is no longer current when the action ends.
const char* kTrace = "start[1:0:true:100:-2:0:77:'',2:1:false:90:-2:0:77:'']-1 turn1 act1/2 "
                     "hit9/0/4/101000111/1.1 attr0/-10/10/2 status900 end-1 overtrue ";

TEST_F(BattleScriptTest, ScriptsReadEveryStepOfAReplayAndPaceIt)
{
    injectBattle();
    ASSERT_EQ(run(ui, "StartBattleReplay()"), "");
    Competition_Set* battle = Competition_Set::getInstance();
    // One frame plays the start step alone, since its handler asks for a one-second wait before
    // the next step.
    battle->update(0.05f);
    EXPECT_EQ(eval(fight, "trace"), "start[1:0:true:100:-2:0:77:'',2:1:false:90:-2:0:77:'']-1 ");
    // Fifteen more frames bring the total to 16 × 0.05 = 0.8 s, still short of the second, so the
    // turn must not have begun.
    for (int i = 0; i < 15; ++i)
        battle->update(0.05f);
    EXPECT_EQ(eval(fight, "trace").find("turn"), std::string::npos) << "the start's second is still running";
    int frames = ReplaySeams::playOut();
    EXPECT_EQ(eval(fight, "trace"), kTrace);
    // At least 0.2 s of the wait is left after those 16 frames, which is four frames of 50 ms. A
    // smaller count would mean that the wait was cut short.
    EXPECT_GE(frames, 4);

    // The handlers append to trace, so it is emptied before the second run; otherwise the
    // comparison would see both runs joined.
    ASSERT_EQ(run(fight, "trace = ''"), "");
    ASSERT_EQ(run(ui, "RePlay()"), "");
    ReplaySeams::playOut();
    EXPECT_EQ(eval(fight, "trace"), kTrace) << "a replay gives the same trace";
    // No unit has handle 99. Such a handle raises no script error but gives a neutral answer by
    // kind: empty text, group -1, false or 0.
    EXPECT_EQ(eval(fight, "GetCompetitionRoleNickName(99) .. GetIconByID(99) .. GetBattleBorderByID(99)"), "");
    EXPECT_EQ(number(fight, "GetCompetitionUnuitGroup(99)"), -1);
    EXPECT_EQ(eval(fight, "tostring(GetCompetitionUnitIsSelf(99))"), "false");
    EXPECT_EQ(number(fight, "GetCompetitionUnitTemplate(99) + GetCompetitionRoleParam(99, 0)"), 0);
}

TEST_F(BattleScriptTest, PauseAndStopHoldThePlayback)
{
    injectBattle();
    // The pause is set in the same script as the start, before any frame has run, so even the
    // start event must stay unplayed.
    ASSERT_EQ(run(ui, "StartBattleReplay()\nSetIsPauseCompetition(true)"), "");
    Competition_Set::getInstance()->update(0.05f);
    EXPECT_EQ(eval(fight, "trace"), "");
    // The pause is lifted first, so what holds the playback in the next frame is the stop and not
    // a leftover pause.
    ASSERT_EQ(run(fight, "SetIsPauseCompetition(false)\nSetCompetitionOverleap()"), "");
    Competition_Set::getInstance()->update(0.05f);
    EXPECT_EQ(eval(fight, "trace"), "") << "stopped until the next start";
    EXPECT_FALSE(Competition_Set::getInstance()->isPlaying());
}

TEST_F(BattleScriptTest, EffectCommandsWaitTheirDelayTimesTheBattleFactor)
{
    // The percent turns into a delay factor of 100 / 50 = 2. Zero has no such factor, so it leaves
    // the earlier 50 in place.
    ASSERT_EQ(run(ui, "SetCompetitionAccelerate(50)\nSetCompetitionAccelerate(0)"), "");
    EXPECT_EQ(number(ui, "GetCompetitionAccelerate()"), 50) << "a percent of 0 is ignored";
    // The effect's trigger runs in the effect space before this call returns, so "seen" can be
    // read at once; the two speed commands it issues are still waiting. The value -1 checks that
    // the sign survives the round trip through the encrypted form.
    ASSERT_EQ(run(fight, "playCompetitionEffect(5, {IntDataToEncrypt(7), IntDataToEncrypt(-1)})"), "");
    EXPECT_EQ(eval(effects, "seen"), "7;-1;");
    EXPECT_EQ(eval(fight, "#GetCompetitionEffectPlayData()"), "2");
    EXPECT_FALSE(DelayTaskGroupManage::getInstance()->isGroupOpen()) << "the effect's group is closed";
    // The first tick sets the time from which the wait counts. The commands are due at 10.0 + 0.5
    // × 2 = 11.0, so 10.9 is too early and 11.05 is late enough.
    tick(10.0f);
    tick(10.9f);
    EXPECT_EQ(number(fight, "GetCompetitionMultipleSpeed()"), 1) << "500 ms at factor 2 is one second";
    tick(11.05f);
    EXPECT_EQ(number(fight, "GetCompetitionMultipleSpeed()"), 3);
    // The animation speed follows the battle's 3; the 2 that the script gave for the name "nobody"
    // does not show up here.
    EXPECT_EQ(number(fight, "GetAnimationMultipleSpeed()"), 3);

    // Delayed commands must be issued inside an open task group. Outside one the script itself
    // still ends without an error, and the refusal is reported through a message box instead.
    ASSERT_EQ(run(ui, "SetCompetitionMultipleSpeed(0, 2)"), "");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().first, "add Task error = not task group");
    tick(20.0f);
    EXPECT_EQ(number(fight, "GetCompetitionMultipleSpeed()"), 3) << "a refused command has no effect";
    // This time the command is issued inside a group and is accepted, so the unchanged 3 comes
    // from the value 0 and not from a refusal.
    ASSERT_EQ(inGroup(ui, "SetCompetitionMultipleSpeed(0, 0)"), "");
    tick(21.0f);
    EXPECT_EQ(number(fight, "GetCompetitionMultipleSpeed()"), 3) << "speed 0 changes nothing";
}

TEST_F(BattleScriptTest, CustomTimesKeepTheLargerWait)
{
    // Times are kept by key. After 500, a 300 for the same key changes nothing, and the later 800
    // raises it; the values are neither added up nor simply overwritten. A key that was never set
    // reads 0.
    ASSERT_EQ(run(fight, "SetCompetitionCustomTime(4, 500)\nSetCompetitionCustomTime(4, 300)"), "");
    EXPECT_EQ(number(fight, "GetCompetitionCustomTime(4)"), 500);
    EXPECT_EQ(number(fight, "GetCompetitionCustomTime(5)"), 0);
    ASSERT_EQ(run(fight, "SetCompetitionCustomTime(4, 800)"), "");
    EXPECT_EQ(number(fight, "GetCompetitionCustomTime(4)"), 800);
}

TEST_F(BattleScriptTest, FunctionsLiveInTheirSpaceTypes)
{
    // A function that a space type does not offer is an undefined global there, which Lua reports
    // as "nil". RePlay is offered to the battle space as well as to the UI space,
    // StartBattleReplay is not.
    EXPECT_EQ(eval(ui, "type(StartBattleReplay)"), "function");
    EXPECT_EQ(eval(fight, "type(StartBattleReplay)"), "nil");
    EXPECT_EQ(eval(fight, "type(RePlay)"), "function");
    EXPECT_EQ(eval(ui, "type(GetHitQuality)"), "nil");
    EXPECT_EQ(eval(effects, "type(GetHitQuality)"), "function");
    EXPECT_EQ(eval(ui, "type(SetAnimationMultiSpeed)"), "function");
    // A wrong argument type ends the script with an error that names the function and the
    // argument's position.
    EXPECT_NE(run(fight, "GetHasHitQuality('x')").find("[GetHasHitQuality] arg1 is not a number."), std::string::npos);
}

TEST_F(BattleScriptTest, TrialUnitsGoOutInOneTrialBattle)
{
    loadTable<UnitTemplateInfoReader>(std::vector<Config::UnitTemplateInfo>{{900, 5000, 1}, {901, 5001, 1}});
    // The arguments are cut to their wire fields: 65540 is 65536 + 4 and goes out as 4 in 16 bits,
    // 257 is 256 + 1 and goes out as 1 in 8 bits. Template 999 has no record, so the third unit is
    // left out and the count stays 2.
    ASSERT_EQ(run(card(), "competitionTestAddUnit(1, 2, 900, 0)\ncompetitionTestAddUnit(3, 65540, 901, 257)\n"
                          "competitionTestAddUnit(3, 4, 999, 1)\nCompetitionBeginTest()"),
              "");
    // Adding units sends nothing; a single message leaves when the test battle begins.
    ASSERT_EQ(seams->net.ids(), (std::vector<uint16_t>{262}));
    const Bytes& payload = seams->net.sent[0].payload;
    Wire first = Wire().u8(1).u8(0).u16(1).u16(2).u32(500).u32(50).u32(900);
    Wire second = Wire().u8(1).u8(1).u16(3).u16(4).u32(500).u32(50).u32(901);
    Bytes head = Wire().u16(0).u8(0).u8(2).raw(first).raw(second);
    ASSERT_GE(payload.size(), head.size());
    EXPECT_EQ(Bytes(payload.begin(), payload.begin() + head.size()), head) << "both units, 16- and 8-bit fields";
    EXPECT_EQ(payload[head.size()], 2) << "and both described";
    loadTable<UnitTemplateInfoReader>(std::vector<Config::UnitTemplateInfo>{});
}

// Random notices through the handlers, then every query with hostile handles, kinds and
// bit numbers from Lua: only neutral answers and no fault (run under the sanitizers).
TEST_F(BattleScriptTest, RandomNoticesAndHostileQueriesStayNeutral)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(37);
    const uint16_t ids[] = {257, 164, 264, 259, 303, 256, 265, 260, 302, 258, 263, 301};
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 47 bytes, so empty notices and records cut in the middle both
        // occur.
        Bytes payload(random() % 48);
        for (uint8_t& b : payload)
            b = uint8_t(random());
        try {
            inject(ids[random() % (sizeof(ids) / sizeof(ids[0]))], payload);
        } catch (const Tarvik::OutOfBoundException&) {
            // a cut record is refused by the session; the module keeps nothing of it
        }
    }
    // A whole battle follows the noise, so the queries below run over real units, and it also
    // shows that the random notices did not block a later battle.
    injectBattle();
    ASSERT_EQ(run(ui, "StartBattleReplay()"), "");
    for (int frame = 0; frame < 50; ++frame)
        Competition_Set::getInstance()->update(0.05f);
    // The values sit at the edges of the conversions: the last bit number and the one after it,
    // the 8-bit and 16-bit limits, both ends of int, numbers far beyond it and NaN. The 14 values
    // give 196 pairs. The lengths summed at the end would raise a Lua error if one of the lists
    // came back as nil.
    const char* probe = R"(
      local values = {0, 1, 2, -1, 31, 32, 255, 256, 65536, 2147483647, -2147483648, 1e12, -1e12, 0/0}
      for _, a in ipairs(values) do
        for _, b in ipairs(values) do
          GetHasHitQuality(a); GetCompetitionMovePos(a, b); GetCompetitionRoleParam(a, b)
          GetCompetitionUnuitGroup(a); GetCompetitionUnitIsSelf(a); GetCompetitionRoleNickName(a)
          GetIconByID(a); GetBattleBorderByID(a); GetCompetitionUnitTemplate(a); GetCompetitionUnitAppearanceId(a)
          GetCompetitionCustomTime(a); GetHandleWide(a); GetHandleHeight(a); GetRoleModelParam(a, b)
          GetCompetitionModelIsTalentOrSkill(a); GetCompetitionModelIsHasParam(a); GetCompetitionModelParam(a)
          GetStatusModelIsHasParam(a, b); GetStatusModelParam(a, b); GetModelHeight(a); GetModelWide(a)
          GetStatusName(a)
        end
      end
      return #CompetitionAllHandle() + #GetCompetitionEventdata() + #GetCompetitionEffectCustomEventData()
    )";
    EXPECT_EQ(run(fight, probe), "");
    EXPECT_EQ(eval(fight, "GetCompetitionRoleNickName(-2147483648)"), "");
}

// The battle road from the scripts: after the login road over loopback, a UI script
// challenges level 1; the simulator's battle is stored, prepared and replayed from
// StartBattleReplay into the battle space over the real skill and status tables.
class BattleRoadScripts : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        link.reset(new LoginLink("battle-road.txt"));
        // The link's recorder counts the events for the waits below and passes them on to the
        // script triggers, so both see the same battle.
        link->sink.forward = &scripts;
        playLoginScripts(*link);
        tables.reset(new TableFolder());
        Config::SkillInfo skill;
        skill.id = 500;
        skill.implements = {7001};
        tables->write<Config::SkillInfo>("SkillInfo.dat", {skill});
        Config::StatusInfo status;
        status.id = 900;
        status.implements = {7002};
        tables->write<Config::StatusInfo>("StatusInfo.dat", {status});
        // Skill 500 leads through implement 7001 to type 11, and status 900 through 7002 to type
        // 12. These are the types that the hit, attr and dies triggers filter on, so without these
        // rows the trace would lack those words.
        tables->write<Config::CompetitionModelImplementInfo>("CompetitionModelImplementInfo.dat",
                                                            {{7001, 11, {}}, {7002, 12, {}}});
        CompetitionTables::install(&models);
        ui = space(0, "BattleUI", 1);
        fight = space(2, "Competition", 2);
        ASSERT_EQ(run(fight, kBattleScript), "");
        ServerInfoReader* servers = Tarvik::Module<ServerInfoReader>::create();
        const uint32_t row[] = {1, 1, 0};
        ASSERT_TRUE(servers->load(reinterpret_cast<const char*>(row), sizeof row, "ServerInfo.dat"));
        Login_Set::getInstance()->Login_Set_doParseServerStr(link->serverList(), "1");
        ASSERT_TRUE(link->pumpUntil([&] { return link->sink.count(1040) > 0; })) << "the login road";
        // The server row is needed just for the login above and is emptied once the login is
        // through.
        servers->clearData();
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture goes away. The three readers are shared between tests and are emptied for the
        // same reason.
        CompetitionTables::install(nullptr);
        Tarvik::Module<SkillInfoReader>::m_instance->clearData();
        Tarvik::Module<StatusInfoReader>::m_instance->clearData();
        Tarvik::Module<CompetitionModelImplementInfoReader>::m_instance->clearData();
        tables.reset();
        link.reset();
        ApiTest::TearDown();
    }
    // Frames until the battle's end reaches the scripts.
    int replayUntilOver()
    {
        // Events of an earlier replay are dropped first; an old 1054 would otherwise end the wait
        // at once.
        link->sink.events.clear();
        int frames = 0;
        EXPECT_TRUE(link->pumpUntil([&] {
            ++frames;
            return link->sink.count(1054) > 0;
        }));
        return frames;
    }

    std::unique_ptr<LoginLink> link;
    std::unique_ptr<TableFolder> tables;
    // The link's recorder points at this sink, so TearDown drops the link while the sink still
    // exists.
    ScriptEventSink scripts;
    ConfigCompetitionTables models;
    QuiraSpace* ui = nullptr;
    QuiraSpace* fight = nullptr;
};

TEST_F(BattleRoadScripts, TheChapterBattleIsReplayedIntoTheBattleScriptsAndReplayedAlike)
{
    ASSERT_EQ(run(ui, "fighttest(1)"), "");
    ASSERT_TRUE(link->pumpUntil([&] { return link->sink.count(1084) > 0; })) << "stored and prepared";
    EXPECT_EQ(eval(fight, "trace"), "") << "nothing plays before the replay starts";

    ASSERT_EQ(run(ui, "StartBattleReplay()"), "");
    EXPECT_GE(replayUntilOver(), 30) << "the start's one-second wait spreads the steps over frames";
    // The trace equals that of the canned battle, so both roads must deliver the same steps with
    // the same values.
    EXPECT_EQ(eval(fight, "trace"), kTrace);

    ASSERT_EQ(run(fight, "trace = ''"), "");
    ASSERT_EQ(run(ui, "RePlay()"), "");
    replayUntilOver();
    EXPECT_EQ(eval(fight, "trace"), kTrace) << "a replay gives the same trace";
}

} // namespace
