#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"

// Base capsules (cards), their phases, and the skill and talent choices that
// a composite capsule id names.
namespace Config {

struct nakeCapsulePhaseInfo {
    uint32_t evolutionPoint = 0; // nonzero: the capsule joins its evolution group
    uint16_t evolutionGroup = 0;
    uint32_t rarity = 0; // RareType id
    uint8_t phase = 0;   // the generation every query matches
    uint32_t race = 0;   // RaceInfo id
    uint32_t normalAttackType = 0;
    uint32_t deployTag = 0;
    uint32_t talentSet = 0; // nakeTalentInfo id
    uint32_t talentMaxLevel = 0;
    uint32_t skillSet = 0; // nakeSkillInfo id
    uint32_t skillMaxLevel = 0;
    uint32_t maxLevel = 0;
    uint32_t traitGrowthRule = 0; // UnitTraitGrowthRuleInfo id
    uint32_t reserved = 0;
    uint32_t attributeGrowthTemplate = 0; // AttributeGrowthTemplateInfo id
    ClientString introduction;
    template <class A> void fields(A& a)
    {
        a("evolutionPoint", evolutionPoint)("evolutionGroup", evolutionGroup)("rarity", rarity)("phase", phase)(
            "race", race)("normalAttackType", normalAttackType)("deployTag", deployTag)("talentSet", talentSet)(
            "talentMaxLevel", talentMaxLevel)("skillSet", skillSet)("skillMaxLevel", skillMaxLevel)(
            "maxLevel", maxLevel)("traitGrowthRule", traitGrowthRule)("reserved", reserved)(
            "attributeGrowthTemplate", attributeGrowthTemplate)("introduction", introduction);
    }
};

struct CapsuleInfo {
    uint32_t id = 0; // base (nake) id
    std::vector<nakeCapsulePhaseInfo> phases;
    template <class A> void fields(A& a) { a("id", id)("phases", phases); }
};

struct nakeSkillInfoItem {
    uint32_t skillGrowthTemplate = 0;
    uint32_t grade = 0;
    uint32_t skillKey = 0; // low part of a composite id
    template <class A> void fields(A& a) { a("skillGrowthTemplate", skillGrowthTemplate)("grade", grade)("skillKey", skillKey); }
};

struct nakeSkillInfo {
    uint32_t id = 0;
    std::vector<nakeSkillInfoItem> items;
    template <class A> void fields(A& a) { a("id", id)("items", items); }
};

struct nakeTalentCategoryItem {
    uint8_t category = 0;
    uint32_t trendGroup = 0; // FacultyTrendGroupInfo id
    template <class A> void fields(A& a) { a("category", category)("trendGroup", trendGroup); }
};

struct nakeTalentInfoItem {
    std::vector<nakeTalentCategoryItem> categories;
    uint32_t talentKey = 0; // middle part of a composite id
    template <class A> void fields(A& a) { a("categories", categories)("talentKey", talentKey); }
};

struct nakeTalentInfo {
    uint32_t id = 0;
    std::vector<nakeTalentInfoItem> items;
    template <class A> void fields(A& a) { a("id", id)("items", items); }
};

struct nakeTalentTrendItem {
    uint16_t trend = 0;
    uint32_t talentId = 0; // SkillGrowthTemplateInfo id; 0 = none
    uint32_t grade = 0;
    template <class A> void fields(A& a) { a("trend", trend)("talentId", talentId)("grade", grade); }
};

struct FacultyTrendGroupInfo {
    uint32_t id = 0;
    std::vector<nakeTalentTrendItem> trends;
    template <class A> void fields(A& a) { a("id", id)("trends", trends); }
};

} // namespace Config

class CapsuleInfoReader : public DataReaderEx<Config::CapsuleInfo, CapsuleInfoReader> {
public:
    static constexpr const char* FileName = "CapsuleInfo.dat";
    CapsuleInfoReader() : DataReaderEx(FileName) {}

    int initial() override;

    // Ids above 1,000,000 are base × 1,000,000 + talent key × 1,000 + skill key;
    // false, outputs untouched, for the others. The phase is not used.
    static bool parseToNakeId(uint32_t id, uint8_t phase, uint32_t& nake, uint32_t& middle, uint32_t& low);

    int getCapsuleEvolutionPoint(int nake, int phase);
    // Valid until the table loads again.
    const Config::nakeCapsulePhaseInfo* getNakePhaseInfo(uint32_t nake, uint8_t phase);
    // Appends every composite id the entry's talent and skill sets allow; false
    // when either set is missing. `out` is never cleared.
    bool phaseToPossible(uint32_t nake, uint8_t phase, const Config::nakeCapsulePhaseInfo& entry, std::vector<uint32_t>& out);
    bool nakeToPossible(uint32_t nake, uint8_t phase, std::vector<uint32_t>& out);
    // The composite ids of every capsule of the group, each once.
    bool listCapsuleForEvolution(uint16_t group, std::vector<uint32_t>& out);

    // Calls f on each phase entry of the capsule with that phase, in file order,
    // until f answers true; true when one did.
    template <class F> static bool forEachPhase(int nake, int phase, F f);

protected:
    void clearIndexes() override { m_evolutionGroups.clear(); }

private:
    std::map<uint16_t, std::vector<uint32_t>> m_evolutionGroups;
};

class nakeSkillInfoReader : public DataReaderEx<Config::nakeSkillInfo, nakeSkillInfoReader> {
public:
    static constexpr const char* FileName = "nakeSkillInfo.dat";
    nakeSkillInfoReader() : DataReaderEx(FileName) {}

    // -1 when no matching phase's skill set has the skill key.
    int getGrade(int nake, int phase, int skillKey);
    int getSkillGrowthTemplateId(int nake, int phase, int skillKey);

private:
    const Config::nakeSkillInfoItem* findSkill(int nake, int phase, int skillKey);
};

class nakeTalentInfoReader : public DataReaderEx<Config::nakeTalentInfo, nakeTalentInfoReader> {
public:
    static constexpr const char* FileName = "nakeTalentInfo.dat";
    nakeTalentInfoReader() : DataReaderEx(FileName) {}

    // Pointers into the tables, valid until they load again; null when not found.
    const Config::nakeTalentInfoItem* getSkillCategoryConfig(int nake, int phase, int talentKey) const;
    const Config::nakeTalentCategoryItem* getSkillTrendCategoryConfig(const Config::nakeTalentInfoItem& item,
                                                                      uint8_t category) const;
    const Config::nakeTalentTrendItem* getSkillGrowthTemplateConfig(const Config::nakeTalentCategoryItem& entry,
                                                                    uint16_t trend) const;
    // The end of the chain; -1 when a link is missing or the trend names no talent.
    int getGrade(int nake, int phase, uint8_t category, uint16_t trend, int talentKey);
    int getSkillGrowthTemplateId(int nake, int phase, uint8_t category, uint16_t trend, int talentKey);

private:
    const Config::nakeTalentTrendItem* findTrend(int nake, int phase, uint8_t category, uint16_t trend, int talentKey) const;
};

class FacultyTrendGroupReader : public DataReaderEx<Config::FacultyTrendGroupInfo, FacultyTrendGroupReader> {
public:
    static constexpr const char* FileName = "FacultyTrendGroupInfo.dat";
    FacultyTrendGroupReader() : DataReaderEx(FileName) {}

    int initial() override;
    // The talent of the trend's first occurrence (smallest group id); -1 when none.
    int getTalentID(int trend);

protected:
    void clearIndexes() override { m_trendTalents.clear(); }

private:
    std::map<int, int> m_trendTalents;
};

template <class F> bool CapsuleInfoReader::forEachPhase(int nake, int phase, F f)
{
    CapsuleInfoReader* capsules = Tarvik::Module<CapsuleInfoReader>::m_instance;
    if (!capsules || phase < 0 || phase > 255) return false;
    auto rec = capsules->getItem(uint32_t(nake), true);
    if (!rec) return false;
    for (const auto& entry : rec->phases)
        if (entry.phase == phase && f(entry)) return true;
    return false;
}
