/*
 * Runs the desktop store in a temporary directory and then inspects or alters its files directly,
 * to show what ends up on disk and which states make a read fail. Values lie in one .sec file per
 * name beside a shared store.key.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "framework/net/support/Loopback.h"
#include "modules/frame/ProtectedStore.h"

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DesktopProtectedStore, KeepsValuesEncryptedUnderAPrivateKey)
{
    nettest::QuietLog tmp;
    std::string root = tmp.dir + "/storage";
    {
        DesktopProtectedStore store(root);
        ASSERT_TRUE(store.put("password", "s3cret-pass"));
    }
    struct stat st;
    ASSERT_EQ(::stat((root + "/protected/store.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string sealed = readFile(root + "/protected/password.sec");
    EXPECT_EQ(sealed.find("s3cret"), std::string::npos);
    // The 11 is the length of s3cret-pass, so sealing adds 28 bytes and the file has 39.
    EXPECT_EQ(sealed.size(), 12 + 11 + 16u);

    DesktopProtectedStore again(root);
    std::string value;
    ASSERT_TRUE(again.get("password", value));
    EXPECT_EQ(value, "s3cret-pass");

    // A changed byte fails the tag check; a value sealed under another name does not open.
    sealed[14] ^= 1;
    // The temporary stream closes at the end of the statement, which puts the bytes on disk before
    // the next get.
    std::ofstream(root + "/protected/password.sec", std::ios::binary) << sealed;
    EXPECT_FALSE(again.get("password", value));
    ASSERT_TRUE(again.put("other", "x"));
    ASSERT_EQ(::rename((root + "/protected/other.sec").c_str(), (root + "/protected/moved.sec").c_str()), 0);
    EXPECT_FALSE(again.get("moved", value));

    EXPECT_TRUE(again.erase("password"));
    EXPECT_FALSE(again.get("password", value));
}

TEST(DesktopProtectedStore, RefusesPathNamesAndAnOpenKey)
{
    nettest::QuietLog tmp;
    DesktopProtectedStore store(tmp.dir);
    for (const char* name : {"../x", "a/b", "", ".hidden", "sp ace"})
        EXPECT_FALSE(store.put(name, "v")) << name;
    ASSERT_TRUE(store.put("ok", "v"));
    ASSERT_EQ(::chmod((tmp.dir + "/protected/store.key").c_str(), 0644), 0);
    std::string value;
    // The store object is the one that wrote the value, so the key's mode is looked at on the read
    // as well, not just on opening.
    EXPECT_FALSE(store.get("ok", value));
}

} // namespace
