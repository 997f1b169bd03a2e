/*
 * Runs ConfigFile against real files in the capture's directory and CommonConfig through the
 * module catalogue. The fixture writes exact bytes, loads them, then compares the walked entries
 * and the newest captured error line with full expected texts. The walk position is kept in the
 * ConfigFile object itself, so a walk has to begin with getFirstKeyValuePair before
 * getNextKeyValuePair is called. The module test depends on order as well: the module is created
 * first, then its initial hook is run, and only then are paths built from its folder.
 */
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/config/CommonConfig.h"
#include "framework/config/ConfigFile.h"
#include "framework/service/ModuleCatalogue.h"
#include "framework/service/Service.h"
#include "log/LogCapture.h"

namespace {

class ConfigFileTest : public ::testing::Test {
protected:
    // Binary mode keeps CR LF and NUL bytes as given. The temporary stream closes at the end of
    // its statement, so the file is complete before the path is returned.
    std::string write(const std::string& name, const std::string& bytes)
    {
        std::string path = capture.dir() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Reads the log again on each call, and lines pile up during a test, so callers compare with
    // an earlier count or look at the last line.
    std::vector<std::string> errors() const { return LogCapture::readLines(capture.generalPath("Error_")); }
    std::string lastError() const
    {
        // The 20-character prefix is cut by length and not compared; a shorter line would make
        // substr throw.
        std::vector<std::string> lines = errors();
        return lines.empty() ? "" : lines.back().substr(std::string("[12:00:00]: [ERROR] ").size());
    }
    std::vector<std::string> walk(const ConfigFile& file)
    {
        // Restarts the object's own walk position, so calling this in the middle of another walk
        // over the same file would disturb that walk.
        std::vector<std::string> out;
        for (const ConfigFile::Item* it = file.getFirstKeyValuePair(); it != nullptr; it = file.getNextKeyValuePair())
            out.push_back(it->key + "=" + it->value);
        return out;
    }

    LogCapture capture;
};

TEST_F(ConfigFileTest, LinesSplitAtTheFirstEqualsAndTrim)
{
    // The third line gives key "a" and value "b = c": only the first equals sign splits, and the
    // blanks and the CR around both parts go. The last line has no line end and must still be
    // read.
    std::string path = write("a.conf", "# comment\n\n  a = b = c \r\nempty =\n\tx\t=\t1\n last=2");
    ConfigFile file;
    ASSERT_TRUE(file.load(path));
    EXPECT_EQ(walk(file), (std::vector<std::string>{"a=b = c", "empty=", "x=1", "last=2"}));
    std::string value;
    EXPECT_TRUE(file.getValue("empty", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(file.getValue("missing", value));
    EXPECT_TRUE(errors().empty());
}

TEST_F(ConfigFileTest, EachFailingLineGivesItsTextAndKeepsWhatWasRead)
{
    struct Case {
        const char* bytes;
        const char* text; // %s stands for the path
        size_t kept;
    };
    // Comments and blank lines count towards the line number, so the first case reports 3. Its
    // "later = 1" stays unread because loading stops at the failure. In the third case " a " is
    // trimmed before the duplicate check, and the two entries read earlier stay.
    const Case cases[] = {
        {"# c\n\nno equals here\nlater = 1\n", "ConfigFile::load - Failed to parse line(3) of file '%s'!", 0},
        {"a = 1\n= value\n", "ConfigFile::load - Key can not be empty, line(2), file '%s'!", 1},
        {"a = 1\nb = 2\n a = 3\n", "ConfigFile::load - Duplicate key 'a' found, line(3), file '%s'!", 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string path = write("bad" + std::to_string(n++) + ".conf", c.bytes);
        ConfigFile file;
        EXPECT_FALSE(file.load(path)) << c.bytes;
        EXPECT_EQ(file.size(), c.kept) << c.bytes;
        std::string expected = c.text;
        expected.replace(expected.find("%s"), 2, path);
        EXPECT_EQ(lastError(), expected);
    }
    ConfigFile none;
    std::string missing = capture.dir() + "/none.conf";
    EXPECT_FALSE(none.load(missing));
    EXPECT_EQ(lastError(), "ConfigFile::load - Failed to open file '" + missing + "'!");
    // A directory cannot be opened for writing, which makes the save fail without any setup of
    // permissions.
    std::string folder = capture.dir();
    EXPECT_FALSE(none.save(folder));
    EXPECT_EQ(lastError(), "ConfigFile::save - Failed to open file '" + folder + "'!");
}

TEST_F(ConfigFileTest, EditsSaveInInsertionOrder)
{
    ConfigFile file;
    EXPECT_TRUE(file.add("x", "1"));
    EXPECT_TRUE(file.add("y", "2"));
    EXPECT_TRUE(file.add("z", "3"));
    EXPECT_FALSE(file.add("y", "again"));
    EXPECT_FALSE(file.add("", "v"));
    EXPECT_TRUE(file.del("y"));
    EXPECT_FALSE(file.del("y"));
    EXPECT_TRUE(file.setValue("z", "30"));
    EXPECT_FALSE(file.setValue("w", "0"));
    EXPECT_TRUE(file.isExist("x"));
    std::string path = capture.dir() + "/out.conf";
    ASSERT_TRUE(file.save(path));
    // The changed z keeps its place and only its value differs; the refused second add of y left
    // nothing behind.
    EXPECT_EQ(LogCapture::readFile(path), "x = 1\nz = 30\n");

    // Only into an empty object.
    std::string other = write("other.conf", "k = v\n");
    // The object still holds x and z, so this load is refused and k must not appear.
    EXPECT_FALSE(file.load(other));
    EXPECT_FALSE(file.isExist("k"));
    ConfigFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(walk(again), (std::vector<std::string>{"x=1", "z=30"}));
    again.clear();
    EXPECT_EQ(again.getFirstKeyValuePair(), nullptr);
}

TEST_F(ConfigFileTest, DeletingTheWalkedEntryContinuesWithTheNext)
{
    ConfigFile file;
    for (const char* k : {"a", "b", "c"})
        file.add(k, "v");
    const ConfigFile::Item* at = file.getFirstKeyValuePair();
    at = file.getNextKeyValuePair();
    ASSERT_EQ(at->key, "b");
    // The walk stands on b while b is removed. The position has to survive that, and the next step
    // must give c, neither skipping it nor using the removed entry.
    file.del("b");
    at = file.getNextKeyValuePair();
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->key, "c");
    EXPECT_EQ(file.getNextKeyValuePair(), nullptr);
}

// Random files: NUL bytes, CR LF, very long lines, no final line end. Only the texts
// and results, and everything read before the failing line kept.
TEST_F(ConfigFileTest, SeededRandomFilesGiveOnlyTheTextsAndResults)
{
    // The fixed seed gives the same files on every run. The equals sign is listed twice in the
    // alphabet, so more lines get past the first parse check.
    std::mt19937 random(1227);
    const char alphabet[] = {'a', 'b', '=', ' ', '\t', '\r', '\n', '#', '\0', 'k', '='};
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        size_t length = random() % 400;
        if (round % 50 == 0)
            length = 100000;
        for (size_t i = 0; i < length; ++i)
            bytes.push_back(alphabet[random() % sizeof(alphabet)]);
        // No line end goes in front, so this long piece joins whatever the last random line was.
        if (round % 7 == 0)
            bytes += std::string(100000, 'v') + "=" + std::string(100000, 'w');
        std::string path = write("random.conf", bytes);
        size_t before = errors().size();
        ConfigFile file;
        bool ok = file.load(path);
        std::vector<std::string> lines = errors();
        if (ok) {
            EXPECT_EQ(lines.size(), before);
        } else {
            // Exactly one new error line shows that a failed load stops at its first bad line.
            ASSERT_EQ(lines.size(), before + 1);
            const std::string& text = lines.back();
            EXPECT_TRUE(text.find("Failed to parse line(") != std::string::npos ||
                        text.find("Key can not be empty, line(") != std::string::npos ||
                        text.find("Duplicate key '") != std::string::npos)
                << text;
        }
        for (const ConfigFile::Item* it = file.getFirstKeyValuePair(); it != nullptr; it = file.getNextKeyValuePair())
            EXPECT_FALSE(it->key.empty());
    }
}

TEST(CommonConfigTest, FolderComesFromTheSecondArgumentElseEtc)
{
    // A slash is added only where the argument ends in neither kind of slash, so the Windows path
    // stays as it is.
    char prog[] = "server", slash[] = "/srv/conf/", plain[] = "/srv/conf", back[] = "C:\\conf\\";
    char* withSlash[] = {prog, slash};
    char* withoutSlash[] = {prog, plain};
    char* backslash[] = {prog, back};
    char* alone[] = {prog};
    EXPECT_EQ(CommonConfig::folderFromArgs(2, withSlash), "/srv/conf/");
    EXPECT_EQ(CommonConfig::folderFromArgs(2, withoutSlash), "/srv/conf/");
    EXPECT_EQ(CommonConfig::folderFromArgs(2, backslash), "C:\\conf\\");
    EXPECT_EQ(CommonConfig::folderFromArgs(1, alone), "../etc/");
    // With a count of 0 the null argument array must not be read.
    EXPECT_EQ(CommonConfig::folderFromArgs(0, nullptr), "../etc/");
}

// The program's own module, made from the framework catalogue: its initial hook is in
// the process-wide runner's list (this test binary passes no program arguments to it).
TEST(CommonConfigTest, TheProvidedModuleLoadsAtStartAndMakesPaths)
{
    Tarvik::ModuleCatalogue catalogue;
    Tarvik::provideFrameworkModules(catalogue);
    ASSERT_TRUE(catalogue.contains("CommonConfig"));
    // The instance pointer is read only after this call, which makes the modules.
    catalogue.createAll();
    CommonConfig* config = Tarvik::Module<CommonConfig>::m_instance;
    ASSERT_NE(config, nullptr);
    const Tarvik::ModuleInitial* hook = nullptr;
    // The list is shared by the whole process, so the entry is picked by its context pointer and
    // not by position.
    for (const Tarvik::ModuleInitial& entry : Tarvik::Service::getInstance()->getInitialList())
        if (entry.context == config)
            hook = &entry;
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(hook->hook(config), 0);
    EXPECT_TRUE(config->isLoaded());
    EXPECT_EQ(config->getConfigFolder(), "../etc/");
    CommonConfigPath path;
    // Assigning a string puts the folder in front, while assigning another path must copy it as it
    // is; otherwise the folder would appear twice.
    path = std::string("game.conf");
    EXPECT_EQ(path.str(), "../etc/game.conf");
    CommonConfigPath copy;
    copy = path;
    EXPECT_EQ(copy.str(), "../etc/game.conf");
}

} // namespace
