#pragma once
// A session's ping schedule: silence thresholds in milliseconds. A ping goes out
// at each threshold but the last; passing the last one fails the session.
#include <cstdint>
#include <vector>

namespace Tarvik {

class SysPingTime {
public:
    SysPingTime() = default;
    SysPingTime(uint8_t count, const uint32_t* thresholds) { init(count, thresholds); }
    void init(uint8_t count, const uint32_t* thresholds);
    uint8_t getMaxPingCount() const { return uint8_t(m_thresholds.size()); }
    uint32_t getThreshold(uint8_t i) const { return m_thresholds[i]; }

private:
    std::vector<uint32_t> m_thresholds;
};

// The default schedule: pings after 30, 40 and 50 s of silence, failure at 60 s.
extern SysPingTime g_sysPingTime;

} // namespace Tarvik

namespace Common {
// Spreads a ping budget over four thresholds u, 2u, 3u, 4u with u = (total / 2) / 3.
void setSysPingTime(Tarvik::SysPingTime& schedule, uint32_t totalMs);
} // namespace Common
