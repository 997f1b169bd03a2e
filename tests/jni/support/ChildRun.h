#pragma once
// What the tests that run the library in a child process share: the library
// is process-wide, so each run gets a child of its own and a fresh folder.
#include <gtest/gtest.h>

#include <string>

namespace jnitest {

// A fresh folder /tmp/kelm-NAME-XXXXXX/ (ends in "/"); "" when none could be made.
std::string makeFolder(const char* name);
void removeFolder(const std::string& folder);

// The file's text; "" when it cannot be read.
std::string readFile(const std::string& path);
bool exists(const std::string& path);

// Runs run(folder) in a child over a fresh folder; the child must exit with
// status 0, its stderr matching `passed`.
template <class Run> void expectChildPasses(const char* name, Run run, const std::string& passed)
{
    const std::string folder = makeFolder(name);
    ASSERT_FALSE(folder.empty());
    EXPECT_EXIT(run(folder), ::testing::ExitedWithCode(0), passed);
    removeFolder(folder);
}

}  // namespace jnitest
