#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace Tarvik {

// Reads "key = value" lines into a map. '#' at the start of a line makes
// it a comment; the value keeps any further '=' or '#'. A failed load
// leaves the previous map as it was.
class ConfigLoader {
public:
    typedef std::map<std::string, std::string> Map;

    // Longest line handled in one piece (a longer one is parsed in pieces).
    static constexpr size_t LINE_SIZE = 1024;

    // In place: cuts blanks, tabs, CR and LF at both ends; returns the first
    // kept character (null for null).
    static char* trim(char* text);
    // Parses one line into the map; false when it has text but no '='.
    static bool readLine(Map& map, const char* line);

    bool load(FILE* file);
    bool load(const char* path);
    bool load(const char* bytes, size_t length);

    bool isEnd() const { return m_end != 0; }

    Map m_map;
    uint8_t m_end = 0;
};

} // namespace Tarvik
