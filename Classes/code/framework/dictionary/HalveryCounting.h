#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/dictionary/HalveryProcessor.h"

namespace Halvery {

// Learns a dictionary from sample data: counts lemma use, grows candidate lemmas one
// byte at a time, and per generation promotes the most useful candidates over the least
// useful settled lemmas. Processes can merge their counts through count reports and
// follow one generator through generation reports.
class CountingProcessor : public BaseProcessor {
public:
    CountingProcessor(const BaseStrategy& strategy, int baseSize, int room);

    CountingEntryDictionary& entry() { return m_entry; }
    const CountingTreeDictionary& tree() const { return m_tree; }
    int settledCount() const { return m_settled; }
    int baseSize() const { return m_baseSize; }
    int generation() const { return m_generation; }
    int evolvingPerGeneration() const { return m_perGeneration; }

    // The 256 one-byte lemmas as the settled dictionary.
    void initialReset();
    int reloadFromFile(const std::string& path);
    int reloadFromDictionary(const BaseEntryDictionary& dictionary);
    // The settled lemmas only.
    bool outputLastGenerationDictionary(BaseEntryDictionary& out) const;

    bool countingOnly(const uint8_t* data, int length);
    bool evolvingOnly(const uint8_t* data, int length) { return evolve(data, length, false); }
    bool evolvingCount(const uint8_t* data, int length) { return evolve(data, length, true); }

    // A candidate at the used size; true without adding when the dictionary is full.
    bool addNewLemma(const uint8_t* word, int length);
    // Never one-byte lemmas.
    bool removeLemma(int index);
    bool replaceLemma(int index, const uint8_t* word, int length);
    bool swapLemma(int a, int b);
    void adjustCountingByWeight(int64_t factor);
    // Ranks 0..250: the settled lemmas, then the candidates.
    std::vector<uint8_t> generateRankList() const;

    int outputCountReportToStream(BaseIOStream& out) const;
    int generateReportToBuffer(uint8_t* buffer, int size, int& written) const;
    int sumByReportFromStream(BaseIOStream& in);
    int sumByReportFromBuffer(const uint8_t* data, int length);

    int proceedGeneration();
    int proceedGenerationWithReportOutputToStream(BaseIOStream& out);
    int proceedFromGenerationReportFromStream(BaseIOStream& in);

    bool setEnvolingLemmaCountPerGeneration(int count);
    void resetAllCount();
    void clear();

protected:
    // The pseudo-random draw for a candidate is taken modulo this.
    virtual uint64_t admissionModulus() const { return uint64_t(m_baseSize); }

private:
    struct Word {
        int length;
        uint8_t bytes[MAX_LEMMA_LENGTH];
    };

    bool evolve(const uint8_t* data, int length, bool counting);
    bool admits(int matchLength) const;
    void countAt(int index);
    int64_t settledWeight(int index, bool forRanks) const;
    void dropCandidates();
    bool placeLemma(int slot, const uint8_t* word, int length);
    void swapBoth(int a, int b);
    std::vector<std::pair<int, int>> moveHotLemmas();

    CountingEntryDictionary m_entry;
    CountingTreeDictionary m_tree;
    int m_settled = 0;
    int m_baseSize;
    int m_room;
    int m_perGeneration;
    int m_generation = 1;
};

// 16-bit codes: base size and room 65,536; admission out of a collection weight.
class DictonaryGenerator_16bitCompress : public CountingProcessor {
public:
    DictonaryGenerator_16bitCompress();
    void setCollectionWeight(uint64_t weight) { m_collectionWeight = weight == 0 ? 1 : weight; }

protected:
    uint64_t admissionModulus() const override { return m_collectionWeight; }

private:
    uint64_t m_collectionWeight = 65536;
};

// One-byte codes for the 64 hottest lemmas: base size and room 49,216.
class DictonaryGenerator_16With8bitHot64 : public CountingProcessor {
public:
    DictonaryGenerator_16With8bitHot64();
};

} // namespace Halvery
