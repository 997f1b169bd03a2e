#pragma once
// Two owned cards fed through the card module's real update handler, the card
// tables they are read against, a real formula space and a replayed battle, for
// the card query tables of the script API.
//
// Card 12001001 (base 12, deploy tag 1) is owned at generation 1: level 2 with
// 30 experience, skill level 1, star 2. Card 13001001 is owned at generation 1,
// level 4, with neither skill nor star. 12002001 is not owned.
// Base 12: generation 1 rarity 4, race 5, level cap 4, skill set 21, trait rule
// 70; generation 3 rarity 7, race 6. Base 13: generation 1 rarity 2, race 8.
// Both cards grow by rule 81, T = {0, 100, 300, 600, 1000}.
// Formulas: attribute f = function id × level; a conversion adds its function
// id; the conversion rule is rarity × 100 + generation; the skill bound is
// generation × 10 + 2.
#include "../support/ApiTest.h"

#include <fstream>
#include <memory>

#include "../battle/ReplaySeams.h"
#include "config/ConfigHost.h"
#include "modules/frame/ModuleScriptSide.h"
#include "modules/frame/ModuleTableServices.h"
#include "modules/support/CardTables.h"
#include "scriptapi/system/ModuleScriptAdapter.h"

namespace cardquery {

inline const char* kFormulas = R"(
function main() end
function __attribute_functions_execute(id, level, params) return id * level end
function __valueconvert_functions_execute(id, value, params) return value + id end
function get_shuxingbianhuan(rarity, phase) return rarity * 100 + phase end
function get_Skillbound(phase) return phase * 10 + 2 end
)";

// 17 entries: the given ones first, then `rest`.
inline std::string entries(std::initializer_list<const char*> first, const char* rest)
{
    std::string out = "[";
    int n = 0;
    for (const char* e : first) out += (n++ ? "," : "") + std::string(e);
    for (; n < 17; ++n) out += std::string(",") + rest;
    return out + "]";
}

class OwnedCards : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        tables.reset(new modtest::CardTableFolder());
        seams.reset(new ReplaySeams());
        Config::setServices(&services);
        ModuleScript::setScriptSide(&scriptSide);
        writeTables();
        formulaPath = m_dir + "/formula.lua";
        std::ofstream(formulaPath) << kFormulas;
        QuiraSpace* formula = QuiraSpaceBank::getInstance()->createSpace("formula", formulaPath.c_str(), 7, nullptr, false);
        CLuaController::Register(formula, 13, "formula", "");
        ui = space(0, "ui");
        city = space(6, "city");
        card = space(5, "card");
        battle = space(2, "battle");
        ASSERT_TRUE(modtest::inject(431, modtest::Wire()
                                             .u8(2)
                                             .u32(1).u32(0).u32(12001001).u8(1).u8(3)
                                             .u8(1).u16(0).u16(2).u32(30)
                                             .u8(5).u16(0).u16(1).u32(0)
                                             .u8(15).u16(0).u16(2).u32(0)
                                             .u32(2).u32(0).u32(13001001).u8(1).u8(1)
                                             .u8(1).u16(0).u16(4).u32(0)));
    }
    void TearDown() override
    {
        ModuleScript::setScriptSide(nullptr);
        Config::setServices(nullptr);
        CLuaController::reset();
        seams.reset();
        tables.reset();
        ApiTest::TearDown();
    }

    void writeTables()
    {
        modtest::CardTableFolder& t = *tables;
        t.table("CapsuleInfo.dat",
                {R"([12,[[0,0,4,1,5,6,1,0,0,21,5,4,70,0,40,"one"],[0,0,7,3,6,6,1,0,0,21,5,9,70,0,40,"three"]]])",
                 R"([13,[[0,0,2,1,8,9,1,0,0,0,0,10,0,0,40,"thirteen"]]])"});
        t.table("CapsuleTraitInfo.dat",
                {"[12001001,1,3,[[1,81,30]]]", "[13001001,1,5,[[1,81,40]]]", "[13001002,1,2,[[1,81,0]]]"});
        t.table("FacultyGrowthRuleInfo.dat", {"[81,[[0],[100],[300],[600],[1000]]]"});
        const std::string tmpl = "[40," + entries({"[50,0,10000,100]", "[50,0,10000,7]"}, "[51,0,10000,0]") + "]";
        const std::string rule = "[50," + entries({"[3,[]]", "[5,[]]"}, "[-1,[]]") + "]";
        const std::string convert = "[401," + entries({"[9,[]]"}, "[-1,[]]") + "]";
        t.table("AttributeGrowthTemplateInfo.dat", {tmpl.c_str()});
        t.table("AttributeGrowthRuleInfo.dat", {rule.c_str()});
        t.table("AttributeConvertRuleInfo.dat", {convert.c_str()});
        t.table("CapsuleGrowthTagInfo.dat", {"[12001001,[]]", "[13001001,[]]"});
        t.table("RaceInfo.dat", {R"([5,0,"race5.png","egg5.png","name5.png",[[6,"bgA.png"],[5,"bgB.png"],[6,"bgC.png"]]])"});
        t.table("UnitAppearanceInfo.dat", {R"([12001,3001,9005,2,1,5,4,"","","",""])",
                                           R"([12003,3003,9006,2,3,6,7,"","","",""])",
                                           R"([202,3202,0,0,0,0,0,"","","",""])",
                                           R"([77,3077,0,1,3,5,4,"","","",""])",
                                           R"([0,3000,0,1,9,9,9,"","","",""])"});
        t.table("StringTableInfo.dat", {R"([9005,["Sprite"]])", R"([9001,["Fireball"]])", R"([9003,["Frost"]])",
                                        R"([9010,["Epic"]])"});
        t.table("nakeSkillInfo.dat", {"[21,[[61,3,1]]]"});
        t.table("SkillGrowthTemplateInfo.dat", {"[61,9001,0,0,[[[[500,1]]],[[[500,2]]]]]", "[63,9003,0,0,[[[[600,1]]]]]"});
        t.table("StarsUpgradeInfo.dat", {"[12,[[1,201,62,[0,0,0,0],[]],[2,202,63,[5,0,0,7],[]],"
                                         "[3,203,64,[6,8,4294967295,9],[]]]]"});
        t.table("CapsuleFacultyTrainInfo.dat", {"[1,[12001001],[],[],[1],[3],[],[],[],[],[],[]]"});
        t.table("UnitTraitGrowthRuleInfo.dat", {"[70,[[1,90,10000,0],[2,91,10000,5],[2,92,5000,4]]]"});
        t.table("FeatureCalculateInfo.dat", {"[92,[4,[]]]"});
        t.table("RareType.dat", {R"([4,9010,"#ffcc00",[[1,"r1.png"],[2,"r2.png"],[1,"r1b.png"]]])",
                                 R"([6,9999,"#000000",[]])"});
    }

    // Runs each row in every space given and compares its text form.
    template <size_t N>
    void expectRows(const std::pair<const char*, const char*> (&rows)[N], std::initializer_list<QuiraSpace*> spaces)
    {
        for (const auto& row : rows)
            for (QuiraSpace* s : spaces)
                EXPECT_EQ(row.second, eval(s, "tostring(" + std::string(row.first) + ")"))
                    << row.first << " in " << s->getName().c_str();
    }

    std::unique_ptr<modtest::CardTableFolder> tables;
    std::unique_ptr<ReplaySeams> seams;
    ModuleTableServices services;
    ModuleScriptAdapter scriptSide;
    std::string formulaPath;
    QuiraSpace* ui = nullptr;
    QuiraSpace* city = nullptr;
    QuiraSpace* card = nullptr;
    QuiraSpace* battle = nullptr;
};

} // namespace cardquery
