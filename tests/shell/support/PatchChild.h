#pragma once
// A second process that runs one real patch run over a storage folder the
// test prepared, so the test can kill it with SIGKILL part way through. The
// shell test binary becomes this child when KELM_PATCH_CHILD names the
// test's temporary folder.
#include <string>

namespace shelltest {

struct PatchChildRun {
    std::string tempFolder;   // the fixture's temporary folder (storage in sd/, user defaults in ud/)
    std::string packageName;
    std::string caFile;
    std::string versionUrl;
    std::string packageUrl;
    std::string fifo;         // opened for reading once the run writes to it: the child is then ready
};

// Runs the binary at /proc/self/exe as the child, waits until it says it is
// ready (the run has written every entry before the fifo and is blocked on
// it), and kills it with SIGKILL. Empty on success, else what went wrong.
std::string runPatchChildAndKill(const PatchChildRun& run);

// The child's side: -1 when this process is not a patch child, else its exit status.
int runPatchChildIfAsked();

}  // namespace shelltest
