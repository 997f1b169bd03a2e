#pragma once
// kelm-host's command line: the options, their ranges, and the one-line refusals.
#include <cstdint>
#include <string>

struct HostOptions {
    // The documented ranges; --help and the README give the same numbers.
    static constexpr uint64_t kMaxFrames = 4294967295u;  // the library counts frames in 32 bits
    static constexpr double kMinFps = 1;                   // below it a frame would wait over a second
    static constexpr double kDefaultFps = 30;              // the engine's own frame rate
    static constexpr double kMaxTimeout = 1000000;         // seconds; the steady clock holds far more

    std::string package;      // the app package zip
    std::string storage;      // the writable root
    std::string settings;     // key=value file
    std::string serverList;   // the Java side's server list text
    std::string logRoot;      // the log files go to <logRoot>/log/
    std::string packageName = "org.kelm.demo";
    uint64_t frames = 0;      // 0: until the road ends or the time-out
    double fps = kDefaultFps; // 0: as fast as it can
    double timeout = 60;      // seconds of wall time
    bool progress = false;    // progress lines even when stdout is no terminal
};

// Reads the command line into `options`. Answers the exit status when the run
// must not go on (0 after --help, 2 with one stderr line for a refused command
// line), or -1 to run.
int parseHostOptions(int argc, char** argv, HostOptions& options);
