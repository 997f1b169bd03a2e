/*
 * Mirrors the finished tutorial steps between memory and the server's saved blob: a load replaces
 * the set, a newly finished step sends the set back.
 */
#include "modules/others/Novice_Set.h"

#include <vector>

#include "framework/log/Log.h"
#include "framework/stream/Exceptions.h"
#include "modules/others/ClientCustoms_Set.h"

void Novice_Set::Novice_Set_updateNovice(const Tarvik::TinyBinary& blob)
{
    m_finished.clear();
    std::vector<int32_t> steps;
    try {
        blob >> steps;
    } catch (const Tarvik::OutOfBoundException& e) {
        Tarvik::Log::instance().logwarning_f("%s", e.what());
        return;
    }
    m_finished.insert(steps.begin(), steps.end());
}

void Novice_Set::Novice_Set_setNoviceFinishStep(int step)
{
    // insert reports false for a step already in the set, so finishing it again sends nothing.
    if (!m_finished.insert(step).second)
        return;
    // The whole set is sent, not the new step alone: finishing 3 after 1 and 5 writes 1, 3, 5.
    std::vector<int32_t> steps(m_finished.begin(), m_finished.end());
    Tarvik::TinyBinary blob;
    try {
        blob << steps;
    } catch (const Tarvik::OutOfBoundException& e) {
        Tarvik::Log::instance().logerror_f("%s", e.what());
        return;
    }
    ClientCustoms_Set::getInstance()->ClientCustoms_Set_CA_UpdateClientCustomData_Req(ClientCustoms_Set::TUTORIAL, blob);
}
