#pragma once
// Progress lines of the long stages (install, patch download, table load):
// at most a few a second per stage, the last one always, and only when shown
// (on a terminal, or asked for). Updates may come from worker threads.
#include <chrono>
#include <mutex>
#include <string>

class HostProgress {
public:
    void setShown(bool shown) { m_shown = shown; }
    void update(const std::string& stage, long long done, long long total);
    // Closes the stage still open.
    void end();

private:
    void print(const std::string& stage, long long done, long long total);

    bool m_shown = false;
    std::mutex m_mutex;
    std::string m_stage;
    long long m_done = 0, m_total = 0;
    bool m_pending = false;  // a value not printed yet
    bool m_closed = false;   // the stage's last line is out
    std::chrono::steady_clock::time_point m_last{};
};
