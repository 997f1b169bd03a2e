// The second that records are stamped with, and its time and date texts.
#include "framework/log/LogTime.h"

#include <ctime>

#include "framework/time/Clock.h"

namespace Tarvik {

int64_t logClockSecond()
{
    if (Clock* clock = Module<Clock>::m_instance)
        return clock->getCurrentSecond();
    return Clock::sourceMS() / 1000;
}

void makeLogTimeTexts(int64_t second, char timeText[20], char dateText[20])
{
    time_t t = static_cast<time_t>(second);
    struct tm tm {};
    if (localtime_r(&t, &tm) == nullptr) {
        timeText[0] = '\0';
        dateText[0] = '\0';
        return;
    }
    strftime(timeText, 20, "[%H:%M:%S]: ", &tm);
    strftime(dateText, 20, "%Y-%m-%d", &tm);
}

} // namespace Tarvik
