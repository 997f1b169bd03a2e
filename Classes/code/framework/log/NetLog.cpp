// The packet log: binary records per day and connection, the summary lines, and the
// payloads of the named message ids cut away before they are written.
#include "framework/log/NetLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/log/Log.h"
#include "framework/log/LogLevel.h"
#include "framework/log/LogTime.h"
#include "framework/time/Clock.h"

namespace Tarvik {

namespace {

// One record at a time, under the log's lock.
char g_record[NetLog::kRecordBufferSize];

// Stores the low byte first on any machine and needs no alignment, which the length field at
// offset 13 relies on: 0x01020304 becomes 04 03 02 01.
void putU32(char* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A framed message keeps its length word and id; everything after them goes.
void redact(char* packet, uint32_t length, const std::vector<uint16_t>& secretIds)
{
    // A packet under four bytes has no complete id to compare.
    if (length < 4 || secretIds.empty())
        return;
    // The id is stored low byte first, so bytes 44 01 read as 0x0144 = 324. The uint8_t casts
    // matter where char is signed: the 8D byte of id 141 would otherwise be sign-extended to
    // 0xFF8D and match nothing.
    const uint16_t id = static_cast<uint16_t>(static_cast<uint8_t>(packet[2]) | (static_cast<uint8_t>(packet[3]) << 8));
    if (std::find(secretIds.begin(), secretIds.end(), id) != secretIds.end())
        std::memset(packet + 4, 0, length - 4);
}

} // namespace

const std::vector<uint16_t> NetLog::kRemoteToolSecretIds = {2};
const std::vector<uint16_t> NetLog::kGatewaySecretIds = {324, 141};

NetLog::NetLog() = default;

NetLog& NetLog::instance() { return *Module<NetLog>::create(); }

// Null gives an empty text, so the file name simply has nothing in that place.
std::string NetLog::plainPart(const char* text)
{
    std::string out = text != nullptr ? text : "";
    std::replace(out.begin(), out.end(), '/', '_');
    std::replace(out.begin(), out.end(), '\\', '_');
    return out;
}

void NetLog::netlog(const char* peerName, uint32_t peerNumber, const char* address, uint32_t port, const char* data,
                    uint32_t length, bool received, int level, const std::vector<uint16_t>& secretIds)
{
    Log& log = Log::instance();
    // The mutex is recursive because netlogWithConfig locks it again on the same thread. It also
    // guards the cached date, the counter and the one record buffer.
    std::lock_guard<std::recursive_mutex> hold(log.getMutex());
    if (level < log.getLogLevel(NETLOG_CHANNEL) || m_directory.empty())
        return;
    // Has to come before the names are built, as both contain m_dateText.
    updateTime();
    const std::string name = plainPart(peerName), host = plainPart(address);
    char binaryName[kNameBufferSize], textName[kNameBufferSize];
    int b = std::snprintf(binaryName, sizeof binaryName, "%s/%s_%u_%s_%u.bin", m_dateText, name.c_str(), peerNumber,
                          host.c_str(), port);
    int t = std::snprintf(textName, sizeof textName, "%s%s%s", m_prefix.c_str(), m_dateText, m_suffix.c_str());
    // A name that does not fit would be cut into another connection's file.
    if (b < 0 || size_t(b) >= sizeof binaryName || t < 0 || size_t(t) >= sizeof textName)
        return;
    netlogWithConfig(level, m_directory, host.c_str(), port, binaryName, data, length, received, textName, secretIds);
}

void NetLog::netlogWithConfig(int level, const std::string& directory, const char* peerName, uint32_t port,
                              const char* binaryFileName, const char* data, uint32_t length, bool received,
                              const char* textFileName, const std::vector<uint16_t>& secretIds)
{
    Log& log = Log::instance();
    std::lock_guard<std::recursive_mutex> hold(log.getMutex());
    // The largest payload is 1064960 - 17 = 1064943 bytes. Subtracting from the constant, instead
    // of adding to length, keeps a huge length from wrapping past the check.
    if (data == nullptr || length > kRecordBufferSize - kHeaderSize)
        return;
    Clock& clock = Clock::instance();
    const int64_t now = clock.getCurrentMS();
    // Counted after the checks, so a refused packet uses up no number; the first record gets 1,
    // and all connections share the count.
    ++m_counter;
    putU32(g_record, m_counter);
    // Milliseconds since the clock's start, unlike the summary line below, which prints the low 32
    // bits of the current time itself.
    putU32(g_record + 4, static_cast<uint32_t>(now - clock.getStartMS()));
    putU32(g_record + 8, static_cast<uint32_t>(clock.getCurrentSecond()));
    g_record[12] = received ? 1 : 0;
    // The header is three four-byte numbers at 0, 4 and 8, the direction byte at 12 and this
    // length at 13, so the payload begins at 17.
    putU32(g_record + 13, length);
    std::memcpy(g_record + kHeaderSize, data, length);
    // Works on the copy, before anything is written, so the caller's packet stays whole and the
    // length field still tells the original size.
    redact(g_record + kHeaderSize, length, secretIds);
    log._binnetlogger((directory + "/" + binaryFileName).c_str(), g_record, kHeaderSize + length, level);
    // A null or empty text name writes the binary record without a summary line.
    if (textFileName != nullptr && *textFileName != '\0')
        local_flog(level, (directory + "/" + textFileName).c_str(), "%u:%s %s:%d %d", static_cast<uint32_t>(now),
                   received ? "Recv" : "Send", peerName != nullptr ? peerName : "", static_cast<int>(port),
                   static_cast<int>(length));
}

void NetLog::local_flog(int level, const char* fileName, const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    // The size passed is 1023, so at most 1022 characters are written and two bytes remain for the
    // newline and the terminator.
    int n = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0)
        n = 0;
    // The returned count is the untruncated length: for a 3000-character line n becomes 1022, the
    // newline goes to 1022 and the terminator to 1023.
    if (size_t(n) > sizeof line - 2)
        n = static_cast<int>(sizeof line - 2);
    line[n] = '\n';
    line[n + 1] = '\0';
    Log::instance()._textnetlogger(level, fileName, line);
}

void NetLog::config(const std::string& directory, const std::string& prefix, const std::string& suffix)
{
    std::lock_guard<std::recursive_mutex> hold(Log::instance().getMutex());
    m_directory = directory;
    m_prefix = prefix;
    m_suffix = suffix;
}

// Takes no lock itself; netlog calls it with the log's mutex held.
void NetLog::updateTime()
{
    const int64_t second = logClockSecond();
    // The cached second starts at 0, so the empty-date test forces the first fill even at second
    // 0. It also retries after a failed conversion, which leaves the date empty.
    if (second == m_cachedSecond && m_dateText[0] != '\0')
        return;
    makeLogTimeTexts(second, m_timeText, m_dateText);
    m_cachedSecond = second;
}

} // namespace Tarvik
