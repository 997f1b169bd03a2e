// Reading "key = value" lines, from a text or a file, into the loader's map.
#include "framework/text/ConfigLoader.h"

#include <algorithm>
#include <cstring>

#include "framework/log/Log.h"
#include "framework/text/StringHelper.h"

namespace Tarvik {

// Splits configuration text into lines, has readLine parse them into a local map and swaps that
// map into m_map once the input is used up. The path overload opens and closes the file around the
// FILE overload, while the memory overload finds the line feeds itself. The first line readLine
// refuses ends the load with false and an error log, before m_map or m_end is touched.
char* ConfigLoader::trim(char* text)
{
    return Common::trim(text);
}

bool ConfigLoader::readLine(Map& map, const char* line)
{
    // Works on a copy because trimming and splitting write NULs into the text. Null counts as an
    // empty line, which is accepted.
    char copy[LINE_SIZE + 1];
    size_t n = line ? strnlen(line, LINE_SIZE) : 0;
    memcpy(copy, line ? line : "", n);
    copy[n] = '\0';
    char* text = trim(copy);
    if (*text == '\0' || *text == '#')
        return true;
    // Only the first '=' splits: "a = b=c" stores "b=c" under "a". A key seen again overwrites its
    // earlier value.
    char* eq = strchr(text, '=');
    if (!eq)
        return false;
    *eq = '\0';
    const char* key = trim(text);
    const char* value = trim(eq + 1);
    map[key] = value;
    return true;
}

// The caller keeps ownership of file and closes it. fgets hands over at most 1023 characters at a
// time, so the rest of a longer line arrives as a line of its own and is counted as one.
bool ConfigLoader::load(FILE* file)
{
    if (!file)
        return false;
    Map map;
    char line[LINE_SIZE];
    int number = 0;
    while (fgets(line, sizeof(line), file)) {
        ++number;
        if (!readLine(map, line)) {
            Log::instance().logerror_f("Failed of load config file of line(%d),Content: %s\n", number, line);
            return false;
        }
    }
    m_map.swap(map);
    m_end = 1;
    return true;
}

bool ConfigLoader::load(const char* path)
{
    FILE* file = path ? fopen(path, "r") : nullptr;
    if (!file) {
        Log::instance().logerror_f("Cannot open config file: %s\n", path ? path : "");
        return false;
    }
    bool ok = load(file);
    fclose(file);
    if (!ok)
        Log::instance().logerror_f("Cannot parse config file %s\n", path);
    return ok;
}

// bytes needs no terminator, since each piece is copied and closed with a NUL. Null bytes load as
// an empty map and return true.
bool ConfigLoader::load(const char* bytes, size_t length)
{
    Map map;
    int number = 0;
    size_t start = 0;
    while (bytes && start <= length) {
        const void* lf = start < length ? memchr(bytes + start, '\n', length - start) : nullptr;
        size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - bytes) : length;
        if (!lf && end == start)
            break;  // nothing after the last line feed
        ++number;
        // Parsed in pieces of at most one line buffer, as a file is.
        for (size_t at = start; at < end || at == start; at += LINE_SIZE - 1) {
            char line[LINE_SIZE];
            size_t n = std::min(end - at, LINE_SIZE - 1);
            memcpy(line, bytes + at, n);
            line[n] = '\0';
            if (!readLine(map, line)) {
                Log::instance().logerror_f("Failed of load config buffer of line(%d),Content: %s\n", number, line);
                return false;
            }
            if (end - at <= LINE_SIZE - 1)
                break;
        }
        start = end + 1;
        if (!lf)
            break;
    }
    m_map.swap(map);
    m_end = 1;
    return true;
}

} // namespace Tarvik
