#pragma once
// A host process that starts the library through its C surface, calls
// kelm_stop while a worker is busy (an install, a patch download, a patch
// unpack), checks that nothing of the library runs or writes afterwards, and
// returns from main; or returns from main at that moment without kelm_stop.
// The test binary becomes this child when KELM_STOP_CHILD names the moment
// and KELM_STOP_FOLDER the folder to run in.
#include <string>

namespace jnitest {

enum class StopMoment { Install, PatchDownload, PatchUnpack };

struct StopChildResult {
    bool ran = false;    // the child was started and ended by itself
    int status = -1;     // its exit status (or 128 + the signal that ended it)
    std::string output;  // what it wrote to stderr
};

// Runs /proc/self/exe as the child in folder and waits for it; with
// callStop false the child returns from main without kelm_stop.
StopChildResult runStopChild(StopMoment moment, bool callStop, const std::string& folder);

// The child's side: -1 when this process is not a stop child, else the
// status main returns.
int runStopChildIfAsked();

}  // namespace jnitest
