#pragma once
#include <string>
#include <vector>

namespace Tarvik {

// Longest text splitString looks at; the rest is ignored.
constexpr size_t SPLIT_STRING_MAX = 5000;

// Empties tokens and appends every non-empty piece of text between any of
// the delimiter characters (runs of delimiters give no empty pieces).
void splitString(const char* text, std::vector<std::string>& tokens, const char* delimiters);
void splitString(const std::string& text, std::vector<std::string>& tokens, const char* delimiters);

} // namespace Tarvik
