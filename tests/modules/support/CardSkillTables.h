#pragma once
// The skill tables of card 12001001 (base 12, low 1), shared by the card
// module's and the card scripts' skill tests.
//
// Generation 1 names skill growth template 61, generation 2 template 63;
// star 1 names template 62, star 2 template 63.
// Template 61: levels 0..2 carry skill 500 at levels 1..3, level 3 has no pair.
// Template 62: levels 0..2 carry skill 600 at levels 1..3. Template 63 has one level.
// Skill 500 ("Hits for {3}.", MP field 45) has parameter 3 = 100 × level and
// MP parameter 1004 = 10 × level; skill 600 ("Costs {1004}.", MP field 7) has
// 1004 = level. Skill 700 has no record: template 64 (star 3) names it.
#include <cstdint>
#include <vector>

#include "config/skilldesc.h"
#include "config/skills.h"
#include "modules/frame/ScriptBlobs.h"
#include "modules/support/CardTables.h"

namespace modtest {

// One parameter whose value at levels 3, 2 and 1 is step × level.
inline Config::CompetitionLeveledParam threeLevels(uint32_t param, int step)
{
    Config::CompetitionLeveledParam p;
    p.id = param;
    for (uint32_t level = 3; level >= 1; --level) {
        Config::CompetitionBinaryContentLeveled entry;
        entry.level = level;
        entry.contents.push_back({Config::CompetitionBinaryContent::PLAIN, ScriptBlobs::ofInt(step * int(level))});
        p.levels.push_back(entry);
    }
    return p;
}

inline Config::SkillInfo skillRecord(uint32_t id, int32_t description, uint32_t mp)
{
    Config::SkillInfo s;
    s.id = id;
    s.description = description;
    s.mpCost = mp;
    return s;
}

inline void writeCardSkillTables(CardTableFolder& t)
{
    t.table("CapsuleInfo.dat", {R"([12,[[0,0,2,1,5,6,1,0,0,21,5,30,0,0,0,""],[0,0,2,2,5,6,1,0,0,22,5,30,0,0,0,""]]])"});
    t.table("nakeSkillInfo.dat", {"[21,[[61,3,1]]]", "[22,[[63,3,1]]]"});
    t.table("StarsUpgradeInfo.dat",
            {"[12,[[1,201,62,[0,0,0,0],[]],[2,202,63,[0,0,0,0],[]],[3,203,64,[0,0,0,0],[]]]]"});
    t.table("SkillGrowthTemplateInfo.dat", {"[61,9001,0,0,[[[[500,1]]],[[[500,2]]],[[[500,3]]],[[]]]]",
                                            "[62,9002,0,0,[[[[600,1]]],[[[600,2]]],[[[600,3]]]]]",
                                            "[63,9003,0,0,[[[[600,1]]]]]", "[64,9004,0,0,[[[[700,1]]],[[[700,2]]]]]"});
    t.records<Config::SkillInfo>("SkillInfo.dat", {skillRecord(500, 30, 45), skillRecord(600, 31, 7)});
    t.records<Config::SkillServerInfo>("SkillServerInfo.dat",
                                       {{500, {threeLevels(3, 100), threeLevels(1004, 10)}}, {600, {threeLevels(1004, 1)}}});
    t.table("BinaryParamConfigInfo.dat", {"[3,3]", "[1004,3]"});
    t.table("SkillDesc.dat", {R"([30,["Hits for {3}."]])", R"([31,["Costs {1004}."]])"});
}

} // namespace modtest
