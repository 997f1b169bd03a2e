// The login settings file: read through the file host and parsed as key = value lines;
// its password and store key reach no log file and no message box.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/ConfigHost.h"
#include "framework/log/Log.h"
#include "modules/login/DirectPatchListFetcher.h"
#include "modules/login/Login_Set.h"

namespace {

// The test looks for both secrets as plain substrings of the log files and the recorded boxes, so
// they must be texts that cannot turn up there by chance.
const char* kPassword = "pw-Hunter2-Secret";
const char* kStoreKey = "rk-Store-Secret";

// Files from a temporary folder; message boxes recorded.
class FolderHost : public Config::ConfigHost {
public:
    explicit FolderHost(const std::string& root) : m_root(root) {}
    std::string fullPathForFilename(const std::string& relative) override { return m_root + "/" + relative; }
    bool getFileData(const std::string& relative, std::vector<char>& out) override
    {
        // Binary mode keeps the bytes as written, so a CR LF in the file reaches the caller. A
        // file that cannot be opened returns false and leaves out untouched.
        std::ifstream in(fullPathForFilename(relative), std::ios::binary);
        if (!in)
            return false;
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    // Boxes pile up in one string, title included, so a single search covers them all.
    void messageBox(const std::string& text, const std::string& title) override { boxes += title + ":" + text + "\n"; }
    std::string boxes;

private:
    std::string m_root;
};

// Joins the contents of the files in the folder and, by recursion, in its subfolders, in the order
// readdir gives them. A folder that cannot be opened adds nothing, so an empty result alone does
// not prove that a log was written.
std::string everyFileBelow(const std::string& folder)
{
    std::string all;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // Without this skip the recursion would enter the same folder again or climb to its
            // parent.
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "/" + name;
            struct stat st;
            if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                all += everyFileBelow(path);
            } else {
                std::ifstream in(path, std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                all += text.str();
            }
        }
        closedir(d);
    }
    return all;
}

class LoginConfFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/kelm-loginconf-XXXXXX";
        root = mkdtemp(tmpl);
        ::mkdir((root + "/res").c_str(), 0755);
        ::mkdir((root + "/log").c_str(), 0755);
        // The host serves res while the logs go to log. The settings file itself holds the
        // secrets, so in a shared folder the search for them would find that file.
        host.reset(new FolderHost(root + "/res"));
        Config::setConfigHost(host.get());
        Tarvik::Log::instance().setFileAbsolutePath(root + "/log/");
    }
    void TearDown() override
    {
        // The fixture owns the host and setConfigHost got a bare pointer to it, so the pointer is
        // withdrawn before the host is destroyed. The log path is reset before its folder is
        // removed.
        Tarvik::Log::instance().resetFileAbsolutePath();
        Config::setConfigHost(nullptr);
        host.reset();
        std::system(("rm -rf '" + root + "'").c_str());
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. Opening it truncates, so a second call replaces the first text.
    void writeConf(const std::string& text) { std::ofstream(root + "/res/login.conf", std::ios::binary) << text; }

    std::string root;
    std::unique_ptr<FolderHost> host;
};

} // namespace

TEST_F(LoginConfFile, KeysAreReadAndTheSecretsReachNoLogOrBox)
{
    Login_Set* login = Login_Set::getInstance();
    EXPECT_EQ(login->Login_Set_getConfigFilename(), "login.conf");
    // The host returns false for a missing file, which shows up here as an empty buffer.
    EXPECT_EQ(login->Login_Set_getConfigBuffer(), ""); // no file yet

    // Mixes the forms the parser must accept: blanks around the equals sign or none, a CR LF
    // ending, a line with no equals sign and a repeated key. The first UID wins, so player-7 is
    // expected and not "a later one".
    const std::string full = std::string("UID = player-7\n") + "password=" + kPassword + "\r\n" +
                             "MacAddress = 00:11:22:33:44:55\n"
                             "logPath = logs/\n"
                             "ip = 127.0.0.1\n"
                             "port = 7000\n"
                             "rediskey = " + kStoreKey + "\n"
                             "GameBinaryVersion = 1.2.3\n"
                             "a line without an equals sign\n"
                             "PatchVersionUrl = https://patch.example/version\n"
                             "UID = a later one\n";
    writeConf(full);
    const std::string buffer = login->Login_Set_getConfigBuffer();
    // The buffer is the raw file, CR included. The CR is gone only from the parsed password
    // checked below.
    EXPECT_EQ(buffer, full);
    DirectPatchListFetcher fetcher;
    ASSERT_TRUE(fetcher.load(buffer));
    EXPECT_EQ(fetcher.getUID(), "player-7");
    EXPECT_EQ(fetcher.getPassword(), kPassword);
    EXPECT_EQ(fetcher.getMacAddress(), "00:11:22:33:44:55");
    EXPECT_EQ(fetcher.getLogPath(), "logs/");
    EXPECT_EQ(fetcher.getIp(), "127.0.0.1");
    EXPECT_EQ(fetcher.getPort(), "7000");
    EXPECT_EQ(fetcher.getRedisKey(), kStoreKey);
    EXPECT_EQ(fetcher.getGameBinaryVersion(), "1.2.3");
    EXPECT_EQ(fetcher.getPatchVersionUrl(), "https://patch.example/version");
    // The text has no lines for these three, yet load returned true, so their absence leaves them
    // empty and does not fail the load.
    EXPECT_EQ(fetcher.getHomePageUrl(), "");
    EXPECT_EQ(fetcher.getPatchPackageDefaultUrl(), "");
    EXPECT_EQ(fetcher.getNoticeUrl(), "");

    // A file lacking keys fails and names them, never a value.
    writeConf(std::string("password = ") + kPassword + "\nrediskey=" + kStoreKey + "\n");
    // A new fetcher, so no value from the full file can hide a missing key.
    DirectPatchListFetcher partial;
    EXPECT_FALSE(partial.load(login->Login_Set_getConfigBuffer()));
    // A failed load still keeps the values it did read.
    EXPECT_EQ(partial.getPassword(), kPassword);

    const std::string logs = everyFileBelow(root + "/log");
    // These finds also prove that the log was written to this folder. Without them the searches
    // for the secrets would pass on an empty log.
    EXPECT_NE(logs.find("login.conf lacks the key UID"), std::string::npos) << logs;
    EXPECT_NE(logs.find("login.conf lacks the key GameBinaryVersion"), std::string::npos);
    EXPECT_EQ(logs.find(kPassword), std::string::npos);
    EXPECT_EQ(logs.find(kStoreKey), std::string::npos);
    EXPECT_EQ(host->boxes.find(kPassword), std::string::npos);
    EXPECT_EQ(host->boxes.find(kStoreKey), std::string::npos);
}
