/*
 * Checks how a number of seconds becomes a short text such as "1d1h", both through the script
 * function and through formatLeftTime itself. The unit patterns come from two config tables, which
 * the fixture writes to a temporary folder and loads through the real readers before a test runs.
 * A pattern is found in two steps: a name in the first table gives a text id, and that id gives
 * the pattern in the second.
 */
#include "support/ApiTest.h"

#include <fstream>

#include "config/ConfigHost.h"
#include "config/codec/WriteArchive.h"
#include "config/texts.h"
#include "modules/frame/FormatLeftTime.h"

namespace {

// Resolves "config/<name>" into a temporary folder.
class FolderConfigHost : public Config::ConfigHost {
public:
    explicit FolderConfigHost(std::string dir) : m_dir(std::move(dir)) {}
    std::string fullPathForFilename(const std::string& relative) override { return m_dir + "/" + relative; }
    bool getFileData(const std::string&, std::vector<char>&) override { return false; }
    void messageBox(const std::string&, const std::string&) override {}

private:
    std::string m_dir;
};

class CountdownTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        // Opening a file for writing does not create its folder, so this has to come before the
        // tables are written.
        std::system(("mkdir -p '" + m_dir + "/config'").c_str());
        std::vector<Config::ClientShowInfo> shows;
        std::vector<Config::StringTableInfo> strings;
        const char* names[] = {"format_day", "format_hour", "format_minute", "format_second"};
        const char* texts[] = {"#$1d", "#$1h", "#$1m", "#$1s"};
        for (uint32_t i = 0; i < 4; ++i) {
            Config::ClientShowInfo show;
            show.id = i + 1;
            show.name.setString(names[i]);
            // Ties the two rows together: format_hour points to text 101, whose pattern "#$1h"
            // gives "1h" for one hour.
            show.textId = 100 + i;
            shows.push_back(show);
            Config::StringTableInfo text;
            text.id = 100 + i;
            text.texts.emplace_back(texts[i]);
            strings.push_back(text);
        }
        write("ClientShowInfo.dat", Config::Codec::writeTable(shows));
        write("StringTableInfo.dat", Config::Codec::writeTable(strings));
        host.reset(new FolderConfigHost(m_dir));
        // Only a bare pointer is handed over, so TearDown takes it back before the fixture
        // destroys the host. The files and the host must both be in place before the readers load.
        Config::setConfigHost(host.get());
        stringsReader = Tarvik::Module<StringTableInfoReader>::create();
        showReader = Tarvik::Module<ClientShowInfoReader>::create();
        ASSERT_TRUE(stringsReader->extendedInitial(false));
        ASSERT_TRUE(showReader->extendedInitial(false));
        s = space(0, "ui");
    }
    void TearDown() override
    {
        Config::setConfigHost(nullptr);
        ApiTest::TearDown();
    }
    void write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps the table bytes unchanged, and the unnamed stream closes at the end of
        // the statement, so the file is complete when a reader opens it.
        std::ofstream(m_dir + "/config/" + name, std::ios::binary) << bytes;
    }

    std::unique_ptr<FolderConfigHost> host;
    StringTableInfoReader* stringsReader = nullptr;
    ClientShowInfoReader* showReader = nullptr;
    QuiraSpace* s = nullptr;
};

TEST_F(CountdownTest, AtMostTwoUnitsLargestFirst)
{
    // 90061 is one day, hour, minute and second, of which the two largest are kept. In 3605 the
    // minutes are zero; they are skipped without using up a place, which gives "1h5s". Zero and
    // negative times give an empty text.
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {
        {59, "59s"}, {86400, "1d"}, {90061, "1d1h"}, {3605, "1h5s"}, {61, "1m1s"}, {0, ""}, {-5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(s, "countdown_timer_formater(" + std::to_string(c.seconds) + ")"), c.text) << c.seconds;
}

// A given separator follows every unit written, the last one included.
TEST_F(CountdownTest, TheSeparatorFollowsEachUnitWritten)
{
    // The unit count is an upper limit: 59 with 2 units writes just one, and 0 units write
    // nothing. A null separator and an empty one both join the units directly.
    struct Case {
        int seconds, units;
        const char* separator;
        const char* text;
    } cases[] = {
        {90061, 2, " ", "1d 1h "},
        {90061, 4, ":", "1d:1h:1m:1s:"},
        {90061, 3, nullptr, "1d1h1m"},
        {3605, 2, ", ", "1h, 5s, "},
        {59, 2, "|", "59s|"},
        {86400, 1, "|", "1d|"},
        {90061, 0, "|", ""},
        {0, 2, "|", ""},
        {-5, 2, "|", ""},
        {61, 2, "", "1m1s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatLeftTime(c.seconds, c.units, c.separator), c.text)
            << c.seconds << " in " << c.units << " units with " << (c.separator ? c.separator : "no separator");
}

} // namespace
