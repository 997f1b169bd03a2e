#include <random>

#include <gtest/gtest.h>

#include "config/codec/Json.h"

using Config::Codec::Json;
using Config::Codec::JsonError;

TEST(Json, TextsKeepEveryByteAndStayReadable)
{
    EXPECT_EQ("\"caf\xc3\xa9 \xe6\x88\x98\"", Json::text("caf\xc3\xa9 \xe6\x88\x98").dump()); // UTF-8 as it is
    EXPECT_EQ(R"("\u00ff\u0001\"\\\n")", Json::text("\xff\x01\"\\\n").dump());
    EXPECT_EQ("\xf0\x9f\x98\x80", Json::parse(R"("\ud83d\ude00")").asText());
    EXPECT_EQ("\xc3\xa9", Json::parse("\"\xc3\xa9\"").asText());

    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(rng() % 40, '\0');
        for (auto& c : bytes) c = char(rng() % 255 + 1);
        EXPECT_EQ(bytes, Json::parse(Json::text(bytes).dump()).asText());
    }
}

TEST(Json, NumbersAndStructure)
{
    Json j = Json::parse(R"( {"a": [1, -2, 4294967295, 1.5], "b": {"c": null}} )");
    ASSERT_EQ(Json::Object, j.kind());
    const Json* a = j.find("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(4294967295, a->items()[2].asInt());
    EXPECT_FALSE(a->items()[3].isIntegral());
    EXPECT_EQ(R"({"a":[1,-2,4294967295,1.5],"b":{"c":null}})", j.dump());
    const std::string deep(100, '[');
    for (const std::string bad : {"[1,", "[1 2]", "{\"a\" 1}", "\"open", "[1]x", "-", "99999999999999999999", "[\"\\q\"]",
                                  deep.c_str()}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Json::parse(bad), JsonError);
    }
}
