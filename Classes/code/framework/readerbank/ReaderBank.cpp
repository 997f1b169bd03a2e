// The reader bank's registry: loading candidates for every reader, publishing them in
// one version step, and dropping candidates when a reload fails.
#include "framework/readerbank/ReaderBank.h"

#include <unordered_set>

#include "framework/log/Log.h"
#include "framework/service/Service.h"

namespace {

const char* const kRebuildFailed = "ReaderBank Rebuild Candidates Failed!( still use %u )";
const char* const kReloadFailed = "ReaderBank Reload Failed!( still use %u )";

// Keeps the one-reload-at-a-time flag up for the life of a reload.
class ReloadScope {
public:
    explicit ReloadScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ReloadScope() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

ReaderBank::ReaderBank(Tarvik::Service* runner) : m_runner(runner) {}

ReaderBank::~ReaderBank()
{
    // A set, so that an entry held by both sides or registered twice is deleted once.
    std::unordered_set<ReaderBankEntry*> owned(m_vecs[0].entries.begin(), m_vecs[0].entries.end());
    owned.insert(m_vecs[1].entries.begin(), m_vecs[1].entries.end());
    for (ReaderBankEntry* entry : owned)
        delete entry;
}

ReaderBank* ReaderBank::s_instance = nullptr;

ReaderBank* ReaderBank::getInstance()
{
    if (s_instance == nullptr)
        s_instance = new ReaderBank; // lives to the end: readers may be read during exit
    return s_instance;
}

// Adds to the public side and clears both sort flags, so the next rebuild sorts again and gives
// the new entry its index and links.
bool ReaderBank::registOrignEntry(ReaderBankEntry* entry)
{
    publicVec().entries.push_back(entry);
    publicVec().sorted = false;
    m_sortTried = false;
    return true;
}

// The low bit of the result is the index of the side to read. With the counter at 1, side 0 is
// public and the result is 0; while loading it is 1, the candidate side, so a reader being loaded
// can find its fresh dependencies there.
uint32_t ReaderBank::getPublicReadVersion() const { return m_loading ? m_versionCounter : m_versionCounter - 1; }

// Deletes what the candidate side alone holds. After a successful reload that includes the
// previous public entries, which therefore live until the next rebuild.
void ReaderBank::dropCandidates()
{
    std::unordered_set<ReaderBankEntry*> stillPublic(publicVec().entries.begin(), publicVec().entries.end());
    for (ReaderBankEntry* entry : candidateVec().entries)
        if (stillPublic.count(entry) == 0)
            delete entry;
    candidateVec().entries.clear();
}

bool ReaderBank::rebuildCandidates()
{
    ReaderBankEntryVec& pub = publicVec();
    // A failed sort is not repeated on each reload, only after another registration; until then
    // every rebuild fails at once because sorted stays false.
    if (!pub.sorted && !m_sortTried) {
        m_sortTried = true;
        pub.sortByLoadOrder();
    }
    dropCandidates();
    ReaderBankEntryVec& candidates = candidateVec();
    bool built = pub.sorted;
    // Candidates are pushed in public order, so position i on both sides is the same reader.
    // loadCandidates and exchangeSides rely on this.
    for (size_t i = 0; built && i < pub.entries.size(); ++i) {
        ReaderBankEntry* candidate = pub.entries[i]->createCandidateEntry();
        if (candidate == nullptr)
            built = false;
        else
            candidates.entries.push_back(candidate);
    }
    if (!built) {
        dropCandidates();
        Tarvik::Log::instance().logerror_f(kRebuildFailed, getPublicReadVersion());
        return false;
    }
    candidates.sorted = pub.sorted;
    return true;
}

// Loads the given positions in order. Callers pass them ascending, which is load order, so
// dependencies come first. On failure the candidates stay where they are, and the next rebuild
// drops them.
bool ReaderBank::loadCandidates(const std::vector<int>& indices, const ReaderBankProgress& progress)
{
    m_loading = 1;
    int loaded = 0;
    for (int index : indices) {
        ReaderBankEntry* candidate = candidateVec().entries[size_t(index)];
        if (!candidate->load(progress)) {
            m_loading = 0;
            return false;
        }
        // Marked before the next load, since later readers' canLoadNow may depend on it.
        candidate->markLoaded();
        // With 45 entries, progress is called after the 20th and the 40th. A false result ends the
        // load even if nothing is left to load.
        if (++loaded % kLoadsPerPass == 0 && progress && !progress()) {
            m_loading = 0;
            return false;
        }
    }
    m_loading = 0;
    return true;
}

bool ReaderBank::reload(const ReaderBankProgress& progress)
{
    // A progress pass can run code that asks for a reload. Letting it in would delete the
    // candidates the outer reload is still loading.
    if (m_reloading)
        return false;
    ReloadScope scope(m_reloading);
    if (!rebuildCandidates())
        return false;
    std::vector<int> all;
    for (size_t i = 0; i < candidateVec().entries.size(); ++i)
        all.push_back(int(i));
    if (!loadCandidates(all, progress)) {
        Tarvik::Log::instance().logerror_f(kReloadFailed, getPublicReadVersion());
        return false;
    }
    // This step publishes: publicSide() flips with the counter's parity. The listeners come after
    // it, so they already find the new entries public.
    ++m_versionCounter;
    for (ReaderBankEntry* entry : publicVec().entries)
        entry->notifyAll();
    Tarvik::Log::instance().loginfo_f("ReaderBank reload %d items succeeded at version counter:%u\n",
                                      int(publicVec().entries.size()), getPublicReadVersion());
    return true;
}

bool ReaderBank::reload() { return reload(&ReaderBank::sleepInLoadingRoutine); }

void ReaderBank::collectDependants(int index, std::vector<bool>& touched) const
{
    // Stops at entries already reached, so a reader with two parents in the set is visited once.
    if (touched[size_t(index)])
        return;
    touched[size_t(index)] = true;
    for (int child : publicVec().entries[size_t(index)]->getChildren())
        if (child >= 0 && size_t(child) < touched.size())
            collectDependants(child, touched);
}

// Puts the loaded public instance of each untouched reader on the candidate side and its empty
// candidate on the public side. After the version step the untouched readers keep their data. A
// second call with the same flags swaps the pointers back.
void ReaderBank::exchangeSides(const std::vector<bool>& touched)
{
    ReaderBankEntryVec& pub = publicVec();
    ReaderBankEntryVec& candidates = candidateVec();
    for (size_t i = 0; i < touched.size(); ++i) {
        if (touched[i])
            continue;
        pub.entries[i]->exchange(1 - publicSide(), publicSide());
        std::swap(pub.entries[i], candidates.entries[i]);
    }
}

bool ReaderBank::reload(ReaderBankEntry* entry, const ReaderBankProgress& progress)
{
    if (m_reloading || entry == nullptr)
        return false;
    // Checked before the rebuild, which may delete an entry that is not public.
    int index = entry->getIndex();
    // Stays bound to this side's vector. That holds up to the version step; after it, publicVec()
    // has to be asked again.
    const std::vector<ReaderBankEntry*>& pub = publicVec().entries;
    if (pub.empty() || (index >= 0 && (size_t(index) >= pub.size() || pub[size_t(index)] != entry)))
        return false;
    ReloadScope scope(m_reloading);
    if (!rebuildCandidates())
        return false;
    index = entry->getIndex(); // set by the first sort
    // An index of -1 passed the first check because nothing was sorted yet, so membership is
    // settled here.
    if (index < 0 || size_t(index) >= pub.size() || pub[size_t(index)] != entry)
        return false;
    std::vector<bool> touched(pub.size(), false);
    // With five readers where 1 reads from 0 and 3 reads from 1, reloading 0 touches 0, 1 and 3;
    // readers 2 and 4 are carried over.
    collectDependants(index, touched);
    std::vector<int> collected;
    for (size_t i = 0; i < touched.size(); ++i)
        if (touched[i])
            collected.push_back(int(i));
    // Done before loading, so that the touched readers find loaded instances of the untouched ones
    // beside them.
    exchangeSides(touched);
    if (!loadCandidates(collected, progress)) {
        exchangeSides(touched);
        Tarvik::Log::instance().logerror_f(kReloadFailed, getPublicReadVersion());
        return false;
    }
    ++m_versionCounter;
    for (int i : collected)
        publicVec().entries[size_t(i)]->notifyAll();
    Tarvik::Log::instance().loginfo_f("ReaderBank reload %d items succeeded at version counter:%u\n",
                                      int(collected.size()), getPublicReadVersion());
    return true;
}

bool ReaderBank::reload(ReaderBankEntry* entry) { return reload(entry, &ReaderBank::sleepInLoadingRoutine); }

bool ReaderBank::sleepInLoading()
{
    if (!m_loading)
        return false;
    // Lowered during the pass so that code run by it gets the public version number, not the
    // candidates'; raised again before loading goes on.
    m_loading = 0;
    Tarvik::Service* runner = m_runner != nullptr ? m_runner : Tarvik::Service::getInstance();
    bool passed = runner != nullptr && runner->runOnce() == 0;
    m_loading = 1;
    return passed;
}

bool ReaderBank::sleepInLoadingRoutine() { return getInstance()->sleepInLoading(); }
