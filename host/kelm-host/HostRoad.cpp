#include "HostRoad.h"

#include <cstdio>

HostRoad::HostRoad(bool loginLayer)
{
    for (const char* name : {"launch", "install", "patch check", "login screen"})
        m_steps.push_back(Step{name, true, false, 0, std::string()});
    for (const char* name : {"account login", "server list", "connect", "role select", "enter game", "data loaded",
                             "role state", "line completed"})
        m_steps.push_back(Step{name, loginLayer, false, 0, std::string()});
}

HostRoad::Step* HostRoad::find(const std::string& name)
{
    for (Step& s : m_steps)
        if (s.name == name) return &s;
    return nullptr;
}

void HostRoad::reach(const std::string& name, uint32_t frame, const std::string& note)
{
    Step* step = find(name);
    if (!step || step->reached) return;
    step->reached = true;
    step->frame = frame;
    step->note = note;
    std::printf("kelm-host: step %-13s reached at frame %u%s%s\n", name.c_str(), frame, note.empty() ? "" : ": ",
                note.c_str());
    std::fflush(stdout);
}

bool HostRoad::reached(const std::string& name) const
{
    for (const Step& s : m_steps)
        if (s.name == name) return s.reached;
    return false;
}

bool HostRoad::allReachableDone() const
{
    for (const Step& s : m_steps)
        if (s.reachable && !s.reached) return false;
    return true;
}

bool HostRoad::printSummary() const
{
    std::printf("kelm-host: summary of the road\n");
    for (const Step& s : m_steps) {
        const char* state = s.reached ? "reached" : (s.reachable ? "MISSED" : "not in this build");
        std::printf("  %-13s %s", s.name.c_str(), state);
        if (s.reached) std::printf(" (frame %u)", s.frame);
        std::printf("\n");
    }
    const bool ok = allReachableDone();
    std::printf("kelm-host: %s\n", ok ? "every step this build can reach was reached" : "the road stopped early");
    std::fflush(stdout);
    return ok;
}
