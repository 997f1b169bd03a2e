// The host's progress lines, rate-limited; apart from the road's step lines.
#include "HostProgress.h"

#include <cstdio>

namespace {

const auto kInterval = std::chrono::milliseconds(250);

std::string amount(const std::string& stage, long long n)
{
    if (stage == "patch download") {
        if (n >= 1 << 20) return std::to_string(n >> 20) + "." + std::to_string((n % (1 << 20)) * 10 >> 20) + " MiB";
        if (n >= 1 << 10) return std::to_string(n >> 10) + " KiB";
        return std::to_string(n) + " B";
    }
    return std::to_string(n);
}

}  // namespace

void HostProgress::print(const std::string& stage, long long done, long long total)
{
    std::string line = "kelm-host: " + stage + " " + amount(stage, done);
    if (total > 0) line += " of " + amount(stage, total) + " (" + std::to_string(done * 100 / total) + "%)";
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
        if (m_pending) print(m_stage, m_done, m_total);
        m_stage = stage;
        m_last = {};
    }
    m_done = done;
    m_total = total;
    m_pending = true;
    const bool last = total > 0 && done >= total;
    if (last || std::chrono::steady_clock::now() - m_last >= kInterval) print(stage, done, total);
}

void HostProgress::end()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pending) print(m_stage, m_done, m_total);
}
