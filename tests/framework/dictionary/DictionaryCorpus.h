#pragma once
// Sample traffic for learning dictionaries: every reply of the gateway simulator's
// login-road scenario (id and payload, as the transforms see them) and some texts.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/dictionary/HalveryEntry.h"
#include "framework/dictionary/HalveryTree.h"

namespace dictionarytest {

typedef std::vector<uint8_t> Bytes;

std::vector<Bytes> corpusMessages();

// A 16-bit-code dictionary learned from the corpus over two generations (seeded),
// as an entry dictionary of 65,536 slots and its trie.
struct LearnedDictionary {
    LearnedDictionary();
    ~LearnedDictionary();
    Halvery::BaseEntryDictionary entry;
    Halvery::BaseTreeDictionary tree;
};

} // namespace dictionarytest
