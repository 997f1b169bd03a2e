// The Redis connection behind the server list: connecting with its time-outs and login,
// and the commands and replies it reads.
#include "shell/redis/RedisMessage.h"

#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <poll.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/EngineLog.h"
#include "framework/service/Settings.h"
#include "modules/login/Login_Set.h"

namespace {

// Keeps one hiredis connection and runs commands on it one at a time, polling the socket under a
// deadline. Connecting also logs in; the list and count queries then append a command, write it
// out and read its reply through allocation callbacks that enforce size bounds. An error recorded
// in the context marks the connection dead, and later commands return no reply until a new connect
// succeeds. A Fetch object makes the commands issued during its life share one deadline.
int g_timeoutMs = RedisMessage::kTimeoutMs;

timeval timeoutValue(int ms)
{
    timeval tv;
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return tv;
}

// ---- reply objects under a budget ----
// The reader's own objects, made here so that an announced aggregate or string
// above the bounds is refused before anything is allocated for it (the reader
// then fails the reply as out of memory). Freed by freeReplyObject.

struct ReplyBudget {
    size_t bytes = 0;
};

// Adds to the total of one reply; without a budget there is no limit. The size is compared with
// what is left instead of being added first, so the sum cannot wrap.
bool charge(const redisReadTask* task, size_t bytes)
{
    ReplyBudget* budget = static_cast<ReplyBudget*>(task->privdata);
    if (budget == nullptr)
        return true;
    if (bytes > RedisMessage::kMaxReplyBytes - budget->bytes)
        return false;
    budget->bytes += bytes;
    return true;
}

redisReply* newReply(int type)
{
    redisReply* r = static_cast<redisReply*>(std::calloc(1, sizeof(redisReply)));
    if (r != nullptr)
        r->type = type;
    return r;
}

void* attach(const redisReadTask* task, redisReply* r)
{
    // A nested item is linked into its parent's slot at once, so freeing the outermost reply frees
    // it too. Null passes through as the allocation failure.
    if (r != nullptr && task->parent != nullptr)
        static_cast<redisReply*>(task->parent->obj)->element[task->idx] = r;
    return r;
}

void* createString(const redisReadTask* task, char* text, size_t length)
{
    // The length test comes first, which also keeps the sum in the charge from overflowing. A
    // 10-byte string is charged sizeof(redisReply) + 11.
    if (length > size_t(RedisMessage::kMaxBulkBytes) || !charge(task, sizeof(redisReply) + length + 1))
        return nullptr;
    redisReply* r = newReply(task->type);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (r == nullptr || copy == nullptr) {
        std::free(r);
        std::free(copy);
        return nullptr;
    }
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    r->str = copy;
    r->len = length;
    return attach(task, r);
}

void* createArray(const redisReadTask* task, int elements)
{
    // Negative counts must be refused before the conversion to size_t, where they would become
    // huge.
    if (elements < 0 || elements > RedisMessage::kMaxReplyElements ||
        !charge(task, sizeof(redisReply) + size_t(elements) * sizeof(redisReply*)))
        return nullptr;
    redisReply* r = newReply(REDIS_REPLY_ARRAY);
    if (r == nullptr)
        return nullptr;
    if (elements > 0) {
        // Zeroed slots let a partly filled array be freed, since freeReplyObject skips null
        // elements.
        r->element = static_cast<redisReply**>(std::calloc(size_t(elements), sizeof(redisReply*)));
        if (r->element == nullptr) {
            std::free(r);
            return nullptr;
        }
    }
    r->elements = size_t(elements);
    return attach(task, r);
}

void* createInteger(const redisReadTask* task, long long value)
{
    if (!charge(task, sizeof(redisReply)))
        return nullptr;
    redisReply* r = newReply(REDIS_REPLY_INTEGER);
    if (r != nullptr)
        r->integer = value;
    return attach(task, r);
}

void* createNil(const redisReadTask* task)
{
    return charge(task, sizeof(redisReply)) ? attach(task, newReply(REDIS_REPLY_NIL)) : nullptr;
}

void freeObject(void* reply) { freeReplyObject(reply); }

// The initializer is positional, so the functions must stay in the order of the hiredis struct.
// The table is static because the reader keeps a pointer to it after a command ends.
redisReplyObjectFunctions g_boundedReplies = {createString, createArray, createInteger, createNil, freeObject};

// True when the reader waits for an item that is already known to be too large:
// a bulk string announced above the bound, or more unread bytes than any one
// allowed item needs (an endless line, say).
bool pendingItemTooLarge(const redisReader* reader)
{
    const size_t unread = reader->len - reader->pos;
    if (unread > size_t(RedisMessage::kMaxBulkBytes) + 64)
        return true;
    // The reader takes an item's type byte before its length: the length is next
    // either after a '$' still unread or at once when the pending item is a string.
    size_t at = reader->pos;
    if (at < reader->len && reader->buf[at] == '$')
        ++at;
    else if (reader->ridx < 0 || reader->rstack[reader->ridx].type != REDIS_REPLY_STRING)
        return false;
    long long announced = 0;
    // The length may have arrived only in part; more digits can only make it larger, so an early
    // refusal is right. Stopping at the bound also keeps the sum from overflowing. A nil's "-1"
    // stops at the sign and leaves 0.
    for (size_t i = at; i < reader->len && reader->buf[i] >= '0' && reader->buf[i] <= '9'; ++i) {
        announced = announced * 10 + (reader->buf[i] - '0');
        if (announced > RedisMessage::kMaxBulkBytes)
            return true;
    }
    return false;
}

// A decimal count, digits only.
bool parseCount(const char* text, size_t length, long long& out)
{
    // Eighteen digits reach at most 999999999999999999, which fits a long long, so the loop cannot
    // overflow.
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

RedisMessage::Fetch::Fetch(RedisMessage& store) : m_store(store)
{
    // startDeadline does nothing while the flag is set, so it is cleared to get a fresh deadline
    // and then set to hold that deadline for the commands that follow.
    m_store.m_inFetch = false;
    m_store.startDeadline();
    m_store.m_inFetch = true;
}

RedisMessage::Fetch::~Fetch() { m_store.m_inFetch = false; }

RedisMessage::~RedisMessage() { stop(); }

void RedisMessage::startDeadline()
{
    if (m_inFetch)
        return;
    int ms = Tarvik::Settings::instance().getInt(kDeadlineSetting, kDefaultDeadlineMs);
    // The steady clock keeps the deadline unaffected by changes to the system time. A zero or
    // negative setting counts as the default.
    m_deadline = SteadyClock::now() + std::chrono::milliseconds(ms > 0 ? ms : kDefaultDeadlineMs);
}

std::string RedisMessage::errorText() const { return m_context != nullptr ? m_context->errstr : ""; }

void RedisMessage::fail(int code, const char* text)
{
    // Stored in the context itself, so isDead and errorText treat it like an error hiredis found.
    // The context must not be null.
    m_context->err = code;
    std::snprintf(m_context->errstr, sizeof m_context->errstr, "%s", text);
}

// Each wait is bounded by the reply time-out, and all of them by the deadline.
bool RedisMessage::waitFor(short events)
{
    for (;;) {
        // Recomputed on each pass, so a wait interrupted by a signal resumes with only the time
        // still left. With 300 ms left and a 1000 ms time-out, poll waits 300 ms at most.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - SteadyClock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{m_context->fd, events, 0};
        int n = ::poll(&p, 1, int(std::min<long long>(left.count(), g_timeoutMs)));
        // Also true when poll reports an error or hang-up; the read or write that follows then
        // finds the failure.
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// The reply of the command just appended, read under the deadline and the bounds.
RedisMessage::Reply RedisMessage::awaitReply()
{
    ReplyBudget budget;
    m_context->reader->fn = &g_boundedReplies;
    m_context->reader->privdata = &budget;
    void* reply = nullptr;
    int written = 0;
    // One write may send only part of the command; written turns 1 once the output buffer is
    // empty.
    while (!written) {
        if (!waitFor(POLLOUT)) {
            fail(REDIS_ERR_IO, "no reply in time");
            break;
        }
        if (redisBufferWrite(m_context, &written) != REDIS_OK)
            break;
    }
    while (written && m_context->err == 0) {
        // Bytes already buffered are parsed before waiting for more. REDIS_OK with a null reply
        // means the item is still incomplete.
        if (redisGetReplyFromReader(m_context, &reply) != REDIS_OK || reply != nullptr)
            break;
        // Checked before the next read, so an oversized string is refused by its announced length
        // and not after its body has been buffered.
        if (pendingItemTooLarge(m_context->reader)) {
            fail(REDIS_ERR_PROTOCOL, "reply above the size bound");
            break;
        }
        if (!waitFor(POLLIN)) {
            fail(REDIS_ERR_IO, "no reply in time");
            break;
        }
        if (redisBufferRead(m_context) != REDIS_OK)
            break;
    }
    // The budget is a local of this call, so the reader must not keep its address. The loops leave
    // by break to reach this line.
    m_context->reader->privdata = nullptr;
    return Reply(static_cast<redisReply*>(reply));
}

bool RedisMessage::tryConnect(const std::string& host, int port, int timeout)
{
    (void)timeout;
    stop();
    startDeadline();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - SteadyClock::now()).count();
    // At least 1 ms, so a spent deadline does not yield a zero or negative time-out.
    const int connectMs = int(std::max<long long>(1, std::min<long long>(g_timeoutMs, left)));
    m_context = redisConnectWithTimeout(host.c_str(), port, timeoutValue(connectMs));
    bool ok = m_context != nullptr && m_context->err == 0 &&
              redisSetTimeout(m_context, timeoutValue(g_timeoutMs)) == REDIS_OK;
    if (ok) {
        const std::string password = Tarvik::Settings::instance().get(kPasswordSetting, "");
        // Outside a Fetch the login gets a fresh deadline of its own. An error reply fails the
        // connect although the context has no error, so the code logged below is then 0.
        Reply auth = runRedisCommand("AUTH %s", password.c_str());
        ok = auth != nullptr && auth->type != REDIS_REPLY_ERROR;
    }
    // The context is null when hiredis could not allocate it; there is then nothing to log or
    // free.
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
    // Has no effect inside a Fetch, whose commands use up one common deadline.
    startDeadline();
    va_list args;
    va_start(args, format);
    int appended = redisvAppendCommand(m_context, format, args);
    va_end(args);
    if (appended != REDIS_OK)
        return Reply();
    return awaitReply();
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
        // Numbers start at 1 and must fit 16 bits: index 65534 gets 65535, while index 65535 is
        // refused because its number would wrap to 0.
        if (i >= 0xFFFF || element == nullptr || element->type != REDIS_REPLY_STRING ||
            !Login_Set::parseServerEntry(std::string(element->str, element->len), uint16_t(i + 1), ipv6, server)) {
            engine::engineLog("RedisConnection::parseServerName parse param failed");
            // One bad entry fails the whole list, but those before it stay in out, so callers must
            // go by the result.
            return false;
        }
        out.push_back(std::move(server));
    }
    return true;
}

bool RedisMessage::getServerList(std::vector<ServerData>& out)
{
    // Returns before the clear, so a dead connection leaves the caller's previous list untouched.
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
    // %b takes a pointer and a length, so an account holding spaces or NUL bytes stays one
    // argument.
    Reply reply = runRedisCommand("LRANGE %b 0 -1", account.data(), account.size());
    if (!reply || reply->type != REDIS_REPLY_ARRAY) {
        engine::engineLog("RedisConnection::getRecenetList redis server get recenet list fail");
        return false;
    }
    for (size_t i = 0; i < reply->elements; ++i) {
        const redisReply* element = reply->element[i];
        const std::string text =
            element != nullptr && element->type == REDIS_REPLY_STRING ? std::string(element->str, element->len) : "";
        // An element that is no string, or text without a leading number, becomes 0 and keeps its
        // position. The cast keeps the low 16 bits: 65537 becomes 1.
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
    // The result is true with the index left at -1, so callers must check the index too.
    if (addresses.empty() || addresses.size() != ports.size())
        return true;
    // Only counts below 65535 can win; if none is, the index stays -1. The strict comparison lets
    // the earliest of equal counts win.
    long long best = 65535;
    for (size_t i = 0; i < addresses.size(); ++i) {
        Reply reply;
        if (ipMode == 1) {
            in_addr address;
            const uint64_t host = inet_pton(AF_INET, addresses[i].c_str(), &address) == 1 ? ntohl(address.s_addr) : 0;
            // The key is the port in the upper 32 bits plus the IPv4 address in host order: port 2
            // and address value 5 give 8589934597. An address that does not parse counts as 0.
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
        // Failing here may leave an earlier candidate in outIndex, which is meaningful only when
        // the result is true.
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
