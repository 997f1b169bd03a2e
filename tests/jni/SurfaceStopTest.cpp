// kelm_stop while a worker is busy: an install of many files, a patch
// download from the HTTPS fixture, a patch unpack; and a host that returns
// from main at such a moment without kelm_stop. Each runs in a host process
// of its own that returns from main; it must end with status 0 and no
// sanitizer report.
#include <gtest/gtest.h>

#include <string>

#include "support/ChildRun.h"
#include "support/StopChild.h"

namespace {

struct StopRow {
    const char* what;
    jnitest::StopMoment moment;
    bool callStop;
};

TEST(SurfaceStop, NothingRunsOrIsWrittenAfterTheStopAndTheHostReturnsFromMain)
{
    const StopRow rows[] = {
        {"stopped in the middle of an install", jnitest::StopMoment::Install, true},
        {"stopped in the middle of a patch download", jnitest::StopMoment::PatchDownload, true},
        {"stopped in the middle of a patch unpack", jnitest::StopMoment::PatchUnpack, true},
        {"ended in the middle of an install", jnitest::StopMoment::Install, false},
        {"ended in the middle of a patch download", jnitest::StopMoment::PatchDownload, false},
    };
    for (const StopRow& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = jnitest::makeFolder("stop");
        ASSERT_FALSE(folder.empty());
        const jnitest::StopChildResult child = jnitest::runStopChild(row.moment, row.callStop, folder);
        ASSERT_TRUE(child.ran);
        EXPECT_EQ(0, child.status) << child.output;
        EXPECT_NE(std::string::npos, child.output.find("stop: 0 failure(s)")) << child.output;
        for (const char* report : {"Sanitizer", "runtime error:"})
            EXPECT_EQ(std::string::npos, child.output.find(report)) << child.output;
        jnitest::removeFolder(folder);
    }
}

}  // namespace
