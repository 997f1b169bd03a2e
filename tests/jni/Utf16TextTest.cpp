#include <random>

#include <gtest/gtest.h>

#include "jni/bridge/Utf16Text.h"

using kelmjni::utf16ToUtf8;
using kelmjni::utf8ToUtf16;

TEST(Utf16Text, RoundTripsEveryPlane) {
    const std::string texts[] = {"", "abc", "\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87",
                                 "\xF0\x9F\x98\x80", "a\xF0\x90\x80\x80z"};
    for (const std::string& t : texts) {
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(t)), t);
    }
    // An emoji is one surrogate pair, not two 3-byte halves.
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80"), std::u16string(u"\xD83D\xDE00"));
}

TEST(Utf16Text, MalformedInputBecomesReplacement) {
    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"\xFF", u"\xFFFD"},
        {"a\xE4\xB8", u"a\xFFFD\xFFFD"},            // truncated at the end
        {"\xC0\xAF", u"\xFFFD"},                    // overlong '/'
        {"\xED\xA0\x80", u"\xFFFD"},                // encoded surrogate
        {"\xF4\x90\x80\x80", u"\xFFFD"},            // above U+10FFFF
        {"\xE4x", u"\xFFFDx"},                      // lead byte without continuation
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.in), c.out) << c.in;
    }
    EXPECT_EQ(utf16ToUtf8(u"\xD83Dx"), "\xEF\xBF\xBDx");  // unpaired high surrogate
    EXPECT_EQ(utf16ToUtf8(u"\xDE00"), "\xEF\xBF\xBD");    // lone low surrogate
}

TEST(Utf16Text, RandomBytesAlwaysGiveStableText) {
    // Whatever bytes a server sends, the converted text converts back unchanged.
    std::mt19937 rng(12345);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(rng() % 24, '\0');
        for (char& c : bytes) c = static_cast<char>(rng() % 256);
        const std::u16string once = utf8ToUtf16(bytes);
        const std::string text = utf16ToUtf8(once);
        EXPECT_EQ(utf8ToUtf16(text), once);
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
    }
}
