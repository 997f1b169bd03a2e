// A preload for the command-line cases: the first fsync a tool makes sends the tool
// the signal numbered by KELM_SIGNAL_AT_FSYNC, so a case stops the tool at the one
// moment its temporary file is whole on disk but not yet in place.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    if (const char* signal = std::getenv("KELM_SIGNAL_AT_FSYNC")) ::kill(::getpid(), std::atoi(signal));
    return real ? real(fd) : -1;
}
