// Parsing dotted IPv4 texts and the subnet and mask tests.
#include "framework/net/IPAddress.h"

#include <cctype>

namespace Util {

bool IPAddressImpl::parseIPv4(const char* text) {
    value = 0;
    valid = false;
    if (!text || *text == '.') return false;
    const char* p = text;
    uint32_t v = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (*p != '.') return false;
            ++p;
        }
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        uint32_t n = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            n = n * 10 + uint32_t(*p - '0');
            // Checked after each digit, so a long run of digits cannot overflow n.
            if (n > 255) return false;
            ++p;
        }
        v = v * 256 + n;
    }
    // Anything after the fourth part is ignored.
    value = v;
    valid = true;
    return true;
}

IPAddress::IPAddress(const std::string& text) : IPAddress(text.c_str()) {}

IPAddress::IPAddress(const char* text) : m_impl(new IPAddressImpl) { m_impl->parseIPv4(text); }

IPAddress::IPAddress(uint32_t value) : m_impl(new IPAddressImpl) {
    m_impl->value = value;
    m_impl->valid = true;
}

IPAddress::IPAddress(const IPAddress& other) : m_impl(new IPAddressImpl(*other.m_impl)) {}

IPAddress& IPAddress::operator=(const IPAddress& other) {
    *m_impl = *other.m_impl;
    return *this;
}

bool IPAddress::operator==(const IPAddress& other) const {
    return m_impl->valid && other.m_impl->valid && m_impl->value == other.m_impl->value;
}

bool IPAddress::isInSubnet(const IPAddress& subnet) const {
    uint32_t s = subnet.m_impl->value;
    if (s == 0) return true;
    uint32_t lowest = s & (~s + 1);
    uint32_t keep = ~(lowest - 1);
    return (m_impl->value & keep) == s;
}

void IPAddress::mask(const IPAddress& maskAddress) {
    uint32_t m = maskAddress.m_impl->value;
    // Only whole-byte masks are applied; with another value the address stays unchanged.
    if (m == 0xFF000000u || m == 0xFFFF0000u || m == 0xFFFFFF00u || m == 0xFFFFFFFFu)
        m_impl->value &= m;
}

void IPAddress::mask(const std::string& maskText) { mask(IPAddress(maskText)); }

} // namespace Util
