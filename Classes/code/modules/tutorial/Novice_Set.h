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
    // Every step of that tutorial's row leaves the finished set; nothing is
    // saved. An unknown tutorial changes nothing.
    void Novice_Set_removeNoviceFinishSetp(int tutorial);
    // The first unfinished step of the tutorial, else that of its follow-up
    // tutorial; -1 for an unknown tutorial, at the end of the chain, and when
    // the chain comes back to a tutorial already walked.
    int Novice_Set_getNoviceStartStepIDByIndexID(int tutorial) const;
    // The first tutorial (ascending id) whose steps hold the step; -1 when none.
    int Novice_Set_getNoviceIndexIDByStepID(int step) const;

    // The scripts' tutorial flags and hooks: no tutorial runs on the client's
    // side, so they answer false or -1 and do nothing.
    bool Novice_Set_getNoviceFinished(int) const { return false; }
    bool Novice_Set_getNoviceStepFinished(int) const { return false; }
    bool Novice_Set_getNoviceStepIsProcessing(int) const { return false; }
    int Novice_Set_getNextStep() const { return -1; }
    bool Novice_Set_noviceCreateBuilding() const { return false; }
    void Novice_Set_clearNoviceInfo() {}
    void Novice_Set_setNoviceBegin(int) {}
    void Novice_Set_setNoviceFinished(int) {}
    void Novice_Set_saveNovicePos() {}
    void Novice_Set_NotifyCraftBuildingupdate(int) {}
    void Novice_Set_beginNovice(int) {}
    void Novice_Set_beginNoviceStep(int) {}

    const std::set<int>& getFinished() const { return m_finished; }

private:
    std::set<int> m_finished;
};
