#pragma once
// The shell's second way to fill the login module's server list: one
// connection to a Redis store holding the server lists, the players' recent
// servers and the connection count of each server address.
//
// Commands are constant formats with every value passed as an argument, so an
// account holding blanks or "%" stays one argument; the password goes only
// into AUTH and never into a log. The whole fetch has one wall-clock deadline
// (the setting "redisFetchDeadlineMs"), and replies above a size bound are
// refused before they are allocated, so a slow or lying store can neither hang
// the main thread nor make it allocate without limit.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/service/Singleton.h"

struct redisContext;
struct redisReply;
struct ServerData;

class RedisMessage : public Tarvik::Singleton<RedisMessage> {
public:
    struct ReplyFree {
        void operator()(redisReply* r) const;
    };
    typedef std::unique_ptr<redisReply, ReplyFree> Reply;

    static constexpr const char* kPasswordSetting = "redisPassword";
    static constexpr const char* kListKeySetting = "redisListKey";
    static constexpr const char* kHostSetting = "redisHost";
    static constexpr const char* kPortSetting = "redisPort";
    static constexpr int kTimeoutMs = 1500;
    static constexpr const char* kDeadlineSetting = "redisFetchDeadlineMs";
    static constexpr int kDefaultDeadlineMs = 5000;
    // Reply bounds: elements of one aggregate (server ids are u16), bytes of one
    // bulk string, and bytes of one whole reply.
    static constexpr int kMaxReplyElements = 65535;
    static constexpr long long kMaxBulkBytes = 64 * 1024;
    static constexpr size_t kMaxReplyBytes = 8 * 1024 * 1024;

    // One deadline over every step while it lives; without one, each connect and
    // each command gets the whole allowance itself.
    class Fetch {
    public:
        explicit Fetch(RedisMessage& store);
        ~Fetch();
        Fetch(const Fetch&) = delete;
        Fetch& operator=(const Fetch&) = delete;

    private:
        RedisMessage& m_store;
    };

    ~RedisMessage();

    // Connects (1.5 s; `timeout` is not used), then AUTH with the password
    // setting. A live connection is stopped first.
    bool tryConnect(const std::string& host, int port, int timeout);
    bool isDead() const;
    void stop();
    // The reply of the command; none when dead.
    Reply runRedisCommand(const char* format, ...);

    bool getServerList(std::vector<ServerData>& out);
    bool getServerListIPV6(std::vector<ServerData>& out);
    bool getRecenetList(const std::string& account, std::vector<uint16_t>& out);
    // The index of the least busy address; -1 without addresses. `ipMode` is
    // the gateway session's (1 IPv4, 2 IPv6; others fail).
    bool getServerConnectCount(const std::vector<std::string>& addresses, const std::vector<uint16_t>& ports,
                               int ipMode, int& outIndex);

    // Tests shorten the connect and reply time-out (0 restores 1.5 s).
    static void setTimeoutForTests(int ms);
    // The connection's error text ("" when there is none or no connection).
    std::string errorText() const;

private:
    typedef std::chrono::steady_clock SteadyClock;

    bool readList(Reply reply, bool ipv6, std::vector<ServerData>& out, const char* failText);
    void startDeadline();
    bool waitFor(short events);
    Reply awaitReply();
    void fail(int code, const char* text);

    redisContext* m_context = nullptr;
    bool m_inFetch = false;
    SteadyClock::time_point m_deadline;
};
