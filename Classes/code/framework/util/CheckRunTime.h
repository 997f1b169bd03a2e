#pragma once
#include <cstdint>
#include <string>

namespace Tarvik {

// Scope timer: at the end of the scope, when it took at least limitMS, logs
// "<file>:<line>:(<context>) cost:<ms>" at INFO into the "time" log file.
class CheckRunTime {
public:
    CheckRunTime(const char* context, const char* file, int line, int64_t limitMS);
    ~CheckRunTime();
    CheckRunTime(const CheckRunTime&) = delete;
    CheckRunTime& operator=(const CheckRunTime&) = delete;

    void setContext1(const char* text, int64_t value);
    void setContext2(const char* text, int64_t value);

private:
    int64_t m_start;
    std::string m_context;
    std::string m_file;
    int m_line;
    bool m_hasContext1 = false;
    std::string m_context1;
    int64_t m_value1 = 0;
    bool m_hasContext2 = false;
    std::string m_context2;
    int64_t m_value2 = 0;
    int64_t m_limit;
};

} // namespace Tarvik
