// Protocol cooldown slots on the driven clock, and the registry data set.
#include <gtest/gtest.h>

#include "framework/time/Clock.h"
#include "modules/frame/ProtoCooldowns.h"

namespace {

TEST(ProtoCooldowns, SlotsRememberTheLengthAndWhenTheyWereSet)
{
    Tarvik::Clock::setTimeSource([] { return int64_t(5000); });
    // A new source takes effect when setTime samples it, so the two calls go together; the
    // record's stamp of 5000 comes from this sample.
    Tarvik::Clock::instance().setTime();
    ProtoCooldownManager cooldowns;
    EXPECT_EQ(cooldowns.getProtoCDData(7), nullptr);
    EXPECT_TRUE(cooldowns.updateProtoCD(7, 30000));
    const ProtoCooldownManager::Record* record = cooldowns.getProtoCDData(7);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->slot, 7);
    EXPECT_EQ(record->length, 30000);
    EXPECT_EQ(record->lastUpdateMs, 5000);

    Tarvik::Clock::setTimeSource([] { return int64_t(9000); });
    Tarvik::Clock::instance().setTime();
    // A length of -1 is stored as given, and the stamp moves to 9000 with it.
    EXPECT_TRUE(cooldowns.updateProtoCD(7, -1));
    EXPECT_EQ(cooldowns.getProtoCDData(7), record);  // the same record, updated
    EXPECT_EQ(record->lastUpdateMs, 9000);
    EXPECT_EQ(record->length, -1);
    // 254 is the highest slot the manager accepts.
    EXPECT_TRUE(cooldowns.updateProtoCD(254, 1));
    // Slot 255 lies outside the manager: refused, nothing stored.
    EXPECT_FALSE(cooldowns.updateProtoCD(255, 1));
    EXPECT_EQ(cooldowns.getProtoCDData(255), nullptr);
    EXPECT_EQ(cooldowns.checkProtoCD(7, 1), 0);
    // The clock is shared by the whole process, so the fixed source is removed and the time
    // sampled again before other tests run.
    Tarvik::Clock::setTimeSource(nullptr);
    Tarvik::Clock::instance().setTime();
}

TEST(RegistryDataSet, ReplaceFindAndErase)
{
    RegistryDataSet set;
    Proto::RegistryData a{"alpha", {}}, b{"Beta", {}};
    a.value.setData(1, "1");
    b.value.setData(2, "22");
    set.replaceData(a);
    set.replaceData(b);
    EXPECT_EQ(set.size(), 2u);
    ASSERT_NE(set.findData("alpha"), nullptr);
    EXPECT_EQ(set.findData("alpha")->value, a.value);
    EXPECT_EQ(set.findData("ALPHA"), nullptr);  // names compare byte-wise

    Proto::RegistryData again{"alpha", {}};
    again.value.setData(3, "333");
    // The name is the key: a second alpha takes the place of the first value and the size stays 2.
    set.replaceData(again);
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.findData("alpha")->value, again.value);

    EXPECT_TRUE(set.eraseData("Beta"));
    // The result tells whether an entry was there to remove, so the repeat returns false.
    EXPECT_FALSE(set.eraseData("Beta"));
    EXPECT_EQ(set.findData("Beta"), nullptr);
    EXPECT_EQ(RegistryDataSet::fakeAsData("x").name, "x");
}

}  // namespace
