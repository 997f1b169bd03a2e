#pragma once
#include <cstdint>

#include "framework/service/NoCopy.h"

namespace Tarvik {

// What the runner keeps about every module, whatever its class.
class __ModuleContext : public NoCopy {
public:
    __ModuleContext() = default;
    virtual ~__ModuleContext() = default;

    const char* getName() const { return m_name; }
    bool isStarted() const { return m_started != 0; }
    bool isRunning() const { return m_running != 0; }
    int32_t getUseCount() const { return m_useCount; }
    // While the count is non-zero a started module refuses to stop (its stop hook answers -1).
    void addUseCount() { ++m_useCount; }
    void releaseUseCount() { --m_useCount; }

    // Null until Service::initial(); then the class's run-time type name.
    const char* m_name = nullptr;
    uint8_t m_started = 0;
    uint8_t m_running = 0;
    int32_t m_useCount = 0;
};

} // namespace Tarvik
