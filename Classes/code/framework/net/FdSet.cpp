// The growable socket bit set: setting, clearing, testing and listing sockets.
#include "framework/net/FdSet.h"

namespace Tarvik {

// Keeps one bit per socket number in 32-bit words, so socket 37 is bit 5 of word 1. Words are
// added on demand, and m_maxSocket stays one above the highest set bit, which bounds the listing
// scan.
void FdSet::setSocket(int s) {
    if (s < 0) return;
    size_t word = size_t(s) / 32;
    if (word >= m_words.size()) m_words.resize(word + 1, 0);
    m_words[word] |= 1u << (s % 32);
    if (s + 1 > m_maxSocket) m_maxSocket = s + 1;
}

void FdSet::clearSocket(int s) {
    if (s < 0 || size_t(s) / 32 >= m_words.size()) return;
    m_words[size_t(s) / 32] &= ~(1u << (s % 32));
    // Only removing the top socket moves the bound: with 3 and 9 set, clearing 9 walks down to 4.
    if (s + 1 == m_maxSocket) {
        int m = s;
        while (m > 0 && !isSet(m - 1)) --m;
        m_maxSocket = m;
    }
}

bool FdSet::isSet(int s) const {
    if (s < 0 || size_t(s) / 32 >= m_words.size()) return false;
    return (m_words[size_t(s) / 32] >> (s % 32)) & 1u;
}

int FdSet::getSockets(std::vector<int>& list) const {
    list.clear();
    for (int s = 0; s < m_maxSocket; ++s)
        if (isSet(s)) list.push_back(s);
    return int(list.size());
}

void FdSet::copyTo(FdSet& other) const {
    other.m_maxSocket = m_maxSocket;
    other.m_words = m_words;
}

} // namespace Tarvik
