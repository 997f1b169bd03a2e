// Splitting a text at any of a set of delimiter characters.
#include "framework/util/StringSplit.h"

#include <cstring>

namespace Tarvik {

void splitString(const char* text, std::vector<std::string>& tokens, const char* delimiters)
{
    tokens.clear();
    if (!text)
        return;
    if (!delimiters)
        delimiters = "";
    size_t n = strnlen(text, SPLIT_STRING_MAX);
    size_t i = 0;
    while (i < n) {
        // Skip delimiters, then take everything up to the next one.
        while (i < n && strchr(delimiters, text[i]))
            ++i;
        size_t start = i;
        while (i < n && !strchr(delimiters, text[i]))
            ++i;
        if (i > start)
            tokens.emplace_back(text + start, i - start);
    }
}

void splitString(const std::string& text, std::vector<std::string>& tokens, const char* delimiters)
{
    splitString(text.c_str(), tokens, delimiters);
}

} // namespace Tarvik
