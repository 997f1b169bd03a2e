#pragma once
#include <cstdint>
#include <vector>

#include "framework/readerbank/ReaderBankEntryVec.h"

namespace Tarvik {
class Service;
}

// A double-buffered registry of data readers for reloading data while the program
// keeps running: every reader loads into a fresh candidate, and only when all of them
// loaded does one step of the version counter make the candidates public.
//
// The bank owns every entry it holds (registOrignEntry hands the entry over) and deletes
// an entry once neither side holds it any more.
class ReaderBank {
public:
    static constexpr int kLoadsPerPass = 20;

    // The run passes given while loading go to the runner given, else the process-wide one.
    explicit ReaderBank(Tarvik::Service* runner = nullptr);
    ~ReaderBank();
    ReaderBank(const ReaderBank&) = delete;
    ReaderBank& operator=(const ReaderBank&) = delete;

    // The process-wide bank, made on first use (the reader bank module makes it at start-up).
    static ReaderBank* getInstance();
    // The process-wide bank when it has been made, else null.
    static ReaderBank* peekInstance() { return s_instance; }

    bool registOrignEntry(ReaderBankEntry* entry);
    // The counter minus 1, or the counter itself while loading.
    uint32_t getPublicReadVersion() const;

    bool reload(const ReaderBankProgress& progress);
    bool reload();
    // Reloads one public entry and every entry that depends on it.
    bool reload(ReaderBankEntry* entry, const ReaderBankProgress& progress);
    bool reload(ReaderBankEntry* entry);

    // One module-runner pass while loading; true when it succeeded.
    bool sleepInLoading();
    static bool sleepInLoadingRoutine();

    const std::vector<ReaderBankEntry*>& getPublicEntries() const { return publicVec().entries; }
    const std::vector<ReaderBankEntry*>& getCandidateEntries() const { return candidateVec().entries; }
    bool isLoading() const { return m_loading != 0; }

private:
    int publicSide() const { return (m_versionCounter & 1) ? 0 : 1; }
    ReaderBankEntryVec& publicVec() { return m_vecs[publicSide()]; }
    ReaderBankEntryVec& candidateVec() { return m_vecs[1 - publicSide()]; }
    const ReaderBankEntryVec& publicVec() const { return m_vecs[publicSide()]; }
    const ReaderBankEntryVec& candidateVec() const { return m_vecs[1 - publicSide()]; }

    bool rebuildCandidates();
    void dropCandidates();
    bool loadCandidates(const std::vector<int>& indices, const ReaderBankProgress& progress);
    void exchangeSides(const std::vector<bool>& touched);
    void collectDependants(int index, std::vector<bool>& touched) const;

    ReaderBankEntryVec m_vecs[2];
    uint32_t m_versionCounter = 1;
    uint8_t m_loading = 0;
    bool m_sortTried = false;
    bool m_reloading = false; // a reload runs; a reload asked for from its passes is refused
    Tarvik::Service* m_runner;

    static ReaderBank* s_instance;
};
