#pragma once
#include <cstdint>
#include <string>

#include "framework/dictionary/HalveryEntry.h"
#include "framework/dictionary/HalveryStrategy.h"
#include "framework/dictionary/HalveryStream.h"
#include "framework/dictionary/HalveryTree.h"

namespace Halvery {

// Results of the file, stream and report operations.
enum Result {
    RESULT_OK = 0,
    RESULT_ADD_FAILED = 1,     // a lemma could not be added
    RESULT_IO_FAILED = 2,      // a file could not be opened, or a read or write failed
    RESULT_SHORT = 3,          // a report cut short, an over-long word in it, or bytes left over
    RESULT_BAD_COUNT = 4,      // a count above the capacity or negative
    RESULT_LONG_WORD = 5,      // a word longer than 32 bytes in a dictionary file
    RESULT_GENERATION = 6,     // a report of another generation
    RESULT_REPORT_SHAPE = 7,   // a count report of another settled count or too many candidates
    RESULT_OVER_LIMIT = 9,     // more lemmas than the code format can name
};

// Reads, writes, converts and codes dictionaries in one code format.
class BaseProcessor {
public:
    static constexpr int MAX_ENCODE_INDICES = 16384;

    explicit BaseProcessor(const BaseStrategy& strategy) : m_strategy(strategy) {}
    virtual ~BaseProcessor() = default;

    const BaseStrategy& strategy() const { return m_strategy; }

    int importFromStream(BaseIOStream& in, BaseEntryDictionary& dictionary) const;
    int exportToStream(BaseIOStream& out, const BaseEntryDictionary& dictionary) const;
    int loadFromFile(const std::string& path, BaseEntryDictionary& dictionary) const;
    int saveToFile(const std::string& path, const BaseEntryDictionary& dictionary) const;

    bool convertToTree(const BaseEntryDictionary& entry, BaseTreeDictionary& tree) const;
    void convertToEntry(const BaseTreeDictionary& tree, BaseEntryDictionary& entry) const;
    bool dump(const BaseEntryDictionary& from, BaseEntryDictionary& to) const;

    // Bytes written, -1 when the data is not wholly encoded or the codes do not fit.
    int encode(const BaseTreeDictionary& tree, const uint8_t* data, int length, uint8_t* buffer, int size) const;
    // Bytes written, -1 when the codes are not wholly read or an index has no word.
    int decode(const BaseEntryDictionary& entry, const uint8_t* data, int length, uint8_t* buffer, int size) const;
    // Exchanges each slot with a random one (lrand48).
    void shuffleEntry(BaseEntryDictionary& entry) const;

private:
    const BaseStrategy& m_strategy;
};

} // namespace Halvery
