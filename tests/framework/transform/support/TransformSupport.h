#pragma once
// What the transform tests share: byte helpers, random key buffers and owners whose
// exits record what reaches them.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/net/Message.h"
#include "framework/stream/Exceptions.h"
#include "framework/transform/GateWayMaskKey.h"

namespace transformtest {

using Bytes = std::vector<uint8_t>;

inline Bytes packetOf(const Tarvik::Message& m) { return Bytes(m.getBuffer(), m.getBuffer() + m.getSize()); }

inline Tarvik::Message messageOf(const Bytes& packet) { return Tarvik::Message(packet.data(), packet.size()); }

// A message with the given id and payload bytes.
inline Tarvik::Message makeMessage(uint16_t id, const Bytes& payload) {
    Tarvik::Message m;
    m.ID(id);
    if (!payload.empty()) m.writeData(payload.data(), payload.size());
    m.updateSize();
    return m;
}

struct Keys {
    uint8_t c2g[CodeTrans::GateWayMaskKey::C2G_LENGTH];
    uint8_t g2c[CodeTrans::GateWayMaskKey::G2C_LENGTH];
    explicit Keys(unsigned seed) {
        std::mt19937 rng(seed);
        for (auto& b : c2g) b = uint8_t(rng());
        for (auto& b : g2c) b = uint8_t(rng());
    }
};

// Both exits record what reaches them.
template <class Base>
class Recorder : public Base {
public:
    using Base::Base;
    std::vector<Bytes> sent, parsed;
    bool sendMessageEncrypted(Tarvik::Message& m) override {
        sent.push_back(packetOf(m));
        return true;
    }
    bool parseMessageDecrypted(Tarvik::Message& m) override {
        parsed.push_back(packetOf(m));
        return true;
    }
};

// The text of the transform error fn throws ("" if none).
inline std::string failureOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const Tarvik::OutOfBoundException& e) {
        return e.what();
    }
    return "";
}

} // namespace transformtest
