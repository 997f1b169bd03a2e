#pragma once
#include <csignal>

#include "framework/service/Module.h"

namespace Tarvik {

// Records POSIX signals; the first one recorded turns into a lasting failure of the
// runner's passes (the run hook keeps answering the signal number). This includes
// SIGCONT and SIGURG: resuming a stopped process, or urgent socket data, also ends the
// passes for good.
class Signal : public Module<Signal> {
public:
    // Installs the recording handler (and ignores SIGBUS, SIGPIPE, SIGALRM, SIGWINCH).
    Signal();
    ~Signal() override;

    static void sighandler(int number);
    // Name of a standard signal, "UNKNOWN" otherwise.
    static const char* signalName(int number);

    int getSignal() const { return m_signal; }
    // Run hook: 0 until a signal is recorded, then that number (logged as FATAL).
    int run();

private:
    volatile sig_atomic_t m_signal = 0;
};

} // namespace Tarvik
