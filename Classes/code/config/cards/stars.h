#pragma once
#include <cstdint>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"
#include "framework/stream/StreamFields.h"

// A card's look, skills and star-up cost star by star, and the appearances.
namespace Config {

constexpr size_t PassiveSlotCount = 4;

struct StarsInfo {
    uint32_t star = 0;
    uint32_t outlook = 0;     // UnitAppearanceInfo id
    uint32_t activeSkill = 0; // SkillGrowthTemplateInfo id
    Tarvik::FixArray<uint32_t, PassiveSlotCount> passiveSlots; // 0 or 1: no skill
    std::vector<uint32_t> starUpConsumes;                      // ConsumeGroupInfo ids
    template <class A> void fields(A& a)
    {
        a("star", star)("outlook", outlook)("activeSkill", activeSkill)("passiveSlots", passiveSlots)(
            "starUpConsumes", starUpConsumes);
    }
};

struct StarsUpgradeInfo {
    uint32_t id = 0; // base (nake) capsule id
    std::vector<StarsInfo> stars; // the last entry is the highest star
    template <class A> void fields(A& a) { a("id", id)("stars", stars); }
};

struct UnitAppearanceInfo {
    uint32_t id = 0;
    uint32_t model = 0;
    uint32_t name = 0; // text id
    uint32_t attackType = 0;
    uint32_t generation = 0;
    uint32_t race = 0;
    uint32_t rarity = 0;
    ClientString icon;
    ClientString bigStarBorder;
    ClientString smallStarBorder;
    ClientString battleBorder;
    template <class A> void fields(A& a)
    {
        a("id", id)("model", model)("name", name)("attackType", attackType)("generation", generation)("race", race)(
            "rarity", rarity)("icon", icon)("bigStarBorder", bigStarBorder)("smallStarBorder", smallStarBorder)(
            "battleBorder", battleBorder);
    }
};

} // namespace Config

// The queries of both readers read the singleton's records, whatever object they are called on.
class StarsUpgradeInfoReader : public DataReaderEx<Config::StarsUpgradeInfo, StarsUpgradeInfoReader> {
public:
    static constexpr const char* FileName = "StarsUpgradeInfo.dat";
    StarsUpgradeInfoReader() : DataReaderEx(FileName) {}

    // A slot holds a skill when its value, unsigned, is above 1.
    static bool isPassiveSlotOpen(uint32_t value) { return value > 1; }

    int getActiveSkill(int card, int star);
    int getOutlook(int card, int star);
    int getHighestStar(int card);
    void GetStarUpConumes(int card, int star, std::vector<uint32_t>& out);
    void getAllPassiveSkill(int card, int star, std::vector<int>& out);
    // Replaces out with the four slots the card reaches from minStar on.
    void getFullStarsAllPassiveSkill(int card, int minStar, std::vector<int>& out);
    // 0 for a position outside 1..4; -1 when the slot never opens.
    int GetThePassiveSkillOpenTimeByCardIDandPosition(int card, int position);

    // Pictures of the appearance at that star; "" when not found. Valid until
    // the appearance table loads again.
    const char* getIcon(int card, int star);
    const char* getBigStarBorder(int card, int star);
    const char* getSmallStarBorder(int card, int star);
    const char* getBattleBorder(int card, int star);

private:
    static Pointer cardOf(int card);
    static const Config::StarsInfo* firstOfStar(const Config::StarsUpgradeInfo& rec, int star);
    const char* picture(int card, int star, const ClientString Config::UnitAppearanceInfo::*field);
};

class UnitAppearanceInfoReader : public DataReaderEx<Config::UnitAppearanceInfo, UnitAppearanceInfoReader> {
public:
    static constexpr const char* FileName = "UnitAppearanceInfo.dat";
    UnitAppearanceInfoReader() : DataReaderEx(FileName) {}

    // -1 when the appearance is missing.
    int getCardGeneration(int id);
    int getCardRace(int id);
    int getCardRarity(int id);

private:
    int fieldOf(int id, uint32_t Config::UnitAppearanceInfo::*field);
};
