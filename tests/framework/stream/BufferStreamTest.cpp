/*
 * Checks the binary stream format from both sides: values written and read back, exact wire bytes,
 * exact error texts, and the state left after a failed read. One Record with many field types
 * feeds the round trip, the refill test and the damaged-input test, and encode() turns it into
 * bytes for all three. ChunkFeeder plugs into the stream's exception hook and supplies more data
 * whenever a read runs out. Random and truncated inputs then confirm that a bad read ends in the
 * bound error and never moves the cursor past the data.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "framework/stream/BufferStream.h"
#include "framework/stream/TinyBinary.h"
#include "tests/framework/stream/support/ErrorText.h"

using namespace Tarvik;
using streamtest::errorOf;

namespace {

// The wire form carries no field names or tags, so the two operators below must list the fields in
// the same order. A new field has to be added to both of them, and to sampleRecord() if its value
// is to be exercised.
struct Record {
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    bool flag = false;
    std::string text;
    String<8> name;
    // The limit counts characters, not bytes: the sample text takes three bytes in UTF-8 but is
    // two characters long and fits.
    UString<2> uname;
    std::vector<uint16_t> list;
    VarArray<uint32_t, 3> capped;
    // The third argument sets the type of the element count on the wire. Sixteen bits are needed
    // here because the sample stores 260 elements, more than one byte can count.
    VarArray<uint8_t, 300, uint16_t> wide;
    FixArray<int16_t, 2> fixed;
    Binary<6, uint8_t> blob;
    VarLenValue varlen;
    TinyBinary tiny;
    std::vector<TinyBinary> tinies;
};

BufferStream& operator<<(BufferStream& s, const Record& r)
{
    return s << r.i8 << r.u8 << r.i16 << r.u16 << r.i32 << r.u32 << r.i64 << r.u64 << r.f << r.d << r.flag << r.text
             << r.name << r.uname << r.list << r.capped << r.wide << r.fixed << r.blob << r.varlen << r.tiny << r.tinies;
}

// Must mirror the order in operator<< exactly. A swapped pair would make the later fields read
// from the wrong offsets.
BufferStream& operator>>(BufferStream& s, Record& r)
{
    return s >> r.i8 >> r.u8 >> r.i16 >> r.u16 >> r.i32 >> r.u32 >> r.i64 >> r.u64 >> r.f >> r.d >> r.flag >> r.text >>
           r.name >> r.uname >> r.list >> r.capped >> r.wide >> r.fixed >> r.blob >> r.varlen >> r.tiny >> r.tinies;
}

// Picks values that would expose a wrong width or sign, such as numbers close to the limits of
// their types, and fills name to its full eight characters.
Record sampleRecord()
{
    Record r;
    r.i8 = -5;
    r.u8 = 250;
    r.i16 = -30000;
    r.u16 = 65000;
    r.i32 = -2000000000;
    r.u32 = 4000000000u;
    r.i64 = -9000000000000000000LL;
    r.u64 = 18000000000000000000ULL;
    r.f = 1.5f;
    r.d = -2.25;
    r.flag = true;
    r.text = "hello";
    r.name = "12345678";
    r.uname = "h\xc3\xa9";
    r.list = {1, 2, 65535};
    r.capped.push_back(7);
    r.capped.push_back(8);
    // The cast wraps after 255, so element 256 is 0 again and element 259 is 3, the value the
    // round trip checks.
    for (int i = 0; i < 260; ++i)
        r.wide.push_back(static_cast<uint8_t>(i));
    r.fixed[0] = -1;
    r.fixed[1] = 2;
    // The data begins with a zero byte, so the length is passed explicitly and the blob cannot be
    // handled as a C string.
    r.blob.setData("\x00\x01\x02", 3);
    // 300 does not fit in seven bits, so it takes two bytes on the wire.
    r.varlen = 300;
    r.tiny << 42;
    TinyBinary a, b;
    a << std::string("x");
    // b was never written to, so the list also covers an empty element.
    r.tinies = {a, b};
    return r;
}

std::vector<uint8_t> encode(const Record& r)
{
    // The scratch buffer must hold the whole encoded record; a larger sample would make the write
    // throw.
    std::vector<uint8_t> buf(4096);
    BufferStream s(buf.data(), buf.data() + buf.size());
    s << r;
    // Nothing has been read yet, so the unread size equals the number of bytes written.
    buf.resize(s.getRemainingReadSize());
    return buf;
}

// Copies the bytes that are written but not yet read, without moving either cursor. After a read
// it would return only the rest.
std::vector<uint8_t> bytesOf(const BufferStream& s)
{
    return std::vector<uint8_t>(s.getReadPtr(), s.getWritePtr());
}

} // namespace

TEST(BufferStream, RecordOfEveryFieldTypeRoundTrips)
{
    Record in = sampleRecord();
    std::vector<uint8_t> bytes = encode(in);
    BufferStream s;
    s.resetForReadOnly(bytes.data(), bytes.data() + bytes.size());
    Record out;
    s >> out;
    // Zero bytes left shows that the reader consumed exactly what the writer produced. A mismatch
    // in a field's width would usually show up here.
    EXPECT_EQ(s.getRemainingReadSize(), 0u);
    EXPECT_EQ(out.i8, in.i8);
    EXPECT_EQ(out.u8, in.u8);
    EXPECT_EQ(out.i16, in.i16);
    EXPECT_EQ(out.u16, in.u16);
    EXPECT_EQ(out.i32, in.i32);
    EXPECT_EQ(out.u32, in.u32);
    EXPECT_EQ(out.i64, in.i64);
    EXPECT_EQ(out.u64, in.u64);
    EXPECT_EQ(out.f, in.f);
    EXPECT_EQ(out.d, in.d);
    EXPECT_EQ(out.flag, in.flag);
    EXPECT_EQ(out.text, in.text);
    EXPECT_STREQ(out.name.c_str(), "12345678");
    EXPECT_STREQ(out.uname.c_str(), in.uname.c_str());
    EXPECT_EQ(out.list, in.list);
    ASSERT_EQ(out.capped.size(), 2u);
    EXPECT_EQ(out.capped[1], 8u);
    ASSERT_EQ(out.wide.size(), 260u);
    EXPECT_EQ(out.wide[259], 3u);
    EXPECT_EQ(out.fixed[0], -1);
    EXPECT_EQ(out.fixed[1], 2);
    EXPECT_TRUE(out.blob == in.blob);
    EXPECT_EQ(out.varlen.value, 300u);
    EXPECT_EQ(out.tiny, in.tiny);
    EXPECT_EQ(out.tinies, in.tinies);
}

TEST(BufferStream, WireBytesAreLittleEndianWithoutPadding)
{
    uint8_t buf[64];
    BufferStream s(buf, buf + sizeof(buf));
    std::vector<uint8_t> v = {9};
    VarArray<uint8_t, 4, uint16_t> va;
    va.push_back(5);
    Binary<4, uint16_t> bin;
    bin.setData("ab", 2);
    TinyBinary tb;
    tb.setData(1, "z");
    s << uint8_t(1) << uint16_t(0x0203) << uint32_t(0x04050607) << String<3>("ab") << v << va << bin << tb;
    // 0x0203 becomes 03 02. The String is followed by its NUL and has no length in front. The
    // vector has a one-byte count, while the array and the Binary have the 16-bit count chosen in
    // their types, so one element gives 01 00 05. The TinyBinary puts a 16-bit length before its
    // single byte.
    std::vector<uint8_t> expected = {1,    0x03, 0x02, 0x07, 0x06, 0x05, 0x04, 'a', 'b', 0,   1,   9,
                                     0x01, 0x00, 5,    0x02, 0x00, 'a',  'b',  1,   0,   'z'};
    EXPECT_EQ(bytesOf(s), expected);
}

TEST(BufferStream, ConstructorCountsFirstBytesAsWritten)
{
    uint8_t buf[8] = {1, 2, 3, 0, 0, 0, 0, 0};
    // The third argument marks the first 3 of 8 bytes as already written, leaving 3 to read and
    // room for 5 more.
    BufferStream s(buf, buf + 8, 3);
    EXPECT_EQ(s.getRemainingReadSize(), 3u);
    EXPECT_EQ(s.getRemainingWriteSize(), 5u);
    uint8_t a = 0;
    s >> a;
    EXPECT_EQ(a, 1);
}

TEST(BufferStream, VarLenValueEncoding)
{
    // Seven bits go into each byte, lowest group first, and the high bit says that another byte
    // follows. 300 is 2 * 128 + 44, so the first byte is 44 with the high bit set, 0xAC, and the
    // second is 2. A full 32-bit value needs four such bytes plus one holding the last four bits,
    // 0x0F.
    struct Case {
        uint32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const Case& c : cases) {
        uint8_t buf[8];
        BufferStream s(buf, buf + sizeof(buf));
        s << VarLenValue(c.value);
        EXPECT_EQ(bytesOf(s), c.bytes) << c.value;
        VarLenValue back;
        // Reads from the same stream: the bytes just written are its unread part.
        s >> back;
        EXPECT_EQ(back.value, c.value);
    }
}

TEST(BufferStream, BoundaryCasesAndErrorTexts)
{
    uint8_t buf[512];
    BufferStream w(buf, buf + sizeof(buf));

    // Exactly N characters fit in String<N>: N bytes and the NUL.
    w << String<8>("abcdefgh");
    // Nine bytes for eight characters, since the NUL is on the wire too.
    EXPECT_EQ(w.getRemainingReadSize(), 9u);
    // 255 elements fit a vector; the count byte is 0xFF.
    w.resetEmpty(buf, buf + sizeof(buf));
    w << std::vector<uint8_t>(255, 1);
    EXPECT_EQ(buf[0], 0xFF);
    // One count byte plus 255 elements. One element more would no longer fit the count, which the
    // table below covers.
    EXPECT_EQ(w.getRemainingReadSize(), 256u);

    // The error text quotes at most 36 characters of an overlong string and then adds three dots.
    std::string preview36(36, 'q');
    // String<4> has room for five bytes with its NUL. No NUL appears among the first five, so the
    // error quotes just those, abcde.
    std::vector<uint8_t> sixLetters = {'a', 'b', 'c', 'd', 'e', 'f', 0};
    std::vector<uint8_t> long41(41, 'q');
    std::vector<uint8_t> two = {1, 2};
    // Long enough to hit the search limit for a terminating NUL. This gives a different error from
    // the two-byte input, where the data itself ends first.
    std::vector<uint8_t> noNul(16384, 'x');
    std::vector<uint8_t> varArray5 = {5, 1, 2, 3, 4, 5};
    std::vector<uint8_t> binary7 = {7, 1, 2, 3, 4, 5, 6, 7};
    // A length of 4 is within the limit of 6, but only two bytes follow. The length check passes
    // and the check against the remaining data has to catch it.
    std::vector<uint8_t> binaryShort = {4, 1, 2};
    // The fifth byte would contribute 0x10 shifted left by 28, which is 2 to the power 32 and one
    // more than 32 bits can hold.
    std::vector<uint8_t> varLenLong = {0x80, 0x80, 0x80, 0x80, 0x10};
    // The returned stream reads the vector's own bytes, so callers pass vectors that live until
    // the end of the test.
    auto reader = [](const std::vector<uint8_t>& bytes) {
        BufferStream r;
        r.resetForReadOnly(bytes.data(), bytes.data() + bytes.size());
        return r;
    };

    // name only labels a failing row; text must match the thrown message in full. The lambdas
    // capture by reference and run in the loop below, while the buffers are still alive.
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string text;
    } cases[] = {
        {"String over N", [&] { BufferStream s(buf, buf + 64); StreamImpl::setString(s, "abcdefghi", 9); },
         "::<< String size(9) larger than 8"},
        {"vector of 256", [&] { BufferStream s(buf, buf + sizeof(buf)); s << std::vector<uint8_t>(256); },
         "::<< vector size(256) larger than 255"},
        {"readString over field", [&] { BufferStream r = reader(sixLetters); String<4> t; r >> t; },
         "::readString(over 5):abcde"},
        {"readString long preview", [&] { BufferStream r = reader(long41); String<40> t; r >> t; },
         "::readString(over 41):" + preview36 + "..."},
        {"short raw read", [&] { BufferStream r = reader(two); uint32_t v; r >> v; }, "Read Data > Valid Size !"},
        {"write to read-only", [&] { BufferStream r = reader(two); r << uint8_t(1); }, "Write Data > Buffer Size !"},
        {"write past limit", [&] { BufferStream s(buf, buf + 3); s << uint32_t(1); }, "Write Data > Buffer Size !"},
        {"empty stream write", [&] { BufferStream s; s << uint8_t(1); }, "Write Data > Buffer Size !"},
        {"text without NUL", [&] { BufferStream r = reader(noNul); std::string t; r >> t; },
         ">>string: size out of 16384"},
        {"fetch without NUL", [&] { BufferStream r = reader(noNul); const char* p; r.fetchString(p); },
         "fetchString PCSTR: size out of 16384"},
        {"text at end of data", [&] { BufferStream r = reader(two); std::string t; r >> t; },
         "Read Data > Valid Size !"},
        {"VarArray count", [&] { BufferStream r = reader(varArray5); VarArray<uint8_t, 4> a; r >> a; },
         ":: >> VarArray size(5) larger than 4"},
        {"Binary length", [&] { BufferStream r = reader(binary7); Binary<6, uint8_t> b; r >> b; },
         ":: >> Binary size(7) larger than 6"},
        {"Binary short", [&] { BufferStream r = reader(binaryShort); Binary<6, uint8_t> b; r >> b; },
         "::ReadData > getRemainingRData()"},
        {"VarLen too large", [&] { BufferStream r = reader(varLenLong); VarLenValue v; r >> v; },
         "::VarLenValue Value To Large(Use 5 Bytes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.run), c.text) << c.name;
}

TEST(BufferStream, FailedReadsLeaveCursorAndDestination)
{
    std::vector<uint8_t> bytes = {1, 2, 'a', 'b', 'c', 'd', 'e', 'f', 0};
    BufferStream r;
    r.resetForReadOnly(bytes.data(), bytes.data() + bytes.size());
    uint16_t head = 0;
    // Moves the cursor off the start, so a failed read that rewinds to the beginning would be
    // noticed as well.
    r >> head;
    const char* before = r.getReadPtr();
    // Eight bytes are requested and seven remain.
    uint64_t big = 0;
    EXPECT_EQ(errorOf([&] { r >> big; }), "Read Data > Valid Size !");
    EXPECT_EQ(r.getReadPtr(), before);

    // Filled with letters beforehand, so that the empty string expected afterwards must come from
    // the failed call. Neither the old content nor a partial text may remain.
    char name[5] = {'z', 'z', 'z', 'z', 0};
    EXPECT_NE(errorOf([&] { r.readString(name, sizeof(name)); }), "");
    EXPECT_STREQ(name, "");
    EXPECT_EQ(r.getReadPtr(), before);

    const char* in = nullptr;
    // After two failed reads the whole text is still available, and fetching it also consumes the
    // NUL, which leaves nothing unread.
    r.fetchString(in);
    EXPECT_STREQ(in, "abcdef");
    EXPECT_EQ(r.getRemainingReadSize(), 0u);
}

TEST(BufferStream, ReadingAVectorEmptiesItFirst)
{
    std::vector<uint8_t> bytes = {1, 7, 0};
    BufferStream r;
    r.resetForReadOnly(bytes.data(), bytes.data() + bytes.size());
    // The input holds a single element, 7. Appending to the old content would leave four elements.
    std::vector<uint16_t> v = {1, 2, 3};
    r >> v;
    EXPECT_EQ(v, std::vector<uint16_t>({7}));
}

namespace {

// Feeds a source in small chunks, as a file streamer refills its buffer.
class ChunkFeeder : public BufferStream::ExceptionMethod {
public:
    // chunk is the smallest amount a refill tries to bring; a larger request from the stream
    // overrides it.
    ChunkFeeder(std::vector<uint8_t> source, size_t chunk) : m_source(std::move(source)), m_chunk(chunk) {}

    // Called when a read needs more than the buffer holds. It keeps the unread bytes, appends new
    // ones behind them and points the stream at the result. Returning true asks the stream to
    // carry on with the read; false means that the source is used up.
    bool onReadOutOfBound(BufferStream& s, size_t missing) override
    {
        size_t left = s.getRemainingReadSize();
        // Source and destination can overlap within m_buf, which memcpy does not allow.
        memmove(m_buf, s.getReadPtr(), left);
        size_t want = std::max(missing, m_chunk);
        // Limited by what the source still has and by the free space after the kept bytes, so
        // neither copy boundary is exceeded.
        size_t n = std::min({want, m_source.size() - m_pos, sizeof(m_buf) - left});
        // Delivers at least one byte less than requested while still reporting success, to test
        // that the stream checks the size again.
        if (m_shortchange && n > 0)
            n = std::min(n, missing - 1);
        memcpy(m_buf + left, m_source.data() + m_pos, n);
        m_pos += n;
        // The unread bytes now start at m_buf, so read pointers taken before the refill no longer
        // mark the same data.
        s.resetForReadOnly(m_buf, m_buf + left + n);
        ++refills;
        return n > 0;
    }
    // Only records the text. The stream throws the exception afterwards, with the same message.
    void onException(BufferStream&, const char* text) override { seen = text; }

    // Starts with an empty range, so the very first read already asks for a refill. The stream
    // holds a pointer to this feeder, which must therefore outlive its use.
    void start(BufferStream& s)
    {
        s.resetForReadOnly(m_buf, m_buf);
        s.setExceptionMethod(this);
    }

    bool m_shortchange = false;
    int refills = 0;
    std::string seen;

private:
    std::vector<uint8_t> m_source;
    size_t m_chunk;
    // Index of the first source byte not yet handed out; it only moves forward.
    size_t m_pos = 0;
    uint8_t m_buf[8192];
};

} // namespace

TEST(BufferStream, StrategyRefillsAcrossFieldBoundaries)
{
    Record in = sampleRecord();
    // Three bytes per refill is less than a 32-bit field, so single values are split across
    // refills.
    ChunkFeeder feeder(encode(in), 3);
    BufferStream s;
    feeder.start(s);
    Record out;
    s >> out;
    EXPECT_GT(feeder.refills, 10);
    EXPECT_EQ(out.text, in.text);
    EXPECT_EQ(out.u64, in.u64);
    EXPECT_EQ(out.wide.size(), 260u);
    EXPECT_EQ(out.tinies, in.tinies);
    // At the end of the source the strategy declines: the stream error follows.
    uint8_t extra;
    EXPECT_EQ(errorOf([&] { s >> extra; }), "Read Data > Valid Size !");
    EXPECT_EQ(feeder.seen, "Read Data > Valid Size !");
}

TEST(BufferStream, StrategyThatBringsTooLittleIsAnOverrun)
{
    // The value needs eight bytes and the feeder brings seven but returns true. The stream must
    // still report the overrun, and v must keep its old value.
    ChunkFeeder feeder({1, 2, 3, 4, 5, 6, 7, 8}, 1);
    feeder.m_shortchange = true;
    BufferStream s;
    feeder.start(s);
    uint64_t v = 0;
    EXPECT_EQ(errorOf([&] { s >> v; }), "Read Data > Valid Size !");
    EXPECT_EQ(v, 0u);
}

TEST(BufferStream, RandomAndTruncatedInputEndsInValueOrNamedError)
{
    // A fixed seed makes a failing round repeatable.
    std::mt19937 rng(20261226);
    std::vector<uint8_t> valid = encode(sampleRecord());
    // Every strict prefix of a valid record is an overrun.
    for (size_t n = 0; n < valid.size(); ++n) {
        BufferStream r;
        r.resetForReadOnly(valid.data(), valid.data() + n);
        Record out;
        // The complete record uses all of its bytes, so dropping even the last one must leave some
        // field short.
        EXPECT_THROW(r >> out, OutOfBoundException) << n;
    }
    // Even rounds decode up to 599 bytes of noise. Odd rounds, unless the noise came out empty,
    // change one byte of a valid record and cut it at a random length, which may also be its full
    // length.
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes(rng() % 600);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(rng());
        if (round % 2 && !bytes.empty()) {
            // Mutate a valid record instead of pure noise, to get deeper.
            bytes = valid;
            bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
            bytes.resize(rng() % (bytes.size() + 1));
        }
        BufferStream r;
        r.resetForReadOnly(bytes.data(), bytes.data() + bytes.size());
        Record out;
        // Only the bound error is accepted. Another exception type, for example from a huge
        // allocation, escapes and fails the test.
        try {
            r >> out;
        } catch (const OutOfBoundException&) {
        }
        // Whether the read succeeded or threw, the cursor must not lie beyond the input.
        EXPECT_LE(r.getReadPtr(), reinterpret_cast<char*>(bytes.data() + bytes.size()));
    }
}
