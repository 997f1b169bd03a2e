#pragma once
// A short canned battle sent through the real handler table, and the skill, status
// and model tables it plays its models from.
#include <gtest/gtest.h>

#include <vector>

#include "modules/battle/CompetitionTables.h"
#include "ModuleFixture.h"

namespace modtest {

// Skill 500 plays model 11 (implement 7001); status 900 plays model 12
// (implement 7002); skill 501 lists an implement without a record.
class CannedBattleTables : public CompetitionTables {
public:
    bool skillModelImplements(int skill, std::vector<uint32_t>& out) override
    {
        if (skill == 500)
            out = {7001};
        else if (skill == 501)
            out = {7999};
        else
            return false;
        return true;
    }
    bool statusModelImplements(int status, std::vector<uint32_t>& out) override
    {
        if (status != 900)
            return false;
        out = {7002};
        return true;
    }
    bool implementModel(int implement, int& model) override
    {
        if (implement == 7001)
            model = 11;
        else if (implement == 7002)
            model = 12;
        else
            return false;
        return true;
    }
};

inline Wire cannedUnit(uint8_t handle, uint8_t group, uint32_t hp)
{
    Wire w;
    w.u8(handle).u8(group).u16(3).u16(0xFFFE).u32(hp).u32(40); // y is -2 read signed
    w.u32(77).u8(1).u32(500).u16(2).str("Unit");
    return w.u32(1).u32(2).u32(3).u32(4);
}

// A short battle: unit 1 casts skill 500 at slot 2; unit 2 is hit, loses hp
// and dies; group 0 wins.
inline void injectBattle()
{
    ASSERT_TRUE(inject(257, {}));
    ASSERT_TRUE(inject(164, Wire().u32(31).u32(32)));
    ASSERT_TRUE(inject(264, Wire().u16(0).u32(1).u8(2).raw(cannedUnit(1, 0, 100)).raw(cannedUnit(2, 1, 90))));
    ASSERT_TRUE(inject(259, Wire().u32(1)));
    ASSERT_TRUE(inject(303, Wire().u8(1).u16(0).u16(0).u8(2).u32(500).u32(3).u8(2).u8(2)));
    ASSERT_TRUE(inject(256, Wire().u8(1).u16(0).u16(0).u32(0).u8(2).u32(500).u32(3).u8(2).u8(2)));
    Wire skillCause = Wire().u8(2).u8(0).u32(500).u32(0);
    Wire effects;
    effects.u8(3);
    effects.u8(2).u8(8).u8(0).u8(4).u8(0).u8(9).raw(skillCause).u8(0);          // hit, quality 9
    effects.u8(2).u8(1).u8(17).u32(10).u32(80).raw(skillCause).u8(0);          // hp 90 -> 80
    effects.u8(2).u8(10).raw(skillCause).u8(1).u8(3).u8(0).u32(900).u32(0);    // dies, status 900 rides along
    ASSERT_TRUE(inject(265, effects));
    ASSERT_TRUE(inject(260, Wire().u8(0)));
    ASSERT_TRUE(inject(302, {}));
    ASSERT_TRUE(inject(258, Wire().u8(0).u8(0)));
    ASSERT_TRUE(inject(263, {}));
}

} // namespace modtest
