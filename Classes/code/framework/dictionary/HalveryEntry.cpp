// The entry form of a dictionary: its lemmas by index, added, removed and swapped, and
// decoding a lemma index back to its bytes.
#include "framework/dictionary/HalveryEntry.h"

#include <algorithm>
#include <cstring>

namespace Halvery {

// The length is not checked here. addLemma admits only 1 to 32 before it creates a lemma, which
// keeps the copy inside m_word.
BaseEntryLemma::BaseEntryLemma(const uint8_t* word, int length) : m_length(uint8_t(length))
{
    std::memcpy(m_word, word, size_t(length));
}

BaseEntryDictionary::BaseEntryDictionary(int capacity)
    : m_capacity(capacity < 0 ? 0 : capacity), m_slots(size_t(m_capacity), nullptr)
{
}

BaseEntryDictionary::~BaseEntryDictionary()
{
    // Derived release hooks are gone by now; the lemmas are plain objects.
    for (BaseEntryLemma* lemma : m_slots)
        delete lemma;
}

BaseEntryLemma* BaseEntryDictionary::createLemma(const uint8_t* word, int length)
{
    // The dictionary owns what this returns and gives it back through releaseLemma, so an override
    // of one hook has to match the other.
    return new BaseEntryLemma(word, length);
}

bool BaseEntryDictionary::addLemma(int index, const uint8_t* word, int length)
{
    // An occupied slot is refused rather than overwritten, so replacing a lemma means removing the
    // old one first.
    if (index < 0 || index >= m_capacity || length < 1 || length > MAX_LEMMA_LENGTH || m_slots[size_t(index)])
        return false;
    m_slots[size_t(index)] = createLemma(word, length);
    // Gaps are allowed: adding at index 9 to an empty dictionary makes the used size 10 while
    // slots 0 to 8 stay null.
    m_used = std::max(m_used, index + 1);
    return true;
}

void BaseEntryDictionary::shrinkUsed()
{
    // Skips gaps as well: with lemmas at 5 and 9, removing 9 brings the used size down to 6, not
    // 9.
    while (m_used > 0 && m_slots[size_t(m_used - 1)] == nullptr)
        --m_used;
}

bool BaseEntryDictionary::removeLemma(int index)
{
    if (index < 0 || index >= m_capacity || m_slots[size_t(index)] == nullptr)
        return false;
    releaseLemma(m_slots[size_t(index)]);
    m_slots[size_t(index)] = nullptr;
    shrinkUsed();
    return true;
}

BaseEntryLemma* BaseEntryDictionary::getLemma(int index) const
{
    return (index >= 0 && index < m_used) ? m_slots[size_t(index)] : nullptr;
}

bool BaseEntryDictionary::swapLemma(int a, int b)
{
    // The bound is the used size, not the capacity. Either slot may still be empty, in which case
    // the swap moves a lemma.
    if (a < 0 || b < 0 || a >= m_used || b >= m_used)
        return false;
    std::swap(m_slots[size_t(a)], m_slots[size_t(b)]);
    // Moving the last lemma into a gap leaves the top slot empty, so the used size has to be taken
    // again.
    shrinkUsed();
    return true;
}

void BaseEntryDictionary::clear()
{
    for (int i = 0; i < m_used; ++i) {
        if (m_slots[size_t(i)])
            releaseLemma(m_slots[size_t(i)]);
        m_slots[size_t(i)] = nullptr;
    }
    m_used = 0;
}

void BaseEntryDictionary::decodeFromLemma(const uint16_t* indices, int count, uint8_t* buffer, int size,
                                          int& usedIndices, int& written) const
{
    usedIndices = 0;
    written = 0;
    for (; usedIndices < count; ++usedIndices) {
        const BaseEntryLemma* lemma = getLemma(indices[usedIndices]);
        // A 4-byte word needs 5 free bytes. On a stop, usedIndices names the first index not
        // decoded, so a caller can resume there.
        if (lemma == nullptr || written + lemma->length() >= size)
            return;
        std::memcpy(buffer + written, lemma->word(), size_t(lemma->length()));
        written += lemma->length();
    }
}

bool BaseEntryDictionary::swap(BaseEntryDictionary& other)
{
    // m_capacity is not exchanged below, so unequal capacities would leave it out of step with the
    // slot vector.
    if (other.m_capacity != m_capacity)
        return false;
    m_slots.swap(other.m_slots);
    std::swap(m_used, other.m_used);
    return true;
}

int BaseEntryDictionary::destoryDictionaryOfInstallment(BaseEntryDictionary* dictionary, int n)
{
    int released = 0;
    // shrinkUsed keeps the top slot occupied after each release, so the next pass or the next call
    // continues from there and gaps do not count towards n.
    while (dictionary != nullptr && released < n && dictionary->m_used > 0) {
        int last = dictionary->m_used - 1;
        if (dictionary->m_slots[size_t(last)]) {
            dictionary->releaseLemma(dictionary->m_slots[size_t(last)]);
            dictionary->m_slots[size_t(last)] = nullptr;
            ++released;
        }
        dictionary->shrinkUsed();
    }
    return released;
}

} // namespace Halvery
