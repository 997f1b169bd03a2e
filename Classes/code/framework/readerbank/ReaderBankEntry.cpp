// One reader entry's candidate load and listeners, and the load order that follows the
// readers' dependencies.
#include "framework/readerbank/ReaderBankEntry.h"

#include "framework/readerbank/ReaderBank.h"
#include "framework/readerbank/ReaderBankEntryVec.h"

ReaderBankEntry* ReaderBankEntry::createCandidateEntry()
{
    ReaderBankEntry* candidate = createCandidate();
    if (candidate == nullptr)
        return nullptr;
    // The bank does not sort again after a reload, so the candidate must bring its index, level
    // and links along. Without them, the next single reload would find an index of -1, and
    // listeners would be lost with the old instance.
    candidate->m_listeners = m_listeners;
    candidate->m_loadLevel = m_loadLevel;
    candidate->m_index = m_index;
    candidate->m_parents = m_parents;
    candidate->m_children = m_children;
    return candidate;
}

bool ReaderBankEntry::reload() { return ReaderBank::getInstance()->reload(this); }

void ReaderBankEntry::notifyAll()
{
    // A copy: a listener may unregister itself while told.
    std::set<ReaderNotify*> listeners = m_listeners;
    // A listener removed by an earlier one in this round is still called from the copy, so it has
    // to stay alive until the round ends.
    for (ReaderNotify* listener : listeners)
        listener->notify(this);
}

// Finds the order by simulation: each pass takes the entries whose canLoadNow() holds, then marks
// them loaded for the next pass. With nothing loaded at first, A free, B reading A and C reading B
// get levels 0, 1 and 2.
bool ReaderBankEntryVec::sortByLoadOrder()
{
    for (ReaderBankEntry* entry : entries)
        if (entry == nullptr)
            return false;
    std::vector<bool> saved;
    for (ReaderBankEntry* entry : entries)
        saved.push_back(entry->isLoaded());
    std::vector<ReaderBankEntry*> remaining = entries;
    std::vector<ReaderBankEntry*> order;
    std::vector<int> levels;
    bool placedAll = true;
    for (int level = 0; !remaining.empty(); ++level) {
        std::vector<ReaderBankEntry*> ready, rest;
        for (ReaderBankEntry* entry : remaining)
            (entry->canLoadNow() ? ready : rest).push_back(entry);
        // Entries remain but none can load, which means a circular or missing dependency.
        if (ready.empty()) {
            placedAll = false;
            break;
        }
        // Marked after the split, so that one pass only places what could load before it.
        for (ReaderBankEntry* entry : ready) {
            entry->markLoaded();
            order.push_back(entry);
            levels.push_back(level);
        }
        remaining.swap(rest);
    }
    // The saved flags go by the old positions, so they are restored before entries is reordered.
    for (size_t i = 0; i < entries.size(); ++i)
        saved[i] ? entries[i]->markLoaded() : entries[i]->markNotLoaded();
    if (!placedAll)
        return false;
    entries = order;
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i]->m_index = int(i);
        entries[i]->m_loadLevel = levels[i];
    }
    // Needs the levels and the final positions set just above.
    _parseDependship();
    sorted = true;
    return true;
}

// Finds direct dependencies by trial: with everything marked loaded, one earlier entry at a time
// is unmarked, and if the later entry then cannot load, it depends on it.
void ReaderBankEntryVec::_parseDependship()
{
    std::vector<bool> saved;
    for (ReaderBankEntry* entry : entries) {
        saved.push_back(entry->isLoaded());
        entry->markLoaded();
        entry->m_parents.clear();
        entry->m_children.clear();
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        ReaderBankEntry* entry = entries[i];
        for (size_t j = 0; j < i; ++j) {
            ReaderBankEntry* earlier = entries[j];
            // Entries of one level were ready in the same pass, so neither needs the other and the
            // trial is skipped.
            if (earlier->m_loadLevel >= entry->m_loadLevel || !entry->canLoadNow())
                continue;
            earlier->markNotLoaded();
            bool needsIt = !entry->canLoadNow();
            // Marked again at once, so that each trial has a single entry missing.
            earlier->markLoaded();
            if (needsIt) {
                entry->m_parents.push_back(int(j));
                earlier->m_children.push_back(int(i));
            }
        }
    }
    for (size_t i = 0; i < entries.size(); ++i)
        saved[i] ? entries[i]->markLoaded() : entries[i]->markNotLoaded();
}
