#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "config/reader/DataReaderEx.h"

// Training options of a card's faculties (level, skill, star, evolution) and
// the phase stages the star-up options are filed under.
namespace Config {

// Faculty kinds the training lookups use.
enum FacultyKind : uint8_t { FacultyLevel = 1, FacultySkill = 5, FacultyStar = 15 };

struct CapsuleBasicDemand {
    uint8_t faculty = 0;
    int16_t value = 0; // compared signed
    uint16_t second = 0;
    template <class A> void fields(A& a) { a("faculty", faculty)("value", value)("second", second); }
};

struct CapsuleBasicAdjust {
    uint8_t faculty = 0;
    int32_t amount = 0; // only amounts above 0 are indexed
    template <class A> void fields(A& a) { a("faculty", faculty)("amount", amount); }
};

struct CapsuleFacultyTrendRatioGroup {
    uint8_t category = 0;
    uint32_t weight = 0;
    template <class A> void fields(A& a) { a("category", category)("weight", weight); }
};

struct CapsuleFacultyTrendChangeConfig {
    std::vector<CapsuleFacultyTrendRatioGroup> ratioGroups;
    std::vector<uint32_t> consumeGroups; // ConsumeGroupInfo ids
    uint32_t lockParamA = 0;             // the trend-lock weighting formula's two parameters
    uint32_t lockParamB = 0;
    template <class A> void fields(A& a)
    {
        a("ratioGroups", ratioGroups)("consumeGroups", consumeGroups)("lockParamA", lockParamA)("lockParamB", lockParamB);
    }
};

struct CapsuleFacultyTrainInfo {
    uint32_t id = 0;
    std::vector<uint32_t> capsules;       // cards the option applies to
    std::vector<uint8_t> phases;          // PhaseInfo ids (star-up stages)
    std::vector<uint8_t> reserved;
    std::vector<uint8_t> evolutionKeys;   // generations the option evolves from
    std::vector<uint8_t> evolutionResult; // first byte: the generation evolution leads to
    std::vector<CapsuleBasicDemand> demands;
    std::vector<CapsuleBasicAdjust> adjusts;
    std::vector<CapsuleFacultyTrendChangeConfig> trendChanges;
    std::vector<uint32_t> demandGroups;  // DemandGroupInfo ids
    std::vector<uint32_t> consumeGroups; // ConsumeGroupInfo (and AwardGroupInfo) ids
    std::vector<uint32_t> reservedIds;
    template <class A> void fields(A& a)
    {
        a("id", id)("capsules", capsules)("phases", phases)("reserved", reserved)("evolutionKeys", evolutionKeys)(
            "evolutionResult", evolutionResult)("demands", demands)("adjusts", adjusts)("trendChanges", trendChanges)(
            "demandGroups", demandGroups)("consumeGroups", consumeGroups)("reservedIds", reservedIds);
    }
};

struct PhaseInfo {
    int32_t id = 0;
    uint32_t stage = 0;
    template <class A> void fields(A& a) { a("id", id)("stage", stage); }
};

} // namespace Config

class CapsuleFacultyTrainInfoReader
    : public DataReaderEx<Config::CapsuleFacultyTrainInfo, CapsuleFacultyTrainInfoReader> {
public:
    static constexpr const char* FileName = "CapsuleFacultyTrainInfo.dat";
    using List = std::vector<Pointer>; // ascending id

    CapsuleFacultyTrainInfoReader() : DataReaderEx(FileName) {}

    int initial() override;
    // Rebuilds the four indexes over the loaded training and phase records.
    void doInit();

    // A record whose card list holds the card; an empty list matches none.
    Pointer getEvolutionCapsuleFacultyTrainInfo(int evolutionKey, int capsule);
    // A record of the stage whose card list is empty or holds the card.
    Pointer getStarUpCapsuleFacultyTrainInfo(int stage, int capsule);
    // A record raising the skill with a skill demand of that value.
    Pointer getSkillCapsuleFacultyTrainInfo(int skill);
    // Every record raising the faculty with a demand of that kind and value.
    std::vector<Pointer> getFacultyUpTranInfo(uint8_t faculty, int value);
    const List* findFromFacultyUp(uint8_t faculty) const;
    Pointer getTrendCapsuleFacultyTrainInfo() const;

protected:
    void clearIndexes() override;

private:
    static bool demands(const Config::CapsuleFacultyTrainInfo& rec, uint8_t faculty, int value);

    std::map<int, List> m_evolution;
    std::map<int, List> m_starUp;
    std::map<uint8_t, List> m_faculty;
    List m_trend;
};

class PhaseInfoReadeer : public DataReaderEx<Config::PhaseInfo, PhaseInfoReadeer> {
public:
    static constexpr const char* FileName = "PhaseInfo.dat";
    PhaseInfoReadeer() : DataReaderEx(FileName) {}

    // Also completes the training indexes, whichever of the two tables loads last.
    int initial() override;
};
