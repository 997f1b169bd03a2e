#pragma once
// What a desktop host is told of a run: the steps of the road from launch to
// the game, the game events the modules raise, the install and patch progress
// and the failures, as they happen. It only watches: every game action is the
// scripts', the Java side's or the host's.
#include <cstdint>
#include <string>
#include <vector>

#include "kelm/kelm.h"
#include "modules/frame/GameEvents.h"
#include "shell/app/ModuleWorldLinks.h"

namespace desktop {

// The login and game modules' links, watched for the return to login.
class WatchedLinks : public ModuleWorldLinks {
public:
    void loginReturnLogin() override;
    bool returnedToLogin() const { return m_returnedToLogin; }

private:
    bool m_returnedToLogin = false;
};

// Tells the observer of every event the modules raise into the script spaces,
// notes the few the road reads, then passes it on.
class EventReport : public GameEvents::Sink {
public:
    EventReport(GameEvents::Sink* next, const kelm_observer* observer) : m_next(next), m_observer(observer) {}
    void raise(int space, uint16_t type, GameEvents::Payload payload, int32_t value) override;
    void raiseInts(int space, uint16_t type, int32_t a, int32_t b, int32_t c) override;
    void raiseCustom(int space, uint16_t type, int32_t number, const GameEvents::ParamMap& params) override;
    // Passed on whole: the next sink opens the battle-effect task group around the deliveries.
    void raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number,
                            const GameEvents::ParamMap& params, const char* groupName) override;
    // How often an event of this type was raised (types 1000-1127; 0 for others).
    unsigned count(uint16_t type) const { return inRange(type) ? m_counts[type - kFirst] : 0; }

private:
    static constexpr uint16_t kFirst = 1000, kLast = 1127;
    static bool inRange(uint16_t type) { return type >= kFirst && type <= kLast; }
    void seen(int space, uint16_t type, int32_t value);

    GameEvents::Sink* m_next;
    const kelm_observer* m_observer;
    unsigned m_counts[kLast - kFirst + 1] = {};
};

class DesktopRoad {
public:
    // A failure told to the host; the text is also the library's last error.
    using FailureSink = void (*)(const char* kind, const std::string& cause);

    // `observer` is read at each report, so that a host may change it during the run.
    DesktopRoad(const kelm_observer* observer, FailureSink failures) : m_observer(observer), m_failures(failures) {}

    // Installs the watched links and the event report; before the first scene runs.
    void wire();
    // The first scene runs.
    void launched() { reach(Launch, 0, "the first scene runs"); }
    // After each frame: reports what the frame reached. False with `failure`
    // set when the run cannot go on (the launch failed).
    bool frame(uint32_t frame, std::string& failure);
    // Reports a failure found outside a frame (e.g. a server list that does not parse).
    void fail(const char* kind, const std::string& cause);
    // The run stops for a recorded signal: a file size limit hit is a storage failure.
    void signalled(int signal);

private:
    enum Step : unsigned {
        Launch, Install, PatchCheck, LoginScreen, Connect, RoleList, EnterGame, DataLoaded, StepCount
    };
    static const char* const kStepNames[StepCount];

    bool reached(Step step) const { return (m_reached & (1u << step)) != 0; }
    void reach(Step step, uint32_t frame, const std::string& note);
    void launchSteps(uint32_t frame);
    void loginSteps(uint32_t frame);
    std::string patchNote() const;
    // The installer's and the patcher's progress, read from their records each frame.
    void workerProgress();
    // The failures that the frame's module state shows.
    void launchFailure(std::string& failure);
    void storageFailure();
    void gatewayFailures();
    void javaSideFailures();

    const kelm_observer* m_observer;
    FailureSink m_failures;
    unsigned m_reached = 0;
    WatchedLinks m_links;
    EventReport* m_events = nullptr;
    int m_installPercent = -1, m_patchPercent = -1;
    bool m_launchFailed = false, m_storageFailed = false;
    unsigned m_unansweredSeen = 0;
    std::vector<const char*> m_unansweredTold;  // the Java methods told missing
    unsigned m_offlineSeen = 0, m_failedLoginsSeen = 0, m_droppedSeen = 0;
    // Gateway connections opened: so far, and when the last offline came.
    unsigned m_connectsSeen = 0, m_connectsAtOffline = 0;
    // Per connection: the gateway answered (the role list came); a dropped frame was told.
    bool m_answeredSinceConnect = false, m_dropTold = false;
};

}  // namespace desktop
