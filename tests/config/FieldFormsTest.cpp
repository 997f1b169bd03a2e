/*
 * Runs one record type that uses many field forms through the binary writer, the table reader, the
 * JSON conversion and the signature text. The tests compare exact bytes and exact text, so a
 * change in the layout of a field form shows up here. They also feed in values beyond the declared
 * bounds, in binary and in JSON, and load a table with one very large value from disk.
 */
#include "ConfigTestSupport.h"
#include "TableJson.h"
#include "config/codec/SignatureArchive.h"
#include "config/reader/DataReader.h"

using namespace configtest;

namespace {

// A record using every field form the framework stream knows.
struct Forms {
    uint32_t id = 0;
    Tarvik::String<8> code;
    Tarvik::VarArray<uint16_t, 3, uint16_t> few;
    Tarvik::FixArray<int8_t, 2> pair;
    Tarvik::Binary<4, uint16_t> blob;
    Tarvik::TinyBinary value;
    bool on = false;
    // The order of this list is the order of the bytes, of the JSON array and of the signature, so
    // moving a field changes all three.
    template <class A> void fields(A& a)
    {
        a("id", id)("code", code)("few", few)("pair", pair)("blob", blob)("value", value)("on", on);
    }
};

// Several values sit on an edge: the code fills all 8 characters, 65535 is the largest uint16_t,
// and the blob holds a zero byte that would end a C string.
Forms sample()
{
    Forms f;
    f.id = 4;
    f.code = "ABCDEFGH";
    f.few.push_back(1);
    f.few.push_back(65535);
    f.pair[0] = -1;
    f.pair[1] = 2;
    f.blob.setData("\x00\x01\xff", 3);
    f.value.setData(2, "hi");
    f.on = true;
    return f;
}

class FieldForms : public ConfigFixture {};

} // namespace

TEST_F(FieldForms, LayoutAndRoundTrip)
{
    std::string bytes = Config::Codec::writeRecord(sample());
    // u32, 8 chars + NUL, u16 count + 2 u16, 2 i8, u16 + 3 bytes, u16 + 2 bytes, 1 byte
    EXPECT_EQ(4u + 9 + 2 + 4 + 2 + 2 + 3 + 2 + 2 + 1, bytes.size());
    // A table is a u32 record count followed by the records.
    std::string table = Bytes().u32(1).raw(bytes);
    Tarvik::DataReader<Forms> r;
    ASSERT_TRUE(r.load(table.data(), table.size(), "forms"));
    auto f = r.getItem(4);
    ASSERT_TRUE(f);
    // Writing the loaded record again compares all its fields at once, without an equality
    // operator for Forms.
    EXPECT_EQ(Config::Codec::writeRecord(*f), bytes);
    auto json = Config::Codec::recordToJson(*f, false);
    EXPECT_EQ(R"([4,"ABCDEFGH",[1,65535],[-1,2],"\u0000\u0001\u00ff","hi",1])", Config::Codec::dumpJson(json));
    auto back = Config::Codec::recordFromJson<Forms>(Config::Codec::parseJson(Config::Codec::dumpJson(json)));
    EXPECT_EQ(bytes, Config::Codec::writeRecord(back));
    EXPECT_EQ("u32 String<8> VarArray<u16,3,u16> FixArray<i8,2> Binary<4,u16> tiny bool",
              Config::Codec::recordSignature<Forms>());
}

TEST_F(FieldForms, BoundErrors)
{
    // One record with id 4; each case's body continues from the code field and ends at the field
    // that fails.
    std::string head = Bytes().u32(1).u32(4);
    struct Case {
        std::string body;
        std::string error;
    } cases[] = {
        {Bytes().str("ABCDEFGHI"), "(0/1):::readString(over 9):ABCDEFGHI"},
        {Bytes().str("A").u16(4), "(0/1)::: >> VarArray size(4) larger than 3"},
        {Bytes().str("A").u16(0).u8(0).u8(0).u16(5).raw("12345"), "(0/1)::: >> Binary size(5) larger than 4"},
        {Bytes().str("A").u16(0).u8(0).u8(0).u16(2).raw("1"), "(0/1):::ReadData > getRemainingRData()"},
    };
    // The log keeps the lines of earlier cases, so each case searches it for its own message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::string t = head + c.body;
        Tarvik::DataReader<Forms> r;
        EXPECT_FALSE(r.load(t.data(), t.size(), "forms"));
        EXPECT_NE(std::string::npos, errorLog().find("\"forms\"" + c.error)) << errorLog();
    }
    // The sample holds two elements, so this third one just reaches the bound of 3 and the record
    // can still be written.
    Forms tooLong = sample();
    tooLong.few.push_back(3);
    EXPECT_NO_THROW(Config::Codec::writeRecord(tooLong));
    EXPECT_THROW(Config::Codec::recordFromJson<Forms>(Config::Codec::parseJson(
                     R"([4,"ABCDEFGHI",[],[0,0],"","",0])")),
                 Config::Codec::JsonError);
    EXPECT_THROW(Config::Codec::recordFromJson<Forms>(Config::Codec::parseJson(R"([4,"A",[1,2,3,4],[0,0],"","",0])")),
                 Config::Codec::JsonError);
    // A FixArray needs its exact length, so one element for two places is refused as well.
    EXPECT_THROW(Config::Codec::recordFromJson<Forms>(Config::Codec::parseJson(R"([4,"A",[],[0],"","",0])")),
                 Config::Codec::JsonError);
}

TEST_F(FieldForms, LargeTinyBinaryGrowsTheFileBuffer)
{
    Forms big = sample();
    std::string payload(20000, 'q');
    // The length is stored as a uint16_t, and 20000 fits below its limit of 65535.
    big.value.setData(uint16_t(payload.size()), payload.data());
    Forms small = sample();
    small.id = 5;
    writeDat("Forms.dat", Config::Codec::writeTable(std::vector<Forms>{big, small}));
    Tarvik::DataReader<Forms> r;
    ASSERT_TRUE(r.load(datPath("Forms.dat"))) << errorLog();
    EXPECT_EQ(payload, r.getItem(4)->value.bytes());
    // The small record lies behind the large one, so finding it shows that reading resumed at the
    // right byte.
    EXPECT_TRUE(r.getItem(5));
}
