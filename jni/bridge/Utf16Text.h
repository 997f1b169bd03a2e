#pragma once
// UTF-8 <-> UTF-16 conversion for texts crossing into Java. JNI's own "UTF"
// calls use modified UTF-8, which mangles characters outside the BMP (emoji
// in nicknames), so texts cross as UTF-16 instead.
#include <string>

namespace kelmjni {

// Malformed or truncated sequences, overlong forms and encoded surrogates each
// become U+FFFD.
std::u16string utf8ToUtf16(const std::string& utf8);
// Surrogate pairs are joined; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(const std::u16string& utf16);

}  // namespace kelmjni
