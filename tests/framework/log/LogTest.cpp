/*
 * Checks the text log by its output: the writing tests pin folder and clock with a LogCapture, log
 * through one of the entry points, then compare the files with exact lines. A record that passes
 * the switch and the level of its channel goes to a dated file, and errors, warnings and fatals on
 * the general road also get a level copy. Echoed records go on to the console and the monitor. The
 * tests change shared levels and file words and count on the capture's destructor to put them
 * back.
 */
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/log/Log.h"
#include "framework/log/LogMonitorBank.h"
#include "framework/log/LogWrap.h"
#include "log/LogCapture.h"

namespace {

using Tarvik::Log;

TEST(LogLevelTest, NamesAndChannelLevels)
{
    EXPECT_STREQ(Tarvik::LogLevel::toString(Tarvik::ERROR_LOG_LEVEL), "ERROR");
    EXPECT_STREQ(Tarvik::LogLevel::toString(-1), "NOTSET");
    EXPECT_STREQ(Tarvik::LogLevel::toString(7), "NOTSET");
    EXPECT_EQ(Tarvik::LogLevel::fromString("WARN"), Tarvik::WARN_LOG_LEVEL);
    EXPECT_EQ(Tarvik::LogLevel::fromString("OFF"), Tarvik::OFF_LOG_LEVEL);
    // Names match by exact case, and an unknown name gives -1, the value that toString() shows as
    // NOTSET.
    EXPECT_EQ(Tarvik::LogLevel::fromString("warn"), -1);

    LogCapture capture;
    Log& log = Log::instance();
    struct Case {
        uint8_t channel;
        int set;
        int expected;
    };
    // Levels are held to 0..6, so 9 becomes 6 and -5 becomes 0. Channel 3 is outside the three
    // channels, so setting it has no effect and reading it gives -1.
    const Case cases[] = {{0, 9, 6}, {0, -5, 0}, {1, 4, 4}, {2, 6, 6}, {3, 4, -1}};
    for (const Case& c : cases) {
        log.setLogLevel(c.channel, c.set);
        EXPECT_EQ(log.getLogLevel(c.channel), c.expected) << int(c.channel) << " " << c.set;
    }
}

TEST(LogTest, WritesLinesToDatedFileAndLevelCopies)
{
    LogCapture capture;
    Log& log = Log::instance();
    // The gate is the lowest level that passes: INFO and DEBUG are dropped below, while WARN,
    // ERROR and FATAL are written.
    log.setLogLevel(0, Tarvik::WARN_LOG_LEVEL);
    log.loginfo_f("dropped %d", 1);
    EXPECT_FALSE(LogCapture::exists(capture.dir() + "/log")); // nothing written, no folder made

    log.logerror_f("cannot open table %s", "cards.dat");
    log.logwarning_f("slow frame");
    log.logfatal_f("gone");
    log.log_f(Tarvik::DEBUG_LOG_LEVEL, "below the gate");

    // The general file takes all three levels in the order of the calls, and each level copy holds
    // its own level alone. The log ends every line itself; the formats carry no newline.
    EXPECT_EQ(LogCapture::readLines(capture.generalPath()),
              (std::vector<std::string>{"[12:00:00]: [ERROR] cannot open table cards.dat",
                                        "[12:00:00]: [WARN] slow frame", "[12:00:00]: [FATAL] gone"}));
    // The level files put their word in front of the file name (two underscores in a row).
    EXPECT_EQ(LogCapture::readLines(capture.generalPath("Error_")),
              (std::vector<std::string>{"[12:00:00]: [ERROR] cannot open table cards.dat"}));
    EXPECT_EQ(LogCapture::readLines(capture.generalPath("Warning_")),
              (std::vector<std::string>{"[12:00:00]: [WARN] slow frame"}));
    EXPECT_EQ(LogCapture::readLines(capture.generalPath("Fatal_")),
              (std::vector<std::string>{"[12:00:00]: [FATAL] gone"}));
}

TEST(LogTest, LineFormatAndWordsOfTheFileName)
{
    // Three hours and 27 seconds after noon give 15:00:27. The extra 999 ms are cut off, not
    // rounded up to 28.
    LogCapture capture(LogCapture::kFixedMS + 3 * 3600 * 1000 + 27 * 1000 + 999);
    Log& log = Log::instance();
    log.setLogFix("game_", ".txt");
    log.logtrace_f("%s", "with %d inside"); // outside text goes in as an argument
    log.flog_f(Tarvik::INFO_LOG_LEVEL, "other_", ".log", "named");
    // flogex_f writes the record to the named file and to the general one, while flog_f writes to
    // the named file alone. That leaves two lines in the general file: the TRACE record and this
    // one.
    log.flogex_f(Tarvik::INFO_LOG_LEVEL, "both_", ".log", "twice");

    std::vector<std::string> lines = LogCapture::readLines(capture.dir() + "/log/game_2015-03-07.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(^\[\d\d:\d\d:\d\d\]: \[TRACE\] with %d inside$)")));
    EXPECT_EQ(lines[0], "[15:00:27]: [TRACE] with %d inside");
    EXPECT_EQ(lines[1], "[15:00:27]: [INFO] twice");
    EXPECT_EQ(LogCapture::readLines(capture.dir() + "/log/other_2015-03-07.log"),
              (std::vector<std::string>{"[15:00:27]: [INFO] named"}));
    EXPECT_EQ(LogCapture::readLines(capture.dir() + "/log/both_2015-03-07.log"),
              (std::vector<std::string>{"[15:00:27]: [INFO] twice"}));
}

TEST(LogTest, SwitchAndChannelGates)
{
    LogCapture capture;
    Log& log = Log::instance();
    log.setLogging(false);
    log.logerror_f("off");
    // The switch goes back on before the check, which shows that a record made while it was off is
    // not written late.
    log.setLogging(true);
    EXPECT_FALSE(LogCapture::exists(capture.generalPath()));

    // The script channel has its own gate and is not stopped by channel 0's.
    log.setLogLevel(0, Tarvik::OFF_LOG_LEVEL);
    // Channel 2 stands at ERROR, so the WARN record is dropped and the ERROR record passes
    // although channel 0 is OFF. The fatal record uses channel 0 and is stopped, which leaves one
    // line.
    log.setLogLevel(2, Tarvik::ERROR_LOG_LEVEL);
    log.logquira_f(Tarvik::WARN_LOG_LEVEL, true, "below");
    log.logquira_f(Tarvik::ERROR_LOG_LEVEL, true, "script says %d", 5);
    log.logfatal_f("gated");
    EXPECT_EQ(LogCapture::readLines(capture.generalPath()),
              (std::vector<std::string>{"[12:00:00]: [ERROR] script says 5"}));
}

int g_monitored = 0;
std::string g_monitorLine;
// Callback for the monitor bank. It copies the message by its length and keeps only the last one,
// so the test can look at it after the calls.
int monitor(Tarvik::LogContent& content)
{
    ++g_monitored;
    g_monitorLine.assign(content.getMessage(), content.getLength());
    return 0;
}

// The only road that asks for an echo: the internal entry with the flag set.
int flogEcho(Log& log, const char* format, ...)
{
    // _flog takes a va_list, so the list is opened and closed here, around the call.
    va_list args;
    va_start(args, format);
    int rc = log._flog(Tarvik::INFO_LOG_LEVEL, "echo", ".log", format, args, true);
    va_end(args);
    return rc;
}

TEST(LogTest, EchoedRecordsReachConsoleAndMonitor)
{
    LogCapture capture;
    Log& log = Log::instance();
    Tarvik::LogMonitorBank* bank = Tarvik::Module<Tarvik::LogMonitorBank>::create();
    bank->setCallback(&monitor);
    // The globals outlive the test, so the count has to start anew when the test is repeated in
    // one process.
    g_monitored = 0;

    ::testing::internal::CaptureStdout();
    log._textlogger(Tarvik::INFO_LOG_LEVEL, true, "echo.log", "shown\n");
    log._textlogger(Tarvik::INFO_LOG_LEVEL, false, "echo.log", "quiet\n");
    flogEcho(log, "asked %s", "on");
    // With the echo switch off, the flag of the next call has no effect on console or monitor, but
    // the record still goes to its file.
    log.setEcho(false);
    flogEcho(log, "switched %s", "off");
    log.setEcho(true);
    std::string out = ::testing::internal::GetCapturedStdout();
    // The callback comes off before the checks, so that echoes of later tests do not reach
    // monitor().
    bank->setCallback(nullptr);

    EXPECT_EQ(out, "[12:00:00]: [INFO] shown\n[12:00:00]: [INFO] asked on\n");
    // Two of the four records are echoed: "quiet" lacks the flag and "switched off" meets the
    // closed switch. All four reach files, two in each: _textlogger uses the name as given, and
    // _flog puts the day between its two words.
    EXPECT_EQ(g_monitored, 2);
    EXPECT_EQ(g_monitorLine, "[12:00:00]: [INFO] asked on\n");
    EXPECT_EQ(LogCapture::readLines(capture.dir() + "/log/echo.log").size(), 2u);
    EXPECT_EQ(LogCapture::readLines(capture.dir() + "/log/echo2015-03-07.log").size(), 2u);
}

TEST(LogTest, NetworkRecordsGetNoLevelCopy)
{
    LogCapture capture;
    Log& log = Log::instance();
    log._textnetlogger(Tarvik::ERROR_LOG_LEVEL, "net/n1.log", "packet failed\n");
    // The zero byte inside shows that the length counts, not a terminator. The two calls append 4
    // and 2 bytes, so the file holds exactly 6, with no time or level in front.
    const char bytes[] = {'\x01', '\0', '\xff', '\n'};
    log._binnetlogger("net/n1.bin", bytes, sizeof(bytes), Tarvik::INFO_LOG_LEVEL);
    log._binnetlogger("net/n1.bin", bytes, 2, Tarvik::INFO_LOG_LEVEL);

    EXPECT_EQ(LogCapture::readFile(capture.dir() + "/log/net/n1.log"), "[12:00:00]: [ERROR] packet failed\n");
    EXPECT_FALSE(LogCapture::exists(capture.dir() + "/log/net/Error_n1.log"));
    EXPECT_EQ(LogCapture::readFile(capture.dir() + "/log/net/n1.bin"), std::string("\x01\0\xff\n\x01\0", 6));

    // The net loggers obey channel 1. With its gate at FATAL an ERROR record does not even create
    // the file.
    log.setLogLevel(1, Tarvik::FATAL_LOG_LEVEL);
    log._textnetlogger(Tarvik::ERROR_LOG_LEVEL, "net/n2.log", "gated\n");
    EXPECT_FALSE(LogCapture::exists(capture.dir() + "/log/net/n2.log"));
}

TEST(LogTest, ScriptLoggerPrefixGoesBeforeTheLastPathPart)
{
    LogCapture capture;
    Log& log = Log::instance();
    log.setQuiraFix("Q_");
    // The prefix goes in after the last slash: "sub/s_" becomes "sub/Q_s_", and the day and ".log"
    // follow.
    log.flogquira_f(Tarvik::INFO_LOG_LEVEL, false, "sub/s_", ".log", "hello");
    EXPECT_EQ(LogCapture::readLines(capture.dir() + "/log/sub/Q_s_2015-03-07.log"),
              (std::vector<std::string>{"[12:00:00]: [INFO] hello"}));
    log.setQuiraFix("");
    // One call makes two records: an INFO line in a file of its own and a WARN line in the general
    // log, checked through its level copy. The number in the second is the clock's milliseconds
    // cut to 32 bits and read as signed: 1425729600000 leaves 4095425024, which prints as
    // -199542272.
    Wrap::doPrintQuiraErrorLog("bad trigger");
    EXPECT_EQ(LogCapture::readLines(capture.dir() + "/log/QuiraLog_Server_2015-03-07.log"),
              (std::vector<std::string>{"[12:00:00]: [INFO] (Zone): bad trigger"}));
    EXPECT_EQ(LogCapture::readLines(capture.generalPath("Warning_")),
              (std::vector<std::string>{"[12:00:00]: [WARN] QuiraError:"
                                        + std::to_string(static_cast<int>(static_cast<uint32_t>(
                                            LogCapture::kFixedMS)))
                                        + ":bad trigger"}));
}

TEST(LogTest, UnwritableFolderDropsRecordsQuietly)
{
    LogCapture capture;
    Log& log = Log::instance();
    // No folder can be made under /proc, so the record is given up. It is not held back for later
    // either: once the path is good again, the file has only the second record.
    log.setFileAbsolutePath("/proc/kelm-no-such-dir");
    log.logerror_f("lost");
    log.setFileAbsolutePath(capture.dir());
    log.logerror_f("kept");
    EXPECT_EQ(LogCapture::readLines(capture.generalPath()), (std::vector<std::string>{"[12:00:00]: [ERROR] kept"}));
}

TEST(LogTest, OverlongMessageIsCutButKeepsItsNewline)
{
    LogCapture capture;
    std::string huge(2 * 1024 * 1024, 'x');
    Log::instance().loginfo_f("%s", huge.c_str());
    std::string text = LogCapture::readFile(capture.generalPath());
    const std::string head = "[12:00:00]: [INFO] ";
    // The head of 19 bytes does not count towards the limit. The rest is cut to 1048575 bytes with
    // its newline, so 1048574 x remain and the whole text is 1048594 bytes long.
    ASSERT_EQ(text.size(), head.size() + 1048576 - 1);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text[text.size() - 2], 'x');
}

TEST(LogTest, ConcurrentWritersLoseNoLine)
{
    LogCapture capture;
    const int threads = 8;
    const int perThread = 400;
    std::vector<std::thread> workers;
    // t is captured by value, since the loop changes it while the workers run.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                Log::instance().logerror_f("worker %d line %d", t, i);
        });
    for (std::thread& w : workers)
        w.join();
    // Eight threads with 400 lines each must give 3200 lines in the general file and in the level
    // copy alike. The set finds a line written twice, and comparing the first 27 characters finds
    // lines that ran into each other.
    for (const std::string& prefix : {std::string(), std::string("Error_")}) {
        std::vector<std::string> lines = LogCapture::readLines(capture.generalPath(prefix));
        ASSERT_EQ(lines.size(), static_cast<size_t>(threads * perThread));
        std::set<std::string> unique(lines.begin(), lines.end());
        EXPECT_EQ(unique.size(), lines.size());
        for (const std::string& line : lines)
            ASSERT_EQ(line.compare(0, 27, "[12:00:00]: [ERROR] worker "), 0) << line;
    }
}

TEST(LogTest, ProcessNames)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // Slash and backslash both separate, and the name is what follows the last one. When nothing
    // follows, as in "/usr/bin/" or the empty path, the name is "Server".
    const Case cases[] = {
        {"/usr/bin/", "Server"}, {"C:\\bin\\game", "game"}, {"plain", "plain"}, {"/opt/kelm/host", "host"}, {"", "Server"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Log::getCurrentProcessName(c.path), c.name) << c.path;
}

} // namespace
