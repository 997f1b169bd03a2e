#pragma once
// Writes real zip files for the unpacking tests, including the broken kinds
// an attacker or a bad download would produce.
#include <cstdint>
#include <string>
#include <vector>

namespace testzip {

struct Entry {
    std::string name;
    std::string data;
    bool symlink = false;  // stored with the Unix symbolic-link mode
    bool badCrc = false;   // stored with a CRC that does not match the data
};

// Writes the entries in order; returns false when minizip refuses.
bool write(const std::string& path, const std::vector<Entry>& entries, int level = 6);

// Deterministic pseudo-random bytes, so compressed sizes are realistic.
std::string noise(size_t size, uint32_t seed);

}  // namespace testzip
