// Reads the host's settings file; kept apart so the command line stays short.
#include "HostSettings.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

std::string trimmed(const std::string& s)
{
    // The \r matters for CRLF files, as getline removes just the \n.
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

// Pairs are appended in file order with duplicates kept, and those read before a refused line stay
// in out.
bool readHostSettings(const std::string& path, SettingPairs& out, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        const size_t eq = text.find('=');
        // A missing '=' also ends as an empty key, so eq is a real position below; "a = b=c" gives
        // "a" and "b=c".
        const std::string key = eq == std::string::npos ? std::string() : trimmed(text.substr(0, eq));
        if (key.empty()) {
            error = path + " line " + std::to_string(number) + ": not a key=value line: " + text;
            return false;
        }
        out.emplace_back(key, trimmed(text.substr(eq + 1)));
    }
    // getline stops alike at the end and on a read error; bad() tells them apart.
    if (in.bad()) {
        error = path + ": read error";
        return false;
    }
    return true;
}
