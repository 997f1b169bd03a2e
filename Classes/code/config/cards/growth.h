#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "config/cards/calculation.h"
#include "config/reader/DataReaderEx.h"
#include "framework/stream/StreamFields.h"

// How a card grows: its traits and experience curves, the attribute rules of
// its growth tag, its skills level by level and its trait growth rules.
namespace Config {

// Faculty category of the experience curve (card level).
constexpr uint8_t GrowthCategoryLevel = 1;
// Trait kind of a card's action (deploy) cost.
constexpr uint32_t TraitKindActionCost = 2;

struct FacultyGrowthPair {
    uint8_t category = 0;
    uint32_t growthRule = 0; // FacultyGrowthRuleInfo id
    uint32_t baseReward = 0; // experience yielded when absorbed
    template <class A> void fields(A& a) { a("category", category)("growthRule", growthRule)("baseReward", baseReward); }
};

struct CapsuleTraitInfo {
    uint32_t id = 0;
    uint32_t roleKind = 0;
    uint32_t absorbRank = 0; // compared signed between two cards
    std::vector<FacultyGrowthPair> growths;
    template <class A> void fields(A& a) { a("id", id)("roleKind", roleKind)("absorbRank", absorbRank)("growths", growths); }
};

struct FacultyGrowthLevelConfig {
    uint32_t experience = 0;
    template <class A> void fields(A& a) { a("experience", experience); }
};

struct FacultyGrowthRuleInfo {
    uint32_t id = 0;
    std::vector<FacultyGrowthLevelConfig> levels; // the maximum level is the count minus one
    template <class A> void fields(A& a) { a("id", id)("levels", levels); }
};

struct FacultyAttributeConfig {
    uint32_t growthTemplate = 0; // AttributeGrowthTemplateInfo id
    uint32_t convertRule = 0;    // AttributeConvertRuleInfo id
    template <class A> void fields(A& a) { a("growthTemplate", growthTemplate)("convertRule", convertRule); }
};

struct FacultyLimitConfig {
    std::vector<FacultyAttributeConfig> attributeRules;
    std::vector<uint32_t> firstIds;
    std::vector<uint32_t> secondIds;
    std::vector<uint16_t> roleProperties; // summed as the level input of the rules
    uint16_t limit = 0;
    template <class A> void fields(A& a)
    {
        a("attributeRules", attributeRules)("firstIds", firstIds)("secondIds", secondIds)("roleProperties", roleProperties)(
            "limit", limit);
    }
};

struct CapsuleFacultyCategory {
    uint8_t category = 0;
    FacultyLimitConfig limit;
    template <class A> void fields(A& a) { a("category", category)("limit", limit); }
};

struct CapsuleGrowthTagInfo {
    uint32_t id = 0;
    std::vector<CapsuleFacultyCategory> categories;
    template <class A> void fields(A& a) { a("id", id)("categories", categories); }
};

struct CarryingSkillDesc {
    uint32_t skill = 0;
    uint8_t level = 0;
    template <class A> void fields(A& a) { a("skill", skill)("level", level); }
};

struct UnitSkillLevelConfig {
    std::vector<CarryingSkillDesc> skills;
    template <class A> void fields(A& a) { a("skills", skills); }
};

struct SkillGrowthTemplateInfo {
    uint32_t id = 0;
    uint32_t name = 0; // text id
    uint32_t reservedA = 0;
    uint32_t reservedB = 0;
    std::vector<UnitSkillLevelConfig> levels; // index = skill level
    template <class A> void fields(A& a)
    {
        a("id", id)("name", name)("reservedA", reservedA)("reservedB", reservedB)("levels", levels);
    }
};

struct UnitAttributeRuleDesc {
    uint32_t growthRule = 0; // AttributeGrowthRuleInfo id
    uint8_t flag = 0;
    uint32_t ratio = 0; // ten-thousandths
    uint32_t base = 0;
    template <class A> void fields(A& a) { a("growthRule", growthRule)("flag", flag)("ratio", ratio)("base", base); }
};

struct AttributeGrowthTemplateInfo {
    uint32_t id = 0;
    Tarvik::FixArray<UnitAttributeRuleDesc, UnitAttributeCount> rules; // no count in the file
    template <class A> void fields(A& a) { a("id", id)("rules", rules); }
};

struct UnitTraitGrowthConfig {
    uint32_t kind = 0;
    uint32_t feature = 0; // FeatureCalculateInfo id
    uint32_t ratio = 0;   // ten-thousandths
    uint32_t base = 0;
    template <class A> void fields(A& a) { a("kind", kind)("feature", feature)("ratio", ratio)("base", base); }
};

struct UnitTraitGrowthRuleInfo {
    uint32_t id = 0;
    std::vector<UnitTraitGrowthConfig> items;
    template <class A> void fields(A& a) { a("id", id)("items", items); }
};

} // namespace Config

class CapsuleTraitInfoReader : public DataReaderEx<Config::CapsuleTraitInfo, CapsuleTraitInfoReader> {
public:
    static constexpr const char* FileName = "CapsuleTraitInfo.dat";
    CapsuleTraitInfoReader() : DataReaderEx(FileName) {}

    // The record's first growth pair of that category; null when none.
    const Config::FacultyGrowthPair* findGrowthForCategory(const std::shared_ptr<const Config::CapsuleTraitInfo>& rec,
                                                           uint8_t category) const;
};

class FacultyGrowthRuleInfoReader : public DataReaderEx<Config::FacultyGrowthRuleInfo, FacultyGrowthRuleInfoReader> {
public:
    static constexpr const char* FileName = "FacultyGrowthRuleInfo.dat";
    FacultyGrowthRuleInfoReader() : DataReaderEx(FileName) {}
};

class CapsuleGrowthTagInfoReader : public DataReaderEx<Config::CapsuleGrowthTagInfo, CapsuleGrowthTagInfoReader> {
public:
    static constexpr const char* FileName = "CapsuleGrowthTagInfo.dat";
    CapsuleGrowthTagInfoReader() : DataReaderEx(FileName) {}
};

class SkillGrowthTemplateInfoReader
    : public DataReaderEx<Config::SkillGrowthTemplateInfo, SkillGrowthTemplateInfoReader> {
public:
    static constexpr const char* FileName = "SkillGrowthTemplateInfo.dat";
    SkillGrowthTemplateInfoReader() : DataReaderEx(FileName) {}

    int initial() override;
    // The template carrying the skill (the highest id when several do); 0 when none.
    int getSkillGrowthTemplateFromSkillId(int skill);
    // The first {skill, level} pair of the template's skill level index (from
    // 0); false when the template, the index or the pair is missing.
    bool firstSkillOfLevel(int skillTemplate, int index, Config::CarryingSkillDesc& out);

protected:
    void clearIndexes() override { m_skillTemplates.clear(); }

private:
    std::map<int, int> m_skillTemplates;
};

class AttributeGrowthTemplateInfoReader
    : public DataReaderEx<Config::AttributeGrowthTemplateInfo, AttributeGrowthTemplateInfoReader> {
public:
    static constexpr const char* FileName = "AttributeGrowthTemplateInfo.dat";
    AttributeGrowthTemplateInfoReader() : DataReaderEx(FileName) {}
};

class UnitTraitGrowthRuleInfoReader
    : public DataReaderEx<Config::UnitTraitGrowthRuleInfo, UnitTraitGrowthRuleInfoReader> {
public:
    static constexpr const char* FileName = "UnitTraitGrowthRuleInfo.dat";
    UnitTraitGrowthRuleInfoReader() : DataReaderEx(FileName) {}
};
