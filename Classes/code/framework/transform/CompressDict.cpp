// The dictionary encoding and decoding stages, copying bytes through when no dictionary
// is installed.
#include "framework/transform/CompressDict.h"

#include <cstring>

#include "framework/dictionary/HalveryProcessor.h"

namespace CodeTrans {

namespace {

// Both directions share this one processor, built on the first call; the strategy is declared
// first because the processor is constructed from it.
const Halvery::BaseProcessor& wordCompression() {
    static const Halvery::Strategy_WordCompress strategy;
    static const Halvery::BaseProcessor processor(strategy);
    return processor;
}

// Gives the byte count, or -1 when n is negative or exceeds the capacity. The copy adds no marker,
// so the receiving stage must also have no dictionary.
int copyUnchanged(const uint8_t* in, int n, uint8_t* out, int capacity) {
    if (n < 0 || capacity < n) return -1;
    // Skipping memcpy for an empty input allows null pointers when n is 0.
    if (n > 0) std::memcpy(out, in, size_t(n));
    return n;
}

} // namespace

int CompressDictEncryptor::encoding(const uint8_t* in, int n, uint8_t* out, int capacity) const {
    if (m_tree == nullptr) return copyUnchanged(in, n, out, capacity);
    return wordCompression().encode(*m_tree, in, n, out, capacity);
}

int CompressDictDecryptor::decoding(const uint8_t* in, int n, uint8_t* out, int capacity) const {
    if (m_entry == nullptr) return copyUnchanged(in, n, out, capacity);
    return wordCompression().decode(*m_entry, in, n, out, capacity);
}

} // namespace CodeTrans
