#include "support/ApiTest.h"

#include "scriptapi/packing/QuiraPacking.h"

using Tarvik::TinyBinary;

namespace {

std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s.push_back(static_cast<char>(c));
    return s;
}

class PackingTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        s = space(5, "Card");
    }
    QuiraSpace* s = nullptr;
};

TEST_F(PackingTest, PackedValuesAreByteExact)
{
    struct Case {
        const char* expr;
        std::string expected;
    } cases[] = {
        {"IntDataToEncrypt(-2)", bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"StatusToEncryptdata(-1)", bytes({0, 0, 0, 0})},
        {"BoolToEncryptData(true)", bytes({1, 0, 0, 0})},
        {"StringToEncrypt('')", bytes({0})},
        {"StringToEncrypt('ab')", bytes({'a', 'b', 0})},
        {"EncryptdatalistToEncryptdata({})", bytes({0})},
        {"EncryptdatalistToEncryptdata({IntDataToEncrypt(1), IntDataToEncrypt(2)})",
         bytes({2, 4, 0, 1, 0, 0, 0, 4, 0, 2, 0, 0, 0})},
        {"AbsorbedCapsuleToEncryptdata({id = 3, generate = 1})", bytes({3, 0, 0, 0, 1, 0, 0, 0})},
        {"PlayerIDToEncryptdata(7)", bytes({7, 0, 0, 0})},
        {"ReplayCodeToEncryptdata('R')", bytes({'R', 0})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(s, c.expr), c.expected) << c.expr;
}

TEST_F(PackingTest, ReadsBackEachLayout)
{
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"EncryptDataToInt(IntDataToEncrypt(-2))", "-2"},
        {"EncryptdataToStatus(IntDataToEncrypt(-2))", "4294967294"},
        {"tostring(EncryptDataToBool(IntDataToEncrypt(7)))", "true"},
        {"tostring(EncryptDataToBool(IntDataToEncrypt(0)))", "false"},
        {"EncryptToString(StringToEncrypt(''))", ""},
        {"EncryptToString(IntDataToEncrypt(65))", "A"},
        {"EncryptdataToReplayCode(ReplayCodeToEncryptdata('abc'))", "abc"},
        {"EncryptdataToUIColor(UIColorToEncryptdata('ff0000'))", "ff0000"},
        {"EncryptdataToAbsorbedCapsule(AbsorbedCapsuleToEncryptdata({id = 3, generate = 1})).generate", "1"},
        {"EncryptDataToInt(EncryptdataToEncryptdataList("
         "EncryptdatalistToEncryptdata({IntDataToEncrypt(1), IntDataToEncrypt(2)}))[2])",
         "2"},
        {"EncryptdataToFund(FundToEncryptdata(4000000000))", "4000000000"},
        {"EncryptdataToScrambleRecord(ScrambleRecordToEncryptdata(-9))", "-9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(s, c.expr), c.expected) << c.expr;
    EXPECT_TRUE(errors.empty());
}

TEST_F(PackingTest, FailuresReportAndGiveWhatWasRead)
{
    EXPECT_EQ(eval(s, "StringToEncrypt(string.rep('x', 16383))").size(), 16384u);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(eval(s, "StringToEncrypt(string.rep('x', 16384))"), "");
    EXPECT_TRUE(hasError("client error r_StringToEncrypt"));

    EXPECT_EQ(run(s, "local l = {} for i = 1, 256 do l[i] = 'a' end r256 = EncryptdatalistToEncryptdata(l)"), "");
    EXPECT_EQ(eval(s, "r256"), "");
    EXPECT_TRUE(hasError("client error r_EncryptdatalistToEncryptdata"));

    errors.clear();
    EXPECT_EQ(eval(s, "EncryptDataToInt('\\1\\0\\0\\0\\9')"), "1");
    EXPECT_TRUE(hasError("client error r_EncryptDataToInt"));
    EXPECT_EQ(eval(s, "EncryptdataToPlayerID('\\1\\0\\0\\0\\9')"), "-1");
    ASSERT_FALSE(errors.empty());
    const std::string& report = errors.back();
    EXPECT_EQ(report.rfind("Quira ", 0), 0u) << report;
    EXPECT_NE(report.find(" UnSerialize \"01 00 00 00 09\":TinyBinary Message ReadData 4 < 5 ("), std::string::npos)
        << report;
    EXPECT_EQ(report.substr(report.size() - 3), ")!.");

    // Two complete entries, then a length that runs past the end.
    errors.clear();
    EXPECT_EQ(number(s, "#EncryptdataToEncryptdataList('\\3\\1\\0A\\1\\0B\\9\\0')"), 2);
    EXPECT_TRUE(hasError("client error r_EncryptdataToEncryptdataList"));
}

TEST_F(PackingTest, EncryptDataToIntNamesTheReceivingSpace)
{
    GQuiraSpace = s;
    TinyBinary five;
    five.setData(5, "\1\0\0\0\x09");
    EXPECT_EQ(r_EncryptDataToInt(nullptr, five), 1);
    ASSERT_FALSE(logs.empty());
    char expected[128];
    std::snprintf(expected, sizeof(expected), " ( client error r_EncryptDataToInt   Handle:%u\"Card\" )",
                  static_cast<unsigned>(s->getHandle().slot));
    EXPECT_EQ(logs.back(), expected);

    run(s, "\nEncryptDataToInt('\\1\\0\\0\\0\\9')", "@Scripts/card/Card.lua");
    std::snprintf(expected, sizeof(expected),
                  " ( client error r_EncryptDataToInt   Handle:%u\"Card\" (line 2 of Scripts/card/Card.lua) )",
                  static_cast<unsigned>(s->getHandle().slot));
    EXPECT_EQ(logs.back(), expected);
}

TEST_F(PackingTest, HostileBlobsNeverCrashTheReaders)
{
    // Random byte strings through every reader: each answers (or reports), none throws.
    uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        std::string blob;
        int n = i % 40;
        for (int k = 0; k < n; ++k) {
            seed = seed * 1103515245u + 12345u;
            blob.push_back(static_cast<char>(seed >> 16));
        }
        TinyBinary v;
        v.setData(static_cast<uint16_t>(blob.size()), blob.data());
        r_EncryptDataToInt(nullptr, v);
        r_EncryptdataToEncryptdataList(nullptr, v);
    }
    SUCCEED();
}

} // namespace
