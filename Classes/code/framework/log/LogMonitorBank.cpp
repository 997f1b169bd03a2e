// Handing an echoed record to the installed monitor callback.
#include "framework/log/LogMonitorBank.h"

namespace Tarvik {

int LogMonitorBank::sendToMonitor(LogContent& content)
{
    if (m_callback == nullptr)
        return 0;
    content.formate();
    return m_callback(content);
}

} // namespace Tarvik
