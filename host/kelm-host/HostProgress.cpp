// The host's progress lines, rate-limited; apart from the road's step lines.
#include "HostProgress.h"

#include <cstdio>

namespace {

const auto kInterval = std::chrono::milliseconds(250);

}  // namespace

// Both callers hold m_mutex, since this stamps m_last and clears m_pending.
void HostProgress::print(const std::string& stage, long long done, long long total)
{
    std::string line = "kelm-host: " + stage + " ";
    // A total of zero or less prints the bare count and keeps a zero divisor out of the last
    // branch; 3 of 12 prints as "3 of 12 (25%)".
    if (total <= 0)
        line += std::to_string(done);
    else if (total == 100)
        line += std::to_string(done) + "%";
    else
        line += std::to_string(done) + " of " + std::to_string(total) + " (" + std::to_string(done * 100 / total) + "%)";
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    m_last = std::chrono::steady_clock::now();
    m_pending = false;
}
void HostProgress::update(const std::string& stage, long long done, long long total)
{
    if (!m_shown) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (stage != m_stage) {
        // The old stage's held-back value goes out before its name is overwritten, or its last
        // figure would be lost.
        if (m_pending) print(m_stage, m_done, m_total);
        m_stage = stage;
        m_last = {};
        m_closed = false;
    }
    // Once done has met total, further updates are dropped until the stage name changes.
    if (m_closed) return;
    m_done = done;
    m_total = total;
    m_pending = true;
    const bool last = total > 0 && done >= total;
    if (last || std::chrono::steady_clock::now() - m_last >= kInterval) print(stage, done, total);
    m_closed = last;
}

void HostProgress::end()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pending) print(m_stage, m_done, m_total);
}
