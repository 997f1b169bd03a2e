#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/service/Module.h"

namespace Tarvik {

// Records whole network packets on the log's channel 1: each packet becomes a
// binary record appended to a per-day, per-connection file, plus a summary
// line in a per-day text file. An empty directory switches it off.
//
// A caller names the message ids whose payload must never reach a file
// (logins, account creation): such a record keeps its 17-byte header, the
// message's length word and id, and has every payload byte zeroed.
class NetLog : public Module<NetLog> {
public:
    static constexpr uint32_t kHeaderSize = 17;
    static constexpr uint32_t kRecordBufferSize = 1064960;
    static constexpr size_t kNameBufferSize = 640;
    // The remote script tool's login, and the gateway's login and account creation.
    static const std::vector<uint16_t> kRemoteToolSecretIds;
    static const std::vector<uint16_t> kGatewaySecretIds;

    NetLog();

    // The module, created on first use.
    static NetLog& instance();

    void netlog(const char* peerName, uint32_t peerNumber, const char* address, uint32_t port, const char* data,
                uint32_t length, bool received, int level,
                const std::vector<uint16_t>& secretIds = std::vector<uint16_t>());
    void netlogWithConfig(int level, const std::string& directory, const char* peerName, uint32_t port,
                          const char* binaryFileName, const char* data, uint32_t length, bool received,
                          const char* textFileName, const std::vector<uint16_t>& secretIds);
    void local_flog(int level, const char* fileName, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void config(const std::string& directory, const std::string& prefix, const std::string& suffix);
    void updateTime();

    const std::string& getDirectory() const { return m_directory; }
    const std::string& getPrefix() const { return m_prefix; }
    const std::string& getSuffix() const { return m_suffix; }
    uint32_t getCounter() const { return m_counter; }

    // A name or address as it may appear in a file name: "/" and "\" become "_",
    // so no record lands outside its date folder.
    static std::string plainPart(const char* text);

private:
    std::string m_directory = "NetLog/_Undefined_Implement";
    std::string m_prefix = "net";
    std::string m_suffix = ".log";
    int64_t m_cachedSecond = 0;
    char m_timeText[20] = {};
    char m_dateText[20] = {};
    uint32_t m_counter = 0;
};

} // namespace Tarvik
