// The armature clock's millisecond time from the framework clock.
#include "armature/MathHelper.h"

#include <sys/time.h>

#include "framework/time/Clock.h"

long long MathHelper::millisecondNow()
{
    struct timeval tv = {};
    Tarvik::Clock::gettimeofday(&tv, nullptr);
    return (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000;
}
