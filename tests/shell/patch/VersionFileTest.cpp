// The version file's log lines, read back from the real log files.
#include <gtest/gtest.h>
#include <ftw.h>

#include "framework/log/Log.h"
#include "shell/patch/VersionFile.h"
#include "support/TempDir.h"

namespace {

// Checks what VersionFile::read stores and logs, by pointing the log at a temporary folder,
// reading two texts and searching what was written there. collect appends each regular file to
// g_all, a global because nftw passes its callback no user data; allLogText empties it first, so a
// call returns one folder's text.
std::string g_all;
int collect(const char* p, const struct stat*, int flag, struct FTW*) {
    if (flag == FTW_F) g_all += testfs::readFile(p);
    return 0;
}

std::string allLogText(const std::string& dir) {
    g_all.clear();
    ::nftw(dir.c_str(), collect, 16, FTW_PHYS);
    return g_all;
}

}  // namespace

TEST(VersionFileLog, FoundDefaultedAndMissingKeysAreLogged) {
    testfs::TempDir tmp;
    Tarvik::Log& log = Tarvik::Log::instance();
    const std::string before = log.getFileAbsolutePath();
    int levels[3];
    // The log is shared by the process, so its levels and path are saved and put back at the end.
    for (uint8_t c = 0; c < 3; ++c) {
        levels[c] = log.getLogLevel(c);
        log.setLogLevel(c, Tarvik::TRACE_LOG_LEVEL);
    }
    log.setFileAbsolutePath(tmp.path());

    VersionFile f;
    // Without KelmGameVer the read fails, yet the keys it found are kept. A missing VerList or
    // PatchUrl does not fail it, as the second read shows.
    EXPECT_FALSE(f.read("KelmBinaryRelease = R1\nVerList = v1,v2\n"));
    EXPECT_EQ("R1", f.binaryRelease);
    EXPECT_EQ("v1,v2", f.versionList);
    VersionFile ok;
    EXPECT_TRUE(ok.read("KelmBinaryRelease=R1\nKelmGameVer=v2\n"));
    EXPECT_EQ("v2", ok.gameVersion);
    EXPECT_EQ("", ok.patchUrl);

    const std::string text = allLogText(tmp.path());
    EXPECT_NE(std::string::npos, text.find("conf:KelmBinaryRelease=R1")) << text;
    EXPECT_NE(std::string::npos, text.find("conf:not find KelmGameVer=<PCSTR>")) << text;
    EXPECT_NE(std::string::npos, text.find("conf:PatchUrl=\"\" (<PCSTR>defaulted)")) << text;

    log.setFileAbsolutePath(before);
    for (uint8_t c = 0; c < 3; ++c) log.setLogLevel(c, levels[c]);
}
