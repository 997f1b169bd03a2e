// The host's record of the road's steps and the table-failure boxes shown, with the
// progress lines and the summary it prints.
#include "HostRoad.h"

#include <cstdio>

HostRoad::HostRoad(bool loginLayer)
{
    for (const char* name : {"launch", "install", "patch check", "login screen"})
        m_steps.push_back(Step{name, true, false, 0, 0, std::string()});
    // Without the login layer these steps are marked unreachable, so they neither hold up
    // allReachableDone nor show as missed.
    for (const char* name : {"account login", "server list", "connect", "role select", "enter game", "data loaded",
                             "role state", "line completed", "city entered", "building upgraded", "battle replayed",
                             "chat message", "ranking listed"})
        m_steps.push_back(Step{name, loginLayer, false, 0, 0, std::string()});
}

// The pointer stays good because m_steps is filled in the constructor and not resized afterwards;
// null means the host has no step of that name.
HostRoad::Step* HostRoad::find(const std::string& name)
{
    for (Step& s : m_steps)
        if (s.name == name) return &s;
    return nullptr;
}

void HostRoad::reach(const std::string& name, uint32_t frame, const std::string& note)
{
    Step* step = find(name);
    // The first call wins: a repeat keeps the earlier frame, time and note, and a name not in the
    // table is ignored.
    if (!step || step->reached) return;
    step->reached = true;
    step->frame = frame;
    step->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    step->note = note;
    std::printf("kelm-host: step %-17s reached at frame %u (%.3f s)%s%s\n", name.c_str(), frame, step->seconds,
                note.empty() ? "" : ": ", note.c_str());
    std::fflush(stdout);
}

void HostRoad::libraryStep(const std::string& step, uint32_t frame, const std::string& note)
{
    // Two of the library's steps need translating: its "role list" is the host's "role select",
    // and its "data loaded" marks two host steps. Other names pass through unchanged.
    if (step == "role list") {
        reach("role select", frame, note);
    } else if (step == "data loaded") {
        reach("data loaded", frame);
        // The note gives the role's level and VIP level, as the Java side reads them.
        reach("role state", frame, note);
    } else {
        reach(step, frame, note);
    }
}

namespace {
// Event types the host reads (the game's event catalogue).
constexpr int kLoginCustomEvent = 1037, kServerListLoaded = 1049, kProduceLineCompleted = 1107;
} // namespace

void HostRoad::gameEvent(int space, int type, long long value)
{
    (void)space;
    // An event that comes too early is dropped, not remembered: a list loaded before the account
    // login leaves the step open until the event is raised again.
    if (type == kServerListLoaded && reached("account login") && m_serverListGiven)
        reach("server list", m_frame, "the login module holds it");
    if (type == kProduceLineCompleted && reached("data loaded")) reach("line completed", m_frame);
    if (type == kLoginCustomEvent && reached("data loaded")) walkOutcome(value);
}

// The sample walk's outcome reports: kind * 1000000 + detail.
void HostRoad::walkOutcome(long long value)
{
    // For example 3000102 splits into kind 3 and detail 102, which case 3 reads as a won battle
    // with 2 armatures drawn.
    const long long kind = value / 1000000, detail = value % 1000000;
    switch (kind) {
    case 1:
        // Kept as the baseline for case 2; a later city report replaces it even though the step
        // stays marked.
        m_cityLevel = detail;
        reach("city entered", m_frame, "the sample craft stands at level " + std::to_string(detail));
        break;
    case 2:
        // Needs an earlier city report and a strictly higher level: after 1000003, the value
        // 2000004 counts and 2000003 does not.
        if (m_cityLevel >= 0 && detail > m_cityLevel)
            reach("building upgraded", m_frame,
                  "the sample craft went from level " + std::to_string(m_cityLevel) + " to " + std::to_string(detail));
        break;
    case 3:
        reach("battle replayed", m_frame,
              std::string(detail >= 100 ? "won" : "lost") + ", " + std::to_string(detail % 100) +
                  " unit armature(s) drawn");
        break;
    case 4:
        reach("chat message", m_frame,
              detail == 1 ? "the line read back is the one sent" : "the line read back is NOT the one sent");
        break;
    case 5:
        reach("ranking listed", m_frame, "first entry's score " + std::to_string(detail));
        break;
    default:
        break;
    }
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

namespace {

// The box text on one line: each run of line breaks becomes one space.
std::string oneLine(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const bool isBreak = c == '\n' || c == '\r';
        // Leading breaks are dropped and a break after a space adds nothing, so "a\r\n\nb" becomes
        // "a b".
        if (!isBreak) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool isTableFailureBox(const std::string& text, const std::string& title)
{
    static const std::string head = "Failed to read ";
    // Both the title and the opening words must match; a text shorter than the head simply
    // compares unequal.
    return title == "ERROR" && text.compare(0, head.size(), head) == 0;
}

} // namespace

void HostRoad::boxShown(const std::string& text, const std::string& title)
{
    // Held over the print as well as the count, so boxes from several threads are handled one at a
    // time.
    std::lock_guard<std::mutex> lock(m_boxMutex);
    std::printf("kelm-host: message box [%s] %s\n", title.c_str(), oneLine(text).c_str());
    std::fflush(stdout);
    if (isTableFailureBox(text, title)) ++m_tableFailureBoxes;
}

size_t HostRoad::tableFailureBoxes() const
{
    std::lock_guard<std::mutex> lock(m_boxMutex);
    return m_tableFailureBoxes;
}

bool HostRoad::printSummary() const
{
    std::printf("kelm-host: summary of the road\n");
    for (const Step& s : m_steps) {
        // Reached is tested first, so a step marked despite being unreachable still shows its
        // frame and time.
        const char* state = s.reached ? "reached" : (s.reachable ? "MISSED" : "not in this build");
        std::printf("  %-17s %s", s.name.c_str(), state);
        if (s.reached) std::printf(" (frame %u, %.3f s)", s.frame, s.seconds);
        std::printf("\n");
    }
    const bool roadDone = allReachableDone();
    std::printf("kelm-host: %s\n", roadDone ? "every step this build can reach was reached" : "the road stopped early");
    // Read through the locking getter, as boxes may come from other threads; m_boxMutex must not
    // be held here, since it is not recursive.
    const size_t failures = tableFailureBoxes();
    if (failures != 0) std::printf("kelm-host: %zu table failure box(es) shown: the tables did not load whole\n", failures);
    std::fflush(stdout);
    return roadDone && failures == 0;
}
