// End-to-end check of the command-line tools: gateway-keys writes a key file,
// gateway-sim is started on a free loopback port with a scenario, and the
// client's gateway session (keys loaded from the file, as deployed) connects,
// sends a message and receives the scenario's answer.
//
// usage: gateway-sim-smoke PATH/gateway-keys PATH/gateway-sim
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/log/Log.h"
#include "framework/net/NetMessage.h"
#include "framework/net/Selector.h"
#include "framework/time/Clock.h"

namespace {

// Filled by onAnswer and watched by main's loop, which ends as soon as it is not empty. The
// explicit size keeps the NUL that ends the text.
std::string g_answer;
bool onAnswer(Tarvik::Session*, Tarvik::Message& m) {
    g_answer.assign(m.getPayload(), m.getPayloadSize());
    return true;
}
// Registered during static initialisation, before main runs. The id must match the reply id in the
// scenario that main writes.
Tarvik::SessionCommand<NetMessage> regAnswer(7101, &onAnswer);

class OneServer : public Tarvik::GatewayHost {
public:
    // Set by main from the simulator's listening line before the client starts; findServerAddress
    // then hands it out.
    uint16_t port = 0;
    int connected = 0;
    std::vector<int32_t> offline;
    bool findServerAddress(uint16_t id, size_t index, std::string& host, uint16_t& p) override {
        // Server 1 at index 0 is the one address known here, matching tryConnectNew(1) in main.
        if (id != 1 || index != 0) return false;
        host = "127.0.0.1";
        p = port;
        return true;
    }
    void setSelectedServerIndex(int32_t) override {}
    bool getPrepareConnectRequest() override { return false; }
    void clearPrepareConnectRequest() override {}
    bool isIPv6() override { return false; }
    void serverConnected() override { ++connected; }
    void serviceOffline(int32_t code) override { offline.push_back(code); }
    void frameDropped(const char*) override {}
};

int fail(const std::string& why) {
    std::fprintf(stderr, "gateway-sim-smoke: %s\n", why.c_str());
    return 1;
}

// Reads one line from fd (blocking on poll, at most timeoutMs per chunk).
bool readLine(int fd, std::string& pending, std::string& line, int timeoutMs) {
    // One read may bring several lines or part of one. What follows the newline stays in pending
    // for the next call, so the caller must pass the same string each time. Buffered lines are
    // served before polling again. A timeout, an error or end of file gives false and leaves line
    // as it was.
    for (;;) {
        size_t nl = pending.find('\n');
        if (nl != std::string::npos) {
            line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            return true;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char buf[512];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        pending.append(buf, size_t(n));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: gateway-sim-smoke GATEWAY_KEYS GATEWAY_SIM");
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/kelm-gateway-smoke-XXXXXX";
    // mkdtemp replaces the X's in place, so tmpl has to be a writable array.
    if (!::mkdtemp(tmpl)) return fail("no temporary folder");
    fs::path dir = tmpl;
    std::string keys = (dir / "gateway.keys").string();

    std::string cmd = std::string(argv[1]) + " " + keys;
    if (std::system(cmd.c_str()) != 0) return fail("gateway-keys failed");
    // 574 bytes for client to gateway plus 695 for gateway to client make 1269.
    if (fs::file_size(keys) != 1269) return fail("key file has the wrong size");
    // The unnamed stream is destroyed at the end of this statement, so the scenario is flushed and
    // closed before the simulator starts.
    std::ofstream(dir / "scenario.txt") << "# answer a ping-pong request\non 7100 -> 7101 str=pong\n";

    // Carries the simulator's stdout. The parent closes its copy of the write end after the fork;
    // otherwise readLine would not see end of file when the child exits.
    int out[2];
    if (::pipe(out) != 0) return fail("no pipe");
    std::string portFile = (dir / "port").string();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        std::string scenario = (dir / "scenario.txt").string();
        ::execl(argv[2], argv[2], "--listen", "127.0.0.1:0", "--keys", keys.c_str(), "--scenario", scenario.c_str(),
                "--port-file", portFile.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and stdio buffers inherited
        // from the parent.
        _exit(127);
    }
    ::close(out[1]);
    std::string pending, line;
    int result = 0;
    OneServer host;
    // Runs once. After the fork a failure must break out rather than return, so that the child is
    // still stopped and the folder removed.
    do {
        if (!readLine(out[0], pending, line, 5000) || line.find("listening on 127.0.0.1:") == std::string::npos) {
            result = fail("no listening line: " + line);
            break;
        }
        host.port = uint16_t(std::atoi(line.c_str() + line.find("127.0.0.1:") + 10));
        // No waiting is needed, as the simulator completes this file before it prints the
        // listening line.
        std::ifstream pf(portFile);
        int written = 0;
        pf >> written;
        if (written != host.port) {
            result = fail("port file differs from the printed port");
            break;
        }

        Tarvik::Log::instance().setFileAbsolutePath(dir.string());
        Tarvik::Log::instance().setEcho(false);
        std::string error;
        // Both ends must use the same keys, so the client loads the file that was given to the
        // simulator.
        if (!CodeTrans::GateWayMaskKey::load(keys, error)) {
            result = fail(error);
            break;
        }
        Tarvik::Module<Tarvik::Selector>::create();
        Tarvik::Clock::instance().setTime();
        NetMessage net;
        net.setGatewayHost(&host);
        net.start();
        net.tryConnectNew(1);
        Tarvik::Message request;
        request.ID(7100);
        bool sent = false;
        // At most 500 turns of up to 10 ms of waiting each, so about 5 seconds on a quiet socket.
        // Client and selector are both driven from this loop, so nothing advances unless it turns.
        for (int i = 0; i < 500 && g_answer.empty(); ++i) {
            if (net.getSocket() >= 0) {
                pollfd p{net.getSocket(), POLLIN, 0};
                ::poll(&p, 1, 10);
            }
            Tarvik::Clock::instance().setTime();
            net.run();
            Tarvik::Selector::instance()->run();
            // Sending waits for the connected state and is tried again on a later turn if it
            // returns false; once it succeeds, no second request goes out.
            if (!sent && net.getState() == NetMessage::SCS_CONNECTED) sent = net.sendMessage(request);
        }
        net.stop();
        // The length of 5 is explicit because a plain "pong" would lack the NUL that a str field
        // appends. Exactly one connection is expected, so a reconnect fails the check too.
        if (host.connected != 1 || g_answer != std::string("pong\0", 5)) {
            result = fail("no answer from the simulator");
            break;
        }
        // Other report lines, such as the one for the opened connection, are read past. The
        // request has no payload, so its logged length is 4.
        bool logged = false;
        while (!logged && readLine(out[0], pending, line, 2000)) logged = line == "recv id=7100 len=4";
        if (!logged) result = fail("the simulator did not log the request");
    } while (false);

    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The simulator turns SIGTERM into a normal return of 0, so death by signal counts as a
    // failure. This is checked only when all went well before, which keeps the first failure's
    // message the relevant one.
    if (result == 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) result = fail("simulator did not stop cleanly");
    std::error_code ec;
    // The error_code form does not throw, so a failed cleanup leaves the result unchanged.
    fs::remove_all(dir, ec);
    if (result == 0) std::printf("gateway-sim-smoke: ok\n");
    return result;
}
