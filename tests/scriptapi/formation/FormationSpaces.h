#pragma once
// Owned cards, formation types and a real card space (controller 9, where the
// card module's formation events go) whose triggers note what the scripts read
// while each event is handled.
#include "support/ApiTest.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "modules/frame/ScriptEventSink.h"
#include "modules/support/CardTables.h"
#include "modules/support/ModuleFixture.h"

namespace formationtest {

using namespace modtest;

// 1063 notes old>new@position, 1064 "done", 1066 the enemy unit being placed.
inline const char* kCardScript = R"(
seen = ""
function note(s) seen = seen .. s .. " " end
function always() return true end
function on(name, register) register(name, name .. "Ev") _G[name .. "_Conditions"] = always end
on("change", TriggerRegisterEvFormationUpdateEvent)
function change_Actions()
  note(GetFormationUpdateCard(false) .. ">" .. GetFormationUpdateCard(true) .. "@" .. GetFormationUpdatePos())
end
on("finish", TriggerRegisterEvFormationUpdateFinishEvent)
function finish_Actions() note("done") end
on("enemy", TriggerRegisterEvEnemyFormationUpdateEvent)
function enemy_Actions()
  note("L" .. GetCurLevel() .. ":" .. GetFormationUpdatePos() .. ":" .. GetFormationUpdateLv() .. ":" ..
       GetEnemyFormationUpdateModel() .. ":" .. GetEnemyFormationUpdateName() .. ":" ..
       GetEnemyFormationUpdateStarIcon() .. ":" .. GetEnemyFormationUpdateBattleBorder())
end
)";

// Cards 12001001/12001002 have deploy tag 2 and action 30, 13001001/13001002/
// 14001001 tag 1 and action 20 (role kinds 1, 1, 2, 2, 2). Type 5 has one slot
// of at most 3 cards, one of tag 1, positions 1 and 2 for tags 1 and 2, 3 and
// 4 for tag 2; type 7 one slot of 5 without limits; type 9 two slots.
class FormationSpaces : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        tables = std::make_unique<CardTableFolder>();
        seams = std::make_unique<RecordingFixture>();
        seams->sink.forward = &scripts;
        tables->table("CapsuleInfo.dat", {R"([12,[[0,0,0,1,0,0,2,0,0,0,0,30,0,0,0,""]]])",
                                          R"([13,[[0,0,0,1,0,0,1,0,0,0,0,20,0,0,0,""]]])",
                                          R"([14,[[0,0,0,1,0,0,1,0,0,0,0,20,0,0,0,""]]])"});
        tables->table("CapsuleTraitInfo.dat", {"[12001001,1,0,[]]", "[12001002,1,0,[]]", "[13001001,2,0,[]]",
                                               "[13001002,2,0,[]]", "[14001001,2,0,[]]"});
        tables->table("FormationTypeInfo.dat", {"[5,[[3,[[1,1]],[[1,[1,2]],[2,[1,2]],[3,[2]],[4,[2]]]]]]",
                                                "[7,[[5,[],[]]]]", "[9,[[5,[],[]],[5,[],[]]]]"});
        int serverId = 1;
        for (uint32_t id : {12001001u, 12001002u, 13001001u, 13001002u, 14001001u})
            EXPECT_TRUE(inject(431, Wire().u8(1).u32(serverId++).u32(0).u32(id).u8(1).u8(0)));
        card = scriptSpace(5, "Card", 9, kCardScript);
        ui = space(0, "FormationUI", 1);
        sent().clear();
    }
    void TearDown() override
    {
        seams.reset();
        tables.reset();
        ApiTest::TearDown();
    }

    QuiraSpace* scriptSpace(QUIRA_SPACETYPE type, const char* name, int controllerId, const char* text)
    {
        QuiraSpace* s = space(type, name, controllerId);
        EXPECT_EQ(run(s, text), "");
        return s;
    }
    // What the card space's triggers noted since the last call.
    std::string seen()
    {
        std::string out = eval(card, "seen");
        run(card, "seen = ''");
        return out;
    }
    std::vector<Sent>& sent() { return seams->net.sent; }
    std::vector<uint16_t> sentIds() const { return seams->net.ids(); }
    // Whether each space has the function: "function" or "nil".
    struct Registered {
        QuiraSpace* in;
        const char* name;
        const char* want;
    };
    static void expectRegistered(std::initializer_list<Registered> cases)
    {
        for (const Registered& c : cases) EXPECT_EQ(eval(c.in, std::string("type(") + c.name + ")"), c.want) << c.name;
    }
    // Type 5 as the server reports it: 12001001 at position 1 (server id 1).
    static void reportTypeFive() { ASSERT_TRUE(inject(442, Wire().u8(1).u32(5).u8(0).u8(1).u32(1).u32(0).u8(1))); }

    std::unique_ptr<CardTableFolder> tables;
    std::unique_ptr<RecordingFixture> seams;
    ScriptEventSink scripts;
    QuiraSpace* card = nullptr;
    QuiraSpace* ui = nullptr;
};

} // namespace formationtest
