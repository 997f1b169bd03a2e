// The Redis connection behind the server list: connecting with its time-outs and login,
// and the commands and replies it reads.
#include "shell/redis/RedisMessage.h"

#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

#include "engine/EngineLog.h"
#include "framework/service/Settings.h"
#include "modules/login/Login_Set.h"

namespace {

int g_timeoutMs = RedisMessage::kTimeoutMs;

timeval timeoutValue()
{
    timeval tv;
    tv.tv_sec = g_timeoutMs / 1000;
    tv.tv_usec = (g_timeoutMs % 1000) * 1000;
    return tv;
}

// A decimal count, digits only.
bool parseCount(const char* text, size_t length, long long& out)
{
    if (length == 0 || length > 18)
        return false;
    out = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

void RedisMessage::ReplyFree::operator()(redisReply* r) const
{
    if (r != nullptr)
        freeReplyObject(r);
}

void RedisMessage::setTimeoutForTests(int ms) { g_timeoutMs = ms > 0 ? ms : kTimeoutMs; }

RedisMessage::~RedisMessage() { stop(); }

bool RedisMessage::tryConnect(const std::string& host, int port, int timeout)
{
    (void)timeout;
    stop();
    m_context = redisConnectWithTimeout(host.c_str(), port, timeoutValue());
    bool ok = m_context != nullptr && m_context->err == 0 && redisSetTimeout(m_context, timeoutValue()) == REDIS_OK;
    if (ok) {
        const std::string password = Tarvik::Settings::instance().get(kPasswordSetting, "");
        Reply auth(static_cast<redisReply*>(redisCommand(m_context, "AUTH %s", password.c_str())));
        ok = auth != nullptr && auth->type != REDIS_REPLY_ERROR;
    }
    if (!ok && m_context != nullptr) {
        engine::engineLog("[RedisConnection::run] Failed connect to redis server ip %s port %d by code:%d", host.c_str(),
                          port, m_context->err);
        stop();
    }
    return ok;
}

bool RedisMessage::isDead() const { return m_context == nullptr || m_context->err != 0; }

void RedisMessage::stop()
{
    if (m_context != nullptr)
        redisFree(m_context);
    m_context = nullptr;
}

RedisMessage::Reply RedisMessage::runRedisCommand(const char* format, ...)
{
    if (isDead())
        return Reply();
    va_list args;
    va_start(args, format);
    void* reply = redisvCommand(m_context, format, args);
    va_end(args);
    return Reply(static_cast<redisReply*>(reply));
}

bool RedisMessage::readList(Reply reply, bool ipv6, std::vector<ServerData>& out, const char* failText)
{
    if (!reply || reply->type != REDIS_REPLY_ARRAY) {
        engine::engineLog("%s", failText);
        return false;
    }
    for (size_t i = 0; i < reply->elements; ++i) {
        const redisReply* element = reply->element[i];
        ServerData server;
        if (i >= 0xFFFF || element == nullptr || element->type != REDIS_REPLY_STRING ||
            !Login_Set::parseServerEntry(std::string(element->str, element->len), uint16_t(i + 1), ipv6, server)) {
            engine::engineLog("RedisConnection::parseServerName parse param failed");
            return false;
        }
        out.push_back(std::move(server));
    }
    return true;
}

bool RedisMessage::getServerList(std::vector<ServerData>& out)
{
    if (isDead())
        return false;
    out.clear();
    const std::string key = Tarvik::Settings::instance().get(kListKeySetting, "");
    return readList(runRedisCommand("LRANGE %s 0 -1", key.c_str()), false, out,
                    "RedisMessage::getServerList redis server get list fail");
}

bool RedisMessage::getServerListIPV6(std::vector<ServerData>& out)
{
    if (isDead())
        return false;
    out.clear();
    return readList(runRedisCommand("LRANGE serverlistipv6 0 -1"), true, out,
                    "RedisMessage::getServerListIPV6 redis server get list fail");
}

bool RedisMessage::getRecenetList(const std::string& account, std::vector<uint16_t>& out)
{
    out.clear();
    Reply reply = runRedisCommand("LRANGE %b 0 -1", account.data(), account.size());
    if (!reply || reply->type != REDIS_REPLY_ARRAY) {
        engine::engineLog("RedisConnection::getRecenetList redis server get recenet list fail");
        return false;
    }
    for (size_t i = 0; i < reply->elements; ++i) {
        const redisReply* element = reply->element[i];
        const std::string text =
            element != nullptr && element->type == REDIS_REPLY_STRING ? std::string(element->str, element->len) : "";
        out.push_back(uint16_t(std::strtoul(text.c_str(), nullptr, 10)));
    }
    return true;
}

bool RedisMessage::getServerConnectCount(const std::vector<std::string>& addresses, const std::vector<uint16_t>& ports,
                                         int ipMode, int& outIndex)
{
    if (isDead())
        return false;
    outIndex = -1;
    if (addresses.empty() || addresses.size() != ports.size())
        return true;
    long long best = 65535;
    for (size_t i = 0; i < addresses.size(); ++i) {
        Reply reply;
        if (ipMode == 1) {
            in_addr address;
            const uint64_t host = inet_pton(AF_INET, addresses[i].c_str(), &address) == 1 ? ntohl(address.s_addr) : 0;
            reply = runRedisCommand("get %llu", static_cast<unsigned long long>((uint64_t(ports[i]) << 32) + host));
        } else if (ipMode == 2) {
            const std::string key = addresses[i] + "_" + std::to_string(ports[i]);
            reply = runRedisCommand("get %b", key.data(), key.size());
        } else {
            return false;
        }
        long long count = 0;
        if (reply && reply->type == REDIS_REPLY_NIL) {
            outIndex = 0;
            break;
        }
        if (!reply || reply->type != REDIS_REPLY_STRING || !parseCount(reply->str, reply->len, count)) {
            engine::engineLog("RedisMessage::getServerConnectCount redis server get connect count fail");
            return false;
        }
        if (count < best) {
            best = count;
            outIndex = int(i);
        }
    }
    return true;
}
