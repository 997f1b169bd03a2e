// The default ping schedule and its replacement.
#include "framework/net/SysPingTime.h"

namespace Tarvik {

namespace {
const uint32_t kDefaultThresholds[4] = {30000, 40000, 50000, 60000};
}

SysPingTime g_sysPingTime(4, kDefaultThresholds);

void SysPingTime::init(uint8_t count, const uint32_t* thresholds) {
    m_thresholds.assign(thresholds, thresholds + count);
}

} // namespace Tarvik

namespace Common {

void setSysPingTime(Tarvik::SysPingTime& schedule, uint32_t totalMs) {
    uint32_t u = (totalMs / 2) / 3;
    const uint32_t t[4] = {u, 2 * u, 3 * u, 4 * u};
    schedule.init(4, t);
}

} // namespace Common
