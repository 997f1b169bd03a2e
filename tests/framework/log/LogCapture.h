#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Points the log at a fresh temporary folder and pins the clock to a fixed time for the
// life of the object; restores the defaults afterwards.
class LogCapture {
public:
    // 2015-03-07 12:00:00 UTC (tests run with TZ=UTC).
    static const int64_t kFixedMS = 1425729600000LL;

    explicit LogCapture(int64_t fixedMS = kFixedMS);
    ~LogCapture();

    const std::string& dir() const { return m_dir; }
    // dir/log/<levelPrefix>_Undefined_Implement_2015-03-07.log
    std::string generalPath(const std::string& levelPrefix = "") const;
    static std::string readFile(const std::string& path);
    static std::vector<std::string> readLines(const std::string& path);
    static bool exists(const std::string& path);

private:
    std::string m_dir;
};
