// Selecting, levelling up and gathering buildings of the real city map (toolkit nodes,
// building tables) from real Lua city (6) and UI (0) spaces.
#include "ui/UITables.h"
#include "support/TableRows.h"

#include "config/codec/WriteArchive.h"
#include "config/economy.h"
#include "config/groups.h"
#include "config/items.h"
#include "config/production.h"
#include "modules/frame/ProtoIds.h"
#include "config/texts.h"
#include "modules/city/City_Set.h"
#include "modules/tutorial/Hint_Set.h"
#include "modules/produce/Produce_Set.h"
#include "modules/property/PlayerServices.h"
#include "modules/property/Property_Set.h"
#include "modules/support/ModuleFixture.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "ui/city/CityNodeOps.h"

using modtest::Bytes;
using modtest::Wire;
using modtest::inject;

namespace {

// Drives building selection, level-up and fund gathering through Lua calls on a live city map,
// then checks the city's selection, the raised events, the requests sent and the hint text. Setup
// writes the picture and config tables, creates the city and its Lua spaces, and places three
// buildings at level 1 before clearing the recorded traffic. Tests then feed fund and production
// notices through the normal handlers to move a building from one state to the next. The city and
// its helpers are process-wide, so teardown has to undo them for the next test.
Config::DemandItem craftLevel(uint32_t craft, uint32_t level)
{
    Config::DemandItem d;
    d.kind = Config::DEMAND_CRAFT;
    d.slot1 = craft;
    d.slot2 = d.slot3 = level;
    return d;
}

// A cost in fund 3, the same fund that gathering fills and that the full hint names.
Config::ConsumeItem goldCost(int32_t amount)
{
    Config::ConsumeItem c;
    c.key.kind = Config::CONSUME_FUND;
    c.key.key = 3;
    c.amount = amount;
    return c;
}

// Crafts 5, 6 and 7 are buildings 70, 71 and 72 (footprint 1). Craft 5 levels up from
// level 1 by rule 10, which costs 100 of fund 3; craft 6 has no level-up rule.
class CitySelectionFunctions : public uitest::UITablesTest {
protected:
    void SetUp() override
    {
        UITablesTest::SetUp();
        registerScriptApiFunctions();
        seams.reset(new modtest::RecordingFixture());
        // The services and node operations are members of the fixture, registered by pointer, so
        // TearDown must clear both pointers before the fixture goes away.
        Config::setServices(&services);
        setCityNodes(&nodes);
        for (const char* png : {"alpha", "tile00", "grass0", "bar", "barbg"})
            tmp.write(std::string("ui/") + png + ".png", uitest::pngHeader(40, 20));
        tmp.write("char/house/house.xml", uitest::kHouseSkeleton);
        tmp.write("char/house/house__80.plist", uitest::kBodyAtlas);
        tmp.write("char/house/house__80.pn_", uitest::pngHeader(64, 64));
        table("UIStyle.dat", R"(
[1,"alpha","alpha.png","",0]
[2,"tile00","tile00.png","",0]
[3,"grass0","grass0.png","",0]
[8,"toolbar_02","bar.png","",0]
[9,"toolbar_03","barbg.png","",0]
)");
        table("roleModelInfo.dat", R"([50,"house","house","house","house__80",100,10,10,[],""])");
        // Each row here is reached from a craft through its building type: craft 5 has type 60,
        // which gives building 70.
        table("buildingInfo.dat", R"(
[70,0,1,"","",[[50,"grass0"],[50,"grass0"],[50,"grass0"]],[],[]]
[71,0,1,"","",[[50,"grass0"]],[],[]]
[72,0,1,"","",[[50,"grass0"]],[],[]]
)");
        table("BuildingTypeInfo.dat", "[60,70]\n[61,71]\n[62,72]");
        // Craft 6 has the charging effect (property 306) in its second row, that is at level 1.
        // Craft 8 shares type 62 with craft 7, so it can be placed without a building row of its
        // own.
        table("CraftInfo.dat", "[5,0,0,60,0,[],0]\n[6,0,0,61,0,[[0,[]],[0,[[306,1,0]]]],0]\n[7,0,0,62,0,[],0]\n"
                              "[8,0,0,62,0,[],0]");
        // Craft 6 charges fund 20 (shown by the "alpha" icon), gathered into fund 3
        // ("Gold", up to property 304) by conversion rule 40.
        Config::FundTypeInfo gold = modtest::fundType(3, 0, 304), stored = modtest::fundType(20, 0, 305);
        // The name is a text id; 700 resolves to "Gold" and ends up in the full hint.
        gold.name = 700;
        stored.resources = {{1, ClientString("alpha")}, {2, ClientString("alpha")}};
        rows<Config::FundTypeInfo>("FundTypeInfo.dat", {gold, stored});
        rows<Config::FundChargingInfo>("FundChargingInfo.dat", {{20, 306}});
        // Rule 40 turns fund 20 into fund 3; its id is what the gather request carries.
        rows<Config::FundConvertInfo>("FundConvertInfo.dat", {{40, 20, 3, 0, 0, 0, 0}});
        rows<Config::StringTableInfo>("StringTableInfo.dat",
                                      {{700, {ClientString("Gold")}}, {710, {ClientString("#$1 is full")}}});
        // The hint takes text 710 and fills $1 with the name of the fund that is full.
        rows<Config::ClientHintInfo>("ClientHintInfo.dat", {{1, ClientString("Error_002"), 710, {3}}});
        // Property 304 bounds fund 3 at 100, which decides both the amount gathered and when it
        // counts as full.
        rows<Config::RolePropertyInfo>("RolePropertyInfo.dat", {{304, 100}, {305, 1000}, {311, 4}});
        rows<Config::ProduceLineTypeInfo>("ProduceLineTypeInfo.dat", {{1, 311}});
        rows<Config::ProduceOccupyTypeInfo>("ProduceOccupyTypeInfo.dat", {{1, {1}, {}, {}, 0}});
        // Accepts craft 5 at level 1 only, because the minimum and maximum are set to the same
        // level.
        rows<Config::DemandGroupInfo>("DemandGroupInfo.dat", {{60, "lv1", {craftLevel(5, 1)}}});
        rows<Config::ConsumeGroupInfo>("ConsumeGroupInfo.dat", {{30, "gold", {goldCost(100)}}});
        rows<Config::AwardGroupInfo>("AwardGroupInfo.dat", {{1, "up", {awardRow(Config::AWARD_CRAFT, 5)}}});
        rows<Config::AwardPoolInfo>("AwardPoolInfo.dat", {{1, 0, {{{{1, 1}}}}}});
        rows<Config::AwardTableInfo>("AwardTableInfo.dat", {{1, "up", {{1, 1}}}});
        // The demand on craft 5 and the award of craft 5 together make this rule that building's
        // level-up; crafts 6 and 7 have no such rule.
        Config::ProduceRuleInfo levelUp;
        levelUp.id = 10;
        levelUp.occupyTypes = {1};
        levelUp.duration = 100;
        levelUp.demandGroups = {60};
        levelUp.consumeGroups = {30};
        levelUp.awardTables = {1};
        rows<Config::ProduceRuleInfo>("ProduceRuleInfo.dat", {levelUp});
        // Comes after the rule tables, so that the level-up rule is known before the city asks for
        // building states.
        Produce_Set::getInstance()->init();
        ui->createCity("city", "root", 960000, 640000);
        city = City_Set::getInstance();
        ASSERT_TRUE(city->isActive());
        citySpace = space(6, "City");
        uiSpace = space(0, "CityUI");
        ASSERT_TRUE(citySpace && uiSpace);
        // The crafts receive their level before the city is told to build them.
        craftLevels(1);
        city->City_Set_updateCraftBuilding({5, 6, 7});
        ASSERT_TRUE(city->building(5) && city->building(6) && city->building(7));
        // Setup itself may raise events and send messages; clearing both lets the tests compare
        // complete lists.
        seams->sink.events.clear();
        seams->net.sent.clear();
    }
    void TearDown() override
    {
        // The city is emptied and destroyed while its node operations and services are still
        // registered; only then are the pointers cleared and the recorder released.
        city->City_Set_clearAll();
        Tarvik::Singleton<City_Set>::destroy();
        Tarvik::Singleton<Hint_Set>::destroy(); // the gather hint's text
        setCityNodes(nullptr);
        Config::setServices(nullptr);
        seams.reset();
        UITablesTest::TearDown();
    }
    // Writes the table with the table writer and loads it.
    template <class T> void rows(const std::string& file, const std::vector<T>& records)
    {
        // Going through the real writer and loader means the rows pass the same decoding as a
        // shipped table. The loader returns 0 on success.
        tmp.write("config/" + file, Config::Codec::writeTable(records));
        ASSERT_EQ(0, ReaderManager::instance().reloadOneDat(file)) << file;
    }
    QuiraSpace* space(int type, const char* name)
    {
        // The space is created from a script file, so an empty main is written for it; the tests
        // supply their own code afterwards.
        std::string path = tmp.write(std::string(name) + ".lua", "function main() end\n");
        return QuiraSpaceBank::getInstance()->createSpace(name, path.c_str(), QUIRA_SPACETYPE(type), nullptr, false);
    }
    // Crafts 5, 6 and 7 at that level, through the craft status notice.
    void craftLevels(int level)
    {
        // The leading byte counts the records that follow: three crafts, each with its level and
        // two zero fields.
        Wire w;
        w.u8(3);
        for (uint16_t craft : {5, 6, 7})
            w.u16(craft).u16(uint16_t(level)).u32(0).u32(0);
        ASSERT_TRUE(inject(314, w));
    }
    void fund(uint16_t type, int32_t value)
    {
        // A single fund record. The value is set as given, not added to what is held.
        ASSERT_TRUE(inject(401, Wire().u8(1).u16(type).u32(uint32_t(value)).u32(0)));
    }
    static std::string eval(QuiraSpace* s, const std::string& expr)
    {
        lua_State* L = s->getLuaState();
        // Wrapping the expression in tostring makes numbers, booleans and nil comparable as text:
        // a true result comes back as "true".
        std::string code = "return tostring(" + expr + ")";
        // A compile error and a runtime error both leave one message on the stack. It is returned
        // with an ERR: prefix, so a failing call shows up as a mismatch in the caller's
        // comparison.
        if (luaL_loadbuffer(L, code.data(), code.size(), "@Scripts/city/City.lua") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            std::string e = std::string("ERR:") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
            lua_pop(L, 1);
            return e;
        }
        // The text is copied before the pop, since Lua may collect the string once it is off the
        // stack.
        std::string r = lua_tostring(L, -1) ? lua_tostring(L, -1) : "nil";
        lua_pop(L, 1);
        return r;
    }
    static void run(QuiraSpace* s, const std::string& code)
    {
        // The statements run inside a function that returns nil, so any outcome other than "nil"
        // is an error and its message appears in the test output.
        EXPECT_EQ("nil", eval(s, "(function() " + code + " return nil end)()")) << code;
    }
    // The selection events (1097) so far, as their on/off values.
    std::string selections() const
    {
        std::string out;
        // Keeps only the selection events, in the order raised: selecting and then deselecting
        // reads "10".
        for (const auto& e : seams->sink.events)
            if (e.type == 1097)
                out += e.value ? '1' : '0';
        return out;
    }

    std::unique_ptr<modtest::RecordingFixture> seams;
    CityNodeOps nodes;
    PlayerServices services;
    City_Set* city = nullptr;
    QuiraSpace* citySpace = nullptr;
    QuiraSpace* uiSpace = nullptr;
};

} // namespace

TEST_F(CitySelectionFunctions, SelectingTogglesAndCutsTheCraftIdTo16Bits)
{
    EXPECT_EQ("0", eval(uiSpace, "GetCurBuildingLevel()"));
    EXPECT_EQ("0", eval(uiSpace, "GetCurBuildingState()"));
    // The craft id the event concerns is set before the event goes out.
    std::vector<std::string> seenInEvent;
    // Runs in the middle of the SelectBuilding call, calling back into Lua, so it sees the craft
    // id as a trigger would.
    seams->sink.onEvent = [&](const modtest::RaisedEvent& e) {
        if (e.type == 1097)
            seenInEvent.push_back(eval(citySpace, "GetCurCarftByBuilding()"));
    };
    // 65541 cut to 16 bits is 5, so building 5 is selected.
    run(citySpace, "SelectBuilding(65536 + 5)");
    EXPECT_EQ(5, city->selectedCraft());
    EXPECT_EQ("1", eval(uiSpace, "GetCurBuildingLevel()"));
    run(citySpace, "SelectBuilding(6)");
    EXPECT_EQ(6, city->selectedCraft());
    run(uiSpace, "SelectBuilding(6)"); // the selected one: deselected
    EXPECT_EQ(-1, city->selectedCraft());
    EXPECT_EQ("0", eval(uiSpace, "GetCurBuildingLevel()"));
    EXPECT_EQ("1010", selections()); // 5 on; 6 replaces it: 5 off, 6 on; then 6 off
    // Replacing 5 by 6 still reports 5 for the "off" event; the id changes to 6 only for the "on"
    // event after it.
    EXPECT_EQ((std::vector<std::string>{"5", "5", "6", "6"}), seenInEvent);
    // The event's craft id outlives the selection: nothing is selected now, but 6 was the last one
    // concerned.
    EXPECT_EQ("6", eval(uiSpace, "GetCurCarftByBuilding()"));

    // An unknown id selects nothing, a negative one its low 16 bits; cancelling with
    // nothing selected is quiet.
    run(citySpace, "SelectBuilding(99) CancelSelectBuilding()");
    EXPECT_EQ(-1, city->selectedCraft());
    // -65531 is -65536 + 5, so its low 16 bits are again 5.
    run(citySpace, "SelectBuilding(-65531)");
    EXPECT_EQ(5, city->selectedCraft());
    run(uiSpace, "CancelSelectBuilding()");
    EXPECT_EQ(-1, city->selectedCraft());
    // Only the last select and cancel added to the earlier "1010"; the unknown id and the empty
    // cancel raised nothing.
    EXPECT_EQ("101010", selections());
}

TEST_F(CitySelectionFunctions, NoSelectionWhilePlacingABuilding)
{
    // Craft 8 is not built yet: placing it holds the selection until it is put down.
    city->City_Set_createNewBuilding(8);
    ASSERT_EQ(8, city->creatingCraft());
    // Drops whatever starting the placement raised, so the empty list below speaks for the refused
    // calls alone.
    seams->sink.events.clear();
    // Selecting 8 again would normally toggle it off, but here even that and the cancel are
    // ignored, and 8 stays selected.
    run(citySpace, "SelectBuilding(5) SelectBuilding(8) CancelSelectBuilding()");
    run(uiSpace, "SelectBuilding(6)");
    EXPECT_EQ(8, city->selectedCraft());
    EXPECT_EQ("", selections());
    // Once the placement is cancelled and the city updated, selecting works as before.
    city->City_Set_cancelCurCreateBuilding();
    city->update(0);
    run(citySpace, "SelectBuilding(5)");
    EXPECT_EQ(5, city->selectedCraft());
}

TEST_F(CitySelectionFunctions, LevelUpStatesAndTheSelectedBuildingsLevelUp)
{
    // Craft 5 has a level-up rule whose cost is not covered; craft 6 has none.
    EXPECT_EQ("2", eval(citySpace, "GetCraftBuildingState(5)"));
    EXPECT_EQ("0", eval(citySpace, "GetCraftBuildingState(6)"));
    EXPECT_EQ("0", eval(citySpace, "GetCraftBuildingState(99)"));
    run(citySpace, "LvUpCurBuilding()"); // nothing selected
    EXPECT_TRUE(seams->net.sent.empty());

    // 150 covers the cost of 100, which moves craft 5 from state 2 to state 3.
    fund(3, 150);
    run(citySpace, "SelectBuilding(5)");
    EXPECT_EQ("3", eval(uiSpace, "GetCurBuildingState()"));
    run(uiSpace, "LvUpCurBuilding()");
    ASSERT_EQ(std::vector<uint16_t>{Proto::CZ_CREATEPRODUCEPROCESS_REQ}, seams->net.ids());
    EXPECT_EQ(-1, city->selectedCraft()); // a sent level-up deselects

    // The running level-up line: state 4, and its time from the production module.
    const int now = Login_Set::getInstance()->Login_Set_getCurTime();
    // Started 40 s into a duration of 100, so the line is still running.
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEUPDATED_NTF, Wire().u8(1).u32(10).u32(1).u32(uint32_t(now - 40)).u32(0)));
    EXPECT_EQ("4", eval(uiSpace, "GetCraftBuildingState(5)"));
    // The building has to be selected again, because sending the level-up dropped the selection.
    run(citySpace, "SelectBuilding(5)");
    EXPECT_EQ("4", eval(citySpace, "GetCurBuildingState()"));
}

TEST_F(CitySelectionFunctions, GatheringConvertsTheStoredFundOrNamesTheFullOne)
{
    // Craft 5 has no charging effect and craft 99 does not exist, so neither leads to a
    // conversion.
    run(uiSpace, "GatherCraftFund(5) GatherCraftFund(99)"); // nothing stored there
    EXPECT_TRUE(seams->net.sent.empty());
    run(citySpace, "GatherCraftFund(6)");
    ASSERT_EQ(std::vector<uint16_t>{Proto::CZ_CONVERTFUNDBYRULE_REQ}, seams->net.ids());
    // Begins with conversion rule 40; the 100 is the bound of fund 3, none of which is held yet.
    EXPECT_EQ((Bytes{40, 0, 0, 0, 1, 0, 0, 0, 100, 0, 0, 0, 0}), seams->net.sent[0].payload); // up to the bound
    seams->net.sent.clear();

    // Fund 3 now stands at its bound of 100. With no room left, the same call sends nothing and
    // shows the hint instead.
    fund(3, 100);
    run(citySpace, "GatherCraftFund(6)");
    EXPECT_TRUE(seams->net.sent.empty());
    EXPECT_EQ("Gold is full", Hint_Set::getInstance()->getHintText());
}
