// The zip unpacker on real archives: the filter, every result code, and the
// entries that must never reach outside the target folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <algorithm>

#include "shell/patch/StroageOperateProgress.h"
#include "shell/patch/UncompressProgressCallback.h"
#include "support/SpoiledFile.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

using testfs::readFile;
using testzip::Entry;

namespace {

// Runs StroageOperateProgress::uncompress on archives the tests build and checks the result code
// together with what is left on disk. The Uncompress fixture writes the entries to in.zip, unpacks
// into dest/ and keeps a sibling folder, outside/, where an escaping write would show. Recorder is
// the callback passed in: it supplies the filter, logs the reported file names and ratios, and can
// end a run. The StorageHelpers tests call the path, folder and removal helpers directly, without
// an archive.
struct Recorder : UncompressProgressCallback {
    std::string filter;
    std::vector<std::string> files;
    std::vector<double> ratios;
    std::string stopAtFile;  // answer false when this file is about to be written
    std::string getUncompressPathFilter() override { return filter; }
    bool onCurrentUncompressProgressRatio(double r) override {
        ratios.push_back(r);
        return true;
    }
    bool onUncompressProgressPhaseSpreadFile(const std::string& f, uint32_t, uint32_t) override {
        files.push_back(f);
        m_filesWritten++;
        // The name is recorded before the answer is given, so the file that stops the run is still
        // in files: stopping at the second of three entries leaves two names.
        return f != stopAtFile;
    }
};

class Uncompress : public ::testing::Test {
protected:
    testfs::TempDir tmp;
    std::string zip() const { return tmp.path() + "in.zip"; }
    std::string dest() const { return tmp.path() + "dest/"; }
    std::string outside() const { return tmp.path() + "outside/"; }
    void SetUp() override { ::mkdir(outside().c_str(), 0755); }
    int run(const std::vector<Entry>& entries, Recorder* rec = nullptr) {
        EXPECT_TRUE(testzip::write(zip(), entries));
        return StroageOperateProgress::uncompress(zip(), dest(), rec);
    }
};

}  // namespace

TEST_F(Uncompress, FilterKeepsOnlyEntriesBelowThePrefixWithThePrefixRemoved) {
    Recorder rec;
    rec.filter = "assets/Resources";  // the missing "/" is added
    const std::string body = testzip::noise(20000, 7);
    int r = run({{"a/b/c.txt", "top"},
                 {"assets/Resources/a/b/c.txt", body},
                 {"assets/Resources/x.txt", "x"},
                 {"assets/Resources/empty/", ""},
                 {"assets/ResourcesOther/y.txt", "y"},
                 {"lib/libgame.so", "elf"}},
                &rec);
    ASSERT_EQ(0, r);
    EXPECT_EQ(body, readFile(dest() + "a/b/c.txt"));
    EXPECT_EQ("x", readFile(dest() + "x.txt"));
    EXPECT_TRUE(testfs::isDir(dest() + "empty"));
    EXPECT_FALSE(testfs::exists(dest() + "b"));
    EXPECT_EQ(2, testfs::countFiles(dest()));
    // Names come without their folder: a/b/c.txt is reported as c.txt. The folder entry empty/ is
    // created but not reported.
    EXPECT_EQ((std::vector<std::string>{"c.txt", "x.txt"}), rec.files);
    // The total counts the archive's entries before filtering: six, though only three lie below
    // the prefix.
    EXPECT_EQ(6u, rec.m_filesTotal.load());
    // Opening reports 1.0, each file starts at 0 and ends at (n+1)/(n+1).
    ASSERT_FALSE(rec.ratios.empty());
    EXPECT_DOUBLE_EQ(1.0, rec.ratios.front());
    EXPECT_DOUBLE_EQ(1.0, rec.ratios.back());
    EXPECT_EQ(2, std::count(rec.ratios.begin(), rec.ratios.end(), 0.0));
}

TEST_F(Uncompress, LaterEntriesOverwriteEarlierOnes) {
    ASSERT_EQ(0, run({{"f.txt", "old"}, {"f.txt", "new"}}));
    EXPECT_EQ("new", readFile(dest() + "f.txt"));
}

TEST_F(Uncompress, UnsafeNamesAreRefusedAndNothingLandsOutside) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::string filter;
    };
    const std::string longName(600, 'n');
    // Each archive has to be refused with 5 before a file is announced. From dest/, both
    // ../outside/evil.txt and ok/../../outside/evil.txt resolve to the outside/ folder, where a
    // write would be counted. In the filter case the full name would stay inside dest/, but what
    // is left once the prefix is cut, ../../outside/evil.txt, climbs out. In the link case the
    // link entry itself is refused, so nothing can be written through it.
    const std::vector<Case> cases = {
        {"parent part", {{"../outside/evil.txt", "x"}}, ""},
        {"parent part after the filter", {{"assets/Resources/../../outside/evil.txt", "x"}},
         "assets/Resources/"},
        {"absolute", {{"/tmp/kelm-evil-absolute.txt", "x"}}, ""},
        {"over-long name", {{longName, "x"}}, ""},
        {"symbolic link", {{"link", "../outside", true}, {"link/evil.txt", "x"}}, ""},
        {"deep parent part", {{"ok/../../outside/evil.txt", "x"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder rec;
        rec.filter = c.filter;
        testfs::removeTree(dest());
        EXPECT_EQ(5, run(c.entries, &rec));
        EXPECT_EQ(0, testfs::countFiles(outside()));
        EXPECT_FALSE(testfs::exists(tmp.path() + "evil.txt"));
        EXPECT_TRUE(rec.files.empty());
    }
    EXPECT_FALSE(testfs::exists("/tmp/kelm-evil-absolute.txt"));
}

TEST_F(Uncompress, LinksAlreadyInTheTargetAreNotFollowed) {
    ::mkdir(dest().c_str(), 0755);
    ASSERT_EQ(0, ::symlink(outside().c_str(), (dest() + "dirlink").c_str()));
    ASSERT_EQ(0, ::symlink((outside() + "victim.txt").c_str(), (dest() + "filelink").c_str()));
    // A link in place of a folder part gives 2, a link in place of the file gives 8. victim.txt
    // does not exist, so writing through filelink would create it and raise the count in outside/
    // to 1.
    EXPECT_EQ(2, run({{"dirlink/evil.txt", "x"}}));
    EXPECT_EQ(8, run({{"filelink", "x"}}));
    EXPECT_EQ(0, testfs::countFiles(outside()));
}

TEST_F(Uncompress, ResultCodes) {
    // 3: not a zip, or missing.
    testfs::writeFile(zip(), "this is not a zip file at all, not even close......");
    EXPECT_EQ(3, StroageOperateProgress::uncompress(zip(), dest(), nullptr));
    EXPECT_EQ(3, StroageOperateProgress::uncompress(tmp.path() + "none.zip", dest(), nullptr));
    // 2: the target folder cannot be made; a folder part that is a file.
    ASSERT_TRUE(testzip::write(zip(), {{"a.txt", "a"}}));
    // Only the last level of the target is created: no/ is missing, so no/such/ cannot be made.
    EXPECT_EQ(2, StroageOperateProgress::uncompress(zip(), tmp.path() + "no/such/", nullptr));
    // The first entry creates a as a file; the second then needs a folder of that name. The
    // leftovers in dest/ are removed before the next step.
    EXPECT_EQ(2, run({{"a", "file"}, {"a/b.txt", "x"}}));
    // 8: the file cannot be created (a folder of that name is in the way).
    testfs::removeTree(dest());
    EXPECT_EQ(8, run({{"d/", ""}, {"d", "x"}}));
    // 7: a CRC mismatch found when the entry is closed.
    EXPECT_EQ(7, run({{"ok.txt", "fine"}, {"bad.txt", "corrupted body", false, true}}));
    // Files finished before the bad entry stay on disk; a failed run does not undo them.
    EXPECT_EQ("fine", readFile(dest() + "ok.txt"));
    // 1: the callback stops.
    Recorder rec;
    rec.stopAtFile = "two.txt";
    EXPECT_EQ(1, run({{"one.txt", "1"}, {"two.txt", "2"}, {"three.txt", "3"}}, &rec));
    EXPECT_EQ(2u, rec.files.size());
}

TEST_F(Uncompress, SyncedFilesAreMadeDurableOnceAllAreWritten) {
    // The first file is spoiled right after its write: the pass that makes
    // the files durable runs after the last write, finds it and fails with 8.
    // A long list is shared out among helper threads.
    using How = shelltest::SpoiledFile::How;
    struct Case {
        const char* what;
        const char* spoiled;  // file name, or "" for none
        How how;
        bool sync;
        int moreFiles;
        int result;
    };
    // a.txt is the first entry of each archive and h.txt the last. Removing a.txt fails the run
    // only when sync is set; without it nothing looks at the file again and the result is 0. The
    // 1200 extra files bring the list to 1203, and the result must be the same as for the short
    // one.
    const Case cases[] = {
        {"nothing spoiled", "", How::Removed, true, 0, 0},
        {"nothing spoiled, a long list", "", How::Removed, true, 1200, 0},
        {"removed", "a.txt", How::Removed, true, 0, 8},
        {"removed, a long list", "a.txt", How::Removed, true, 1200, 8},
        {"replaced by a fifo (no wait for a writer)", "a.txt", How::Fifo, true, 0, 8},
        {"removed, not synced", "a.txt", How::Removed, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testfs::removeTree(dest());
        std::vector<Entry> entries{{"a.txt", "a"}, {"d/e/f.txt", "f"}, {"g/", ""}};
        for (int i = 0; i < c.moreFiles; ++i) entries.push_back({"m/" + std::to_string(i), "m"});
        entries.push_back({"h.txt", "h"});
        ASSERT_TRUE(testzip::write(zip(), entries));
        shelltest::SpoiledFile spoil(dest(), c.spoiled, c.how);
        EXPECT_EQ(c.result, StroageOperateProgress::uncompress(zip(), dest(), nullptr, c.sync));
        // Guards against a case that passes without the spoiling having taken place.
        EXPECT_EQ(*c.spoiled != '\0', spoil.done());
        // Both later files are complete even when the result is 8: the failure comes after the
        // writing, not in the middle of it.
        EXPECT_EQ("f", readFile(dest() + "d/e/f.txt"));
        EXPECT_EQ("h", readFile(dest() + "h.txt"));
    }
}

TEST_F(Uncompress, EntriesThatCannotBeReadAsPlainBytesFailAsEntryErrors) {
    const std::string body = testzip::noise(20000, 11);
    struct Case {
        const char* what;
        std::vector<Entry> plain;       // written first, with minizip
        std::vector<Entry> byTool;      // then appended by the zip tool
        std::vector<std::string> options;
        bool nothingWritten;            // refused before the first file
    };
    // The body has 20000 bytes and the declared sizes are 10 off either way, so the mismatch shows
    // in the byte count; the last case adds a wrong CRC and must still give 7. The nothingWritten
    // cases put a good first.txt ahead of the refused entry: its absence shows that the entries
    // are examined before writing starts.
    const std::vector<Case> cases = {
        {"bzip2 after a deflated entry", {{"first.txt", "fine"}}, {{"b.txt", body}}, {"-Z", "bzip2"}, true},
        {"encrypted", {{"first.txt", "fine"}}, {{"e.txt", body}}, {"-P", "secret"}, true},
        {"declared larger than its data", {{"first.txt", "fine"}, {"short.txt", body, false, false, 20010}}, {}, {},
         false},
        {"declared smaller than its data", {{"long.txt", body, false, false, 19990}}, {}, {}, false},
        {"declared larger, CRC wrong as well", {{"short.txt", body, false, true, 20010}}, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testfs::removeTree(dest());
        ::unlink(zip().c_str());
        // The tool adds to an existing in.zip, so the previous archive is unlinked first and the
        // plain entries go in before the tool's.
        ASSERT_TRUE(testzip::write(zip(), c.plain));
        if (!c.byTool.empty()) {
            ASSERT_TRUE(testzip::writeWithTool(zip(), c.byTool, c.options));
        }
        EXPECT_EQ(7, StroageOperateProgress::uncompress(zip(), dest(), nullptr));
        if (c.nothingWritten) {
            EXPECT_EQ(0, testfs::countFiles(dest()));
        }
    }
    // The same tool's deflated archive unpacks: the checks refuse only what they must.
    testfs::removeTree(dest());
    ::unlink(zip().c_str());
    ASSERT_TRUE(testzip::writeWithTool(zip(), {{"d/t.txt", body}}, {"-9"}));
    ASSERT_EQ(0, StroageOperateProgress::uncompress(zip(), dest(), nullptr));
    EXPECT_EQ(body, readFile(dest() + "d/t.txt"));
}

TEST_F(Uncompress, DamagedDirectoryAndLocalHeaders) {
    ASSERT_TRUE(testzip::write(zip(), {{"one.txt", "1111"}, {"two.txt", "2222"}}));
    std::string bytes = readFile(zip());
    // 6: the second central header is damaged, so the next entry cannot be reached.
    {
        std::string b = bytes;
        // PK 01 02 opens each central directory header, and there is one per entry. The search for
        // the second starts 4 bytes past the first, or it would find the same one again.
        size_t first = b.find(std::string("PK\x01\x02", 4));
        size_t second = b.find(std::string("PK\x01\x02", 4), first + 4);
        ASSERT_NE(std::string::npos, second);
        // Changing the signature's last byte is enough. The archive still opens, as its end record
        // is intact, and the failure comes on stepping to the second entry, so the code is 6 and
        // not 3.
        b[second + 3] = 0x7;
        testfs::writeFile(zip(), b);
        EXPECT_EQ(6, StroageOperateProgress::uncompress(zip(), dest(), nullptr));
    }
    // 7: the first local header is damaged, so the entry cannot be opened.
    {
        std::string b = bytes;
        // Offset 0 holds the first entry's local header, PK 03 04. The central directory is
        // untouched, so the entry is still listed but its data cannot be opened.
        b[3] = 0x7;
        testfs::writeFile(zip(), b);
        EXPECT_EQ(7, StroageOperateProgress::uncompress(zip(), dest(), nullptr));
    }
    // 3: a truncated archive has no directory to find.
    testfs::writeFile(zip(), bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(3, StroageOperateProgress::uncompress(zip(), dest(), nullptr));
}

TEST(StorageHelpers, SplitAndCreateLevels) {
    std::string file;
    // The split is after the last slash, which stays with the folder part. file is set by each
    // call, to an empty string when nothing follows the slash.
    EXPECT_EQ("a/b/", StroageOperateProgress::splitPathDirectory("a/b/c.txt", file));
    EXPECT_EQ("c.txt", file);
    EXPECT_EQ("", StroageOperateProgress::splitPathDirectory("c.txt", file));
    EXPECT_EQ("c.txt", file);
    EXPECT_EQ("a/", StroageOperateProgress::splitPathDirectory("a/", file));
    EXPECT_EQ("", file);

    testfs::TempDir tmp;
    // A last part without a slash is taken as a file name and not created; p/q/ below ends in one,
    // so both levels are made.
    EXPECT_TRUE(StroageOperateProgress::createDirectoriesForFile(tmp.path(), "x/y/z.txt"));
    EXPECT_TRUE(testfs::isDir(tmp.path() + "x/y"));
    EXPECT_FALSE(testfs::exists(tmp.path() + "x/y/z.txt"));
    EXPECT_TRUE(StroageOperateProgress::createDirectoriesForFile(tmp.path(), "p/q/"));
    EXPECT_TRUE(testfs::isDir(tmp.path() + "p/q"));
    // Folders honour the umask and are never world-writable.
    mode_t mask = ::umask(022);
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(0, ::stat((tmp.path() + "p").c_str(), &st));
    EXPECT_EQ(0755 & ~mask, st.st_mode & 0777);
    EXPECT_TRUE(StroageOperateProgress::createDirectory(tmp.path() + "p"));
}

TEST(StorageHelpers, RemoveStaysBelowTheRootAndNeverFollowsLinks) {
    testfs::TempDir tmp;
    const std::string root = tmp.path() + "root";
    const std::string keep = tmp.path() + "keep/";
    ASSERT_TRUE(StroageOperateProgress::createDirectory(root));
    ASSERT_TRUE(StroageOperateProgress::createDirectoriesForFile(root + "/", "a/b/c/"));
    ASSERT_TRUE(StroageOperateProgress::createDirectory(keep));
    testfs::writeFile(keep + "precious.txt", "p");
    testfs::writeFile(root + "/a/b/c/f.txt", "f");
    ASSERT_EQ(0, ::symlink(keep.c_str(), (root + "/a/b/tokeep").c_str()));
    ASSERT_EQ(0, ::symlink(keep.c_str(), (root + "/viakeep").c_str()));

    // Refused: outside, the root itself, parent parts, a link on the way.
    EXPECT_FALSE(StroageOperateProgress::removeDirectory(keep, root));
    EXPECT_FALSE(StroageOperateProgress::removeDirectory(root, root));
    EXPECT_FALSE(StroageOperateProgress::removeDirectory(root + "/a/../../keep", root));
    EXPECT_FALSE(StroageOperateProgress::removeDirectory(root + "/.", root));
    EXPECT_FALSE(StroageOperateProgress::removeDirectory(root + "/viakeep/x", root));
    // The path rootx/a begins with the same characters as root but is not below it, so a bare
    // prefix comparison would be wrong here.
    EXPECT_FALSE(StroageOperateProgress::removeDirectory(root + "x/a", root));
    EXPECT_TRUE(testfs::isDir(root + "/a/b/c"));

    // The tree holds tokeep: the link itself has to go, not what it points to. The trailing slash
    // is accepted.
    EXPECT_TRUE(StroageOperateProgress::removeDirectory(root + "/a/", root));
    EXPECT_FALSE(testfs::exists(root + "/a"));
    EXPECT_EQ("p", readFile(keep + "precious.txt"));
    // Removing something that is already gone succeeds, so a caller may repeat it.
    EXPECT_TRUE(StroageOperateProgress::removeDirectory(root + "/gone", root));
}
