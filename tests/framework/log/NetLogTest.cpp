// The packet log over a temporary log folder with the clock held still:
// records, their file names, the summary line, the level gate, the words set
// by initLogPath, and what never reaches a file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/log/Log.h"
#include "framework/log/LogLevel.h"
#include "framework/log/NetLog.h"
#include "framework/service/Service.h"
#include "framework/time/Clock.h"
#include "log/LogCapture.h"

using Tarvik::NetLog;

namespace {

// The day of LogCapture::kFixedMS, as it stands in folder and file names.
const char* const kDate = "2015-03-07";

// Gives each test a new NetLog under a captured folder and clock. The order matters: capture is a
// member, so it is built before SetUp() makes the NetLog and goes away only after TearDown() has
// destroyed it.
class NetLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An instance left from earlier would bring its counter and its file words along. After
        // destroy(), instance() starts from the defaults.
        Tarvik::Module<NetLog>::destroy();
        net = &NetLog::instance();
    }
    void TearDown() override
    {
        Tarvik::Log::instance().setLogLevel(Tarvik::NETLOG_CHANNEL, Tarvik::ALL_LOG_LEVEL);
        Tarvik::Module<NetLog>::destroy();
    }
    std::string folder() const { return capture.dir() + "/log/NetLog/_Undefined_Implement/"; }
    std::string binPath(const std::string& peer = "tool", unsigned number = 3, unsigned port = 9000) const
    {
        return folder() + kDate + "/" + peer + "_" + std::to_string(number) + "_127.0.0.1_" + std::to_string(port) +
               ".bin";
    }
    // The size comes from the string, so packets may hold zero bytes. Number, address and port are
    // fixed, so packets of one peer name land in one file.
    void record(const std::string& packet, bool received = true, int level = Tarvik::INFO_LOG_LEVEL,
                const std::vector<uint16_t>& secrets = {}, const char* peer = "tool")
    {
        net->netlog(peer, 3, "127.0.0.1", 9000, packet.data(), uint32_t(packet.size()), received, level, secrets);
    }
    static uint32_t u32At(const std::string& bytes, size_t at)
    {
        // Copied with memcpy because offsets such as 13 are not aligned for a uint32_t. The caller
        // must make sure that four bytes remain from there on.
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    }
    // Every byte under the log folder, all files together.
    std::string everything() const
    {
        std::string all;
        for (const auto& f : std::filesystem::recursive_directory_iterator(capture.dir()))
            if (f.is_regular_file()) all += LogCapture::readFile(f.path().string());
        return all;
    }

    LogCapture capture;
    NetLog* net = nullptr;
};

TEST_F(NetLogTest, RecordsAndSummaryLinesPerConnectionAndDay)
{
    const std::string six("\x06\x00\x10\x00\xAA\xBB", 6);
    record(six);
    record(std::string("\x05\x00\x11\x00\x01", 5), false);
    const std::string bytes = LogCapture::readFile(binPath());
    // A record is a 17-byte header and then the packet: the counter at 0, the clock's seconds at
    // 8, the direction at 12 (1 for received) and the packet size at 13. Packets of 6 and 5 bytes
    // therefore take 23 and 22 bytes, and the second record starts at 23.
    ASSERT_EQ(bytes.size(), 23u + 22u);
    EXPECT_EQ(u32At(bytes, 0), 1u);
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(u32At(bytes, 13), 6u);
    EXPECT_EQ(bytes.substr(17, 6), six);
    EXPECT_EQ(u32At(bytes, 23), 2u);
    EXPECT_EQ(bytes[23 + 12], 0);
    EXPECT_EQ(u32At(bytes, 8), uint32_t(LogCapture::kFixedMS / 1000));
    EXPECT_EQ(net->getCounter(), 2u);

    const std::vector<std::string> lines = LogCapture::readLines(folder() + "net" + kDate + ".log");
    ASSERT_EQ(lines.size(), 2u);
    // The summary line shows the milliseconds cut to 32 bits, without a sign: 1425729600000
    // becomes 4095425024.
    const std::string ms = std::to_string(uint32_t(LogCapture::kFixedMS));
    EXPECT_EQ(lines[0], "[12:00:00]: [INFO] " + ms + ":Recv 127.0.0.1:9000 6");
    EXPECT_EQ(lines[1], "[12:00:00]: [INFO] " + ms + ":Send 127.0.0.1:9000 5");
}

TEST_F(NetLogTest, GatesAndSwitches)
{
    // Below channel 1's level: nothing, and the counter stays.
    Tarvik::Log::instance().setLogLevel(Tarvik::NETLOG_CHANNEL, Tarvik::INFO_LOG_LEVEL);
    record(std::string("\x04\x00\x01\x00", 4), true, Tarvik::DEBUG_LOG_LEVEL);
    EXPECT_EQ(net->getCounter(), 0u);
    EXPECT_FALSE(LogCapture::exists(folder()));
    // An empty directory switches the log off.
    net->config("", "net", ".log");
    record(std::string("\x04\x00\x01\x00", 4));
    EXPECT_EQ(net->getCounter(), 0u);
    EXPECT_FALSE(LogCapture::exists(capture.dir() + "/log"));
    // The words of config name the files.
    net->config("Packets/here", "p-", ".txt");
    record(std::string("\x04\x00\x01\x00", 4));
    // config() acts on the running log from the next record on. The slash in the directory makes
    // nested folders; the binary file goes into a folder of the day and the summary file beside
    // that folder.
    EXPECT_TRUE(LogCapture::exists(capture.dir() + "/log/Packets/here/" + kDate + "/tool_3_127.0.0.1_9000.bin"));
    EXPECT_TRUE(LogCapture::exists(capture.dir() + "/log/Packets/here/p-" + kDate + ".txt"));
}

TEST_F(NetLogTest, InitLogPathNamesTheProcessFromItsFourthArgument)
{
    Tarvik::Service* service = Tarvik::Singleton<Tarvik::Service>::getInstance();
    char a0[] = "/opt/bin/server", a1[] = "-c", a2[] = "conf", a3[] = "gate7";
    char* argv[] = {a0, a1, a2, a3, nullptr};
    // The service is shared by the whole process, so its old arguments are kept here and put back
    // at the end.
    const int oldArgc = service->getArgc();
    char** oldArgv = service->getArgv();
    service->setArgs(4, argv);
    // This one call names both logs after "gate7": the directory of the packet log and the prefix
    // of the text log. TearDown() drops the first and the capture's destructor resets the second.
    Tarvik::Log::instance().initLogPath();
    EXPECT_EQ(net->getDirectory(), "NetLog/gate7");
    EXPECT_EQ(net->getPrefix(), "net");
    EXPECT_EQ(net->getSuffix(), ".log");
    EXPECT_EQ(Tarvik::Log::instance().getPrefix(), "gate7_");
    service->setArgs(oldArgc, oldArgv);
}

TEST_F(NetLogTest, SecretsNeverReachAFile)
{
    // A gateway login: length word, id 324, then the credentials.
    std::string login("\x00\x00\x44\x01", 4);
    login += std::string("player\0", 7) + "Hunter2-secret";
    // The length word counts the whole packet, 4 + 7 + 14 = 25 bytes, which fits into its low
    // byte.
    login[0] = char(login.size());
    record(login, false, Tarvik::INFO_LOG_LEVEL, NetLog::kGatewaySecretIds);
    const std::string bytes = LogCapture::readFile(binPath());
    ASSERT_EQ(bytes.size(), 17 + login.size());
    EXPECT_EQ(u32At(bytes, 13), uint32_t(login.size()));
    EXPECT_EQ(bytes.substr(17, 4), login.substr(0, 4));
    // Length word and id stay readable and the 21 bytes after them are written as zeros. The
    // record keeps its full size, 17 + 25 = 42 bytes.
    EXPECT_EQ(bytes.substr(21), std::string(login.size() - 4, '\0'));
    EXPECT_EQ(everything().find("Hunter2"), std::string::npos);
    // Another id of the same connection is kept whole.
    record(std::string("\x06\x00\x45\x01\x07\x08", 6), false, Tarvik::INFO_LOG_LEVEL, NetLog::kGatewaySecretIds);
    // The second record starts at 42, so its packet lies at 59. Its id is 325, one above the
    // login's, and it comes back unchanged.
    EXPECT_EQ(LogCapture::readFile(binPath()).substr(bytes.size() + 17), std::string("\x06\x00\x45\x01\x07\x08", 6));
}

TEST_F(NetLogTest, BadPeerNamesAndOversizedPackets)
{
    record(std::string("\x04\x00\x01\x00", 4), true, Tarvik::INFO_LOG_LEVEL, {}, "../../evil/..\\x");
    // Slashes and backslashes turn into underscores and dots stay, so the peer name remains a
    // single path part.
    EXPECT_TRUE(LogCapture::exists(binPath(".._.._evil_.._x")));
    EXPECT_FALSE(LogCapture::exists(capture.dir() + "/log/evil"));
    EXPECT_FALSE(LogCapture::exists(capture.dir() + "/evil"));
    const uint32_t before = net->getCounter();
    // A name that does not fit the file-name buffer, and a packet larger than
    // the record buffer, are not recorded.
    record(std::string("\x04\x00\x01\x00", 4), true, Tarvik::INFO_LOG_LEVEL, {}, std::string(700, 'n').c_str());
    // This packet alone is as long as the whole buffer, which leaves no room for its header. Like
    // the name of 700 characters it uses up no counter value.
    std::string huge(NetLog::kRecordBufferSize, 'x');
    record(huge);
    EXPECT_EQ(net->getCounter(), before);
    size_t files = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(folder()))
        files += f.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u);  // the one record above and the summary file
}

}  // namespace
