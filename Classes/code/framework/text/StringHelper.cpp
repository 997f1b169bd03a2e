// Trimming, replacing and case changes of byte strings, and the UTF-8 length, weight and
// forbidden-word checks.
#include "framework/text/StringHelper.h"

#include <cstring>

#include "framework/log/Log.h"
#include "framework/text/Utf8Sequence.h"

namespace Common {

namespace {
// Edits byte strings in place and checks names and chat texts against UTF-8 structure, a character
// set or word lists. The UTF-8 walkers step from lead byte to lead byte by the length
// utf8LeadLength gives, but differ in how they treat a broken sequence: one stops counting, one
// returns a marker value, others return false. The word search ignores ASCII case, whereas the
// word replacement compares exact bytes.
bool isTrimmed(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
} // namespace

// The result may point into the middle of the buffer, so the caller must keep the original pointer
// for freeing. The buffer must be writable, as the new end is marked with a NUL.
char* trim(char* text)
{
    if (text == nullptr)
        return nullptr;
    while (*text && isTrimmed(*text))
        ++text;
    size_t n = strlen(text);
    while (n > 0 && isTrimmed(text[n - 1]))
        --n;
    text[n] = '\0';
    return text;
}

void trim(std::string& text)
{
    // The pointer version returns an address inside its buffer, so it runs on a copy and the
    // result is assigned back. That assignment stops at the first NUL in the text.
    std::string copy = text;
    text = trim(&copy[0]);
}

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    size_t b = text.find_first_not_of(blanks);
    // Nothing but blanks, or an empty text. Beyond this test a kept byte exists, so the search
    // from the end finds one at b or later.
    if (b == std::string::npos)
        return std::string();
    size_t e = text.find_last_not_of(blanks);
    return text.substr(b, e - b + 1);
}

int replace(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return 0;
    int count = 0;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Skipping the inserted text keeps a replacement that contains from, such as "a" by "aa",
        // from matching itself endlessly.
        pos += to.size();
        ++count;
    }
    return count;
}

void strTolower(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
}

void strToupper(std::string& text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
}

} // namespace Common

namespace {

using Utf8Sequence::isContinuation;
using Utf8Sequence::validAt;

// Lower-cases A-Z only, for the case-blind word search.
std::string asciiLower(std::string text)
{
    Common::strTolower(text);
    return text;
}

} // namespace

// Each bound adds one leading one bit: 0xE4 lies below 0xF0 and gives 3. Lengths 5 and 6 are
// accepted, although current UTF-8 ends at 4.
int StringCheck::utf8LeadLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    if (lead < 0xFE)
        return 6;
    return -1;
}

// Counts characters up to the first invalid or cut sequence and ignores what follows: 'a', 'b',
// 0xFF, 'c' gives 2.
uint16_t StringCheck::getUtf8Len(const std::string& text)
{
    uint16_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t n = validAt(text, i);
        if (n == 0)
            break;
        i += n;
        ++count;
    }
    return count;
}

// An ASCII byte weighs 1 and a longer sequence 2, whatever its length, so 'a' plus one three-byte
// character gives 3. 65535 marks a malformed text.
uint16_t StringCheck::getUtf8Weight(const std::string& text)
{
    uint16_t weight = 0;
    size_t i = 0;
    while (i < text.size()) {
        int n = utf8LeadLength(static_cast<unsigned char>(text[i]));
        if (n <= 0)
            return 65535;
        if (n == 1) {
            ++weight;
            ++i;
            continue;
        }
        for (int k = 1; k < n; ++k) {
            if (i + k >= text.size())
                return uint16_t(weight + 2); // cut by the end: counts and ends
            if (!isContinuation(static_cast<unsigned char>(text[i + k])))
                return 65535;
        }
        weight = uint16_t(weight + 2);
        i += size_t(n);
    }
    return weight;
}

bool StringCheck::checkUtf8Str(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        int n = utf8LeadLength(static_cast<unsigned char>(text[i]));
        // Becomes the index of the first wrong byte, or the text's size when the last sequence is
        // cut. For 'a', 0xE4, 'A' it is 2, where a continuation byte was due.
        size_t bad = std::string::npos;
        if (n <= 0) {
            bad = i;
        } else {
            for (int k = 1; k < n && bad == std::string::npos; ++k)
                if (i + k >= text.size() || !isContinuation(static_cast<unsigned char>(text[i + k])))
                    bad = i + k;
        }
        if (bad != std::string::npos) {
            std::string bytes;
            // The log shows the bytes as decimal numbers, since the text itself is not valid
            // UTF-8.
            for (unsigned char c : text)
                bytes += std::to_string(unsigned(c)) + " ";
            Tarvik::Log::instance().logtrace_f("in pos:%d, error utf8 str [%s]", int(bad), bytes.c_str());
            return false;
        }
        i += size_t(n);
    }
    return true;
}

// Characters are added behind those already in out. On false, out keeps the pieces found so far,
// including the started part of a broken sequence; a bad lead byte itself is not added.
bool StringCheck::getUtf8CharVec(const std::string& text, std::vector<std::string>& out)
{
    size_t i = 0;
    while (i < text.size()) {
        int n = utf8LeadLength(static_cast<unsigned char>(text[i]));
        if (n <= 0)
            return false;
        std::string piece(1, text[i]);
        for (int k = 1; k < n; ++k) {
            if (i + k >= text.size() || !isContinuation(static_cast<unsigned char>(text[i + k]))) {
                out.push_back(piece);
                return false;
            }
            piece += text[i + k];
        }
        out.push_back(piece);
        i += size_t(n);
    }
    return true;
}

bool StringCheck::isGB2312NoNumberSpaceCode(const std::string& text)
{
    static const char kPunct[] = "\\~`!#$^*()-_+=|{}[];:'/?.";
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            continue;
        // strchr also finds the terminator, so a NUL byte must be excluded first. Digits and the
        // blank are not in the list and therefore fail.
        if (c != 0 && strchr(kPunct, c) != nullptr)
            continue;
        // A two-byte character: lead 0xB0..0xF7, second byte 0xA0..0xFE. The extra step over the
        // second byte keeps it from being tested as a lead.
        if (c >= 0xB0 && c <= 0xF7 && i + 1 < text.size()) {
            unsigned char d = static_cast<unsigned char>(text[i + 1]);
            if (d >= 0xA0 && d <= 0xFE) {
                ++i;
                continue;
            }
        }
        return false;
    }
    return true;
}

// An empty text counts as forbidden, and so does any text once an empty word is reached in the
// list.
bool StringCheck::hasForbiddenString(const std::string& text, const std::vector<std::string>& words)
{
    if (text.empty())
        return true;
    std::string lowered = asciiLower(text);
    for (const std::string& word : words) {
        if (word.empty())
            return true;
        if (lowered.find(asciiLower(word)) != std::string::npos)
            return true;
    }
    return false;
}

bool StringCheck::replaceForbiddenString(std::string& text, const std::vector<std::string>& words)
{
    if (text.empty())
        return false;
    // Hits are only marked here and starred at the end, so that words are searched in the
    // unchanged text. In "abcd", "abc" and "bcd" are both found and give "****"; starring at once
    // would hide the second.
    std::vector<bool> marked(text.size(), false);
    bool any = false;
    for (const std::string& word : words) {
        if (word.empty())
            continue;
        size_t pos = text.find(word);
        while (pos != std::string::npos) {
            for (size_t k = 0; k < word.size(); ++k)
                marked[pos + k] = true;
            any = true;
            if (pos + word.size() >= text.size())
                break;
            // Moving on by one byte also finds overlapping hits: "aa" in "aaa" matches at 0 and 1.
            pos = text.find(word, pos + 1);
        }
    }
    for (size_t i = 0; i < text.size(); ++i)
        if (marked[i])
            text[i] = '*';
    return any;
}
