// Cost of one log record: the level gate, formatting, and the open-append-close of the
// general file (plus the level file for errors).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "framework/log/Log.h"

namespace {

class LogFolder {
public:
    LogFolder()
    {
        char pattern[] = "/tmp/kelm-bench-log-XXXXXX";
        char* made = mkdtemp(pattern);
        m_dir = made != nullptr ? made : "/tmp";
        Tarvik::Log::instance().setFileAbsolutePath(m_dir);
    }
    ~LogFolder()
    {
        Tarvik::Log::instance().resetFileAbsolutePath();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::string m_dir;
};

void BM_LogInfoLine(benchmark::State& state)
{
    LogFolder folder;
    int i = 0;
    for (auto _ : state)
        Tarvik::Log::instance().loginfo_f("frame %d took %d ms", ++i, 33);
}
BENCHMARK(BM_LogInfoLine);

void BM_LogErrorLineWithLevelCopy(benchmark::State& state)
{
    LogFolder folder;
    int i = 0;
    for (auto _ : state)
        Tarvik::Log::instance().logerror_f("table %d failed", ++i);
}
BENCHMARK(BM_LogErrorLineWithLevelCopy);

void BM_LogBelowLevel(benchmark::State& state)
{
    LogFolder folder;
    Tarvik::Log::instance().setLogLevel(0, Tarvik::WARN_LOG_LEVEL);
    int i = 0;
    for (auto _ : state)
        Tarvik::Log::instance().logdebug_f("dropped %d", ++i);
    Tarvik::Log::instance().setLogLevel(0, Tarvik::ALL_LOG_LEVEL);
}
BENCHMARK(BM_LogBelowLevel);

} // namespace
