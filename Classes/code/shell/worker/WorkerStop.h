#pragma once
// What the installer's and the patch downloader's worker threads share about
// their end: a join that never waits for the calling thread itself, and a stop
// that runs at process exit before anything a worker calls is destroyed.
#include <cstdlib>
#include <mutex>
#include <thread>

// A worker that ends the process itself cannot wait for itself.
inline void joinUnlessSelf(std::thread& t)
{
    if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
}

// Registers Stop to run at exit, once. Called when the first worker starts:
// the log and the unpack listener are made by then, so Stop runs before their
// destructors.
template <void (*Stop)()>
void stopAtExitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(Stop); });
}
