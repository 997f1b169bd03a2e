/*
 * Checks the functions that pack script values into byte strings and read them back: the exact
 * bytes, the round trips, and what input of the wrong size gives. Most tests evaluate Lua
 * expressions in the Card space opened by the fixture and look for reports in errors. The last two
 * also call the C++ readers directly. One of them routes the reports through the script service's
 * log function and reads the log files, the other compares the readers with plainListReading, a
 * second reading of the same layout.
 */
#include "support/ApiTest.h"

#include "framework/net/support/Loopback.h"
#include "modules/support/LogFiles.h"
#include "script/service/QuiraService.h"
#include "scriptapi/packing/QuiraPacking.h"

using Tarvik::TinyBinary;

namespace {

// Taking ints lets the cases write 0xFE inside braces, which would be a narrowing error for a
// signed char. The string keeps its length, so zero bytes survive.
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

// Integers are four bytes, low byte first, so -2 is FE FF FF FF, while a status of -1 packs as 0.
// Strings carry an ending zero, so '' is one byte. A list is a count byte, then a two-byte length
// and the bytes of each entry: 2, then 4 0 with 1 0 0 0, then 4 0 with 2 0 0 0.
TEST_F(PackingTest, PackedValuesAreByteExact)
{
    struct Case {
        const char* expr;
        // A std::string rather than a C string, because the expected bytes contain zeros that
        // would end a C string early.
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

// Some cases read a value as another type than it was packed as. The four bytes of -2 read as a
// status give 2^32 - 2 = 4294967294, and the bytes of 65 (41 00 00 00) read as a string stop at
// the first zero and give "A". 4000000000 lies above the signed 32-bit limit of 2147483647, so the
// fund must be kept unsigned or wider.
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
    // Reading the bytes as another type is not an error in itself; none of the cases above leaves
    // a report.
    EXPECT_TRUE(errors.empty());
}

TEST_F(PackingTest, FailuresReportAndGiveWhatWasRead)
{
    // 16383 characters and the ending zero make 16384 bytes, which still packs. One character more
    // gives an empty result and a report, not a shortened string.
    EXPECT_EQ(eval(s, "StringToEncrypt(string.rep('x', 16383))").size(), 16384u);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(eval(s, "StringToEncrypt(string.rep('x', 16384))"), "");
    EXPECT_TRUE(hasError("client error r_StringToEncrypt"));

    // The count is a single byte and cannot express 256, so the list is refused as a whole instead
    // of wrapping to a count of 0.
    EXPECT_EQ(run(s, "local l = {} for i = 1, 256 do l[i] = 'a' end r256 = EncryptdatalistToEncryptdata(l)"), "");
    EXPECT_EQ(eval(s, "r256"), "");
    EXPECT_TRUE(hasError("client error r_EncryptdatalistToEncryptdata"));

    errors.clear();
    // The int reader takes the first four bytes, giving 1, and still reports the fifth. The player
    // id reader below gives -1 for the same blob.
    EXPECT_EQ(eval(s, "EncryptDataToInt('\\1\\0\\0\\0\\9')"), "1");
    EXPECT_TRUE(hasError("client error r_EncryptDataToInt"));
    EXPECT_EQ(eval(s, "EncryptdataToPlayerID('\\1\\0\\0\\0\\9')"), "-1");
    ASSERT_FALSE(errors.empty());
    // A reference into errors, so the vector must stay untouched until the last check on it.
    const std::string& report = errors.back();
    EXPECT_EQ(report.rfind("Quira ", 0), 0u) << report;
    // The report shows the blob in hex, and "4 < 5" says that four bytes were read out of the five
    // it holds.
    EXPECT_NE(report.find(" UnSerialize \"01 00 00 00 09\":TinyBinary Message ReadData 4 < 5 ("), std::string::npos)
        << report;
    EXPECT_EQ(report.substr(report.size() - 3), ")!.");

    // Two complete entries, then a length that runs past the end.
    errors.clear();
    EXPECT_EQ(number(s, "#EncryptdataToEncryptdataList('\\3\\1\\0A\\1\\0B\\9\\0')"), 2);
    EXPECT_TRUE(hasError("client error r_EncryptdataToEncryptdataList"));
}

// Through the log the script service installs: the framework log's files.
TEST_F(PackingTest, EncryptDataToIntNamesTheReceivingSpace)
{
    nettest::QuietLog log;
    QuiraSpaceBank::getInstance()->setLogFunc(&QuiraService::printQuiraLog);
    // The fixture's Card space and this one come first, so the third space gets slot 2, the handle
    // expected in the log.
    space(5, "Other");
    QuiraSpace* third = space(5, "Third");
    ASSERT_EQ(third->getHandle().slot, 2);
    // The log names the space held in GQuiraSpace. The direct call passes no Lua state, and the
    // script run in s below is logged under "Third" as well.
    GQuiraSpace = third;
    TinyBinary five;
    five.setData(5, "\1\0\0\0\x09");
    EXPECT_EQ(r_EncryptDataToInt(nullptr, five), 1);
    // The leading newline moves the call to the second line of the chunk, which is the line the
    // log must give.
    run(s, "\nEncryptDataToInt('\\1\\0\\0\\0\\9')", "@Scripts/card/Card.lua");
    const std::string logged = modtest::loggedText(log.dir);
    EXPECT_NE(logged.find(" ( client error r_EncryptDataToInt   Handle:2\"Third\" )"), std::string::npos) << logged;
    EXPECT_NE(logged.find(" ( client error r_EncryptDataToInt   Handle:2\"Third\" (line 2 of Scripts/card/Card.lua) )"),
              std::string::npos)
        << logged;
}

// The list layout read here on its own: a u8 count, then each entry's u16 length
// and bytes. Gives the entries read before any shortfall; `whole` when the count's
// entries are all there and nothing follows them.
std::vector<std::string> plainListReading(const std::string& blob, bool& whole)
{
    std::vector<std::string> out;
    whole = false;
    // An empty blob lacks even the count byte, so it gives no entries and is not whole, unlike a
    // single zero byte, which is a complete empty list.
    if (blob.empty())
        return out;
    size_t at = 1;
    const unsigned count = static_cast<unsigned char>(blob[0]);
    for (unsigned i = 0; i < count; ++i) {
        // `at` never passes the end, because it moves only after the bytes were found to be there;
        // the unsigned subtraction therefore cannot wrap.
        if (blob.size() - at < 2)
            return out;
        // The low byte comes first. Going through unsigned char keeps bytes from 0x80 up from
        // turning negative and spoiling the length.
        const size_t n = static_cast<unsigned char>(blob[at]) | size_t(static_cast<unsigned char>(blob[at + 1])) << 8;
        at += 2;
        if (blob.size() - at < n)
            return out;
        out.push_back(blob.substr(at, n));
        at += n;
    }
    // Bytes left over after the last counted entry also make the blob not whole.
    whole = at == blob.size();
    return out;
}

TEST_F(PackingTest, HostileBlobsGiveWhatTheyHoldAndReportTheRest)
{
    // Random byte strings, and well-formed lists of them whole or cut by a byte, through
    // the int and list readers: each gives what a plain reading of its layout finds, and
    // reports exactly when the blob is not one whole value.
    uint32_t seed = 12345;
    // A fixed seed gives the same blobs on each run, so the number in a failure message is enough
    // to find the blob again. The byte is taken from bit 16 up because the low bits of such a
    // generator repeat quickly.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<char>(seed >> 16);
    };
    int wholeLists = 0, wholeInts = 0;
    for (int i = 0; i < 300; ++i) {
        std::string blob;
        for (int k = 0; k < i % 40; ++k)
            blob.push_back(next());
        // Every third blob becomes a list of 0 to 4 entries cut from the random bytes. Those have
        // at most 39 bytes, so the high byte of each length is 0.
        if (i % 3 == 0) {
            const unsigned parts = static_cast<unsigned>(i % 5);
            std::string list(1, static_cast<char>(parts));
            for (unsigned p = 0; p < parts; ++p) {
                // The remainder lies between 0 and blob.size(), so an entry is at most the whole
                // blob. For i = 3 the blob has 3 bytes and the entries get 3 % 4 = 3, 10 % 4 = 2
                // and 17 % 4 = 1.
                const std::string entry = blob.substr(0, (p * 7 + static_cast<unsigned>(i)) % (blob.size() + 1));
                list += std::string{static_cast<char>(entry.size()), 0} + entry;
            }
            // Dropping the last byte cuts the last entry or its length. With no entries, as for i
            // = 15, it removes the count itself and leaves an empty blob.
            if (i % 2 == 1)
                list.pop_back();
            blob = list;
        }
        TinyBinary v;
        v.setData(static_cast<uint16_t>(blob.size()), blob.data());
        const std::string what = "blob " + std::to_string(i) + " of " + std::to_string(blob.size()) + " bytes";

        errors.clear();
        uint32_t want = 0;
        for (size_t k = 0; k < 4 && k < blob.size(); ++k)
            want |= uint32_t(static_cast<unsigned char>(blob[k])) << (8 * k);
        // Fewer than four bytes give 0, not the value of the bytes that are there; more than four
        // give the value of the first four.
        EXPECT_EQ(static_cast<int>(blob.size() < 4 ? 0 : want), r_EncryptDataToInt(nullptr, v)) << what;
        EXPECT_EQ(blob.size() != 4, hasError("client error r_EncryptDataToInt")) << what;
        wholeInts += blob.size() == 4;

        errors.clear();
        bool whole = false;
        const std::vector<std::string> plain = plainListReading(blob, whole);
        std::vector<std::string> got;
        // Built with an explicit size, since entries may contain zero bytes.
        for (const TinyBinary& entry : r_EncryptdataToEncryptdataList(nullptr, v))
            got.emplace_back(static_cast<const char*>(entry.getData()), entry.getSize());
        EXPECT_EQ(plain, got) << what;
        EXPECT_EQ(!whole, hasError("client error r_EncryptdataToEncryptdataList")) << what;
        wholeLists += whole;
    }
    // Without a whole int and a whole list among the blobs, the checks that nothing is reported
    // would never have been exercised.
    EXPECT_GT(wholeInts, 0);
    EXPECT_GT(wholeLists, 0);
}

} // namespace
