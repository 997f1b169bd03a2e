// Installing the signal handler, naming the signals, and the run hook that fails once a
// signal was recorded.
#include "framework/time/Signal.h"

#include <cstring>

#include "framework/log/Log.h"

namespace Tarvik {

namespace {

// Where the handler stores the number; an async-signal-safe plain pointer.
Signal* volatile g_target = nullptr;

struct SignalName {
    int number;
    const char* name;
};

const SignalName kSignalNames[] = {
    {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},       {SIGQUIT, "SIGQUIT"},   {SIGILL, "SIGILL"},
    {SIGTRAP, "SIGTRAP"}, {SIGABRT, "SIGABRT"},     {SIGFPE, "SIGFPE"},     {SIGKILL, "SIGKILL"},
    {SIGBUS, "SIGBUS"},   {SIGSEGV, "SIGSEGV"},     {SIGSYS, "SIGSYS"},     {SIGPIPE, "SIGPIPE"},
    {SIGALRM, "SIGALRM"}, {SIGTERM, "SIGTERM"},     {SIGURG, "SIGURG"},     {SIGSTOP, "SIGSTOP"},
    {SIGTSTP, "SIGTSTP"}, {SIGCONT, "SIGCONT"},     {SIGCHLD, "SIGCHLD"},   {SIGTTIN, "SIGTTIN"},
    {SIGTTOU, "SIGTTOU"}, {SIGIO, "SIGIO"},         {SIGXCPU, "SIGXCPU"},   {SIGXFSZ, "SIGXFSZ"},
    {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGWINCH, "SIGWINCH"}, {SIGUSR1, "SIGUSR1"},
    {SIGUSR2, "SIGUSR2"},
};

// Signals in neither this array nor kIgnored, such as SIGQUIT and SIGSEGV, are left with whatever
// disposition they already had.
const int kRecorded[] = {SIGHUP, SIGINT, SIGTERM, SIGURG, SIGCONT, SIGTTIN, SIGTTOU,
                         SIGIO, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2};
const int kIgnored[] = {SIGBUS, SIGPIPE, SIGALRM, SIGWINCH};

void install(int number, void (*handler)(int))
{
    struct sigaction action;
    // Zeroing leaves sa_flags at 0: without SA_RESTART a blocking call can return EINTR when a
    // recorded signal arrives, and without SA_RESETHAND the handler stays installed after its
    // first use.
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
}

} // namespace

Signal::Signal()
{
    // The target must be set before the handlers go in, or a signal arriving between the two steps
    // would be dropped.
    g_target = this;
    for (int number : kRecorded)
        install(number, &Signal::sighandler);
    for (int number : kIgnored)
        install(number, SIG_IGN);
    if (Service* service = Service::getInstance())
        service->setSignalModule(this);
}

Signal::~Signal()
{
    // A Signal built later has taken over the target, so only the current owner clears it. The
    // handlers stay installed and find a null target from then on.
    if (g_target == this)
        g_target = nullptr;
}

void Signal::sighandler(int number)
{
    // The pointer is copied once so that the test and the store use the same value. A later signal
    // overwrites the number of an earlier one.
    Signal* target = g_target;
    if (target != nullptr)
        target->m_signal = number;
}

const char* Signal::signalName(int number)
{
    for (const SignalName& entry : kSignalNames)
        if (entry.number == number)
            return entry.name;
    return "UNKNOWN";
}

int Signal::run()
{
    // One read keeps the logged and returned numbers equal even if the handler runs in between.
    // The number is not cleared, so every later call logs and fails again.
    int number = m_signal;
    if (number != 0)
        Log::instance().logfatal_f("[%s]: %s [%d] received.", "INT Tarvik::Signal::run()", signalName(number), number);
    return number;
}

} // namespace Tarvik
