#pragma once
#include "framework/log/LogContent.h"
#include "framework/service/Module.h"

namespace Tarvik {

// One optional callback that sees echoed records.
class LogMonitorBank : public Module<LogMonitorBank> {
public:
    typedef int (*MonitorCallback)(LogContent& content);

    void setCallback(MonitorCallback callback) { m_callback = callback; }
    // 0 when no callback is installed; else formats the record and returns the callback's result.
    int sendToMonitor(LogContent& content);

private:
    MonitorCallback m_callback = nullptr;
};

} // namespace Tarvik
