#pragma once
// A dotted IPv4 address value with subnet and mask tests. The subnet test takes
// its prefix from the lowest set bit of the subnet value, so it must never be
// used for access decisions.
#include <cstdint>
#include <memory>
#include <string>

namespace Util {

struct IPAddressImpl {
    uint32_t value = 0;
    bool valid = false;
    bool parseIPv4(const char* text);
};

class IPAddress {
public:
    explicit IPAddress(const std::string& text);
    explicit IPAddress(const char* text);
    explicit IPAddress(uint32_t value);
    IPAddress(const IPAddress& other);
    IPAddress& operator=(const IPAddress& other);

    bool isValidIPv4Address() const { return m_impl->valid; }
    uint32_t toIPv4Address() const { return m_impl->value; }
    bool operator<(const IPAddress& other) const { return m_impl->value < other.m_impl->value; }
    bool operator==(const IPAddress& other) const;
    bool isInSubnet(const IPAddress& subnet) const;
    void mask(const IPAddress& maskAddress);
    void mask(const std::string& maskText);

private:
    std::unique_ptr<IPAddressImpl> m_impl;
};

} // namespace Util
