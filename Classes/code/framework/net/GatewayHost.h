#pragma once
// What the gateway session needs of the modules above it. The login module
// implements GatewayHost and the shell implements PatchStarter; both are wired
// at start-up (tests plug in fakes).
#include <cstddef>
#include <cstdint>
#include <string>

namespace Tarvik {

class GatewayHost {
public:
    virtual ~GatewayHost() = default;
    // The host text and port at the given address-set index of the first
    // server entry with this id that has both; false when none qualifies.
    virtual bool findServerAddress(uint16_t serverId, size_t addressSetIndex, std::string& host,
                                   uint16_t& port) = 0;
    // Host and port texts of the selected login configuration entry.
    virtual bool selectedLoginAddress(std::string& /*hosts*/, std::string& /*ports*/) { return false; }
    virtual void setSelectedServerIndex(int32_t index) = 0;
    // The prepare-connect (re-login) request flag, read and cleared once per frame.
    virtual bool getPrepareConnectRequest() = 0;
    virtual void clearPrepareConnectRequest() = 0;
    // When set, host texts are used unchanged instead of being resolved.
    virtual bool isIPv6() = 0;
    virtual void serverConnected() = 0;
    virtual void serviceOffline(int32_t code) = 0;
    // A frame from the gateway failed to decode or dispatch and was dropped
    // (the link stays up); `what` says why.
    virtual void frameDropped(const char* what) = 0;
};

class PatchStarter {
public:
    virtual ~PatchStarter() = default;
    virtual bool isPatchRunning() = 0;
    // Configures the patch downloader from the first login configuration entry
    // and starts it; true when it started.
    virtual bool startPatchCheck() = 0;
};

} // namespace Tarvik
