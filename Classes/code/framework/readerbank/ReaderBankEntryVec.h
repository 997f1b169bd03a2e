#pragma once
#include <vector>

#include "framework/readerbank/ReaderBankEntry.h"

// One side of the reader bank: entry pointers in load order once sorted.
class ReaderBankEntryVec {
public:
    std::vector<ReaderBankEntry*> entries;
    bool sorted = false;

    // Orders the entries so that each loads after those it reads from, and links every
    // entry to its parents and children. False (order unchanged) for a null entry or a
    // circular or missing dependency.
    bool sortByLoadOrder();

private:
    void _parseDependship();
};
