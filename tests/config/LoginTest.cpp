/*
 * Tests the tables behind login: config rows, server rows and the server names that lie in the
 * string table. Tables are written either as plain data files or into the package, then loaded,
 * and the tests check which records can be looked up afterwards. A server row holds just a text
 * id, so the string table must be loaded as well before a name can be found.
 */
#include "ConfigTestSupport.h"
#include "config/login.h"
#include "config/texts.h"

using namespace configtest;

namespace {

Config::ConfigInfo row(uint32_t id, const char* release, const char* notice)
{
    Config::ConfigInfo r;
    r.id = id;
    r.release.setString(release);
    r.versionUrl.setString("https://patch.example/version.txt");
    r.noticeUrl.setString(notice);
    r.address.setString("127.0.0.1");
    r.port.setString("7000");
    return r;
}

class Login : public ConfigFixture {};

} // namespace

TEST_F(Login, RowsInKeyOrderAndTheFieldLayout)
{
    // Key 7 is written first, so finding 3 at the front shows that the reader orders rows by key.
    writeTable<Config::ConfigInfo>("ConfigInfo.dat", {row(7, "r7", "n7"), row(3, "r3", "n3")});
    auto* info = Tarvik::Module<ConfigInfoReader>::m_instance;
    ASSERT_TRUE(info->extendedInitial(false));
    const auto& first = info->records().front();
    EXPECT_EQ(3u, first.id);
    EXPECT_EQ("r3", first.release.str());
    EXPECT_EQ("n3", first.noticeUrl.str());
    // u32 then fifteen texts, the release fifth and the notice URL last.
    Bytes b;
    b.u32(1).u32(1);
    // i counts texts from 1 and leaves out the id, so the release, fifth field of the record, is
    // text 4.
    for (int i = 1; i <= 15; ++i) b.str(i == 4 ? "rel" : i == 15 ? "notice" : "t" + std::to_string(i));
    writeDat("ConfigInfo.dat", b);
    ASSERT_EQ(0, info->initial());
    auto r = info->getItem(1);
    ASSERT_TRUE(r);
    EXPECT_EQ("rel", r->release.str());
    EXPECT_EQ("t6", r->address.str());
    EXPECT_EQ("t7", r->port.str());
    EXPECT_EQ("t13", r->homePageUrl.str());
    EXPECT_EQ("notice", r->noticeUrl.str());
}

TEST_F(Login, ConfigInfoFromThePackageOnlyAtTheEarlyLoad)
{
    writePackaged("ConfigInfo.dat", Config::Codec::writeTable(std::vector<Config::ConfigInfo>{row(1, "pkg", "")}));
    writePackaged("ServerInfo.dat", Config::Codec::writeTable(std::vector<Config::ServerInfo>{{1, 2}}));
    auto* info = Tarvik::Module<ConfigInfoReader>::m_instance;
    auto* servers = Tarvik::Module<ServerInfoReader>::m_instance;
    EXPECT_TRUE(info->extendedInitial(true));
    EXPECT_EQ("pkg", info->getItem(1)->release.str());
    EXPECT_EQ(0, info->initial()); // the runner's load has no fallback
    // The failed load also drops the row that the early load had found.
    EXPECT_FALSE(info->getItem(1));
    EXPECT_EQ(0, servers->initial());
    EXPECT_FALSE(servers->getItem(1));
    // One box for each failed load; the early load that found the packaged file adds none. Both
    // initial() calls still returned 0, so the result code does not show the failure.
    ASSERT_EQ(2u, host.boxes.size());
    EXPECT_EQ("Failed to read \nConfigInfo.dat", host.boxes[0].first);
    EXPECT_EQ("Failed to read \nServerInfo.dat", host.boxes[1].first);
}

TEST_F(Login, ServerNamesThroughTheStringTable)
{
    Config::StringTableInfo name;
    name.id = 500;
    name.texts = {ClientString("Dawn")};
    writeTable<Config::StringTableInfo>("StringTableInfo.dat", {name});
    writeTable<Config::ServerInfo>("ServerInfo.dat", {{1, 500}, {2, 501}});
    auto* strings = Tarvik::Module<StringTableInfoReader>::m_instance;
    auto* servers = Tarvik::Module<ServerInfoReader>::m_instance;
    ASSERT_TRUE(strings->extendedInitial(false));
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("ServerInfo.dat"));
    EXPECT_STREQ("Dawn", strings->GetStringInfo(int(servers->getItem(1)->nameTextId)));
    // Text 501 is not in the table, and the lookup gives an empty string rather than null.
    EXPECT_STREQ("", strings->GetStringInfo(int(servers->getItem(2)->nameTextId)));
    EXPECT_FALSE(servers->getItem(3));
}
