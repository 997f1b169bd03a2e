/*
 * Checks file lookup through search paths and the persistence of user defaults, using real files
 * in temporary folders. The lookup tests set paths on FileUtils and compare the resolved name, the
 * content and the existence check. The user default tests first point the writable path at their
 * folder and then purge the shared UserDefault, so that the next getInstance works on that
 * folder's file. They purge again at the end, because the base fixture does not do it for them.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "EngineFixture.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::TempDir;

namespace {
class FilesTest : public EngineTest {};
}

TEST_F(FilesTest, SearchPathOrderDiskBeforePackage) {
    TempDir tmp;
    std::string patch = tmp.path() + "/patch";
    tmp.write("patch/config/a.dat", "patched");
    tmp.write("install/config/a.dat", "installed");
    tmp.write("install/config/b.dat", "installed b");
    std::string apk = tmp.file("app.apk");
    enginetest::writeZip(apk, {{"assets/Resources/config/a.dat", "packaged"},
                               {"assets/Resources/config/c.dat", "packaged c"}});
    FileUtils* fu = FileUtils::getInstance();
    fu->setPackagePath(apk);
    // a.dat is in the patch folder, the install folder and the package, b.dat only in install and
    // c.dat only in the package, so each result tells which root answered. The relative Resources
    // root is found under assets/ in the package.
    fu->setSearchPaths({patch, tmp.path() + "/install", "Resources"});
    // The list comes back with a slash added to each root and an empty root at the end, which
    // stands for the bare name.
    EXPECT_EQ(fu->getSearchPaths(),
              (std::vector<std::string>{patch + "/", tmp.path() + "/install/", "Resources/", ""}));

    // A name found nowhere resolves to itself with empty content. The loop also takes empty
    // content to mean that the file is missing, so an existing empty file would not fit this
    // table.
    struct { const char* name; std::string full; std::string content; } cases[] = {
        {"config/a.dat", patch + "/config/a.dat", "patched"},
        {"config/b.dat", tmp.path() + "/install/config/b.dat", "installed b"},
        {"config/c.dat", "assets/Resources/config/c.dat", "packaged c"},
        {"config/none.dat", "config/none.dat", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fu->fullPathForFilename(c.name), c.full);
        EXPECT_EQ(fu->getStringFromFile(c.name), c.content);
        EXPECT_EQ(fu->isFileExist(c.name), !c.content.empty());
    }
    std::vector<unsigned char> data;
    EXPECT_FALSE(fu->getFileData("config/none.dat", data));

    // Folders resolve as well: on disk and inside the package.
    EXPECT_EQ(fu->fullPathForFilename("config/"), patch + "/config/");
    // New search paths must also drop earlier answers: config/ has just resolved to the patch
    // folder and now has to come from the package. A folder resolves to a path but yields no data.
    fu->setSearchPaths({"Resources"});
    EXPECT_EQ(fu->fullPathForFilename("config/"), "assets/Resources/config/");
    EXPECT_FALSE(fu->getFileData("config/", data));
}

TEST_F(FilesTest, LookupCacheHoldsUntilPurged) {
    TempDir tmp;
    tmp.write("low/x.txt", "low");
    FileUtils* fu = FileUtils::getInstance();
    fu->setSearchPaths({tmp.path() + "/high", tmp.path() + "/low"});
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "low");
    tmp.write("high/x.txt", "high");  // a patch lands in a folder already listed
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "low");
    // The first read settled the answer for x.txt, so the new copy stays unseen although high is
    // asked before low. Code that adds files at run time has to purge before it reads them.
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "high");
}

TEST_F(FilesTest, UserDefaultsSurviveAProcessRestart) {
    TempDir tmp;
    FileUtils::getInstance()->setWritablePath(tmp.path());
    UserDefault::purgeSharedUserDefault();
    // The child works on its own copy of memory, so its values can reach the parent only through
    // the file. The parent has no instance at this point and creates one after waitpid, which
    // makes it load what the child wrote.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {  // a separate process writes and exits without any teardown
        UserDefault* ud = UserDefault::getInstance();
        ud->setBoolForKey("PlayMusic", false);
        ud->setIntegerForKey("count", -42);
        ud->setStringForKey("patch-current-version", "1.0.7");
        // These keys and values are hard on an XML file: markup signs and a quote in keys,
        // repeated spaces, carriage returns that parsers turn into line feeds, a control character
        // XML 1.0 forbids, and a two-byte UTF-8 letter. They must come back byte for byte.
        ud->setStringForKey("odd key <&>", "  two  spaces\nand a line ");
        ud->setStringForKey("controls\"", "a\r\nb\rc\td\x01'\xc3\xa9");
        ud->flush();
        // Leaving here also keeps the child from running the parent's checks below.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    UserDefault* ud = UserDefault::getInstance();
    // The defaults passed are the opposite of what a wrong lookup would hide: PlayMusic was stored
    // as false and must not yield true, while PlaySound was never stored and must.
    EXPECT_FALSE(ud->getBoolForKey("PlayMusic", true));
    EXPECT_TRUE(ud->getBoolForKey("PlaySound", true));
    EXPECT_EQ(ud->getIntegerForKey("count"), -42);
    EXPECT_EQ(ud->getStringForKey("patch-current-version"), "1.0.7");
    EXPECT_EQ(ud->getStringForKey("odd key <&>"), "  two  spaces\nand a line ");
    EXPECT_EQ(ud->getStringForKey("controls\""), "a\r\nb\rc\td\x01'\xc3\xa9");
    EXPECT_EQ(ud->getStringForKey("missing", "dflt"), "dflt");
    UserDefault::purgeSharedUserDefault();
}

TEST_F(FilesTest, BrokenUserDefaultFileStartsEmpty) {
    TempDir tmp;
    tmp.write("UserDefault.xml", "<not xml");
    FileUtils::getInstance()->setWritablePath(tmp.path());
    UserDefault::purgeSharedUserDefault();
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("account", "none"), "none");
    UserDefault::getInstance()->setStringForKey("account", "a");
    // Dropping the instance forces the next read to come from the file, so the broken file must
    // have been replaced by a readable one, with no explicit flush.
    UserDefault::purgeSharedUserDefault();
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("account"), "a");
    UserDefault::purgeSharedUserDefault();
}

// A write replaces the file by a new one, so a hard link to the old one tells
// whether a set wrote: the link keeps the old inode from being reused.
TEST_F(FilesTest, UserDefaultsWriteOnlyChangedValues) {
    TempDir tmp;
    FileUtils::getInstance()->setWritablePath(tmp.path());
    UserDefault::purgeSharedUserDefault();
    UserDefault* ud = UserDefault::getInstance();
    std::string path = UserDefault::getXMLFilePath(), seen = tmp.file("seen.xml");
    // These first sets also create the file, which link() needs in the first call of wrote.
    ud->setStringForKey("version", "1.0.7");
    ud->setBoolForKey("PlayMusic", false);
    // Links the current file to a second name, runs the set and compares inode numbers: if they
    // differ, path now names a new file.
    auto wrote = [&](const std::function<void()>& set) {
        // link() fails if the new name exists, so the link from the previous call has to go first.
        unlink(seen.c_str());
        EXPECT_EQ(link(path.c_str(), seen.c_str()), 0);
        set();
        struct stat now {}, before {};
        EXPECT_EQ(stat(path.c_str(), &now), 0);
        EXPECT_EQ(stat(seen.c_str(), &before), 0);
        return now.st_ino != before.st_ino;
    };
    EXPECT_FALSE(wrote([&] { ud->setStringForKey("version", "1.0.7"); }));
    EXPECT_FALSE(wrote([&] { ud->setBoolForKey("PlayMusic", false); }));
    EXPECT_FALSE(wrote([&] { ud->flush(); }));
    EXPECT_TRUE(wrote([&] { ud->setStringForKey("version", "1.0.8"); }));
    EXPECT_TRUE(wrote([&] { ud->setStringForKey("empty", ""); }));  // a new key, even at its default

    // A write that failed is retried by the next set, even of the same value, and by flush.
    std::string blocker = path + ".tmp";
    // A folder with the name of the temporary file stops the writer from creating it, so the set
    // changes the value in memory but not the file.
    ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
    EXPECT_FALSE(wrote([&] { ud->setStringForKey("version", "1.0.9"); }));
    EXPECT_FALSE(wrote([&] { ud->setStringForKey("version", "1.0.9"); }));
    rmdir(blocker.c_str());
    // The value equals the one in memory, yet it must be written, because the two attempts before
    // it never reached the file.
    EXPECT_TRUE(wrote([&] { ud->setStringForKey("version", "1.0.9"); }));
    ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
    EXPECT_FALSE(wrote([&] { ud->setIntegerForKey("count", 3); }));
    rmdir(blocker.c_str());
    // flush writes what the failed set left pending. The second flush finds nothing pending and
    // leaves the file alone.
    EXPECT_TRUE(wrote([&] { ud->flush(); }));
    EXPECT_FALSE(wrote([&] { ud->flush(); }));

    UserDefault::purgeSharedUserDefault();
    // A new instance reads both values from the file, which shows that the retries stored them and
    // not just replaced the file.
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "1.0.9");
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("count"), 3);
    UserDefault::purgeSharedUserDefault();
}
