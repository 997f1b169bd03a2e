/*
 * Tests the parser for key = value text, fed from files and from memory. Each test works in its
 * own temporary directory, where the log is redirected as well, so logged() can check what a
 * failed load reported. The main rule is that a load takes effect completely or not at all.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/log/Log.h"
#include "framework/text/ConfigLoader.h"

using namespace Tarvik;
namespace fs = std::filesystem;

namespace {

class ConfigLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be a writable array, since mkdtemp replaces the six X characters in place with the
        // name it chose.
        char pattern[] = "/tmp/kelm-configloader-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        Log::instance().setFileAbsolutePath(m_dir.string());
    }
    void TearDown() override
    {
        // The log is turned away from the directory before the directory is deleted.
        Log::instance().resetFileAbsolutePath();
        fs::remove_all(m_dir);
    }

    std::string write(const std::string& name, const std::string& text)
    {
        fs::path p = m_dir / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to a loader.
        std::ofstream(p) << text;
        return p.string();
    }

    // Everything logged so far, all files together.
    std::string logged() const
    {
        std::string all;
        // The directory order is unspecified, so callers search the joined text for a message and
        // do not compare it as a whole.
        for (const auto& e : fs::recursive_directory_iterator(m_dir)) {
            if (e.is_regular_file() && e.path().extension() == ".log") {
                std::ifstream in(e.path());
                std::stringstream ss;
                ss << in.rdbuf();
                all += ss.str();
            }
        }
        return all;
    }

    fs::path m_dir;
};

// Contains a comment line that has an equals sign itself, an empty line, and a value with a second
// equals sign. Only the first one splits the line, so c maps to "x=y".
const char* const kSample = "a = 1\n# comment = no\n\nc=x=y\n";

} // namespace

TEST_F(ConfigLoaderTest, ReadsKeysValuesAndComments)
{
    ConfigLoader fromFile;
    ASSERT_TRUE(fromFile.load(write("v.txt", kSample).c_str()));
    ConfigLoader fromBytes;
    ASSERT_TRUE(fromBytes.load(kSample, strlen(kSample)));
    for (ConfigLoader* l : {&fromFile, &fromBytes}) {
        EXPECT_TRUE(l->isEnd());
        EXPECT_EQ(l->m_map, ConfigLoader::Map({{"a", "1"}, {"c", "x=y"}}));
    }
}

TEST_F(ConfigLoaderTest, LineRules)
{
    // A null key means that the line adds no entry. That alone is no failure: an indented comment
    // is accepted, while text without an equals sign is rejected. Empty keys and values are
    // allowed, and # starts a comment only at the beginning of the trimmed line.
    struct Case {
        const char* line;
        bool accepted;
        const char* key;
        const char* value;
    } cases[] = {
        {" = v", true, "", "v"},
        {"\tk\t=\t\r\n", true, "k", ""},
        {"k = v # not a comment", true, "k", "v # not a comment"},
        {"   # indented comment", true, nullptr, nullptr},
        {"no equals here", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        ConfigLoader::Map map;
        EXPECT_EQ(ConfigLoader::readLine(map, c.line), c.accepted) << c.line;
        if (c.key) {
            ASSERT_EQ(map.size(), 1u) << c.line;
            EXPECT_EQ(map.begin()->first, c.key);
            EXPECT_EQ(map.begin()->second, c.value);
        } else {
            EXPECT_TRUE(map.empty()) << c.line;
        }
    }
    char text[] = " \t x y \r\n";
    EXPECT_STREQ(ConfigLoader::trim(text), "x y");
    EXPECT_EQ(ConfigLoader::trim(nullptr), nullptr);
}

TEST_F(ConfigLoaderTest, FailedLoadKeepsThePreviousMapAndLogsTheLine)
{
    ConfigLoader l;
    ASSERT_TRUE(l.load("old = 1\nkeep = 2", 17));
    EXPECT_EQ(l.m_map.size(), 2u);  // last line without line feed still counts

    // The bad line comes first, and the valid line after it must not reach the map either.
    EXPECT_FALSE(l.load(write("bad.txt", "broken\nx = 1\n").c_str()));
    EXPECT_EQ(l.m_map.at("old"), "1");
    std::string log = logged();
    EXPECT_NE(log.find("Failed of load config file of line(1),Content: broken"), std::string::npos) << log;
    EXPECT_NE(log.find("Cannot parse config file "), std::string::npos) << log;

    // Here a valid line precedes the broken one. Its key x must not appear in the map, so entries
    // may not be published until the whole input has been parsed.
    EXPECT_FALSE(l.load("x = 1\nbroken", 12));
    EXPECT_NE(logged().find("Failed of load config buffer of line(2),Content: broken"), std::string::npos);

    EXPECT_FALSE(l.load((m_dir / "missing.txt").string().c_str()));
    EXPECT_NE(logged().find("Cannot open config file: "), std::string::npos);
    // Three failed loads later, the map still holds old and keep.
    EXPECT_EQ(l.m_map.size(), 2u);

    // A new load replaces the keys of the earlier one.
    ASSERT_TRUE(l.load("new = 3\n", 8));
    EXPECT_EQ(l.m_map, ConfigLoader::Map({{"new", "3"}}));
}
