/*
 * Tests the network service through which a script tool uploads, downloads, reloads and edits
 * scripts in a running program. A small client sends framed messages over a loopback socket and
 * drives the service itself, so client and service take turns in one thread. The fixture points
 * the script root and the logs at temporary folders and sets the login, and startListening then
 * starts a service on a free port. A request gets its answer under another message id, usually
 * starting with a result code. The tests cover login, file names, uploads, limits on connections,
 * the packet log and the editing of triggers and events.
 */
#include "ScriptTestSupport.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "framework/log/Log.h"
#include "framework/log/NetLog.h"
#include "framework/net/Message.h"
#include "framework/stream/Exceptions.h"
#include "framework/net/Selector.h"
#include "framework/service/Settings.h"
#include "framework/time/Clock.h"
#include "script/event/QuiraEvents.h"
#include "script/service/QuiraClient.h"
#include "script/service/QuiraScriptManager.h"
#include "script/service/QuiraService.h"
#include "script/service/ScriptToolNames.h"

using Bytes = std::vector<uint8_t>;

namespace {

// An empty value removes the key, so a setting cannot be stored as an empty string this way.
// TearDown relies on it to clear what a test has set.
void setSetting(const char* key, const std::string& value)
{
    if (value.empty())
        Tarvik::Settings::instance().remove(key);
    else
        Tarvik::Settings::instance().set(key, value);
}

// One reply frame: its id and a reader over its payload.
struct Reply {
    uint16_t id = 0;
    Tarvik::Message message;
};

// A small tool of our own: framework messages over a plain loopback socket; every
// wait pumps the service and waits on the socket (never sleeps).
class Tool {
public:
    // The kernel completes a loopback connect as soon as the port is listening, before the service
    // has accepted it. The rounds of pumping then let the service take the connection. The service
    // is held by reference and must outlive the tool.
    Tool(QuiraService& service, uint16_t port) : m_service(service)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        pump(5);
    }
    ~Tool() { ::close(m_fd); }

    // The size is part of the frame header, so it is set after the payload has been written.
    // Without a fill function the frame carries no payload.
    void send(uint16_t id, const std::function<void(Tarvik::Message&)>& fill = nullptr)
    {
        Tarvik::Message m;
        m.ID(id);
        if (fill)
            fill(m);
        m.updateSize();
        sendRaw(Bytes(m.getBuffer(), m.getBuffer() + m.getSize()));
    }
    // MSG_NOSIGNAL keeps a write to a connection the service has closed from ending the test
    // process with SIGPIPE.
    void sendRaw(const Bytes& frame) { ::send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL); }

    // One round lets the selector handle the sockets and then lets the service work. Nothing else
    // drives the service, so a test that stops pumping also stops the service.
    void pump(int rounds)
    {
        for (int i = 0; i < rounds; ++i) {
            if (Tarvik::Selector* selector = Tarvik::Selector::instance())
                selector->run();
            m_service.run();
        }
    }
    // The next reply, or false when none comes within a bounded number of passes.
    bool next(Reply& reply, int rounds = 200)
    {
        for (int i = 0; i < rounds; ++i) {
            // Frames already received are used first, because one recv can bring several replies
            // at once.
            if (takeFrame(reply))
                return true;
            pump(1);
            // The wait is at most 5 ms per round, so the default of 200 rounds gives up after
            // about a second.
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0) {
                uint8_t chunk[65536];
                ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
                // Zero means the service closed the connection, and a negative value is an error.
                // Both count as closed, which is what closed() reports.
                if (n <= 0) {
                    m_closed = true;
                    return false;
                }
                m_in.insert(m_in.end(), chunk, chunk + n);
            }
        }
        // The bytes read in the last round may have completed a frame.
        return takeFrame(reply);
    }
    // Takes the next reply and returns its leading code. No reply, or one with another id, gives
    // 0xEEEE, which no test expects as a code. The reply is used up in either case, so a test that
    // needs the fields after the code calls next() itself.
    uint16_t result(uint16_t expectedId)
    {
        Reply r;
        if (!next(r) || r.id != expectedId)
            return 0xEEEE;
        uint16_t code = 0;
        r.message >> code;
        return code;
    }
    // Looks for the end of the connection for up to 50 rounds, about a quarter of a second. It
    // pumps the service while it waits, and a reply that arrives meanwhile is dropped and ends the
    // search.
    bool closed()
    {
        Reply r;
        next(r, 50);
        return m_closed;
    }

private:
    // Cuts one frame off the front of the received bytes. The first two bytes hold the length of
    // the whole frame, header included, low byte first: 0x0C 0x01 means 12 + 256 = 268 bytes. An
    // incomplete frame stays in the buffer until more bytes arrive.
    bool takeFrame(Reply& reply)
    {
        if (m_in.size() < 4)
            return false;
        size_t length = size_t(m_in[0] | (m_in[1] << 8));
        if (m_in.size() < length)
            return false;
        reply.message = Tarvik::Message(m_in.data(), length);
        reply.id = reply.message.getID();
        m_in.erase(m_in.begin(), m_in.begin() + long(length));
        return true;
    }

    QuiraService& m_service;
    int m_fd = -1;
    Bytes m_in;
    bool m_closed = false;
};

// Reads the file in binary mode, byte for byte. A file that cannot be opened gives an empty
// string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScriptToolTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The log goes to a folder of its own, so a test can search everything that was written,
        // and the script root stays free of log files.
        Tarvik::Log::instance().setFileAbsolutePath(logDir.path());
        list = Tarvik::Module<QuiraScriptManager>::create();
        list->setConfigPath(dir.path() + "/QuiraScript.lst");
        setSetting("scriptToolUser", "tool");
        setSetting("scriptToolPassword", "s3cret-pass");
    }
    void TearDown() override
    {
        // The service is stopped and destroyed before its settings and the log path are taken
        // away.
        if (service)
            service->stop();
        service.reset();
        for (const char* key : {"scriptToolListen", "scriptToolUser", "scriptToolPassword", "scriptToolAllowRemote",
                                "scriptToolMaxTransfer"})
            setSetting(key, "");
        Tarvik::Log::instance().resetFileAbsolutePath();
        ScriptTest::TearDown();
    }
    // A listening service over the temporary script root with the game's policy.
    uint16_t startListening()
    {
        // Port 0 lets the system choose a free port, so tests do not collide. The chosen port is
        // returned at the end.
        setSetting("scriptToolListen", "127.0.0.1:0");
        service.reset(new QuiraService);
        std::unique_ptr<QuiraStrategy> policy(new QuiraStrategy);
        policy->setBaseBaseScriptPath(dir.path());
        service->setPolicy(std::move(policy));
        EXPECT_EQ(service->start(), 0);
        // start() also returns 0 when the service decides not to listen, so that result alone
        // proves nothing.
        EXPECT_TRUE(service->isListening());
        return service->getListenPort();
    }
    // Sends the login as message 2, and the answer comes as message 1. The defaults match the
    // settings made in SetUp.
    static void login(Tool& tool, const char* user = "tool", const char* password = "s3cret-pass")
    {
        tool.send(2, [&](Tarvik::Message& m) { m << std::string(user) << std::string(password); });
    }
    // Everything written to the log files.
    std::string logText() const
    {
        std::string all;
        std::string folder = logDir.path() + "/log";
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                all += readFile(folder + "/" + e->d_name);
            closedir(d);
        }
        return all;
    }

    TempDir logDir;
    QuiraScriptManager* list = nullptr;
    std::unique_ptr<QuiraService> service;
};

TEST_F(ScriptToolTest, WithoutAListenAddressNoSocketIsOpened)
{
    service.reset(new QuiraService);
    // A missing address is no error: start succeeds and the service stays without a socket.
    EXPECT_EQ(service->start(), 0);
    EXPECT_FALSE(service->isListening());
    EXPECT_EQ(service->getSocket(), -1);
    std::string text = logText();
    size_t first = text.find("Can't Find LestenIP,Quira-Server Will not Listen For Quira-Client!");
    ASSERT_NE(first, std::string::npos);
    // The second search starts behind the first hit, so the notice must appear exactly once.
    EXPECT_EQ(text.find("Can't Find LestenIP", first + 1), std::string::npos);
}

TEST_F(ScriptToolTest, ARemoteOrMalformedAddressIsRefused)
{
    for (const char* address : {"10.1.2.3:7000", "192.168.0.1:1", "0.0.0.0:0", "localhost:80", "127.0.0.1", ":5"}) {
        setSetting("scriptToolListen", address);
        service.reset(new QuiraService);
        EXPECT_EQ(service->start(), 0) << address;
        EXPECT_FALSE(service->isListening()) << address;
        EXPECT_EQ(service->getSocket(), -1) << address;
        service->stop();
    }
    EXPECT_NE(logText().find("10.1.2.3 is not a loopback address and scriptToolAllowRemote is not 1"),
              std::string::npos);
    service.reset();
}

TEST_F(ScriptToolTest, TheBasePolicyAndEmptySettingsLetNobodyIn)
{
    uint32_t rights = 0;
    // The base policy refuses every login tried here, so a service needs a policy of its own
    // before a tool can get in.
    QuiraServicesStrategy base;
    EXPECT_EQ(base.certifcate("anyone", "anything", rights), 1);
    QuiraStrategy game;
    EXPECT_EQ(game.certifcate("tool", "s3cret-pass", rights), 0);
    EXPECT_EQ(rights, 0xFFFFu);
    // Set back to 0 so that the last check shows that none of the refused logins below granted a
    // right.
    rights = 0;
    // One character short: the whole password has to match, not just its beginning.
    EXPECT_EQ(game.certifcate("tool", "s3cret-pas", rights), 1);
    EXPECT_EQ(game.certifcate("", "", rights), 1);
    // This removes the setting. An empty password must not count as equal to a missing one.
    setSetting("scriptToolPassword", "");
    EXPECT_EQ(game.certifcate("tool", "", rights), 1);
    EXPECT_EQ(rights, 0u);
}

TEST_F(ScriptToolTest, BaseScriptPathTable)
{
    struct Case {
        const char* given;
        const char* expected;
    };
    // A slash is added unless the path already ends in a slash or backslash. A space or tab at the
    // end is cut off instead, and no slash takes its place. The empty path becomes "/".
    const Case cases[] = {{"/srv/scripts", "/srv/scripts/"}, {"/srv/scripts/", "/srv/scripts/"},
                          {"C:\\s\\", "C:\\s\\"},          {"/srv/scripts ", "/srv/scripts"},
                          {"/srv/scripts\t", "/srv/scripts"}, {"", "/"}};
    for (const Case& c : cases) {
        QuiraStrategy policy;
        policy.setBaseBaseScriptPath(c.given);
        EXPECT_EQ(policy.GetBaseScriptPath(), c.expected) << c.given;
    }
}

TEST_F(ScriptToolTest, NamesFromTheNetworkArePlainRelativeNames)
{
    struct Case {
        std::string name;
        bool ok;
        std::string normalised;
    };
    // Backslashes turn into slashes before the check, so "\\..\\x" cannot slip past as an odd
    // name. The name with the zero byte is built with an explicit length, since the plain literal
    // would end at the zero and become the valid name "a".
    const Case cases[] = {
        {"ui/main", true, "ui/main"},        {"ui\\main", true, "ui/main"},  {"a-b_c.d/e", true, "a-b_c.d/e"},
        {"/etc/passwd", false, ""},          {"..", false, ""},              {"ui/../x", false, ""},
        {"\\..\\x", false, ""},              {"c:x", false, ""},             {"ui//x", false, ""},
        {"ui/./x", false, ""},               {"", false, ""},                {"a b", false, ""},
        {std::string("a\0b", 3), false, ""}, {"ui/", false, ""},             {"~x", false, ""},
    };
    for (const Case& c : cases) {
        // The function rewrites its argument, so it works on a copy. The content is compared only
        // for accepted names.
        std::string name = c.name;
        EXPECT_EQ(ScriptTool::normaliseRelativeName(name), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(name, c.normalised);
        }
    }
    // The whole range beginning with 127 is loopback, not just 127.0.0.1. An IPv4 address wrapped
    // in IPv6 form is judged by the address inside.
    EXPECT_TRUE(ScriptTool::isLoopbackAddress("127.9.8.7"));
    EXPECT_TRUE(ScriptTool::isLoopbackAddress("::1"));
    EXPECT_FALSE(ScriptTool::isLoopbackAddress("128.0.0.1"));
    EXPECT_FALSE(ScriptTool::isLoopbackAddress("::ffff:10.0.0.1"));
}

TEST_F(ScriptToolTest, BeforeLoginEveryRequestAnswersFour)
{
    uint16_t port = startListening();
    Tool tool(*service, port);
    // For these requests the answer's id is the request's id plus one. They are sent without a
    // payload, so the 4 shows that the rights are checked before the fields are read.
    for (uint16_t id : {3, 7, 9, 61, 12, 14, 17, 19, 21, 24, 26, 28, 30, 32, 34, 36, 39, 41, 44, 46, 48, 50, 52, 56}) {
        tool.send(id);
        EXPECT_EQ(tool.result(uint16_t(id + 1)), 4) << id;
    }
    for (uint16_t id : {5, 6, 38, 58}) // ignored, or (58) not answered
        tool.send(id, [](Tarvik::Message& m) { m << std::string("chunk"); });
    // Reply ids and ids nobody uses get no answer either.
    for (uint16_t id : {1, 4, 8, 10, 11, 13, 15, 16, 18, 20, 22, 23, 25, 27, 29, 31, 33, 35, 37, 40, 42, 43, 45, 47,
                        49, 51, 53, 54, 55, 57, 59, 60, 62, 63, 64, 999})
        tool.send(id);
    Reply none;
    // One wait covers all the messages sent above: if any of them had been answered, the reply
    // would turn up here.
    EXPECT_FALSE(tool.next(none, 30));
    // A refused login leaves the rights at 0.
    login(tool, "tool", "wrong");
    EXPECT_EQ(tool.result(1), 1);
    // The same request that was refused before the login is refused after a failed one.
    tool.send(14, [](Tarvik::Message& m) { m << uint8_t(0); });
    EXPECT_EQ(tool.result(15), 4);
    login(tool);
    EXPECT_EQ(tool.result(1), 0);
    EXPECT_EQ(logText().find("s3cret-pass"), std::string::npos);
}

// The packet log holds every message of a connection, in and out, and the password nowhere.
TEST_F(ScriptToolTest, ThePacketLogHoldsEveryMessageButNotThePassword)
{
    Tarvik::NetLog* netlog = &Tarvik::NetLog::instance();
    // The counter belongs to a shared log that earlier tests have used, so the difference is what
    // counts.
    uint32_t before = netlog->getCounter();
    uint16_t port = startListening();
    Tool tool(*service, port);
    login(tool);
    ASSERT_EQ(tool.result(1), 0);
    // No space exists in this test, so the answer is a head without any list messages after it.
    // The count of four depends on that.
    tool.send(14, [](Tarvik::Message& m) { m << uint8_t(5); });
    ASSERT_EQ(tool.result(15), 0);
    EXPECT_EQ(netlog->getCounter(), before + 4); // login, its answer, the list and its head
    std::string all;
    // The binary logs lie in folders whose names are not fixed, so the shell collects them into
    // one file that can be searched.
    std::system(("cat '" + logDir.path() + "'/log/NetLog/_Undefined_Implement/*/*.bin > '" + logDir.path() +
                 "/bins' 2>/dev/null")
                    .c_str());
    all = readFile(logDir.path() + "/bins");
    EXPECT_GE(all.size(), 4 * 17u);
    EXPECT_EQ(all.find("s3cret-pass"), std::string::npos);
    EXPECT_EQ(all.find("tool"), std::string::npos); // the whole login payload is blanked
    std::system(("cat '" + logDir.path() + "'/log/NetLog/_Undefined_Implement/net*.log > '" + logDir.path() +
                 "/summary' 2>/dev/null")
                    .c_str());
    EXPECT_NE(readFile(logDir.path() + "/summary").find("Recv 127.0.0.1:"), std::string::npos);
}

// Uploads a script and its companion in chunks of at most 3000 bytes.
void upload(Tool& tool, const std::string& name, const std::string& script, const std::string& companion,
            uint8_t type = 0, size_t announcedScript = std::string::npos)
{
    // By default the real length is announced. A test can announce another one to check how the
    // service treats a mismatch.
    uint32_t length = uint32_t(announcedScript == std::string::npos ? script.size() : announcedScript);
    tool.send(3, [&](Tarvik::Message& m) {
        m << name << length << uint32_t(companion.size()) << std::string("ui") << type;
    });
    // Message 5 carries pieces of the script and message 6 pieces of the companion. The
    // announcement is answered with message 4, the pieces get no answer, and the caller commits
    // with message 7. 7000 bytes go out as 3000, 3000 and 1000.
    for (size_t at = 0; at < script.size(); at += 3000)
        tool.send(5, [&](Tarvik::Message& m) { m << script.substr(at, 3000); });
    for (size_t at = 0; at < companion.size(); at += 3000)
        tool.send(6, [&](Tarvik::Message& m) { m << companion.substr(at, 3000); });
}

TEST_F(ScriptToolTest, UploadsDownloadsReloadsAndRunsLua)
{
    QuiraSpace* live = space("function main() loaded = 1 end", 0, "live");
    ASSERT_NE(live, nullptr);
    uint16_t port = startListening();
    Tool tool(*service, port);
    login(tool);
    ASSERT_EQ(tool.result(1), 0);

    // A name with ".." is refused and creates nothing.
    upload(tool, "../escape", "x = 1", "");
    EXPECT_EQ(tool.result(4), 1);
    // After a refused announcement there is nothing to commit, so message 7 answers 1.
    tool.send(7);
    EXPECT_EQ(tool.result(8), 1);
    struct stat st;
    EXPECT_NE(::stat((dir.path() + "/../escape.lua").c_str(), &st), 0);

    // A commit short of the announced length answers 1 and writes nothing.
    upload(tool, "short", "x = 1", "", 0, 100);
    EXPECT_EQ(tool.result(4), 0);
    tool.send(7);
    EXPECT_EQ(tool.result(8), 1);
    EXPECT_NE(::stat((dir.path() + "/short.lua").c_str(), &st), 0);

    // An announcement above the cap is refused before any buffer exists.
    upload(tool, "huge", "", "", 0, 16u * 1024u * 1024u + 1u);
    // The limit is 16 MiB, and the announcement was one byte above it.
    EXPECT_EQ(tool.result(4), 1);

    // A script of 7,000 bytes and its companion, in chunks: both written, the list rewritten.
    std::string script = "function main() reloaded = 7 end\n" + std::string(7000 - 34, '-') + "\n";
    // The first line has 33 characters, then come 6966 dashes and a newline: 33 + 6966 + 1 = 7000.
    // The dashes form a Lua comment, so the padded script still runs.
    ASSERT_EQ(script.size(), 7000u);
    upload(tool, "tool/fresh", script, "<xml/>", 0);
    EXPECT_EQ(tool.result(4), 0);
    tool.send(7);
    ASSERT_EQ(tool.result(8), 0);
    EXPECT_EQ(readFile(dir.path() + "/tool/fresh.lua"), script);
    EXPECT_EQ(readFile(dir.path() + "/tool/fresh.xml"), "<xml/>");
    ::stat((dir.path() + "/tool").c_str(), &st);
    // The mask picks the write bits of group and others, and both must be clear on the folder made
    // for the upload.
    EXPECT_EQ(st.st_mode & 0022, 0u); // 0755 under the umask, never world-writable
    EXPECT_NE(readFile(dir.path() + "/QuiraScript.lst").find("tool/fresh = ui : 0"), std::string::npos);

    // The 7,000-byte download: length, then chunks of 3000, 3000 and 1000.
    tool.send(9, [](Tarvik::Message& m) { m << std::string("tool/fresh"); });
    Reply head;
    ASSERT_TRUE(tool.next(head));
    ASSERT_EQ(head.id, 10);
    uint16_t code = 9;
    uint32_t length = 0;
    // Message 10 announces the code and the total length, and the text follows in messages with id
    // 11.
    head.message >> code >> length;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(length, 7000u);
    std::string back;
    for (size_t expected : {3000u, 3000u, 1000u}) {
        Reply chunk;
        ASSERT_TRUE(tool.next(chunk));
        EXPECT_EQ(chunk.id, 11);
        // Room for a chunk of 3000 characters and the closing zero.
        char text[3001];
        chunk.message.readString(text, sizeof text);
        EXPECT_EQ(strlen(text), expected);
        back += text;
    }
    EXPECT_EQ(back, script);
    tool.send(61, [](Tarvik::Message& m) { m << std::string("tool/missing"); });
    Reply missing;
    ASSERT_TRUE(tool.next(missing));
    EXPECT_EQ(missing.id, 62);
    missing.message >> code >> length;
    // A file that does not exist is reported by a length of 0, and no chunks are expected after
    // it.
    EXPECT_EQ(length, 0u);

    // Reload the live space from the upload, then run Lua text in it.
    uint16_t slot = live->getHandle().slot;
    tool.send(12, [&](Tarvik::Message& m) { m << slot << std::string("tool/fresh") << uint8_t(0); });
    EXPECT_EQ(tool.result(13), 0);
    // The uploaded script sets this variable in its main, so the value 7 proves that the new file
    // ran in the space that was already there.
    EXPECT_EQ(global(live, "reloaded"), 7);
    tool.send(12, [&](Tarvik::Message& m) { m << slot << std::string("../x") << uint8_t(0); });
    // The name is checked here as well as on upload, and a refused one leaves the space as it was.
    EXPECT_EQ(tool.result(13), 2);
    tool.send(56, [&](Tarvik::Message& m) { m << slot << std::string("ran = 5"); });
    EXPECT_EQ(tool.result(57), 0);
    EXPECT_EQ(global(live, "ran"), 5);
    // Running text answers 0 on success, 1 when the Lua code fails, and 2 when no space has the
    // given slot, as with 99 below.
    tool.send(56, [&](Tarvik::Message& m) { m << slot << std::string("error('boom')"); });
    EXPECT_EQ(tool.result(57), 1);
    tool.send(56, [&](Tarvik::Message& m) { m << uint16_t(99) << std::string("x = 1"); });
    EXPECT_EQ(tool.result(57), 2);

    // The space list: the path relative to the root, without ".lua".
    tool.send(14, [](Tarvik::Message& m) { m << uint8_t(0); });
    Reply listHead, body;
    ASSERT_TRUE(tool.next(listHead));
    uint8_t type = 9;
    uint16_t count = 0;
    // The head gives the number of spaces, and message 16 then holds the entries, starting with
    // how many it carries.
    listHead.message >> code >> type >> count;
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(tool.next(body));
    EXPECT_EQ(body.id, 16);
    uint8_t n = 0;
    uint16_t listedSlot = 0;
    // The sizes allow for names of 64 and paths of 100 characters plus the closing zero.
    char name[65], path[101];
    body.message >> n >> listedSlot;
    body.message.readString(name, sizeof name);
    body.message.readString(path, sizeof path);
    EXPECT_EQ(n, 1);
    EXPECT_STREQ(name, "live");
    EXPECT_STREQ(path, "tool/fresh"); // the space now runs the reloaded file
}

TEST_F(ScriptToolTest, NothingOutsideTheRootIsTouchedThroughALink)
{
    TempDir outside;
    // The temporary stream is destroyed at the end of the statement, so the file is complete
    // before the link is made.
    std::ofstream(outside.path() + "/secret.lua") << "secret";
    ASSERT_EQ(::symlink(outside.path().c_str(), (dir.path() + "/out").c_str()), 0);
    uint16_t port = startListening();
    Tool tool(*service, port);
    login(tool);
    ASSERT_EQ(tool.result(1), 0);
    tool.send(9, [](Tarvik::Message& m) { m << std::string("out/secret"); });
    Reply head;
    ASSERT_TRUE(tool.next(head));
    uint16_t code = 0;
    uint32_t length = 1;
    head.message >> code >> length;
    EXPECT_EQ(length, 0u); // not opened through the link
    upload(tool, "out/planted", "x = 1", "");
    // The announcement checks the name alone, and "out/planted" is a plain one. The link is
    // noticed when the file is to be written, so the commit is what fails.
    EXPECT_EQ(tool.result(4), 0);
    tool.send(7);
    EXPECT_EQ(tool.result(8), 1);
    struct stat st;
    EXPECT_NE(::stat((outside.path() + "/planted.lua").c_str(), &st), 0);
}

// A hard link under the root to a file outside it: the upload replaces the link's
// name with a new file and the outside file keeps its bytes. No temporary file stays.
TEST_F(ScriptToolTest, AnUploadOverAHardLinkLeavesTheOtherNameAlone)
{
    TempDir outside;
    const std::string secret = outside.path() + "/secret.lua";
    std::ofstream(secret) << "secret";
    ASSERT_EQ(::link(secret.c_str(), (dir.path() + "/linked.lua").c_str()), 0);
    uint16_t port = startListening();
    Tool tool(*service, port);
    login(tool);
    ASSERT_EQ(tool.result(1), 0);
    // The script's target exists already as the hard link, while the companion's is new. Both must
    // be written.
    upload(tool, "linked", "x = 1", "<c/>");
    EXPECT_EQ(tool.result(4), 0);
    tool.send(7);
    EXPECT_EQ(tool.result(8), 0);
    EXPECT_EQ(readFile(secret), "secret");
    EXPECT_EQ(readFile(dir.path() + "/linked.lua"), "x = 1");
    EXPECT_EQ(readFile(dir.path() + "/linked.xml"), "<c/>");
    int entries = 0;
    if (DIR* d = opendir(dir.path().c_str())) {
        // Counts names containing ".part-", the mark of a temporary file that was left behind.
        while (dirent* e = readdir(d))
            entries += std::string(e->d_name).find(".part-") != std::string::npos;
        closedir(d);
    }
    EXPECT_EQ(entries, 0);
}

TEST_F(ScriptToolTest, ASixthConnectionIsClosedWhileFiveWorkOn)
{
    uint16_t port = startListening();
    std::vector<std::unique_ptr<Tool>> tools;
    for (int i = 0; i < 5; ++i) {
        tools.emplace_back(new Tool(*service, port));
        // All five log in. A connection that has not logged in could be replaced by the sixth,
        // which is a different case tested further down.
        login(*tools.back());
        ASSERT_EQ(tools.back()->result(1), 0) << i;
    }
    Tool sixth(*service, port);
    EXPECT_TRUE(sixth.closed());
    for (auto& tool : tools) {
        // The first five must still be served after the sixth was turned away.
        tool->send(14, [](Tarvik::Message& m) { m << uint8_t(3); });
        EXPECT_EQ(tool->result(15), 0);
    }
}

// Five connections that never log in hold every slot only for the login window
// (the framework clock, driven here): then they are closed and a sixth logs in.
TEST_F(ScriptToolTest, SilentConnectionsAreClosedAfterTheLoginWindow)
{
    int64_t now = 1700000000000;
    // The lambda reads the local variable now, so a test moves the time by changing it and then
    // calling setTime() to make the clock take the new value.
    Tarvik::Clock::setTimeSource([&now] { return now; });
    Tarvik::Clock::instance().setTime();
    setSetting("scriptToolLoginSeconds", "5");
    uint16_t port = startListening();
    std::vector<std::unique_ptr<Tool>> silent;
    for (int i = 0; i < 5; ++i)
        silent.emplace_back(new Tool(*service, port));
    // At 4999 ms the window of five seconds is still open, and one more millisecond closes it. The
    // calls to closed() also pump the service, which gives it the chance to act on the new time.
    now += 4999;
    Tarvik::Clock::instance().setTime();
    for (auto& tool : silent)
        EXPECT_FALSE(tool->closed());
    now += 1;
    Tarvik::Clock::instance().setTime();
    for (auto& tool : silent)
        EXPECT_TRUE(tool->closed());
    Tool sixth(*service, port);
    login(sixth);
    EXPECT_EQ(sixth.result(1), 0);
    now += 60000; // logged in: the window no longer applies
    Tarvik::Clock::instance().setTime();
    sixth.send(14, [](Tarvik::Message& m) { m << uint8_t(3); });
    EXPECT_EQ(sixth.result(15), 0);
    // This key is not in TearDown's list, so it is removed here. The time source refers to a local
    // variable and has to be cleared before the test returns.
    setSetting("scriptToolLoginSeconds", "");
    Tarvik::Clock::setTimeSource(nullptr);
    Tarvik::Clock::instance().setTime();
}

namespace {

// A connection that never sends a byte; it sees at once when the service closes it.
class SilentClient {
public:
    explicit SilentClient(uint16_t port) : m_port(port) { connectAgain(); }
    ~SilentClient() { ::close(m_fd); }
    // Drops the old socket, if there is one, and connects anew. The connect does not need the
    // service to run, so the client waits in the listen queue until the next pass accepts it.
    void connectAgain()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(m_port);
        ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // Asks without waiting. MSG_PEEK leaves the data in place, and a result of 0 or an error means
    // the service has closed the connection. It does not drive the service, so the caller has to
    // pump first.
    bool closedByPeer() const
    {
        pollfd p{m_fd, POLLIN, 0};
        char byte;
        return ::poll(&p, 1, 0) > 0 && ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }

private:
    uint16_t m_port;
    int m_fd = -1;
};

// One pass for tests whose clients are not tools and cannot pump by themselves.
void pumpService(QuiraService& service)
{
    if (Tarvik::Selector* selector = Tarvik::Selector::instance())
        selector->run();
    service.run();
}

} // namespace

// With every slot taken, a new connection replaces the oldest one that has not logged
// in; a logged-in tool, though older, keeps its slot.
TEST_F(ScriptToolTest, ANewConnectionReplacesTheOldestThatHasNotLoggedIn)
{
    uint16_t port = startListening();
    Tool tool(*service, port);
    login(tool);
    ASSERT_EQ(tool.result(1), 0);
    std::vector<std::unique_ptr<SilentClient>> silent;
    for (int i = 0; i < 4; ++i) {
        silent.emplace_back(new SilentClient(port));
        // Waits until the service has accepted this client before the next one connects, so the
        // clients' age follows their index. The count is i + 2 because the logged-in tool and
        // clients 0 to i are connected.
        for (int pass = 0; pass < 5 && service->getActiveSessions().size() < size_t(i + 2); ++pass)
            pumpService(*service);
    }
    ASSERT_EQ(service->getActiveSessions().size(), 5u);
    for (size_t replaced = 0; replaced < 2; ++replaced) {
        Tool newcomer(*service, port);
        // After newcomer 0 client 0 is gone and the others remain; after newcomer 1 clients 0 and
        // 1 are gone. The oldest therefore goes first.
        for (size_t i = 0; i < silent.size(); ++i)
            EXPECT_EQ(silent[i]->closedByPeer(), i <= replaced) << "after newcomer " << replaced << ", client " << i;
        // The last newcomer also logs in, to show that the place it got can be used.
        if (replaced == 1) {
            login(newcomer);
            EXPECT_EQ(newcomer.result(1), 0);
        }
    }
    // The tool is the oldest connection of them all but has logged in, so it must still be
    // answered.
    tool.send(14, [](Tarvik::Message& m) { m << uint8_t(3); });
    EXPECT_EQ(tool.result(15), 0);
}

// Five silent clients that reconnect as soon as they are closed cannot lock the tool
// out: a sixth that logs in within the login window is answered and keeps its slot.
TEST_F(ScriptToolTest, ReconnectingSilentClientsLeaveRoomForALogin)
{
    int64_t now = 1700000000000;
    Tarvik::Clock::setTimeSource([&now] { return now; });
    Tarvik::Clock::instance().setTime();
    uint16_t port = startListening();
    std::vector<std::unique_ptr<SilentClient>> silent;
    for (int i = 0; i < 5; ++i)
        silent.emplace_back(new SilentClient(port));
    for (int pass = 0; pass < 20 && service->getActiveSessions().size() < 5; ++pass)
        pumpService(*service);
    ASSERT_EQ(service->getActiveSessions().size(), 5u);

    Tool sixth(*service, port);
    login(sixth);
    int reconnects = 0;
    // One pass moves the clock by 50 ms, lets the service work and reconnects every client that
    // was closed meanwhile. 40 passes make 2000 ms.
    auto passWithReconnects = [&] {
        now += 50;
        Tarvik::Clock::instance().setTime();
        pumpService(*service);
        for (auto& client : silent) {
            if (client->closedByPeer()) {
                client->connectAgain();
                ++reconnects;
            }
        }
    };
    for (int pass = 0; pass < 40; ++pass) // two seconds of the five-second window
        passWithReconnects();
    // Shows that the clients really were closed and came back. Without reconnects the test would
    // prove nothing about a login under pressure.
    EXPECT_GE(reconnects, 5);
    // The answer may have arrived during the passes. It waits in the socket until it is read here.
    EXPECT_EQ(sixth.result(1), 0);
    for (int pass = 0; pass < 40; ++pass)
        passWithReconnects();
    sixth.send(14, [](Tarvik::Message& m) { m << uint8_t(3); });
    EXPECT_EQ(sixth.result(15), 0);
    Tarvik::Clock::setTimeSource(nullptr);
    Tarvik::Clock::instance().setTime();
}

// Random frames and truncated payloads of every request id: only result codes, nothing
// written outside the root, the other connection unharmed (sanitizer build).
TEST_F(ScriptToolTest, RandomFramesLeaveTheServiceAndOtherConnectionsWhole)
{
    QuiraSpace* live = space("function main() end", 0, "live");
    ASSERT_NE(live, nullptr);
    uint16_t port = startListening();
    Tool hostile(*service, port), good(*service, port);
    login(hostile);
    ASSERT_EQ(hostile.result(1), 0);
    login(good);
    ASSERT_EQ(good.result(1), 0);
    // The fixed seed produces the same frames in every run, so a failure can be repeated.
    std::mt19937 random(43);
    for (int i = 0; i < 400; ++i) {
        // Ids run from 0 to 63 and payloads from 0 to 79 bytes, so known requests get too few
        // bytes as well as meaningless ones.
        uint16_t id = uint16_t(random() % 64);
        Bytes payload(random() % 80);
        // About a third of the bytes are forced to 0, which makes small numbers and short lengths
        // more likely than pure chance would.
        for (uint8_t& b : payload)
            b = uint8_t(random() % 3 == 0 ? 0 : random());
        if (id == 56 || id == 12)
            continue; // running text is the tool's job; covered above
        Tarvik::Message m;
        m.ID(id);
        m.writeData(payload.data(), payload.size());
        m.updateSize();
        hostile.sendRaw(Bytes(m.getBuffer(), m.getBuffer() + m.getSize()));
        // Every twentieth step lets the service work off what has been sent, so frames reach it in
        // groups.
        if (i % 20 == 0)
            hostile.pump(3);
    }
    hostile.pump(20);
    good.send(14, [](Tarvik::Message& m) { m << uint8_t(0); });
    Reply r;
    bool answered = false;
    // Replies with other ids are passed over. The loop ends at the list head or when no further
    // reply comes.
    while (good.next(r))
        if (r.id == 15) {
            answered = true;
            break;
        }
    EXPECT_TRUE(answered);
}
// Builds a trigger step by step through the tool: create it, give it a condition and an action,
// bind an event to it, and then send a real message to the space. Refusals along the way have
// their own codes: 2 for an unknown space, 3 for an unknown trigger, 5 for a taken name and 6 for
// an unknown event or event type.
TEST_F(ScriptToolTest, ATriggerBuiltByTheToolFiresOnARealEvent)
{
    QuiraSpace* live = space("function main() end", 0, "live");
    ASSERT_NE(live, nullptr);
    uint16_t slot = live->getHandle().slot;
    uint16_t port = startListening();
    Tool tool(*service, port);
    login(tool);
    ASSERT_EQ(tool.result(1), 0);

    // Create: a name that is not an identifier is refused; a taken one answers 5.
    tool.send(28, [&](Tarvik::Message& m) { m << slot << std::string("x\"); os.execute('id') --\""); });
    EXPECT_EQ(tool.result(29), 1);
    tool.send(28, [&](Tarvik::Message& m) { m << slot << std::string("onLoad"); });
    Reply made;
    ASSERT_TRUE(tool.next(made));
    ASSERT_EQ(made.id, 29);
    uint16_t code = 9, echoedSlot = 0, trigger = 0;
    // The service numbers the trigger, and the requests below use this number together with the
    // slot.
    made.message >> code >> echoedSlot >> trigger;
    ASSERT_EQ(code, 0);
    EXPECT_EQ(echoedSlot, slot);
    tool.send(28, [&](Tarvik::Message& m) { m << slot << std::string("onLoad"); });
    EXPECT_EQ(tool.result(29), 5);

    // Its condition, and its action uploaded in two chunks: reply 40 twice.
    tool.send(34, [&](Tarvik::Message& m) { m << slot << trigger << std::string("return gate == 1"); });
    EXPECT_EQ(tool.result(35), 0);
    tool.send(34, [&](Tarvik::Message& m) { m << slot << trigger << std::string("return (("); });
    // Text that does not compile is refused, and the earlier condition stays in force, as the gate
    // check below shows.
    EXPECT_EQ(tool.result(35), 1);
    tool.send(34, [&](Tarvik::Message& m) { m << slot << uint16_t(77) << std::string("return true"); });
    EXPECT_EQ(tool.result(35), 3);
    std::string action = "fired = (fired or 0) + 1 -- from the tool, in two chunks";
    // Message 36 announces the length of the action, 38 brings the pieces without an answer, and
    // 39 commits them.
    tool.send(36, [&](Tarvik::Message& m) { m << slot << trigger << uint32_t(action.size()); });
    EXPECT_EQ(tool.result(37), 0);
    tool.send(38, [&](Tarvik::Message& m) { m << action.substr(0, 20); });
    tool.send(38, [&](Tarvik::Message& m) { m << action.substr(20); });
    tool.send(39);
    EXPECT_EQ(tool.result(40), 0);
    EXPECT_EQ(tool.result(40), 0);
    tool.send(36, [&](Tarvik::Message& m) { m << slot << trigger << uint32_t(16u * 1024u * 1024u + 1u); });
    EXPECT_EQ(tool.result(37), 1);

    // An event by type name, bound to the trigger.
    tool.send(48, [&](Tarvik::Message& m) {
        // The fields are slot, event name, a byte, the type's name, another byte and the trigger.
        // The service reads them in this order.
        m << slot << std::string("begin") << uint8_t(1) << std::string("EvLoadingBegin") << uint8_t(0) << trigger;
    });
    Reply created;
    ASSERT_TRUE(tool.next(created));
    uint16_t event = 0;
    created.message >> code >> echoedSlot >> event;
    ASSERT_EQ(code, 0);
    tool.send(48, [&](Tarvik::Message& m) {
        m << slot << std::string("other") << uint8_t(1) << std::string("EvNoSuchType") << uint8_t(0) << trigger;
    });
    EXPECT_EQ(tool.result(49), 6);

    EvLoadingBeginMsg begin;
    live->onMessage(&begin);
    // The variable gate is not set yet, so gate == 1 is false and the action does not run.
    EXPECT_EQ(global(live, "fired"), 0); // the condition holds it back
    live->runBuf("gate = 1");
    live->onMessage(&begin);
    EXPECT_EQ(global(live, "fired"), 1);

    // Its detail, then switched off (no firing), then deleted.
    tool.send(52, [&](Tarvik::Message& m) { m << slot << event; });
    Reply detail;
    ASSERT_TRUE(tool.next(detail));
    char name[65], typeName[65];
    uint8_t kind = 9, on = 9;
    uint16_t bound = 0;
    // The fields have to be read in the order they were written, since each read starts where the
    // last one ended.
    detail.message >> code;
    detail.message.readString(name, sizeof name);
    detail.message >> kind;
    detail.message.readString(typeName, sizeof typeName);
    detail.message >> on >> bound;
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(name, "begin");
    EXPECT_EQ(kind, 1);
    EXPECT_STREQ(typeName, "EvLoadingBegin");
    EXPECT_EQ(on, 1);
    EXPECT_EQ(bound, trigger);
    tool.send(44, [&](Tarvik::Message& m) { m << slot << event; });
    EXPECT_EQ(tool.result(45), 0);
    live->onMessage(&begin);
    // The event is switched off, so the count stays at 1 although the condition still holds.
    EXPECT_EQ(global(live, "fired"), 1);
    tool.send(50, [&](Tarvik::Message& m) { m << slot << event; });
    EXPECT_EQ(tool.result(51), 0);
    tool.send(52, [&](Tarvik::Message& m) { m << slot << event; });
    // Asking for the deleted event gives 6, and asking for the deleted trigger below gives 3.
    EXPECT_EQ(tool.result(53), 6);
    tool.send(30, [&](Tarvik::Message& m) { m << slot << trigger; });
    EXPECT_EQ(tool.result(31), 0);
    tool.send(24, [&](Tarvik::Message& m) { m << slot << trigger; });
    EXPECT_EQ(tool.result(25), 3);
    tool.send(17, [&](Tarvik::Message& m) { m << uint16_t(99); });
    EXPECT_EQ(tool.result(18), 2);
}

TEST_F(ScriptToolTest, FortyFiveTriggersArriveInBatchesOfTwenty)
{
    std::string script = "function main()\n";
    // Registering an event also creates its trigger, so the script has 45 of both without defining
    // any trigger functions.
    for (int i = 0; i < 45; ++i)
        script += "  TriggerRegisterEvLoadingBeginEvent(\"t" + std::to_string(i) + "\", \"e" + std::to_string(i) + "\")\n";
    script += "end\n";
    QuiraSpace* live = space(script, 0, "many");
    ASSERT_NE(live, nullptr);
    uint16_t port = startListening();
    Tool tool(*service, port);
    login(tool);
    ASSERT_EQ(tool.result(1), 0);
    tool.send(21, [&](Tarvik::Message& m) { m << live->getHandle().slot; });
    Reply head;
    ASSERT_TRUE(tool.next(head));
    uint16_t code = 9, slot = 0, count = 0;
    head.message >> code >> slot >> count;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count, 45);
    // A message holds at most 20 entries: 45 = 20 + 20 + 5.
    for (uint8_t expected : {20, 20, 5}) {
        Reply body;
        ASSERT_TRUE(tool.next(body));
        EXPECT_EQ(body.id, 23);
        uint8_t n = 0;
        body.message >> n;
        EXPECT_EQ(n, expected);
    }
    tool.send(41, [&](Tarvik::Message& m) { m << live->getHandle().slot; });
    ASSERT_TRUE(tool.next(head));
    // The three list messages have been read, so the next reply is the head for the events.
    EXPECT_EQ(head.id, 42);
    head.message >> code >> slot >> count;
    EXPECT_EQ(count, 45);
}

} // namespace

// A session found by its index and serial, given as numbers or read from a message.
TEST_F(ScriptToolTest, ClientsAreFoundByIndexAndSerialFromAMessage)
{
    uint16_t port = startListening();
    Tool tool(*service, port);
    ASSERT_EQ(service->getActiveSessions().size(), 1u);
    Tarvik::SessionS* session = service->getActiveSessions().front();
    // Builds a message and then makes a second one from its bytes, the way a frame taken off the
    // network is turned into a message. Reading starts at the payload.
    auto carrying = [](uint16_t index, uint32_t serial) {
        Tarvik::Message out;
        out.ID(99);
        out << index << serial;
        return Tarvik::Message(out.getBuffer(), out.getSize());
    };
    const uint16_t index = session->getPoolIndex();
    const uint32_t serial = session->getSerial();
    EXPECT_EQ(service->getClient(index, serial), session);
    Tarvik::Message same = carrying(index, serial);
    EXPECT_EQ(service->getClient(same), session);
    // The slot is right but the serial is not, as with a reference kept from an earlier
    // connection. That must not find the session now in the slot.
    Tarvik::Message stale = carrying(index, serial + 1);
    EXPECT_EQ(service->getClient(stale), nullptr);
    // An index beyond the number of sessions gives null like a wrong serial.
    Tarvik::Message outside = carrying(uint16_t(service->getMaxSessions() + 3), serial);
    EXPECT_EQ(service->getClient(outside), nullptr);

    // This message ends after the index. Reading the missing serial throws instead of returning
    // null, so callers have to expect both.
    Tarvik::Message shortOne;
    shortOne.ID(99);
    shortOne << index;
    Tarvik::Message cut(shortOne.getBuffer(), shortOne.getSize());
    EXPECT_THROW(service->getClient(cut), Tarvik::OutOfBoundException);
}
