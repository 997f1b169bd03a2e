#pragma once
// Account and password character classes and UTF-8 lead-byte counts.
#include <string>

namespace Wrap {

// 0 other, 1 punctuation allowed in passwords, 2 '_', 3 A-Z, 4 a-z, 5 0-9.
int charClass(unsigned char c);
bool isCharCanUseForAccount(unsigned char c);
bool isCharCanUseForPassword(unsigned char c);
bool isCharAlpha(unsigned char c);
bool isCharNumerical(unsigned char c);
// all set: every byte passes (empty passes); clear: any byte passes (empty fails).
bool checkStringWithFunction(const std::string& text, bool (*pass)(unsigned char), bool all);
// 1 for ASCII, 0 for a continuation byte, else the number of leading one bits.
int getCharCountOfHeadOfUtf8(unsigned char c);

} // namespace Wrap
