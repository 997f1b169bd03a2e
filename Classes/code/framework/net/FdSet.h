#pragma once
// A growable descriptor bit set, not limited to FD_SETSIZE.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tarvik {

class FdSet {
public:
    void setSocket(int s);
    void clearSocket(int s);
    bool isSet(int s) const;
    // Ascending list of the set sockets; returns how many were written.
    int getSockets(std::vector<int>& list) const;
    void copyTo(FdSet& other) const;
    // Highest set socket + 1 (0 when empty).
    int maxSocket() const { return m_maxSocket; }
    int wordCount() const { return int(m_words.size()); }

private:
    int m_maxSocket = 0;
    std::vector<uint32_t> m_words;
};

} // namespace Tarvik
