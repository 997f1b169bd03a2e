/*
 * Covers a small value holder that stores one streamed value as raw bytes with a size. Writing
 * replaces the content, and reading must use up the bytes exactly, so both leftover and missing
 * bytes are errors. The tests also fix how copies own their data, how values compare and what the
 * holder looks like inside a BufferStream.
 */
#include <gtest/gtest.h>

#include "framework/stream/TinyBinary.h"

using namespace Tarvik;

namespace {
std::vector<uint8_t> bytesOf(const TinyBinary& t)
{
    return std::vector<uint8_t>(t.getData(), t.getData() + t.getSize());
}
} // namespace

// Booleans are stored as four-byte integers, like int. Because a read must consume everything,
// reading a bool takes all four bytes as well, and a stored 7 comes back as true.
TEST(TinyBinary, ScriptValuesPackAsTheyAreExpected)
{
    TinyBinary t;
    t << true;
    EXPECT_EQ(bytesOf(t), std::vector<uint8_t>({1, 0, 0, 0}));
    t << false;
    EXPECT_EQ(bytesOf(t), std::vector<uint8_t>({0, 0, 0, 0}));
    t << -2;
    EXPECT_EQ(bytesOf(t), std::vector<uint8_t>({0xFE, 0xFF, 0xFF, 0xFF}));
    int i = 0;
    t >> i;
    EXPECT_EQ(i, -2);
    t << 7u;
    bool b = false;
    t >> b;
    EXPECT_TRUE(b);

    // A 16-character UTF-8 text of 48 bytes fits; the stored value has its NUL.
    std::string text;
    for (int k = 0; k < 16; ++k)
        text += "\xe2\x82\xac";
    t << UString<16>(text);
    // 16 characters of three bytes each make 48, plus the NUL.
    EXPECT_EQ(t.getSize(), 49u);
    UString<16> back;
    t >> back;
    EXPECT_EQ(std::string(back.c_str()), text);
    // A further zero byte sits just behind the counted ones, at index 49.
    EXPECT_EQ(t.getData()[t.getSize()], '\0');
}

TEST(TinyBinary, ReadMustConsumeEveryByte)
{
    TinyBinary six;
    six.setData(6, "abcdef");
    int v = 0;
    try {
        six >> v;
        FAIL() << "no exception";
    } catch (const OutOfBoundException& e) {
        std::string text = e.what();
        // Only the start of the message is compared, because the text in the parentheses names the
        // function and its spelling depends on the compiler.
        EXPECT_EQ(text.rfind("TinyBinary Message ReadData 4 < 6 (", 0), 0u) << text;
        EXPECT_NE(text.find("operator>>"), std::string::npos) << text;
    }
    // The value is written before the leftover bytes are reported.
    EXPECT_EQ(v, 0x64636261);

    // The opposite case: an int needs four bytes and two are there. Here the read fails before
    // anything is stored, so v keeps its 5.
    TinyBinary two;
    two.setData(2, "ab");
    v = 5;
    try {
        two >> v;
        FAIL() << "no exception";
    } catch (const OutOfBoundException& e) {
        EXPECT_STREQ(e.what(), "Read Data > Valid Size !");
    }
    EXPECT_EQ(v, 5);
}

TEST(TinyBinary, ListsUseTheVectorEncoding)
{
    TinyBinary a, b, list;
    a << 1;
    b << std::string("hi");
    list << std::vector<TinyBinary>({a, b});
    // The first byte counts two elements. Each follows as a 16-bit length and its bytes: 4 bytes
    // for the integer 1, then 3 for "hi" with its NUL.
    EXPECT_EQ(bytesOf(list), std::vector<uint8_t>({2, 4, 0, 1, 0, 0, 0, 3, 0, 'h', 'i', 0}));
    std::vector<TinyBinary> back;
    list >> back;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], a);
    EXPECT_EQ(back[1], b);
}

TEST(TinyBinary, CopiesOwnTheirBytesAndCompareAsByteStrings)
{
    TinyBinary a;
    a.setData(3, "abc");
    TinyBinary b(a);
    TinyBinary c;
    c = a;
    // Changing the source after both kinds of copy shows that neither b nor c shares its bytes.
    a.setData(2, "zz");
    EXPECT_EQ(std::string(b.getData(), b.getSize()), "abc");
    EXPECT_EQ(b, c);
    EXPECT_NE(a, b);
    // The first differing byte decides, not the length: "abc" sorts before the shorter "zz". When
    // one value is a prefix of the other, as with "ab" below, the shorter comes first.
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a > b);
    TinyBinary shorter;
    shorter.setData(2, "ab");
    EXPECT_TRUE(shorter < b);

    std::vector<TinyBinary> moved;
    moved.push_back(b);
    moved.push_back(std::move(c));
    moved.reserve(100);  // reallocation must keep each view on its own bytes
    EXPECT_EQ(std::string(moved[0].getData(), moved[0].getSize()), "abc");
    EXPECT_EQ(moved[1], moved[0]);
}

TEST(TinyBinary, WireFormIsLengthThenBytes)
{
    TinyBinary t;
    t.setData(3, "xyz");
    uint8_t buf[8];
    BufferStream s(buf, buf + sizeof(buf));
    t.ouputTo(s);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 5), std::vector<uint8_t>({3, 0, 'x', 'y', 'z'}));
    TinyBinary back;
    // Reads back from the stream that was just written, whose unread part is the five bytes above.
    back.extractFrom(s);
    EXPECT_EQ(back, t);

    // A full stream fails as its write does; a short one as its read does.
    BufferStream small(buf, buf + 4);
    EXPECT_THROW(t.ouputTo(small), OutOfBoundException);
    // Announces nine bytes but carries one. The failed extraction must leave the earlier content
    // of back in place.
    uint8_t shortBytes[] = {9, 0, 'a'};
    BufferStream r;
    r.resetForReadOnly(shortBytes, shortBytes + 3);
    EXPECT_THROW(back.extractFrom(r), OutOfBoundException);
    EXPECT_EQ(back, t);
}

TEST(TinyBinary, ValueLargerThanScratchIsRefused)
{
    TinyBinary t;
    EXPECT_THROW(t << std::string(20000, 'a'), OutOfBoundException);
    // The refused value leaves the holder empty, with no partial content.
    EXPECT_EQ(t.getSize(), 0u);
}
