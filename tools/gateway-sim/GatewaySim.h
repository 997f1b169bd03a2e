#pragma once
// A gateway simulator on the framework's own session bank and gateway-side
// transforms: it accepts client connections on loopback, answers pings,
// records and reports every message it receives, and plays a scenario.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Scenario.h"
#include "framework/net/SessionBank.h"
#include "framework/transform/GatewayVariableDictionaryStrategy.h"

namespace gatewaysim {

class GatewaySim;

class GatewaySimSession : public Tarvik::SessionS, public CodeTrans::GatewayServerTransOwner {
public:
    GatewaySimSession(GatewaySim& sim, const uint8_t* c2g, const uint8_t* g2c);

    bool open(int socket, const sockaddr_in& address) override;
    bool open(int socket, const sockaddr_in6& address) override;
    void close() override;
    bool routine() override;
    bool sendMessage(const Tarvik::Message& message) override;
    bool parseMessage(Tarvik::Message& message) override;
    bool sendMessageEncrypted(Tarvik::Message& message) override;
    bool parseMessageDecrypted(Tarvik::Message& message) override;

    // Queues bytes as they are, past the transforms.
    bool sendRaw(const std::vector<uint8_t>& bytes);
    // Queues a hand-made frame: the bytes after the length word are masked with
    // the sending key stream (which advances), and the DES stream advances by 16
    // when drawDes is set, so that the link stays in step with a receiver that
    // drew the same key bytes before refusing the frame.
    bool sendMasked(const std::vector<uint8_t>& unmasked, bool drawDes);
    GatewaySim& sim() { return m_sim; }

private:
    bool afterOpen(bool opened);
    GatewaySim& m_sim;
};

struct Received {
    uint16_t session;   // pool index
    uint16_t id;
    std::vector<uint8_t> payload;
};

class GatewaySim : public Tarvik::SessionBank {
public:
    // Key buffers of 574 (client to gateway) and 695 bytes; copied.
    GatewaySim(const uint8_t* c2g, const uint8_t* g2c);
    ~GatewaySim() override;

    Scenario& scenario() { return m_scenario; }
    // Muted, the simulator neither answers nor sends pings: a client sees a
    // silent gateway.
    void setMutePings(bool on) { m_mutePings = on; }
    bool getMutePings() const { return m_mutePings; }
    // Called with one line per received message and per decoding failure.
    void setReporter(std::function<void(const std::string&)> report) { m_report = std::move(report); }

    const std::vector<Received>& received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    // The first active session, or null.
    GatewaySimSession* firstSession() const;
    // Sends a message to every active session.
    void sendToAll(uint16_t id, const std::vector<uint8_t>& payload);
    void closeAll();

    // Handler of every id without a framework handler.
    static bool onAnyMessage(Tarvik::Session* session, Tarvik::Message& message);
    // Handler of pings: answers unless muted.
    static bool onPing(Tarvik::Session* session, Tarvik::Message& message);

    void report(const std::string& line) {
        if (m_report) m_report(line);
    }
    void onOpened(GatewaySimSession& session);

protected:
    Tarvik::SessionS* createSession() override;

private:
    bool onMessage(GatewaySimSession& session, Tarvik::Message& message);
    uint8_t m_c2g[CodeTrans::GateWayMaskKey::C2G_LENGTH];
    uint8_t m_g2c[CodeTrans::GateWayMaskKey::G2C_LENGTH];
    Scenario m_scenario;
    bool m_mutePings = false;
    std::function<void(const std::string&)> m_report;
    std::vector<Received> m_received;
};

Tarvik::Message makeMessage(uint16_t id, const std::vector<uint8_t>& payload);

} // namespace gatewaysim
