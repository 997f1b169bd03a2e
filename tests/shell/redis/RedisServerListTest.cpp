// The server list from a real redis-server started by the test on a free
// loopback port with a generated password, no persistence, in a temporary
// folder, and stopped by its pid.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "config/login.h"
#include "engine/EngineLog.h"
#include "framework/log/Log.h"
#include "framework/net/NetMessage.h"
#include "framework/service/Settings.h"
#include "modules/frame/ScriptEventSink.h"
#include "modules/frame/UserDefaults.h"
#include "modules/login/Login_Set.h"
#include "script/controller/CLuaController.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"
#include "shell/redis/RedisMessage.h"
#include "shell/world/LoskarWorld.h"
#include "support/TempDir.h"

namespace {

// Checks how RedisMessage connects, fetches lists and compares connection counts, and how
// LoskarWorld::BaseTryConnect hands the result to the login module. RedisServer runs one real
// server for the suite, seeded over its admin connection; FakeStore stands in where replies must
// be slow or too large. The RedisList fixture puts password and list key in Settings, shortens the
// time-out and collects log lines through a hook. freePort gets an unused loopback port by binding
// to port 0; it closes the socket unless keepOpen is given, and then the caller owns it.
int freePort(int* keepOpen = nullptr)
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    if (keepOpen) {
        ::listen(s, 4);  // accepts into the backlog, never answers
        *keepOpen = s;
    } else {
        ::close(s);
    }
    return ntohs(a.sin_port);
}

// One redis-server child, ready once it says so on its standard output.
class RedisServer {
public:
    // Starts the server and blocks until its ready line or the end of its output. The output ends
    // if the child exits, for instance with 127 when redis-server cannot be run; m_ready then
    // stays false, which SetUp turns into a failure. The parent has to close its write end before
    // reading, or it would never see that end.
    explicit RedisServer(const std::string& password) : m_password(password)
    {
        m_port = freePort();
        int out[2];
        if (::pipe(out) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const std::string port = std::to_string(m_port);
            std::vector<const char*> args = {"redis-server", "--bind", "127.0.0.1", "--port", port.c_str(),
                                             "--save", "", "--appendonly", "no", "--dir", m_dir.path().c_str(),
                                             "--daemonize", "no"};
            if (!password.empty()) {
                args.push_back("--requirepass");
                args.push_back(password.c_str());
            }
            args.push_back(nullptr);
            ::execvp("redis-server", const_cast<char* const*>(args.data()));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* f = ::fdopen(out[0], "r");
        char line[1024];
        while (f && std::fgets(line, sizeof line, f))
            if (std::strstr(line, "Ready to accept connections")) {
                m_ready = true;
                break;
            }
        // Kept open for the life of the server, which goes on logging to this pipe; it is closed
        // only after the child has been reaped.
        m_out = f;
    }
    ~RedisServer()
    {
        closeAdmin();
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out) std::fclose(m_out);
    }
    bool ready() const { return m_ready; }
    int port() const { return m_port; }
    // A seeding connection of the test's own.
    redisContext* admin()
    {
        if (!m_admin) {
            m_admin = redisConnect("127.0.0.1", m_port);
            if (!m_password.empty()) freeReplyObject(redisCommand(m_admin, "AUTH %s", m_password.c_str()));
        }
        return m_admin;
    }
    // Sends the words by pointer and length, so a key with a space, such as "servers v4", stays
    // one argument and a percent sign is not taken as a format. The reply is dropped: a failed
    // seeding shows up only in a later assertion.
    void command(const std::vector<std::string>& words)
    {
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (const std::string& w : words) {
            argv.push_back(w.data());
            lens.push_back(w.size());
        }
        freeReplyObject(redisCommandArgv(admin(), int(argv.size()), argv.data(), lens.data()));
    }
    // CLIENT LIST gives one line per connection, so the newlines are counted. The admin connection
    // is itself among them; a missing reply counts as 0.
    int clients()
    {
        redisReply* r = static_cast<redisReply*>(redisCommand(admin(), "CLIENT LIST"));
        int n = 0;
        for (const char* p = r && r->str ? r->str : ""; *p; ++p) n += *p == '\n';
        freeReplyObject(r);
        return n;
    }
    void closeAdmin()
    {
        if (m_admin) redisFree(m_admin);
        m_admin = nullptr;
    }

private:
    testfs::TempDir m_dir;
    std::string m_password;
    int m_port = 0;
    pid_t m_pid = -1;
    bool m_ready = false;
    FILE* m_out = nullptr;
    redisContext* m_admin = nullptr;
};

std::string randomPassword()
{
    std::random_device rd;
    std::string p;
    for (int i = 0; i < 24; ++i) p += "abcdefghijklmnopqrstuvwxyz0123456789"[rd() % 36];
    return p;
}

// A fake store on loopback run by a thread of the test: it answers AUTH with +OK
// and any later command with `reply`, `gapMs` apart per byte when trickling (its
// pacing is its own wait on the connection, which also sees the client leave).
class FakeStore {
public:
    FakeStore(std::string reply, int gapMs, bool trickleAuth = false)
        : m_reply(std::move(reply)), m_gapMs(gapMs), m_trickleAuth(trickleAuth)
    {
        m_port = freePort(&m_listen);
        m_thread = std::thread([this] { serve(); });
    }
    // m_stop is set first, then the shutdowns wake a thread blocked in accept, recv or poll. The
    // descriptors are closed only after the join, so the thread cannot end up working on a number
    // that has been reused.
    ~FakeStore()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_client >= 0) ::shutdown(m_client, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
        if (m_client >= 0) ::close(m_client);
    }
    int port() const { return m_port; }
    // Bytes of the command reply that went out before the client gave up.
    size_t replyBytesSent() const { return m_sent; }

private:
    // One command: everything the client sent in one go (the client sends one at a time).
    bool readCommand()
    {
        char buffer[4096];
        return ::recv(m_client, buffer, sizeof buffer, 0) > 0;
    }
    // False once the client has gone.
    bool send(const std::string& bytes, int gapMs, bool countSent)
    {
        for (size_t i = 0; i < bytes.size();) {
            size_t n = gapMs > 0 ? 1 : bytes.size() - i;
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE would end the test process.
            if (::send(m_client, bytes.data() + i, n, MSG_NOSIGNAL) <= 0) return false;
            i += n;
            if (countSent) m_sent = i;
            if (gapMs > 0) {
                pollfd p{m_client, POLLIN, 0};
                // A result of 0 means the gap passed quietly. Anything else ends the reply: input
                // or a hang-up from the client, or an error.
                if (::poll(&p, 1, gapMs) != 0 || m_stop) return false;  // the client spoke or left
            }
        }
        return true;
    }
    void serve()
    {
        m_client = ::accept(m_listen, nullptr, nullptr);
        // The destructor sets m_stop before it reads m_client, and this thread stores m_client
        // before it reads m_stop. So at least one side sees the other: either the connection is
        // shut down there or the thread leaves here.
        if (m_client < 0 || m_stop) return;
        // The first command gets +OK whatever it is, since nothing is parsed; the client is
        // expected to begin with AUTH.
        if (!readCommand() || !send("+OK\r\n", m_trickleAuth ? m_gapMs : 0, false)) return;
        while (!m_stop && readCommand())
            if (!send(m_reply, m_gapMs, true)) return;
    }

    std::string m_reply;
    int m_gapMs;
    bool m_trickleAuth;
    int m_listen = -1;
    std::atomic<int> m_client{-1};
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_sent{0};
    std::thread m_thread;
};

class MapDefaults : public ModuleUserDefaults {
public:
    std::map<std::string, std::string> values;
    std::string getStringForKey(const std::string& key) override { return values[key]; }
    void setStringForKey(const std::string& key, const std::string& value) override { values[key] = value; }
};

class RedisList : public ::testing::Test {
protected:
    // One server serves all tests of the suite, so its keys outlive each test; whatever a test
    // relies on has to be seeded anew.
    static void SetUpTestSuite() { server = new RedisServer(password()); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static const std::string& password()
    {
        static const std::string p = randomPassword();
        return p;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->ready());
        Tarvik::Settings::instance().set(RedisMessage::kPasswordSetting, password());
        // The key contains a space, so the list is found only if the key reaches the server as a
        // single argument.
        Tarvik::Settings::instance().set(RedisMessage::kListKeySetting, "servers v4");
        // The hook captures this, so TearDown has to remove it before the fixture is destroyed.
        engine::setLogHook([this](const std::string& line) { engineLines.push_back(line); });
        RedisMessage::setTimeoutForTests(300);
        store = RedisMessage::getInstance();
    }
    void TearDown() override
    {
        store->stop();
        RedisMessage::setTimeoutForTests(0);
        engine::setLogHook(nullptr);
        Tarvik::Settings::instance().remove(RedisMessage::kPasswordSetting);
        Tarvik::Settings::instance().remove(RedisMessage::kListKeySetting);
    }
    bool connect() { return store->tryConnect("127.0.0.1", server->port(), 0); }
    bool logged(const std::string& text) const
    {
        for (const std::string& l : engineLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    void list(const std::string& key, const std::vector<std::string>& elements)
    {
        // The key is deleted first because RPUSH would add to an old list. With no elements the
        // key stays absent, as RPUSH needs at least one value.
        server->command({"DEL", key});
        std::vector<std::string> words = {"RPUSH", key};
        words.insert(words.end(), elements.begin(), elements.end());
        if (!elements.empty()) server->command(words);
    }

    static RedisServer* server;
    RedisMessage* store = nullptr;
    std::vector<std::string> engineLines;
};
RedisServer* RedisList::server = nullptr;

TEST_F(RedisList, ConnectAuthenticatesOrFails)
{
    EXPECT_TRUE(connect());
    EXPECT_FALSE(store->isDead());
    EXPECT_TRUE(connect());  // over a live connection: the old one is stopped first

    Tarvik::Settings::instance().set(RedisMessage::kPasswordSetting, "wrong");
    EXPECT_FALSE(connect());
    EXPECT_TRUE(store->isDead());

    // Nothing listens on this port any more, so the connect is refused. The silent socket below is
    // different: the TCP connect completes, and the client then waits for an answer that never
    // comes.
    const int closed = freePort();
    EXPECT_FALSE(store->tryConnect("127.0.0.1", closed, 0));
    EXPECT_TRUE(logged("[RedisConnection::run] Failed connect to redis server ip 127.0.0.1 port " +
                       std::to_string(closed) + " by code:1"));

    int silent = -1;
    const int quiet = freePort(&silent);
    EXPECT_FALSE(store->tryConnect("127.0.0.1", quiet, 0));  // within the (shortened) time-out
    EXPECT_TRUE(store->isDead());
    ::close(silent);
}

TEST_F(RedisList, ServerListsRecentListsAndCounts)
{
    ASSERT_TRUE(connect());
    std::vector<ServerData> servers;
    // Each element is a state and one or more numbers joined by underscores. A number holds port
    // and address: 8080 * 4294967296 + 2130706433 = 34705466458113, read back below as the
    // loopback address and 8080. The bare 5 has no address, so parsing stops there with false and
    // only the entry before it stays.
    list("servers v4", {"1_34705466458113", "5", "2_38657937899786"});
    EXPECT_FALSE(store->getServerList(servers));
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].hosts, std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(servers[0].ports, std::vector<uint16_t>{8080});
    EXPECT_EQ(servers[0].state, 1);
    EXPECT_TRUE(logged("RedisConnection::parseServerName parse param failed"));

    server->command({"DEL", "servers v4"});
    server->command({"SET", "servers v4", "not a list"});
    EXPECT_FALSE(store->getServerList(servers));
    EXPECT_TRUE(logged("RedisMessage::getServerList redis server get list fail"));

    // Here host and port are separate parts, so the first entry holds two pairs. A bare 3 is
    // accepted without addresses, unlike the 5 in the IPv4 list. Ids are positions counted from 1.
    list("serverlistipv6", {"2_fe80::1_7000_::1_7001", "3"});
    EXPECT_TRUE(store->getServerListIPV6(servers));
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].hosts, (std::vector<std::string>{"fe80::1", "::1"}));
    EXPECT_EQ(servers[1].id, 2);
    list("serverlistipv6", {"2_fe80::1_7000_::1"});
    EXPECT_FALSE(store->getServerListIPV6(servers));

    std::vector<uint16_t> recent;
    // The %s is part of the key; if the key were used as a format string, the list would not be
    // found.
    list("player one %s", {"3", "1"});
    EXPECT_TRUE(store->getRecenetList("player one %s", recent));
    EXPECT_EQ(recent, (std::vector<uint16_t>{3, 1}));

    // Counts: the least busy address, a nil first, a mode that does not exist.
    const std::vector<std::string> hosts = {"127.0.0.1", "127.0.0.1", "127.0.0.1"};
    const std::vector<uint16_t> ports = {8080, 8081, 8082};
    // Mode 1 looks a count up under the same combined number as in the list, so each next port
    // adds 4294967296. Of the counts 3, 1 and 2 the smallest is the second, which gives index 1.
    server->command({"SET", "34705466458113", "3"});
    server->command({"SET", "34709761425409", "1"});
    server->command({"SET", "34714056392705", "2"});
    int index = -7;
    EXPECT_TRUE(store->getServerConnectCount(hosts, ports, 1, index));
    EXPECT_EQ(index, 1);
    // No count is stored for this address. A missing key is not an error, and the address is
    // picked.
    EXPECT_TRUE(store->getServerConnectCount({"127.0.0.2"}, {8080}, 1, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(store->getServerConnectCount(hosts, ports, 3, index));
    EXPECT_TRUE(store->getServerConnectCount({}, {}, 1, index));
    EXPECT_EQ(index, -1);
    // Mode 2 uses host and port joined by an underscore as the key.
    server->command({"SET", "::1_7001", "9"});
    EXPECT_TRUE(store->getServerConnectCount({"::1"}, {7001}, 2, index));
    EXPECT_EQ(index, 0);
    server->command({"RPUSH", "34718351360001", "x"});  // a list where a count belongs
    EXPECT_FALSE(store->getServerConnectCount({"127.0.0.1"}, {8083}, 1, index));
    EXPECT_TRUE(logged("RedisMessage::getServerConnectCount redis server get connect count fail"));
}

TEST_F(RedisList, BadElementsKeepTheEarlierEntries)
{
    ASSERT_TRUE(connect());
    std::vector<ServerData> servers;
    // A sign, letters after digits, a 21-digit number (past 64 bits), an empty part and a state of
    // 256 each make an element bad. servers is reused from round to round and still ends with 1
    // entry, so each fetch replaces the earlier contents.
    for (const char* bad : {"-1_34705466458113", "1_+34705466458113", "1_12ab", "1_123456789012345678901", "1__1",
                            "", "_", "256_1"}) {
        SCOPED_TRACE(bad);
        list("servers v4", {"1_34705466458113", bad, "1_34705466458113"});
        EXPECT_FALSE(store->getServerList(servers));
        EXPECT_EQ(servers.size(), 1u);
    }
    std::vector<std::string> many(10000, "4_34705466458113");
    list("servers v4", many);
    EXPECT_TRUE(store->getServerList(servers));
    EXPECT_EQ(servers.size(), 10000u);
    EXPECT_EQ(servers.back().id, 10000);
}

// Each byte comes well within the per-read time-out, but the whole answer takes
// longer than the fetch's deadline: the fetch gives up at the deadline.
TEST_F(RedisList, AStoreThatTricklesMeetsTheDeadline)
{
    // The deadline of 300 ms is below the read time-out of 1000 ms set next, so it is the deadline
    // that ends these waits.
    Tarvik::Settings::instance().set(RedisMessage::kDeadlineSetting, "300");
    RedisMessage::setTimeoutForTests(1000);
    {
        FakeStore slowAuth("", 100, true); // "+OK\r\n" over 500 ms
        EXPECT_FALSE(store->tryConnect("127.0.0.1", slowAuth.port(), 0));
        EXPECT_TRUE(logged("[RedisConnection::run] Failed connect to redis server ip 127.0.0.1 port " +
                           std::to_string(slowAuth.port())));
    }
    {
        const std::string list = "*1\r\n$16\r\n1_34705466458113\r\n";
        // The reply has 27 bytes, and 27 * 40 ms is 1080 ms; by the deadline of 300 ms only about
        // 8 of them are out.
        FakeStore slowList(list, 40); // over a second in all
        RedisMessage::Fetch fetch(*store);
        ASSERT_TRUE(store->tryConnect("127.0.0.1", slowList.port(), 0));
        std::vector<ServerData> servers;
        EXPECT_FALSE(store->getServerList(servers));
        EXPECT_EQ(store->errorText(), "no reply in time");
        EXPECT_LT(slowList.replyBytesSent(), list.size());
        EXPECT_TRUE(logged("RedisMessage::getServerList redis server get list fail"));
        store->stop();
    }
    Tarvik::Settings::instance().remove(RedisMessage::kDeadlineSetting);
}

// Announced aggregates and strings above the bounds, and a reply too large in all,
// are refused as they are announced (long before the deadline would end them).
TEST_F(RedisList, RepliesAboveTheBoundsAreRefused)
{
    // Both limits are a minute, so a quick refusal cannot come from either of them; the check of
    // errorText below rules out the deadline.
    Tarvik::Settings::instance().set(RedisMessage::kDeadlineSetting, "60000");
    RedisMessage::setTimeoutForTests(60000);
    // The count of 200 and the length of 60000 are each acceptable on their own. With framing a
    // string takes 60010 bytes, so 200 of them plus the 6-byte header make 12002006 bytes, which
    // only the limit on the whole reply can catch.
    std::string large = "*200\r\n";
    for (int i = 0; i < 200; ++i) large += "$60000\r\n" + std::string(60000, 'x') + "\r\n";
    struct Case {
        const char* name;
        std::string reply;
    } cases[] = {
        {"2^31 elements", "*2147483648\r\n"},
        {"2^31 - 1 elements", "*2147483647\r\n"},
        {"65536 elements", "*65536\r\n"},
        {"a 2 GiB string", "*1\r\n$2147483647\r\nab"},
        {"a string past the bound", "*1\r\n$65537\r\n"},
        {"an endless line", "*1\r\n+" + std::string(70000, 'x')},
        {"12 MB in all", large},
    };
    for (const Case& c : cases) {
        FakeStore liar(c.reply, 0);
        ASSERT_TRUE(store->tryConnect("127.0.0.1", liar.port(), 0)) << c.name;
        std::vector<ServerData> servers;
        EXPECT_FALSE(store->getServerList(servers)) << c.name;
        EXPECT_TRUE(store->isDead()) << c.name;
        EXPECT_NE(store->errorText(), "no reply in time") << c.name;
        store->stop();
    }
    EXPECT_TRUE(logged("RedisMessage::getServerList redis server get list fail"));
    Tarvik::Settings::instance().remove(RedisMessage::kDeadlineSetting);
}

TEST_F(RedisList, BaseTryConnectFillsTheLoginModuleAndAnnouncesIt)
{
    testfs::TempDir logs;
    Tarvik::Log::instance().setFileAbsolutePath(logs.path());
    list("servers v4", {"1_34705466458113_34709761425409"});
    list("player one", {"1"});
    // The second address has the lower count, 2 against 7, so the address index must move from 0
    // to 1.
    server->command({"SET", "34705466458113", "7"});
    server->command({"SET", "34709761425409", "2"});

    Login_Set* login = Login_Set::getInstance();
    login->init();
    Config::ConfigInfo row;
    row.address.setString("127.0.0.1");
    row.port.setString(std::to_string(server->port()).c_str());
    // Loading leaves the list empty here, so row becomes entry 0; the same call at the end drops
    // the added rows.
    login->Login_Set_loadConfig();
    ASSERT_TRUE(login->getLoginConfig().empty());
    login->Login_Set_addConfig(row);
    // The fetch reads the world's entry (0), not the one the player selected.
    Config::ConfigInfo elsewhere;
    elsewhere.address.setString("127.0.0.1");
    // A port without a listener: using the selected entry 1 would make the connect fail.
    elsewhere.port.setString(std::to_string(freePort()).c_str());
    login->Login_Set_addConfig(elsewhere);
    login->setSelectedServerIndex(1);
    MapDefaults defaults;
    defaults.values["account"] = "player one";
    setModuleUserDefaults(&defaults);
    NetMessage* net = NetMessage::create();
    net->setAddressSetIndex(0);

    // A real login space hears the announcement.
    testfs::TempDir scripts;
    const std::string path = scripts.path() + "login.lua";
    // The temporary stream closes at the end of the statement, so the script is on disk before
    // createSpace is given its path. heard counts the announcements that reach the trigger's
    // action.
    std::ofstream(path) << "heard = 0\nfunction main()\n  ready_Conditions = function() return true end\n"
                           "  ready_Actions = function() heard = heard + 1 end\n"
                           "  TriggerRegisterEvLoadingServerListFinishedEvent(\"ready\", \"ready_e\")\nend\n";
    QuiraSpaceBank::release();
    QuiraSpaceBank::getInstance()->initMaxSpaces(24);
    CLuaController::reset();
    QuiraSpace* space = QuiraSpaceBank::getInstance()->createSpace("login", path.c_str(), 1, nullptr, false);
    ASSERT_NE(space, nullptr);
    CLuaController::Register(space, 0, "login", "");
    GameEvents::Sink* before = GameEvents::getSink();
    ScriptEventSink::install();

    const int clientsBefore = server->clients();
    EXPECT_TRUE(LoskarWorld::BaseTryConnect());
    EXPECT_EQ(server->clients(), clientsBefore);  // the store's connection is closed again
    ASSERT_EQ(login->getServers().size(), 1u);
    EXPECT_EQ(login->getServers()[0].ports, (std::vector<uint16_t>{8080, 8081}));
    EXPECT_EQ(login->getRecentList(), std::vector<uint16_t>{1});
    EXPECT_EQ(net->getAddressSetIndex(), 1);
    EXPECT_TRUE(login->getServerListReady());
    lua_State* L = space->getLuaState();
    lua_getglobal(L, "heard");
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    lua_pop(L, 1);

    // The password is in no file under the log folder.
    for (const auto& f : std::filesystem::recursive_directory_iterator(logs.path())) {
        if (!f.is_regular_file()) continue;
        std::ifstream in(f.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find(password()), std::string::npos) << f.path();
    }

    // The sink is put back and the controller reset before the bank releases the space registered
    // with it. defaults is a local, so the module has to let go of it before the test returns.
    GameEvents::setSink(before);
    CLuaController::reset();
    QuiraSpaceBank::release();
    setModuleUserDefaults(nullptr);
    Tarvik::Log::instance().resetFileAbsolutePath();
    login->Login_Set_loadConfig();
}

}  // namespace
