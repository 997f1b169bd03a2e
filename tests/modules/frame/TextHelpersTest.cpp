/*
 * Fixes the behaviour of the text helpers at their edges: null and empty input, broken or cut
 * UTF-8, overlapping matches, missing files and chat text just over a unit's size. The checks go
 * from plain trimming and case to forbidden words, digests, hex text and chat units. Many helpers
 * return a status and write their result through a reference, so the tests look at both, above all
 * at what a failed call leaves in the output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "framework/net/support/Loopback.h"
#include "framework/text/CharClass.h"
#include "framework/text/ChatText.h"
#include "framework/text/Md5.h"
#include "framework/text/StringHelper.h"

namespace {

TEST(CommonText, TrimReplaceAndCase)
{
    char text[] = "\t a b \r\n";
    EXPECT_STREQ(Common::trim(text), "a b");
    char empty[] = "";
    EXPECT_STREQ(Common::trim(empty), "");
    char blanks[] = " \t\r\n ";
    EXPECT_STREQ(Common::trim(blanks), "");
    EXPECT_EQ(Common::trim(static_cast<char*>(nullptr)), nullptr);
    std::string s = "  x y\n";
    Common::trim(s);
    EXPECT_EQ(s, "x y");
    EXPECT_EQ(Common::trimmed(" \t\r\n"), "");
    EXPECT_EQ(Common::trimmed(std::string("\ta\0b \n", 6)), std::string("a\0b", 3)) << "a NUL inside is kept";

    std::string a = "aaaa";
    // Counts the replacements: aaaa holds two separate matches, and the two letters left are not
    // matched a second time.
    EXPECT_EQ(Common::replace(a, "aa", "a"), 2);
    EXPECT_EQ(a, "aa");
    std::string grow = "ab";
    EXPECT_EQ(Common::replace(grow, "a", "aa"), 1) << "continues behind the inserted text";
    EXPECT_EQ(grow, "aab");
    EXPECT_EQ(Common::replace(grow, "", "x"), 0);

    std::string mixed = "AbZ\xC4\x80z1";
    Common::strTolower(mixed);
    // Bytes above the ASCII range stay as they are, which keeps the two-byte character whole.
    EXPECT_EQ(mixed, "abz\xC4\x80z1");
    Common::strToupper(mixed);
    EXPECT_EQ(mixed, "ABZ\xC4\x80Z1");
}

TEST(StringCheck, Utf8LengthWeightAndValidity)
{
    // An ASCII character weighs 1 and a longer one 2, so a letter followed by a three-byte
    // character has length 2 and weight 3. The length stops at the fault, while a bad sequence
    // other than one cut by the end turns the weight into 65535.
    struct Case {
        std::string text;
        uint16_t len, weight;
        bool valid;
    } cases[] = {
        {"a\xE4\xB8\xAD", 2, 3, true},
        {"a\xE4" "A", 1, 65535, false},
        {"\x80" "abc", 0, 65535, false},
        {"a\xE4\xB8", 1, 3, false},          // cut by the end: counts 2 and ends
        {"\xFE", 0, 65535, false},
        {"\xFC\x80\x80\x80\x80\x80", 1, 2, true}, // six-byte form
        {"", 0, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringCheck::getUtf8Len(c.text), c.len) << c.text;
        EXPECT_EQ(StringCheck::getUtf8Weight(c.text), c.weight) << c.text;
        EXPECT_EQ(StringCheck::checkUtf8Str(c.text), c.valid) << c.text;
    }
}

TEST(StringCheck, CharVectorKeepsTheTakenBytesOfABrokenCharacter)
{
    std::vector<std::string> out;
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_TRUE(StringCheck::getUtf8CharVec("a\xE4\xB8\xAD" "b", out));
    EXPECT_EQ(out, (std::vector<std::string>{"a", "\xE4\xB8\xAD", "b"}));
    out.clear();
    // 0xE4 calls for two continuation bytes; c is not one, so the two bytes taken form the last
    // entry and c is left out.
    EXPECT_FALSE(StringCheck::getUtf8CharVec("a\xE4\xB8" "c", out));
    EXPECT_EQ(out, (std::vector<std::string>{"a", "\xE4\xB8"}));
}

TEST(StringCheck, NamesAndForbiddenWords)
{
    EXPECT_TRUE(StringCheck::isGB2312NoNumberSpaceCode("abc_"));
    EXPECT_FALSE(StringCheck::isGB2312NoNumberSpaceCode("ab1"));
    EXPECT_FALSE(StringCheck::isGB2312NoNumberSpaceCode("a b"));
    EXPECT_TRUE(StringCheck::isGB2312NoNumberSpaceCode(""));
    // 0xB0 0xA1 is a two-byte GB2312 character. 0x41 cannot be a second byte, so the next case
    // fails although it is an ASCII letter.
    EXPECT_TRUE(StringCheck::isGB2312NoNumberSpaceCode("\xB0\xA1x"));
    EXPECT_FALSE(StringCheck::isGB2312NoNumberSpaceCode("\xB0\x41"));
    EXPECT_FALSE(StringCheck::isGB2312NoNumberSpaceCode("\xB0")) << "a lone first byte";

    std::vector<std::string> bad = {"bad"};
    // The search ignores case, whereas replaceForbiddenString below matches the exact spelling and
    // leaves xBADx alone.
    EXPECT_TRUE(StringCheck::hasForbiddenString("xBADx", bad));
    EXPECT_FALSE(StringCheck::hasForbiddenString("xbax", bad));
    // An empty text counts as forbidden, and so does a text that is checked against a list holding
    // an empty word.
    EXPECT_TRUE(StringCheck::hasForbiddenString("", bad));
    EXPECT_TRUE(StringCheck::hasForbiddenString("ok", {"x", ""}));

    std::string upper = "xBADx", lower = "xbadx", overlap = "aaa";
    EXPECT_FALSE(StringCheck::replaceForbiddenString(upper, bad));
    EXPECT_EQ(upper, "xBADx");
    EXPECT_TRUE(StringCheck::replaceForbiddenString(lower, bad));
    EXPECT_EQ(lower, "x***x");
    // The matches at 0 and 1 overlap, and both are masked; moving on behind the first would leave
    // the last letter visible.
    EXPECT_TRUE(StringCheck::replaceForbiddenString(overlap, {"aa"}));
    EXPECT_EQ(overlap, "***");
    std::string none;
    EXPECT_FALSE(StringCheck::replaceForbiddenString(none, bad));
}

TEST(StringCheck, PatternsFindAndMaskPerCharacter)
{
    EXPECT_TRUE(StringCheck::hasForbiddenContentRegExp("buy gold now", {"g[o0]ld"}));
    EXPECT_FALSE(StringCheck::hasForbiddenContentRegExp("buy gold now", {"", "gold"})) << "stops at an empty pattern";
    EXPECT_FALSE(StringCheck::hasForbiddenContentRegExp("abc", {"x*"})) << "an empty match does not count";
    EXPECT_FALSE(StringCheck::hasForbiddenContentRegExp("abc", {"("})) << "a broken pattern finds nothing";

    std::string out;
    StringCheck::replaceForbiddenContentRegExp("a\xE4\xB8\xAD" "b", out, {"\xE4\xB8\xAD" "b"});
    EXPECT_EQ(out, "a--") << "one hyphen per character";
    // 0xE4 announces three bytes, so it swallows both z and the text resumes at w. This happens
    // even with no patterns.
    StringCheck::replaceForbiddenContentRegExp("x\x80y\xE4" "zzw", out, {});
    EXPECT_EQ(out, "x-y-w") << "an invalid sequence, its lead's length long, becomes one hyphen";
    StringCheck::replaceForbiddenContentRegExp("abab", out, {"ab"});
    EXPECT_EQ(out, "----");
}

TEST(WrapDigest, BufferAndFileDigests)
{
    std::string hex;
    Wrap::GenBufferMD5Str("abc", 3, hex);
    EXPECT_EQ(hex, "900150983cd24fb0d6963f7d28e17f72");
    Tarvik::String<32> fixed;
    Wrap::getBufferMD5("", 0, fixed);
    EXPECT_STREQ(fixed.c_str(), "d41d8cd98f00b204e9800998ecf8427e");

    nettest::QuietLog log;
    std::string path = log.dir + "/big.bin";
    {
        // Spans several read chunks.
        FILE* f = fopen(path.c_str(), "wb");
        std::string block(200000, 'a');
        fwrite(block.data(), 1, block.size(), f);
        fclose(f);
    }
    std::string fromFile, fromBuffer, same;
    ASSERT_TRUE(Wrap::GenFileMD5Str(path.c_str(), fromFile));
    std::string block(200000, 'a');
    Wrap::GenBufferMD5Str(block.data(), block.size(), fromBuffer);
    EXPECT_EQ(fromFile, fromBuffer);
    std::string upperCase = fromFile;
    for (char& c : upperCase)
        c = char(toupper(c));
    // The comparison ignores case, but the digest handed back is in lower case.
    EXPECT_TRUE(Wrap::EqualFileMD5(path.c_str(), upperCase, same));
    EXPECT_EQ(same, fromFile);
    EXPECT_FALSE(Wrap::EqualFileMD5(path.c_str(), "00", same));

    std::string untouched = "kept";
    EXPECT_FALSE(Wrap::GenFileMD5Str((log.dir + "/missing").c_str(), untouched));
    EXPECT_EQ(untouched, "kept");
    Tarvik::FixArray<unsigned char, 16> digest;
    EXPECT_FALSE(Wrap::getFileMD5((log.dir + "/missing").c_str(), digest));
}

TEST(WrapHex, HexTextsBothWays)
{
    EXPECT_EQ(Wrap::convertDataToHexStringWithSpace(std::string("\x01\xAB", 2)), "01 AB");
    EXPECT_EQ(Wrap::convertDataToHexString("\x01\xAB", 2, false, false), "01ab");
    // A digit followed by a separator or the end makes a byte of its own, so a, tab, space, b
    // gives 0A 0B. A character that is neither a hex digit nor a separator empties the whole
    // result, as 0g shows.
    struct Case {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"0a 1B", std::string("\x0A\x1B", 2)},
        {"0g", ""},
        {"a\t b", std::string("\x0A\x0B", 2)},
        {"f", "\x0F"},
        {"zz", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrap::pickTinyBinaryData(Wrap::convertHexStringToData(c.text)), c.bytes) << c.text;
}

TEST(WrapChars, ClassesAndLeadBytes)
{
    EXPECT_FALSE(Wrap::isCharCanUseForAccount('-'));
    EXPECT_TRUE(Wrap::isCharCanUseForAccount('_'));
    EXPECT_TRUE(Wrap::isCharCanUseForPassword('-'));
    EXPECT_FALSE(Wrap::isCharCanUseForPassword(' '));
    EXPECT_FALSE(Wrap::isCharCanUseForPassword(0xC3));
    EXPECT_TRUE(Wrap::isCharAlpha('Q'));
    EXPECT_FALSE(Wrap::isCharAlpha('1'));
    EXPECT_TRUE(Wrap::isCharNumerical('7'));
    // With true every character has to pass, with false one is enough. For the empty text this
    // makes true succeed and false fail.
    EXPECT_TRUE(Wrap::checkStringWithFunction("", Wrap::isCharAlpha, true));
    EXPECT_FALSE(Wrap::checkStringWithFunction("", Wrap::isCharAlpha, false));
    EXPECT_TRUE(Wrap::checkStringWithFunction("1a", Wrap::isCharAlpha, false));
    EXPECT_FALSE(Wrap::checkStringWithFunction("1a", Wrap::isCharAlpha, true));
    // The count equals the number of leading one bits: 0xE4 is 11100100 and gives 3. Two cases
    // depart from this: 0x41 has none and gives 1, and the continuation byte 0x80 gives 0.
    const std::pair<unsigned, int> heads[] = {{0x41, 1}, {0x80, 0}, {0xC3, 2}, {0xE4, 3}, {0xF0, 4},
                                              {0xF8, 5}, {0xFC, 6}, {0xFE, 7}, {0xFF, 8}};
    for (const auto& h : heads)
        EXPECT_EQ(Wrap::getCharCountOfHeadOfUtf8(static_cast<unsigned char>(h.first)), h.second) << h.first;
}

TEST(WrapChat, TextIsCutIntoUnitsWithoutSplittingCharacters)
{
    Proto::ChatContent content;
    ASSERT_TRUE(Wrap::convertChatTextToContent(std::string(451, 'x'), content));
    ASSERT_EQ(content.units.size(), 2u);
    EXPECT_EQ(content.units[0].text.length(), 450u);
    EXPECT_EQ(content.units[1].text.length(), 1u);

    // A three-byte character straddling byte 450 moves whole into the next unit.
    std::string text = std::string(449, 'y') + "\xE4\xB8\xAD" + "z";
    Proto::ChatContent split;
    Wrap::convertChatTextToContent(text, split);
    ASSERT_EQ(split.units.size(), 2u);
    EXPECT_EQ(split.units[0].text.length(), 449u);
    std::string back;
    EXPECT_TRUE(Wrap::convertChatContentToText(split, back));
    EXPECT_EQ(back, text);

    // Only continuation bytes in 443..450: the cut is at 442.
    std::string odd = std::string(443, 'a') + std::string(20, '\x80');
    size_t next = 0;
    Proto::ChatDataUnit unit;
    Wrap::convertChatTextStringUnit(odd.data(), odd.size(), next, unit);
    // The offset handed back is where the following unit starts, so the last a, at offset 442,
    // belongs to that unit.
    EXPECT_EQ(next, 442u);

    Proto::ChatDataUnit voice;
    voice.kind = 1;
    std::string out = "x";
    EXPECT_FALSE(Wrap::appendChatUnitStringText(voice, out));
    EXPECT_EQ(out, "x");
}

} // namespace
