#pragma once
#include <cstdint>

namespace Tarvik {

// Timing scope around one message handler; idle while the monitor is off.
class MessageRunTimeMonitorHelper {
public:
    explicit MessageRunTimeMonitorHelper(uint16_t messageId);
    ~MessageRunTimeMonitorHelper();
    MessageRunTimeMonitorHelper(const MessageRunTimeMonitorHelper&) = delete;
    MessageRunTimeMonitorHelper& operator=(const MessageRunTimeMonitorHelper&) = delete;

private:
    bool m_active = false;
};

} // namespace Tarvik
