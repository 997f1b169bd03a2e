#pragma once
#include <functional>
#include <set>
#include <vector>

class ReaderBankEntry;

// Told after a reload made a new instance of a reader public.
class ReaderNotify {
public:
    virtual ~ReaderNotify() = default;
    virtual void notify(ReaderBankEntry* entry) = 0;
};

// Gives the program a pass while a long load runs; false ends the load.
typedef std::function<bool()> ReaderBankProgress;

// One data reader of the reader bank. The bank loads a fresh candidate of every reader
// and makes the candidates public together, so a reader is written once and then read.
class ReaderBankEntry {
public:
    ReaderBankEntry() = default;
    virtual ~ReaderBankEntry() = default;
    ReaderBankEntry(const ReaderBankEntry&) = delete;
    ReaderBankEntry& operator=(const ReaderBankEntry&) = delete;

    // Whether the readers this one reads from are loaded.
    virtual bool canLoadNow() const = 0;
    virtual bool isLoaded() const = 0;
    virtual bool load(const ReaderBankProgress& progress) = 0;
    virtual void markLoaded() = 0;
    virtual void markNotLoaded() = 0;
    // A new, empty instance of the same reader; null on failure.
    virtual ReaderBankEntry* createCandidate() = 0;
    // Told before the bank exchanges this entry with its counterpart in the other vector
    // (a single reload carries untouched readers over); the sides are vector indices.
    virtual void exchange(int newSide, int oldSide)
    {
        (void)newSide;
        (void)oldSide;
    }

    // A candidate that takes over the listeners, the load order and the links.
    ReaderBankEntry* createCandidateEntry();
    // Reloads this reader and those that depend on it, through the process-wide bank.
    bool reload();

    bool registNotify(ReaderNotify* listener) { return m_listeners.insert(listener).second; }
    bool unregistNotify(ReaderNotify* listener) { return m_listeners.erase(listener) != 0; }
    // In pointer order.
    void notifyAll();

    int getLoadLevel() const { return m_loadLevel; }
    int getIndex() const { return m_index; }
    const std::vector<int>& getParents() const { return m_parents; }
    const std::vector<int>& getChildren() const { return m_children; }

private:
    std::set<ReaderNotify*> m_listeners;
    int m_loadLevel = -1;
    int m_index = -1;
    std::vector<int> m_parents;
    std::vector<int> m_children;

    friend class ReaderBankEntryVec;
};
