#pragma once
// Finished tutorial steps, kept on the server as client custom data type 2:
// u8 count, then each step id as i32, ascending.
#include <set>

#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"

class Novice_Set : public Tarvik::Singleton<Novice_Set> {
public:
    void init() { m_finished.clear(); }
    void update(float) {}

    // A damaged blob leaves no step finished.
    void Novice_Set_updateNovice(const Tarvik::TinyBinary& blob);
    void Novice_Set_setNoviceFinishStep(int step);
    // Does nothing (the tutorial reacts through its scripts).
    void Novice_Set_createProduceLineSucceed() {}
    // An empty hook.
    void Novice_Set_startNovice(int tutorial) { (void)tutorial; }
    // The novice-table walks answer as for an unknown tutorial until the table
    // queries are here: nothing removed, -1.
    void Novice_Set_removeNoviceFinishStep(int tutorial) { (void)tutorial; }
    int Novice_Set_getNoviceStartStepIDByIndexID(int tutorial) const
    {
        (void)tutorial;
        return -1;
    }
    int Novice_Set_getNoviceIndexIDByStepID(int step) const
    {
        (void)step;
        return -1;
    }
    const std::set<int>& getFinished() const { return m_finished; }

private:
    std::set<int> m_finished;
};
