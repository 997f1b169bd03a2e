// The character-class table for accounts and passwords and the checks over it.
#include "framework/text/CharClass.h"

#include <array>

namespace Wrap {

namespace {

std::array<unsigned char, 256> buildClasses()
{
    std::array<unsigned char, 256> table {};
    static const char* const kLists[] = {
        "+-*/%()=.,<>!`~@#$^&{}[]\\|\"'/?",
        "_",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        "abcdefghijklmnopqrstuvwxyz",
        "0123456789",
    };
    // A character's class is its list's index plus one: '+' is 1, '_' 2, 'A' 3, 'a' 4 and '7' 5;
    // unlisted ones stay 0. The checks below depend on this order.
    for (int k = 0; k < 5; ++k)
        for (const char* p = kLists[k]; *p; ++p)
            table[static_cast<unsigned char>(*p)] = static_cast<unsigned char>(k + 1);
    return table;
}

const std::array<unsigned char, 256> kClasses = buildClasses();

} // namespace

int charClass(unsigned char c) { return kClasses[c]; }
// Classes 2 and up are the underscore, letters and digits; passwords also admit the punctuation of
// class 1.
bool isCharCanUseForAccount(unsigned char c) { return kClasses[c] >= 2; }
bool isCharCanUseForPassword(unsigned char c) { return kClasses[c] >= 1; }
bool isCharAlpha(unsigned char c) { return kClasses[c] == 3 || kClasses[c] == 4; }
bool isCharNumerical(unsigned char c) { return kClasses[c] == 5; }

bool checkStringWithFunction(const std::string& text, bool (*pass)(unsigned char), bool all)
{
    for (unsigned char c : text) {
        bool ok = pass(c);
        if (all && !ok)
            return false;
        if (!all && ok)
            return true;
    }
    // Reached when no character settled the answer, so an empty text gives true with all set and
    // false without it.
    return all;
}

int getCharCountOfHeadOfUtf8(unsigned char c)
{
    if (c < 0x80)
        return 1;
    int ones = 0;
    // Counts the leading one bits: 0xE4 is 11100100 and gives 3. A continuation byte such as 0xA0
    // has just one, which is turned into 0.
    while (ones < 8 && (c & (0x80 >> ones)))
        ++ones;
    return ones == 1 ? 0 : ones;
}

} // namespace Wrap
