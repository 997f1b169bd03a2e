// Finished tutorial steps: reading and saving their blob, and walking the tutorial chain
// for start steps.
#include "modules/tutorial/Novice_Set.h"

#include <vector>

#include "config/novice.h"
#include "framework/log/Log.h"
#include "framework/stream/Exceptions.h"
#include "modules/customs/ClientCustoms_Set.h"

// Holds the finished step ids in a set that is filled from a stored blob and sent back whole when
// a new step is finished. The tutorial table is used to find the next open step or the tutorial
// that owns a step.
void Novice_Set::Novice_Set_updateNovice(const Tarvik::TinyBinary& blob)
{
    m_finished.clear();
    std::vector<int32_t> steps;
    try {
        // Reads into a local list, so a blob that breaks off halfway adds none of its steps.
        blob >> steps;
    } catch (const Tarvik::OutOfBoundException& e) {
        Tarvik::Log::instance().logwarning_f("%s", e.what());
        return;
    }
    m_finished.insert(steps.begin(), steps.end());
}

void Novice_Set::Novice_Set_setNoviceFinishStep(int step)
{
    // A step already finished stops here and sends no request.
    if (!m_finished.insert(step).second)
        return;
    // The set yields its ids in ascending order, which the blob keeps.
    std::vector<int32_t> steps(m_finished.begin(), m_finished.end());
    Tarvik::TinyBinary blob;
    try {
        blob << steps;
    } catch (const Tarvik::OutOfBoundException& e) {
        Tarvik::Log::instance().logerror_f("%s", e.what());
        // The step stays finished in memory although nothing is sent.
        return;
    }
    ClientCustoms_Set::getInstance()->ClientCustoms_Set_CA_UpdateClientCustomData_Req(ClientCustoms_Set::TUTORIAL, blob);
}

namespace {
const NoviceInfoReader* noviceTable() { return Tarvik::Module<NoviceInfoReader>::m_instance; }
} // namespace

void Novice_Set::Novice_Set_removeNoviceFinishSetp(int tutorial)
{
    const NoviceInfoReader* table = noviceTable();
    const Config::novice* row = table ? table->records().find(uint32_t(tutorial)) : nullptr;
    if (!row) return;
    for (int32_t step : row->steps) m_finished.erase(step);
}

int Novice_Set::Novice_Set_getNoviceStartStepIDByIndexID(int tutorial) const
{
    const NoviceInfoReader* table = noviceTable();
    if (!table) return -1;
    // A chain that comes back to a walked tutorial has no start step: without
    // the check a loop whose steps are all finished never ends.
    std::set<uint32_t> walked;
    // If 1 leads to 2 and 2 back to 1, with all steps finished, the second insert of 1 fails and
    // the walk ends with -1.
    for (uint32_t index = uint32_t(tutorial); walked.insert(index).second;) {
        const Config::novice* row = table->records().find(index);
        if (!row) return -1;
        for (int32_t step : row->steps)
            if (!m_finished.count(step)) return step;
        // A next of 0 marks the end of the chain.
        if (row->next == 0) return -1;
        index = row->next;
    }
    return -1;
}

int Novice_Set::Novice_Set_getNoviceIndexIDByStepID(int step) const
{
    const NoviceInfoReader* table = noviceTable();
    if (!table) return -1;
    for (const auto& row : table->records())
        for (int32_t s : row.steps)
            if (s == step) return int(row.id);
    return -1;
}
