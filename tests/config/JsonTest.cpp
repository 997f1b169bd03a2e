#include <random>

#include <gtest/gtest.h>

#include "TableJson.h"
#include "config/catalogue.h"

using Config::Codec::dumpJson;
using Config::Codec::Json;
using Config::Codec::JsonError;
using Config::Codec::parseJson;

TEST(Json, TextsKeepEveryByteAndStayReadable)
{
    EXPECT_EQ("\"caf\xc3\xa9 \xe6\x88\x98\"", dumpJson(Json("caf\xc3\xa9 \xe6\x88\x98"))); // UTF-8 as it is
    EXPECT_EQ(R"("\u00ff\u0001\"\\\n\u007f")", dumpJson(Json("\xff\x01\"\\\n\x7f")));
    EXPECT_EQ("\xf0\x9f\x98\x80", parseJson(R"("\ud83d\ude00")").get<std::string>());
    EXPECT_EQ("\xc3\xa9", parseJson("\"\xc3\xa9\"").get<std::string>());
    // \u0080..\u00ff are single bytes, as are raw bytes that are not UTF-8 and raw control bytes.
    EXPECT_EQ("\xe9", parseJson(R"("\u00e9")").get<std::string>());
    EXPECT_EQ("a\xff\tb", parseJson("\"a\xff\tb\"").get<std::string>());

    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(rng() % 40, '\0');
        for (auto& c : bytes) c = char(rng() % 255 + 1);
        EXPECT_EQ(bytes, parseJson(dumpJson(Json(bytes))).get<std::string>());
    }
}

TEST(Json, NumbersAndStructure)
{
    Json j = parseJson(R"( {"a": [1, -2, 4294967295, 1.5], "b": {"c": null}} )");
    ASSERT_TRUE(j.is_object());
    const Json& a = j["a"];
    EXPECT_EQ(4294967295u, a[2].get<uint64_t>());
    EXPECT_TRUE(a[3].is_number_float());
    EXPECT_EQ(R"({"a":[1,-2,4294967295,1.5],"b":{"c":null}})", dumpJson(j));
    const std::string deep(100, '[');
    for (const std::string bad : {"[1,", "[1 2]", "{\"a\" 1}", "\"open", "[1]x", "-", "[\"\\q\"]", deep.c_str(),
                                  // kept for single bytes
                                  "\"\\udbff\\udfff\"", "\"\xf4\x8f\xbf\xbf\""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseJson(bad), JsonError);
    }
}

// Reals JSON cannot hold print as texts and read back to the same 32 bits,
// a NaN's sign and payload included (a quiet NaN, a signalling one, a negative one).
TEST(Json, NonFiniteRealsKeepTheirBits)
{
    const Config::TableCodec* codec = Config::findTableCodec("MilitaryRankInfo.dat");
    ASSERT_NE(codec, nullptr);
    const std::vector<std::string> forms = {"\"inf\"", "\"-inf\"", "\"nan:0x7fc00000\"", "\"nan:0x7f800001\"",
                                            "\"nan:0xffc12345\"", "3.40282347e+38", "-1.17549435e-38"};
    std::vector<Json> rows;
    for (const std::string& f : forms) rows.push_back(parseJson("[1,1,\"r.png\",4001,1," + f + ",200,5]"));
    const std::string bytes = Config::Codec::generateTable(*codec, rows);
    // The signalling NaN's bits are in the table as written (a widening to double would quiet it).
    EXPECT_NE(bytes.find(std::string("\x01\x00\x80\x7f", 4)), std::string::npos);

    std::vector<Json> dumped;
    std::string error;
    ASSERT_TRUE(Config::Codec::dumpTable(*codec, std::vector<char>(bytes.begin(), bytes.end()), false, dumped, error))
        << error;
    ASSERT_EQ(dumped.size(), forms.size());
    for (size_t i = 0; i < forms.size(); ++i) EXPECT_EQ(forms[i], dumpJson(dumped[i][5])) << i;
    EXPECT_EQ(bytes, Config::Codec::generateTable(*codec, dumped));

    for (const std::string bad : {"\"nan\"", "\"NaN\"", "\"Infinity\"", "\"nan:0x7f800000\"", "\"nan:0x7fc0000\"",
                                  "\"nan:0x7fc0000g\"", "\"nan:0x-7fc00000\"", "1e39", "-1e39"}) {
        SCOPED_TRACE(bad);
        std::vector<Json> one{parseJson("[1,1,\"r.png\",4001,1," + bad + ",200,5]")};
        EXPECT_THROW(Config::Codec::generateTable(*codec, one), JsonError);
    }
}
