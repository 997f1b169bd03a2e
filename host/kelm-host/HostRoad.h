#pragma once
// The steps of the road from launch to the game, as the desktop host sees them
// from outside: each is marked once, with the frame it was reached in. The
// host judges them from what the library reports (its road steps and game
// events) and from its own Java side; the sample scripts tell how each step of
// their walk ended with a login custom event (type 1037, value kind * 1000000
// + detail, see tools/samplepack/scripts/login.lua).
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class HostRoad {
public:
    struct Step {
        std::string name;
        bool reachable;  // false when the layer it needs is not in this build
        bool reached = false;
        uint32_t frame = 0;
        double seconds = 0;  // wall time since the run started
        std::string note;
    };

    explicit HostRoad(bool loginLayer);

    // Marks a step; prints "step <name> reached at frame N (S s)" the first time.
    void reach(const std::string& name, uint32_t frame, const std::string& note = std::string());
    // What the library reports, read into the host's steps. Events carry no
    // frame: they count for the frame under way (setFrame).
    void setFrame(uint32_t frame) { m_frame = frame; }
    void libraryStep(const std::string& step, uint32_t frame, const std::string& note);
    void gameEvent(int space, int type, long long value);
    // Whether the Java side hands over a server list at the channel login: an
    // empty one leaves the login module without servers, so the step is not reached.
    void setServerListGiven(bool given) { m_serverListGiven = given; }
    // The host's Java side answered the channel login.
    void channelLoginAnswered(uint32_t frame) { reach("account login", frame, "the Java side answered"); }
    bool reached(const std::string& name) const;
    // Every step this build can reach has been reached.
    bool allReachableDone() const;
    const std::vector<Step>& steps() const { return m_steps; }
    // A message box the run showed: printed as one line; a table failure box
    // (the table readers' "Failed to read" box) fails the summary. Boxes may
    // come from any thread.
    void boxShown(const std::string& text, const std::string& title);
    size_t tableFailureBoxes() const;
    // The summary table; answers whether all reachable steps were reached and
    // no table failed to load.
    bool printSummary() const;

private:
    Step* find(const std::string& name);
    void walkOutcome(long long value);
    std::vector<Step> m_steps;
    uint32_t m_frame = 0;
    long long m_cityLevel = -1;  // the sample craft's level as the city opened
    bool m_serverListGiven = true;
    // The steps' times count from here: the host makes its road before it starts the library.
    const std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    mutable std::mutex m_boxMutex;
    size_t m_tableFailureBoxes = 0;
};
