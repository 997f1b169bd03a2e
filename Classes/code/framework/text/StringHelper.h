#pragma once
// Byte-string helpers shared by the configuration reader, the chat filters and
// the name checks. Texts are byte strings; a character is one UTF-8 sequence.
#include <cstdint>
#include <string>
#include <vector>

namespace Common {

// Skips leading and cuts trailing tab, LF, CR and blank in place; returns the
// first kept byte (null for null).
char* trim(char* text);
void trim(std::string& text);
// A copy without the leading and trailing tab, LF, CR and blank; bytes between,
// a NUL too, are kept.
std::string trimmed(const std::string& text);
// Replaces every occurrence of from by to, left to right, continuing behind
// each inserted text; returns the count (0 for an empty from).
int replace(std::string& text, const std::string& from, const std::string& to);
// Only the letters A-Z and a-z change.
void strTolower(std::string& text);
void strToupper(std::string& text);

} // namespace Common

class StringCheck {
public:
    static uint16_t getUtf8Len(const std::string& text);
    static uint16_t getUtf8Weight(const std::string& text);
    static bool checkUtf8Str(const std::string& text);
    static bool getUtf8CharVec(const std::string& text, std::vector<std::string>& out);
    static bool isGB2312NoNumberSpaceCode(const std::string& text);
    static bool hasForbiddenString(const std::string& text, const std::vector<std::string>& words);
    static bool replaceForbiddenString(std::string& text, const std::vector<std::string>& words);
    static bool hasForbiddenContentRegExp(const std::string& text, const std::vector<std::string>& patterns);
    static void replaceForbiddenContentRegExp(const std::string& text, std::string& result,
                                              const std::vector<std::string>& patterns);

    // Length of the sequence a lead byte starts: 1..6, 0 for a continuation
    // byte, -1 for 1111111x.
    static int utf8LeadLength(unsigned char lead);
};
