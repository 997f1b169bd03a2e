// The faculty training reader's indexes by card, faculty kind and phase stage, and the
// lookups over them.
#include "config/cards/training.h"

#include <algorithm>

// Loading either the training table or the phase table ends in doInit, which files the shared
// training records by evolution key, phase stage, raised faculty and trend change. Each lookup
// then walks one of those lists in order and gives the first match, or all matches in
// getFacultyUpTranInfo. The stage index joins both tables, so it fills only once both readers hold
// their records.
int CapsuleFacultyTrainInfoReader::initial()
{
    DataReaderEx::initial();
    doInit();
    return 0;
}

void CapsuleFacultyTrainInfoReader::clearIndexes()
{
    m_evolution.clear();
    m_starUp.clear();
    m_faculty.clear();
    m_trend.clear();
}

void CapsuleFacultyTrainInfoReader::doInit()
{
    clearIndexes();
    // Null until the phase reader exists; the stage index then stays empty until that reader's
    // initial() runs doInit again.
    PhaseInfoReadeer* phases = Tarvik::Module<PhaseInfoReadeer>::m_instance;
    for (const Config::CapsuleFacultyTrainInfo& rec : records()) {
        Pointer p = records().share(rec);
        for (uint8_t key : rec.evolutionKeys) m_evolution[key].push_back(p);
        for (uint8_t phaseId : rec.phases) {
            auto phase = phases ? phases->getItem(phaseId, true) : nullptr;
            if (phase) m_starUp[int(phase->stage)].push_back(p);
        }
        for (const auto& adjust : rec.adjusts) {
            if (adjust.amount <= 0) continue;
            List& list = m_faculty[adjust.faculty];
            // Records come one after another, so a repeat can only be the last entry: adjusts
            // 5:+1, 15:+1, 5:+2 file the record once under 5 and once under 15.
            if (list.empty() || list.back() != p) list.push_back(p);
        }
        if (!rec.trendChanges.empty()) m_trend.push_back(p);
    }
}

namespace {
bool holds(const std::vector<uint32_t>& capsules, int capsule)
{
    return std::find(capsules.begin(), capsules.end(), uint32_t(capsule)) != capsules.end();
}
} // namespace

CapsuleFacultyTrainInfoReader::Pointer CapsuleFacultyTrainInfoReader::getEvolutionCapsuleFacultyTrainInfo(int evolutionKey,
                                                                                                          int capsule)
{
    auto it = m_evolution.find(evolutionKey);
    if (it == m_evolution.end()) return Pointer();
    for (const Pointer& p : it->second)
        if (holds(p->capsules, capsule)) return p;
    return Pointer();
}

CapsuleFacultyTrainInfoReader::Pointer CapsuleFacultyTrainInfoReader::getStarUpCapsuleFacultyTrainInfo(int stage,
                                                                                                       int capsule)
{
    auto it = m_starUp.find(stage);
    if (it == m_starUp.end()) return Pointer();
    // List order decides: an earlier record with no cards wins over a later one that names this
    // card.
    for (const Pointer& p : it->second)
        if (p->capsules.empty() || holds(p->capsules, capsule)) return p;
    return Pointer();
}

bool CapsuleFacultyTrainInfoReader::demands(const Config::CapsuleFacultyTrainInfo& rec, uint8_t faculty, int value)
{
    // The demand widens from int16_t, so a value such as 40000 matches no record.
    for (const auto& d : rec.demands)
        if (d.faculty == faculty && int(d.value) == value) return true;
    return false;
}

CapsuleFacultyTrainInfoReader::Pointer CapsuleFacultyTrainInfoReader::getSkillCapsuleFacultyTrainInfo(int skill)
{
    const List* list = findFromFacultyUp(Config::FacultySkill);
    if (!list) return Pointer();
    for (const Pointer& p : *list)
        if (demands(*p, Config::FacultySkill, skill)) return p;
    return Pointer();
}

std::vector<CapsuleFacultyTrainInfoReader::Pointer> CapsuleFacultyTrainInfoReader::getFacultyUpTranInfo(uint8_t faculty,
                                                                                                       int value)
{
    std::vector<Pointer> out;
    const List* list = findFromFacultyUp(faculty);
    if (!list) return out;
    // The list holds each record once, so no further de-duplication.
    for (const Pointer& p : *list)
        if (demands(*p, faculty, value)) out.push_back(p);
    return out;
}

const CapsuleFacultyTrainInfoReader::List* CapsuleFacultyTrainInfoReader::findFromFacultyUp(uint8_t faculty) const
{
    auto it = m_faculty.find(faculty);
    // Points into the map, so the next rebuild invalidates it.
    return it == m_faculty.end() ? nullptr : &it->second;
}

CapsuleFacultyTrainInfoReader::Pointer CapsuleFacultyTrainInfoReader::getTrendCapsuleFacultyTrainInfo() const
{
    return m_trend.empty() ? Pointer() : m_trend.front();
}

int PhaseInfoReadeer::initial()
{
    // The phases must be loaded before doInit looks up their stages. A training reader created
    // later builds its indexes in its own initial().
    DataReaderEx::initial();
    if (CapsuleFacultyTrainInfoReader* training = Tarvik::Module<CapsuleFacultyTrainInfoReader>::m_instance)
        training->doInit();
    return 0;
}
