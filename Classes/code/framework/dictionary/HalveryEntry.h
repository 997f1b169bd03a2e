#pragma once
#include <cstdint>
#include <vector>

namespace Halvery {

constexpr int MAX_LEMMA_LENGTH = 32;

// One dictionary word of 1 to 32 bytes.
class BaseEntryLemma {
public:
    BaseEntryLemma(const uint8_t* word, int length);
    virtual ~BaseEntryLemma() = default;
    const uint8_t* word() const { return m_word; }
    int length() const { return m_length; }

private:
    uint8_t m_word[MAX_LEMMA_LENGTH];
    uint8_t m_length;
};

// A word with its use count and the generation it was added or last reset in.
class CountingEntryLemma : public BaseEntryLemma {
public:
    CountingEntryLemma(const uint8_t* word, int length, int generation)
        : BaseEntryLemma(word, length), m_generation(generation)
    {
    }
    int64_t count = 0;
    int m_generation;
};

// Words by index: a fixed capacity of slots, empty ones allowed.
class BaseEntryDictionary {
public:
    explicit BaseEntryDictionary(int capacity);
    virtual ~BaseEntryDictionary();
    BaseEntryDictionary(const BaseEntryDictionary&) = delete;
    BaseEntryDictionary& operator=(const BaseEntryDictionary&) = delete;

    int capacity() const { return m_capacity; }
    // Highest occupied index + 1.
    int usedSize() const { return m_used; }

    // False outside the capacity, for a bad length or on an occupied slot.
    bool addLemma(int index, const uint8_t* word, int length);
    bool removeLemma(int index);
    BaseEntryLemma* getLemma(int index) const;
    bool swapLemma(int a, int b);
    void clear();
    // Concatenates the words of the indices; stops at an unknown index or when the next
    // word would not leave one byte free. Gives the indices used and the bytes written.
    void decodeFromLemma(const uint16_t* indices, int count, uint8_t* buffer, int size, int& usedIndices,
                         int& written) const;
    // Exchanges the contents of two dictionaries of one capacity.
    bool swap(BaseEntryDictionary& other);
    // Releases at most n lemmas from the end; gives how many were released.
    static int destoryDictionaryOfInstallment(BaseEntryDictionary* dictionary, int n);

protected:
    virtual BaseEntryLemma* createLemma(const uint8_t* word, int length);
    virtual void releaseLemma(BaseEntryLemma* lemma) { delete lemma; }

private:
    void shrinkUsed();

    int m_capacity;
    int m_used = 0;
    std::vector<BaseEntryLemma*> m_slots;
};

class CountingEntryDictionary : public BaseEntryDictionary {
public:
    explicit CountingEntryDictionary(int capacity) : BaseEntryDictionary(capacity) {}
    CountingEntryLemma* getCountingLemma(int index) const
    {
        return static_cast<CountingEntryLemma*>(getLemma(index));
    }
    int generationForNew = 0; // stamped on lemmas this dictionary creates

protected:
    BaseEntryLemma* createLemma(const uint8_t* word, int length) override
    {
        return new CountingEntryLemma(word, length, generationForNew);
    }
};

} // namespace Halvery
