// The skill and status parameters the battle scripts read while a battle fed through the
// real handlers is replayed: the current model's, inherited ones, and the status names
// and icons.
#include "../support/ApiTest.h"

#include <memory>

#include "config/skills.h"
#include "ReplaySeams.h"

using namespace modtest;

namespace {

// Each probe: kinds 11 and 12 of the current skill : has 1001, 1002, 2001 : the values of
// 1001, 1002, 2001 and 2002.
const char* kBattleScript = R"(
seen = ""
function always() return true end
function on(name, register, ...)
  register(name, name .. "Ev", ...)
  _G[name .. "_Conditions"] = always
end
function probe(tag)
  local has, values = "", ""
  for _, p in ipairs({1001, 1002, 2001}) do has = has .. tostring(GetCompetitionModelIsHasParam(p)) .. "," end
  for _, p in ipairs({1001, 1002, 2001, 2002}) do values = values .. "[" .. GetCompetitionModelParam(p) .. "]" end
  seen = seen .. tag .. ":" .. tostring(GetCompetitionModelIsTalentOrSkill(11)) .. "," ..
         tostring(GetCompetitionModelIsTalentOrSkill(12)) .. ":" .. has .. ":" .. values .. " "
end
on("hit", TriggerRegisterEvTemplateProcessCompetitionActionEvent, 11, 10, 0)
function hit_Actions() probe("skill") end
on("dies", TriggerRegisterEvTemplateProcessCompetitionActionEvent, 12, 110, 0)
function dies_Actions() probe("status") end
on("over", TriggerRegisterEvCompetitionOverEvent)
function over_Actions() probe("none") end
)";

// The size is passed on its own, so zero bytes inside a value survive. It is a 16-bit length, so a
// value may have at most 65535 bytes.
Tarvik::TinyBinary blob(const std::string& bytes)
{
    Tarvik::TinyBinary b;
    b.setData(static_cast<uint16_t>(bytes.size()), bytes.data());
    return b;
}

// One level with one plain value is enough here: the tests compare values, not how a level is
// picked.
Config::CompetitionLeveledParam skillParam(uint32_t id, const std::string& value)
{
    Config::CompetitionLeveledParam p;
    p.id = id;
    Config::CompetitionBinaryContentLeveled level;
    level.contents.push_back({Config::CompetitionBinaryContent::PLAIN, blob(value)});
    p.levels.push_back(level);
    return p;
}

// `base` is the id of the status whose parameters are inherited. Name and icon are the same for
// each status, so a test can ask for them with any loaded id.
Config::StatusInfo status(uint32_t id, int32_t base, std::vector<Config::CompetitionBinaryParam> params)
{
    Config::StatusInfo s;
    s.id = id;
    s.name = ClientString("Burn");
    s.icon = ClientString("burn.png");
    s.baseStatus = base;
    s.params = std::move(params);
    return s;
}

class BattleModelParamsTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        // Created after the base fixture is up and destroyed in TearDown before it goes down.
        seams.reset(new ReplaySeams());
        // Skill 500 (the canned cast) lists kinds 11 and 40 and inherits 1002 from 502.
        Config::SkillInfo cast;
        cast.id = 500;
        cast.models = {11, 40};
        cast.baseSkill = 502;
        // The value has a zero byte in the middle, which shows whether it reaches the script
        // whole; a C string would end after "A".
        cast.params = {skillParam(1001, std::string("A\0a", 3))};
        Config::SkillInfo base;
        base.id = 502;
        base.params = {skillParam(1002, "P")};
        loadTable<SkillInfoReader>(std::vector<Config::SkillInfo>{cast, base});
        // Status 900 (rides along the death) inherits 2002 from 901; 903 and 904 name
        // each other.
        Config::CompetitionBinaryParam empty{2003, {}};
        // 900 has 2001 = "B" of its own and finds 2002 = "Q" in 901. 901 names itself as its base,
        // so its chain must end there. 2003 is listed but has no contents.
        loadTable<StatusInfoReader>(std::vector<Config::StatusInfo>{
            status(900, 901, {{2001, {{0, blob("B")}}}}), status(901, 901, {{2002, {{0, blob("Q")}}}, empty}),
            status(903, 904, {}), status(904, 903, {})});
        fight = space(2, "Competition", 2);
        effects = space(3, "CompetitionUI", 3);
        ui = space(0, "BattleUI", 1);
        // The triggers are loaded into the Competition space alone, so `seen` must be read from
        // there.
        ASSERT_EQ(run(fight, kBattleScript), "");
    }
    void TearDown() override
    {
        // The tables are shared by the whole test program, so skills and statuses loaded here must
        // not remain for other tests.
        emptyTables();
        seams.reset();
        ApiTest::TearDown();
    }
    static void emptyTables()
    {
        loadTable<SkillInfoReader>(std::vector<Config::SkillInfo>{});
        loadTable<StatusInfoReader>(std::vector<Config::StatusInfo>{});
    }

    std::unique_ptr<ReplaySeams> seams;
    QuiraSpace* fight = nullptr;
    QuiraSpace* effects = nullptr;
    QuiraSpace* ui = nullptr;
};

} // namespace

// The battle is fed in first, the UI script then starts the replay and playOut runs it to its end.
// Meanwhile the triggers append one probe per step to the global `seen`, which is read once
// afterwards.
TEST_F(BattleModelParamsTest, TheCurrentModelsParametersFollowTheStepBeingReplayed)
{
    injectBattle();
    ASSERT_EQ(run(ui, "StartBattleReplay()"), "");
    ReplaySeams::playOut();
    // Joined around a '\0' character because a C string literal would be cut at the zero. The
    // skill has kind 11 but not 12, its own 1001 and the inherited 1002; 2001 belongs to a status
    // and is therefore absent.
    const std::string skill = std::string("skill:true,false:true,true,false,:[A") + '\0' + "a][P][][] ";
    // The status riding along the skill's hit leaves the skill the current model.
    const std::string status = std::string("status:true,false:true,true,false,:[A") + '\0' + "a][P][][] ";
    // Once the battle is over there is no current model: each question gives false and each value
    // is empty, without an error.
    EXPECT_EQ(eval(fight, "seen"), skill + status + "none:false,false:false,false,false,:[][][][] ");
}

// A parameter not found on the status is looked up on its base: asking 900 for 2002 goes on to 901
// and gives "Q". The search goes from child to base and not back, and ends for 903 and 904, which
// name each other.
TEST_F(BattleModelParamsTest, StatusParametersFollowTheInheritance)
{
    struct Case {
        const char* call;
        const char* want;
    } cases[] = {
        {"tostring(GetStatusModelIsHasParam(900, 2001))", "true"},
        {"tostring(GetStatusModelIsHasParam(900, 2002))", "true"},
        {"tostring(GetStatusModelIsHasParam(900, 2003))", "false"}, // listed without a value
        {"tostring(GetStatusModelIsHasParam(901, 2001))", "false"}, // not from a child
        {"tostring(GetStatusModelIsHasParam(903, 1))", "false"},    // a cycle ends
        {"tostring(GetStatusModelIsHasParam(-5, 2001))", "false"},
        {"GetStatusModelParam(900, 2002)", "Q"},
        {"GetStatusModelParam(901, 2002)", "Q"},
        {"'[' .. GetStatusModelParam(900, 2003) .. ']'", "[]"},
        {"'[' .. GetStatusModelParam(904, 7) .. ']'", "[]"},
        {"'[' .. GetStatusModelParam(77, 2001) .. ']'", "[]"},
    };
    for (QuiraSpace* where : {fight, effects})
        for (const Case& c : cases)
            EXPECT_EQ(eval(where, c.call), c.want) << c.call;
    // The function exists in the two battle spaces but not in the UI space, where its name is nil.
    EXPECT_EQ(eval(ui, "type(GetStatusModelParam)"), "nil");
    // Leaving out the parameter id is a script error that names the function, not an empty value.
    EXPECT_NE(run(fight, "GetStatusModelParam(900)").find("[GetStatusModelParam]"), std::string::npos);
}

TEST_F(BattleModelParamsTest, StatusNamesEverywhereAndIconsInTheBattleSpaces)
{
    for (QuiraSpace* where : {ui, fight, space(5, "Card", 5)}) {
        EXPECT_EQ(eval(where, "GetStatusName(900)"), "Burn");
        // Joining the two results checks both at once: an unknown id and a negative one each give
        // an empty name, and -900 is not taken for 900.
        EXPECT_EQ(eval(where, "GetStatusName(5) .. GetStatusName(-900)"), "");
    }
    for (QuiraSpace* where : {fight, effects}) {
        EXPECT_EQ(eval(where, "GetStatusIcon(901)"), "burn.png");
        EXPECT_EQ(eval(where, "GetStatusIcon(5) .. GetStatusIcon(-900)"), "") << "unknown ids";
    }
    EXPECT_EQ(eval(ui, "type(GetStatusIcon)"), "nil");
    // The same id 900 now finds nothing, so names and icons come from the table as it is at the
    // time of the call.
    emptyTables();
    EXPECT_EQ(eval(fight, "GetStatusName(900) .. GetStatusIcon(900)"), "") << "an empty table";
}
