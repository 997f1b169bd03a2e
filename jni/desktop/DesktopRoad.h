#pragma once
// The road from launch to the game as a desktop host watches it: the steps the
// run reaches, told to the host's observer, and the channel login's part of
// the road that the Java side plays (plus the login scripts' part where no
// script plays it).
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "modules/frame/GameEvents.h"
#include "shell/app/ModuleWorldLinks.h"

namespace desktop {

// The login and game modules' links, watched for the return to login and for
// the offline report.
class WatchedLinks : public ModuleWorldLinks {
public:
    void loginReturnLogin() override;
    void loginServiceOffline(int code) override;
    bool returnedToLogin() const { return m_returnedToLogin; }
    int offline() const { return m_offline; }

private:
    bool m_returnedToLogin = false;
    int m_offline = 0;
};

// Notes the events the modules raise into the script spaces, then passes them on.
class EventWatch : public GameEvents::Sink {
public:
    explicit EventWatch(GameEvents::Sink* next) : m_next(next) {}
    void raise(int space, uint16_t type, GameEvents::Payload payload, int32_t value) override;
    void raiseInts(int space, uint16_t type, int32_t a, int32_t b, int32_t c) override;
    void raiseCustom(int space, uint16_t type, int32_t number, const GameEvents::ParamMap& params) override;
    // Passed on whole: the next sink opens the battle-effect task group around the deliveries.
    void raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number,
                            const GameEvents::ParamMap& params, const char* groupName) override;
    bool seen(uint16_t type) const { return m_seen.count(type) != 0; }

private:
    GameEvents::Sink* m_next;
    std::set<uint16_t> m_seen;
};

class DesktopRoad {
public:
    using StepSink = std::function<void(const std::string& step, uint32_t frame, const std::string& note)>;
    using NoteSink = std::function<void(const std::string& text)>;
    using ProgressSink = std::function<void(const char* stage, long long done, long long total)>;
    static constexpr double kGraceSeconds = 2.0;

    DesktopRoad(ProgressSink progress, StepSink steps, NoteSink notes)
        : m_progress(std::move(progress)), m_steps(std::move(steps)), m_notes(std::move(notes)) {}

    // Installs the watched links and the event watch; before the first scene runs.
    void wire();
    // The first scene runs.
    void launched() { reach("launch", 0, "scene runs"); }
    // After each frame: marks the steps reached. False with `failure` set when
    // the run cannot go on (the launch failed, the login module went offline).
    bool frame(uint32_t frame, std::string& failure);

private:
    void reach(const std::string& step, uint32_t frame, const std::string& note = std::string());
    bool reached(const std::string& step) const { return m_reached.count(step) != 0; }
    void launchSteps(uint32_t frame);
    void loginSteps(uint32_t frame);
    void walkSteps(uint32_t frame);
    bool late() const;
    // The installer's and the patcher's progress, read from their records each frame.
    void workerProgress();

    ProgressSink m_progress;
    StepSink m_steps;
    NoteSink m_notes;
    std::set<std::string> m_reached;
    WatchedLinks m_links;
    EventWatch* m_events = nullptr;
    bool m_askedLogin = false, m_selected = false, m_loggedIn = false;
    std::string m_selectedBy = "the login scripts";
    double m_since = 0;  // seconds on the steady clock
    int m_installPercent = -1, m_patchPercent = -1;
};

}  // namespace desktop
