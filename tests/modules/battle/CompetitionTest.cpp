// Battle playback: a canned battle injected through the real handler table
// and replayed into a recording battle space whose handlers add waits.
#include <gtest/gtest.h>

#include "config/codec/WriteArchive.h"
#include "config/skills.h"
#include "config/templates.h"
#include "modules/battle/ConfigCompetitionTables.h"
#include "support/ModuleTables.h"
#include "modules/battle/CompetitionTables.h"
#include "modules/battle/Competition_Set.h"
#include "script/task/DelayTaskGroupManage.h"
#include "support/CannedBattle.h"
#include "support/ModuleFixture.h"
#include "support/ScriptSpaces.h"

using namespace modtest;

namespace {

// Received battle messages are stored step by step in the Competition_Set singleton; play starts
// the replay and each update moves it on by a frame until a wait, a missing action end or the last
// stored step holds it. Handlers on the recording sink run inside the replay and add those waits,
// as the battle scripts do. This helper turns the raised events into one string, so that a whole
// replay is compared with a fixed trace. The later tests swap in a Lua battle space or config
// tables, which changes who sets the pace and where skills and statuses are looked up.
std::string trace(const std::vector<RaisedEvent>& events)
{
    std::string out;
    for (const RaisedEvent& e : events) {
        if (e.type == 1084)
            continue; // the preparation end, not part of the replay
        out += std::to_string(e.type);
        // Model events carry the model, the kind and the phase, so 1051(11,10,2) is model 11, kind
        // 10, phase 2.
        if (e.type == 1051)
            out += "(" + std::to_string(e.value) + "," + std::to_string(e.second) + "," + std::to_string(e.third) + ")";
        else if (e.type == 1059)
            out += "(" + std::to_string(e.value) + ")";
        out += " ";
    }
    return out;
}

// Adds the canned tables and the pacing handler to the recording fixture. A test may replace
// sink.onEvent and then loses these waits.
struct BattleFixture : RecordingFixture {
    CannedBattleTables tables;
    Competition_Set* battle = Competition_Set::getInstance();
    BattleFixture()
    {
        // Only a pointer is handed over, so the tables must stay alive until the destructor takes
        // them out.
        CompetitionTables::install(&tables);
        // The battle scripts: a start takes a second, each template phase 2 a tenth.
        sink.onEvent = [this](const RaisedEvent& e) {
            if (e.type == 1053)
                battle->Competition_Set_delayProcessNextCompetitionProto(1000);
            if (e.type == 1051 && e.third == 2)
                battle->Competition_Set_delayProcessNextCompetitionProto(100);
        };
    }
    // Runs before the members are destroyed, so the installed pointer does not outlive the tables.
    ~BattleFixture() { CompetitionTables::install(nullptr); }
    // Frames of 50 ms until playback stops; the number of frames it took.
    int playOut(int limit = 400)
    {
        int frames = 0;
        // The limit of 400 frames, 20 seconds of battle time, ends the loop when playback gets
        // stuck; the trace comparison then fails instead of the test hanging.
        while (battle->isPlaying() && frames < limit) {
            battle->update(0.05f);
            ++frames;
        }
        return frames;
    }
};

// Action begin; the affair's skill model; per effect (hit 8, hp loss 1, death 10)
// the skill model with kind + 2, the death's status 900 riding along with
// kind + 100; the affair end; the action end; the battle's end.
const char* kBattleTrace = "1053 1056 1058 1051(11,0,0) 1051(11,0,1) 1051(11,0,2) "
                           "1051(11,10,0) 1051(11,10,1) 1051(11,10,2) 1051(11,3,0) 1051(11,3,1) 1051(11,3,2) "
                           "1051(11,12,0) 1051(11,12,1) 1051(11,12,2) 1051(12,110,0) 1051(12,110,1) 1051(12,110,2) "
                           "1051(11,1,0) 1051(11,1,1) 1051(11,1,2) 1060 1054 ";

TEST(Competition, ACannedBattlePlaysItsTraceStepByStepAndAgainOnReplay)
{
    BattleFixture f;
    injectBattle();
    EXPECT_EQ(f.battle->getReceiveCounter(), 11);
    EXPECT_EQ(f.battle->Competition_Set_getSelfFormationID(), 31u);
    // Drops what was raised while receiving, so that the next check sees the update alone.
    f.sink.events.clear();
    f.battle->update(0.05f);
    // Not played yet; only the preparation end, the quest countdown being over.
    EXPECT_EQ(f.sink.types(), (std::vector<uint16_t>{1084}));
    f.sink.events.clear();

    f.battle->Competition_Set_play();
    f.battle->update(0.05f);
    // Steps 0 and 1 show nothing; the start's second of waiting holds the rest.
    EXPECT_EQ(trace(f.sink.events), "1053 ");
    // The parameters are returned unsigned, so a negative value such as -2 comes back as
    // 4294967294 and needs the cast.
    EXPECT_EQ(f.battle->Competition_Set_getCompetitionRoleParam(2, 6), (uint32_t)-2);
    EXPECT_EQ(f.battle->Competition_Set_getCompetitionRoleParam(2, 8), 4u);
    EXPECT_EQ(f.battle->Competition_Set_competitionAllHandle(), (std::vector<int>{1, 2}));
    int frames = f.playOut();
    EXPECT_EQ(trace(f.sink.events), kBattleTrace);
    // The start's wait of one second alone takes 20 frames of 50 ms.
    EXPECT_GE(frames, 20); // the waits paced it: 1 s, then 0.1 s per template action
    EXPECT_EQ(f.battle->Competition_Set_getCompetitionRoleParam(2, 0), 80u);
    EXPECT_EQ(f.battle->Competition_Set_getCompetitionAttrAddDValue(), -10);
    EXPECT_EQ(f.battle->getHitQuality(), 9);
    EXPECT_EQ(f.battle->Competition_Set_getCompetitionSkillHitPhase(), 1);
    EXPECT_TRUE(f.battle->Competition_Set_getSelfIsWin());
    EXPECT_TRUE(f.battle->isPaused());

    f.sink.events.clear();
    // Playing does not use up the stored steps, so a second play starts from the first step and
    // gives the same trace.
    f.battle->Competition_Set_play();
    f.playOut();
    EXPECT_EQ(trace(f.sink.events), kBattleTrace);
}

TEST(Competition, ReceivingKeepsOneCounterAndABeginStartsAgain)
{
    BattleFixture f;
    EXPECT_FALSE(f.battle->Competition_Set_getSelfIsWin());
    ASSERT_TRUE(inject(259, Wire().u32(4)));
    // The battle's end also marks the preparation end as pending; the next update would raise it.
    ASSERT_TRUE(inject(263, {}));
    EXPECT_EQ(f.battle->getReceiveCounter(), 2);
    EXPECT_TRUE(f.battle->isPreparationEndPending());
    // A new begin withdraws the pending preparation end, while the counter still reads 2.
    ASSERT_TRUE(inject(257, {}));
    EXPECT_EQ(f.battle->getReceiveCounter(), 2);
    EXPECT_FALSE(f.battle->isPreparationEndPending());
    ASSERT_TRUE(inject(263, {}));
    f.sink.events.clear();
    // The first update raises 1084 and clears the mark, so the second adds nothing.
    f.battle->update(0.05f);
    f.battle->update(0.05f);
    ASSERT_EQ(f.sink.types(), (std::vector<uint16_t>{1084})); // once, into the preparation space
    EXPECT_EQ(f.sink.events[0].space, 15);
}

TEST(Competition, PlaybackWaitsForAnActionEndAndStopsAtTheLastStoredStep)
{
    BattleFixture f;
    ASSERT_TRUE(inject(257, {}));
    ASSERT_TRUE(inject(259, Wire().u32(4)));
    f.battle->Competition_Set_play();
    f.battle->update(0.05f);
    EXPECT_EQ(f.battle->getStep(), 0); // no action end stored: nothing advances
    // The action end completes the stored action, and this releases the playback.
    ASSERT_TRUE(inject(302, {}));
    f.sink.events.clear();
    f.battle->update(0.05f);
    // Empty steps run in one frame up to the receive counter, and no further.
    EXPECT_EQ(f.sink.types(), (std::vector<uint16_t>{1056, 1060}));
    EXPECT_EQ(f.battle->getStep(), f.battle->getReceiveCounter());
    // Having caught up is not the end of the battle: without a 263 the playback stays on and waits
    // for more steps.
    EXPECT_TRUE(f.battle->isPlaying());
    // A step received during playback is played by the next update. The events were not cleared,
    // so the trace below holds both frames.
    ASSERT_TRUE(inject(263, {}));
    f.battle->update(0.05f);
    EXPECT_EQ(trace(f.sink.events), "1056 1060 1054 ");
}

TEST(Competition, WaitsSpeedAndCustomTimes)
{
    BattleFixture f;
    Competition_Set* b = f.battle;
    b->Competition_Set_delayProcessNextCompetitionProto(800);
    // Speed 0 is taken as 1, so the wait of 800 ms remains 0.8 s.
    b->Competition_Set_setMultipleSpeed(0);
    EXPECT_FLOAT_EQ(b->getWait(), 0.8f);
    EXPECT_EQ(b->Competition_Set_getMultipleSpeed(), 1);
    // A change of speed also rescales the wait already running: 0.8 s at double speed leaves 0.4
    // s.
    b->Competition_Set_setMultipleSpeed(2);
    EXPECT_FLOAT_EQ(b->getWait(), 0.4f);
    EXPECT_EQ(b->Competition_Set_getMultipleSpeed(), 2);

    EXPECT_EQ(b->Competition_Set_getCompetitionCustomTime(3), 0);
    b->Competition_Set_setCompetitionCustomTime(3, 500);
    // A custom time only grows: 200 after 500 is ignored, and 900 further down replaces it.
    b->Competition_Set_setCompetitionCustomTime(3, 200);
    EXPECT_EQ(b->Competition_Set_getCompetitionCustomTime(3), 500);
    b->Competition_Set_setCompetitionCustomTime(3, 900);
    EXPECT_EQ(b->Competition_Set_getCompetitionCustomTime(3), 900);
}

TEST(Competition, ScheduledModelEventsRaiseInTheirContext)
{
    BattleFixture f;
    Competition_Set* b = f.battle;
    ASSERT_TRUE(inject(257, {}));
    // Stores an action with skill 500, the context that the scheduled model has to see again.
    ASSERT_TRUE(inject(303, Wire().u8(1).u16(0).u16(0).u8(2).u32(500).u32(3).u8(2).u8(2)));
    ASSERT_TRUE(inject(302, {}));
    ASSERT_TRUE(inject(264, Wire().u16(0).u32(1).u8(0)));
    ASSERT_TRUE(inject(264, Wire().u16(0).u32(1).u8(0)));
    b->Competition_Set_play();
    // Replaces the fixture's handler, so the waits of 1000 and 100 ms do not apply in this test.
    f.sink.onEvent = [b](const RaisedEvent& e) {
        if (e.type == 1058) {
            b->Competition_Set_bespokeProcessCompetitionModel(0, 7001, {});
            b->Competition_Set_bespokeProcessCompetitionModel(0, 7999, {}); // no record: dropped
            // Holds the rest of the action back from this frame; the next frame of 50 ms outlasts
            // the 10 ms.
            b->Competition_Set_delayProcessNextCompetitionProto(10);
        }
        if (e.type == 1052) {
            EXPECT_EQ(b->getCurrentSkill(), 500); // the context it was scheduled in
        }
    };
    f.sink.events.clear();
    b->update(0.05f);
    b->update(0.05f);
    // The check inside the handler proves nothing if 1052 is not raised, so the count is needed
    // too. It is 1 because implement 7999 has no record.
    EXPECT_EQ(f.sink.count(1052), 1);
    ASSERT_NE(f.sink.last(1052), nullptr);
    // Implement 7001 is resolved to its model, 11.
    EXPECT_EQ(f.sink.last(1052)->value, 11);
    EXPECT_EQ(b->getCurrentSkill(), -1); // restored after the action end
}

TEST(Competition, TheTrialBattleRequest)
{
    BattleFixture f;
    UnitTemplateInfoReader* templates = Tarvik::Module<UnitTemplateInfoReader>::create();
    // The unit's template has to exist, and its appearance of 66 must turn up in the request
    // below.
    Config::UnitTemplateInfo rec;
    rec.id = 8;
    rec.appearance = 66;
    std::string table = Config::Codec::writeTable(std::vector<Config::UnitTemplateInfo>{rec});
    ASSERT_TRUE(templates->load(table.data(), table.size(), "UnitTemplateInfo.dat"));

    f.battle->Competition_Set_addTestUnit(4, 5, 8, 1);
    f.battle->Competition_Set_addTestUnit(4, 5, 9, 1); // no template: nothing
    f.battle->Competition_Set_test();
    ASSERT_EQ(f.net.ids(), (std::vector<uint16_t>{262}));
    // The same unit detail occurs twice in the message, before and after the template id 8.
    Wire detail = Wire().u8(1).u8(1).u16(4).u16(5).u32(500).u32(50);
    Wire want = Wire().u16(0).u8(0).u8(1).raw(detail).u32(8).u8(1).raw(detail).str("123");
    // The 66 comes from the template record and not from the arguments of addTestUnit.
    want.u32(66).u8(0);
    for (int i = 0; i < 17; ++i)
        want.u32(10000);
    EXPECT_EQ(f.net.sent[0].payload, Bytes(want));
    // Sending empties the unit lists, so a second request carries zero counts and no units.
    f.battle->Competition_Set_test(); // the lists were emptied
    EXPECT_EQ(f.net.sent[1].payload, Bytes(Wire().u16(0).u8(0).u8(0).u8(0)));
    // The template reader is shared, so the record must not reach later tests.
    templates->clearData();
}

} // namespace

namespace {

// The battle space (controller id 2, type 2): its triggers note what they see
// and make the start take a second through the module's wait.
const char* kBattleScript = R"(
seen = ""
local function on(name, text, wait)
  _G[name .. "_Conditions"] = function() return true end
  _G[name .. "_Actions"] = function()
    seen = seen .. text .. " "
    if wait then AddWait(wait) end
  end
end
on("start", "1053", 1000) on("turn", "1056") on("act", "1058") on("done", "1060") on("over", "1054")
function main()
  TriggerRegisterEvCompetitionStartEvent("start", "e1")
  TriggerRegisterEvCompetitionTurnBeginEvent("turn", "e2")
  TriggerRegisterEvCompetitionActionBeginEvent("act", "e3")
  TriggerRegisterEvCompetitionActionEndEvent("done", "e4")
  TriggerRegisterEvCompetitionOverEvent("over", "e5")
end
)";

// Gives the Lua scripts the module's wait, in milliseconds. The 0 tells Lua that no results were
// pushed.
int addWait(lua_State* L)
{
    Competition_Set::getInstance()->Competition_Set_delayProcessNextCompetitionProto((int)lua_tointeger(L, 1));
    return 0;
}

TEST(Competition, ARealBattleSpacePacesThePlayback)
{
    BattleFixture f;
    // Removes the fixture's own waits, so that only the Lua script paces the replay.
    f.sink.onEvent = nullptr;
    ScriptSpaces spaces;
    f.sink.forward = &spaces.sink;
    QuiraSpace* battleSpace = spaces.make("battle", kBattleScript, 2, 2);
    ASSERT_NE(battleSpace, nullptr);
    // The script looks AddWait up when its start action runs, so registering it after the space
    // was created is early enough, but it must happen before play.
    lua_register(battleSpace->getLuaState(), "AddWait", &addWait);
    injectBattle();
    f.battle->Competition_Set_play();
    f.battle->update(0.05f);
    EXPECT_EQ(ScriptSpaces::seen(battleSpace), "1053 ");
    // 19 frames of 50 ms make 0.95 s, just short of the wait of one second.
    for (int i = 0; i < 19; ++i)
        f.battle->update(0.05f);
    EXPECT_EQ(ScriptSpaces::seen(battleSpace), "1053 "); // a second not yet over
    f.playOut();
    EXPECT_EQ(ScriptSpaces::seen(battleSpace), "1053 1056 1058 1060 1054 ");
    // The spaces are destroyed before the fixture, so its sink must not keep pointing at theirs.
    f.sink.forward = nullptr;
}


// The size is stored in 16 bits, so the text must not exceed 65535 bytes.
Tarvik::TinyBinary blob(const std::string& bytes)
{
    Tarvik::TinyBinary b;
    b.setData(uint16_t(bytes.size()), bytes.data());
    return b;
}

// Kind 0 holds plain bytes, which the value queries return; kind 1 holds an expression, for which
// they return an empty value.
Config::CompetitionBinaryContent content(uint32_t kind, const std::string& bytes) { return {kind, blob(bytes)}; }

// Each level pairs a threshold with its content. With thresholds 20 and 1, skill level 3 gets the
// content of 20; a list with 1 alone still serves level 3.
Config::CompetitionLeveledParam leveled(uint32_t id, std::vector<Config::CompetitionBinaryContentLeveled> levels)
{
    return Config::CompetitionLeveledParam{id, std::move(levels)};
}

// The base is the skill asked next when this one lacks a parameter. It may point back to the skill
// itself or form a cycle, and the lookups have to end all the same.
Config::SkillInfo skillRecord(uint32_t id, int32_t base, std::vector<Config::CompetitionLeveledParam> params,
                              std::vector<uint32_t> implements = {})
{
    Config::SkillInfo s;
    s.id = id;
    s.baseSkill = base;
    s.models = {1, 2};
    s.params = std::move(params);
    s.implements = std::move(implements);
    return s;
}

// Status parameters have no levels: each id has its content directly. Implement 7002 stands for
// model 12.
Config::StatusInfo statusRecord(uint32_t id, int32_t base, std::vector<Config::CompetitionBinaryParam> params)
{
    Config::StatusInfo s;
    s.id = id;
    s.baseStatus = base;
    s.params = std::move(params);
    s.implements = {7002};
    return s;
}

// Skill 500 (level 3 in the canned battle) inherits from 501, which
// inherits back from 500; its implement 7001 plays model 11 and substitutes
// parameter 6 for 5 (the last of two links). Status 900 and 901 form a cycle
// too.
struct ParamTables {
    TableFolder folder;
    ConfigCompetitionTables tables;
    ParamTables()
    {
        // Skill 500 lacks parameter 42 and has to get it from 501, while 502 names itself as its
        // parent.
        folder.write<Config::SkillInfo>(
            "SkillInfo.dat",
            {skillRecord(500, 501, {leveled(6, {{20, {content(0, "A")}}, {1, {content(0, "B")}}}),
                                    leveled(8, {{1, {content(1, "E")}}})},
                         {7001}),
             skillRecord(501, 500, {leveled(42, {{1, {content(0, "P")}}})}), skillRecord(502, 502, {})});
        // The links of 7001 replace 5 by 9 and then 5 by 6; the later one counts.
        folder.write<Config::CompetitionModelImplementInfo>("CompetitionModelImplementInfo.dat",
                                                            {{7001, 11, {{5, 9}, {5, 6}}}, {7002, 12, {}}});
        // Status 900 lists parameter 4 without a value, so a lookup has to go on to 901 and find
        // "T".
        folder.write<Config::StatusInfo>("StatusInfo.dat",
                                         {statusRecord(900, 901, {{3, {content(0, "S")}}, {4, {}}}),
                                          statusRecord(901, 900, {{4, {content(0, "T")}}})});
        // Only skill 500 has server parameters; 501 is left out so that a missing record can be
        // tested.
        folder.write<Config::SkillServerInfo>(
            "SkillServerInfo.dat", {{500, {leveled(6, {{10, {content(0, "s10")}}, {1, {content(1, "x1")}}})}}});
        CompetitionTables::install(&tables);
    }
    // The tables are taken out before the readers they draw on are emptied. The readers are
    // shared, so records left there would reach other tests.
    ~ParamTables()
    {
        CompetitionTables::install(nullptr);
        Tarvik::Module<SkillInfoReader>::m_instance->clearData();
        Tarvik::Module<CompetitionModelImplementInfoReader>::m_instance->clearData();
        Tarvik::Module<StatusInfoReader>::m_instance->clearData();
        Tarvik::Module<SkillServerInfoReader>::m_instance->clearData();
    }
};

TEST(CompetitionParams, TheCurrentSkillModelReadsItsParametersByLevelAndParent)
{
    BattleFixture f;
    // Declared after the fixture, so its config tables replace the canned ones, and it is
    // destroyed first.
    ParamTables t;
    std::vector<std::string> seen;
    f.sink.onEvent = [&](const RaisedEvent& e) {
        // Lets a single event through, the first phase of the affair's skill model, so the queries
        // run once and while that model is the current one.
        if (e.type != 1051 || e.value != 11 || e.second != 0 || e.third != 0) return;
        Competition_Set* b = f.battle;
        for (int p : {5, 42, 8, 77}) seen.push_back(b->Competition_Set_getCompetitionModelParam(p).bytes());
        // The order differs from the loop above: 8 comes before 42. For 8 the answer is yes
        // although its value read as empty, because holding an expression counts as having the
        // parameter.
        for (int p : {5, 8, 42, 77}) seen.push_back(b->Competition_Set_getCompetitionModelIsHasParam(p) ? "y" : "n");
        for (int v : {2, 3}) seen.push_back(b->Competition_Set_getCompetitionModelIsTalentOrSkill(v) ? "y" : "n");
    };
    injectBattle();
    f.battle->Competition_Set_play();
    f.playOut();
    // 5 is read as 6 (level 3 picks threshold 20); 42 comes from the parent;
    // 8's level holds an expression, which the model query does not answer;
    // 77 is nowhere and the cycle 500 -> 501 -> 500 ends.
    EXPECT_EQ((std::vector<std::string>{"A", "P", "", "", "y", "y", "y", "n", "y", "n"}), seen);
    EXPECT_FALSE(f.battle->Competition_Set_getSkillIsHasParam(502, 1)); // its own parent: one look
    EXPECT_FALSE(f.battle->Competition_Set_getSkillIsHasParam(-1, 6));
}

TEST(CompetitionParams, StatusAndServerParameters)
{
    RecordingFixture f;
    ParamTables t;
    Competition_Set* b = Competition_Set::getInstance();
    // Leaves no current model or skill, which the query without a model below depends on.
    b->init();
    EXPECT_EQ("S", b->Competition_Set_getStatusModelParam(900, 3).bytes());
    EXPECT_EQ("T", b->Competition_Set_getStatusModelParam(900, 4).bytes()); // 900's entry has no value
    EXPECT_EQ("", b->Competition_Set_getStatusModelParam(900, 99).bytes()); // the cycle ends
    EXPECT_EQ("", b->Competition_Set_getStatusModelParam(555, 3).bytes());
    EXPECT_TRUE(b->Competition_Set_getStatusModelIsHasParam(900, 4));
    EXPECT_FALSE(b->Competition_Set_getStatusModelIsHasParam(900, 99));
    EXPECT_EQ("", b->Competition_Set_getCompetitionModelParam(3).bytes()); // no model

    // Level 5 falls under the threshold 10 and gets "s10"; level 0 gets the last entry, the
    // expression "x1".
    EXPECT_EQ("s10", b->Competition_Set_getCompetitionSkillServerParam(500, 6, 5).bytes());
    EXPECT_EQ("", b->Competition_Set_getCompetitionSkillServerParam(500, 6, 0).bytes()); // the last level: kind 1
    Config::CompetitionBinaryContent out{7, blob("keep")};
    // This form hands out the content whatever its kind, so the expression that the plain query
    // left empty is visible here.
    EXPECT_TRUE(b->Competition_Set_getCompetitionSkillServerParamBinaryContent(500, 6, 0, out));
    EXPECT_EQ(1u, out.kind);
    EXPECT_EQ("x1", out.value.bytes());
    // Filled in advance, so that a failed lookup can be seen to leave the output untouched.
    out = {7, blob("keep")};
    // 501 has a skill record with 500 as its parent, but server parameters are not inherited, so
    // it fails like the unknown 77 and the invalid -1.
    for (int skill : {-1, 501, 77}) {
        EXPECT_FALSE(b->Competition_Set_getCompetitionSkillServerParamBinaryContent(skill, 6, 1, out)) << skill;
        EXPECT_EQ("keep", out.value.bytes());
    }
    EXPECT_EQ("", b->Competition_Set_getCompetitionSkillServerParam(-1, 6, 1).bytes());
}

} // namespace
