/*
 * Redirects the process-wide log and clock for the life of one object, and reads back the files
 * written meanwhile. The constructor and destructor both change singletons, so two captures alive
 * together would upset each other: the first to go resets the settings for both.
 */
#include "log/LogCapture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/log/Log.h"
#include "framework/time/Clock.h"

LogCapture::LogCapture(int64_t fixedMS)
{
    // mkdtemp writes the unique name over the six X characters, so the pattern has to be a
    // writable array.
    char pattern[] = "/tmp/kelm-log-XXXXXX";
    char* made = mkdtemp(pattern);
    m_dir = made != nullptr ? made : "/tmp";
    Tarvik::Clock::setTimeSource([fixedMS] { return fixedMS; });
    Tarvik::Clock::instance().setTime();
    Tarvik::Log& log = Tarvik::Log::instance();
    log.setFileAbsolutePath(m_dir);
    for (uint8_t channel = 0; channel < 3; ++channel)
        log.setLogLevel(channel, Tarvik::ALL_LOG_LEVEL);
}

LogCapture::~LogCapture()
{
    Tarvik::Log& log = Tarvik::Log::instance();
    log.resetFileAbsolutePath();
    log.setLogFix("_Undefined_Implement_", ".log");
    log.setQuiraFix("");
    log.setLogging(true);
    for (uint8_t channel = 0; channel < 3; ++channel)
        log.setLogLevel(channel, Tarvik::ALL_LOG_LEVEL);
    Tarvik::Clock::setTimeSource(nullptr);
    Tarvik::Clock::instance().setTime();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

std::string LogCapture::generalPath(const std::string& levelPrefix) const
{
    // The day is written in, so this fits only a capture whose fixedMS falls on the same day as
    // kFixedMS.
    return m_dir + "/log/" + levelPrefix + "_Undefined_Implement_2015-03-07.log";
}

std::string LogCapture::readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string; exists() tells a missing file from an
    // empty one.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

std::vector<std::string> LogCapture::readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

bool LogCapture::exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}
