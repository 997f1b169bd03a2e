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
    // When set, stored with this uncompressed size in its headers (and the
    // data's own CRC unless badCrc), whatever the data's length.
    int64_t declaredSize = -1;
};

// Writes the entries in order; returns false when minizip refuses.
bool write(const std::string& path, const std::vector<Entry>& entries, int level = 6);

// Writes the entries (files only; folders follow from their names) with the
// zip command-line tool and its options, e.g. {"-Z", "bzip2"} or {"-P", "pw"};
// appended to an archive already at path, else a new one.
bool writeWithTool(const std::string& path, const std::vector<Entry>& entries,
                   const std::vector<std::string>& options);

// Deterministic pseudo-random bytes, so compressed sizes are realistic.
std::string noise(size_t size, uint32_t seed);

}  // namespace testzip
