/*
 * Checks how IPAddress turns dotted text into a 32-bit value with the first octet in the top byte,
 * and how addresses compare, match a subnet and take a mask.
 */
#include <gtest/gtest.h>

#include "framework/net/IPAddress.h"

using Util::IPAddress;

namespace {

TEST(IPAddressTest, Parsing) {
    struct Case {
        const char* text;
        bool valid;
        uint32_t value;
    };
    // Text after a complete fourth octet is ignored, so "1.2.3.4.5" still yields 0x01020304, while
    // a missing, empty or over-255 octet makes the address invalid.
    const Case cases[] = {
        {"10.0.0.1", true, 0x0A000001u},       {"255.255.255.255", true, 0xFFFFFFFFu},
        {"1.2.3.4.5", true, 0x01020304u},      {"10.0.0.256", false, 0},
        {".10.0.0.1", false, 0},               {"10.0.1", false, 0},
        {"", false, 0},                        {"a.b.c.d", false, 0},
    };
    for (const Case& c : cases) {
        IPAddress a(c.text);
        EXPECT_EQ(a.isValidIPv4Address(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(a.toIPv4Address(), c.value) << c.text;
        }
    }
    EXPECT_FALSE(IPAddress("300.1.1.1") == IPAddress("x")) << "two invalid addresses are not equal";
    EXPECT_TRUE(IPAddress("1.2.3.4") == IPAddress(0x01020304u));
    EXPECT_TRUE(IPAddress("1.2.3.4") < IPAddress("200.0.0.0"));
    IPAddress copy = IPAddress("9.9.9.9");
    copy = IPAddress("8.8.8.8");
    EXPECT_EQ(copy.toIPv4Address(), 0x08080808u);
}

TEST(IPAddressTest, SubnetTakesItsPrefixFromTheLowestSetBit) {
    IPAddress subnet("10.0.0.0");
    EXPECT_TRUE(IPAddress("10.1.2.3").isInSubnet(subnet));
    EXPECT_TRUE(IPAddress("11.1.2.3").isInSubnet(subnet));
    EXPECT_FALSE(IPAddress("12.1.2.3").isInSubnet(subnet));
    // Zero has no set bit, which leaves no prefix to compare.
    EXPECT_TRUE(IPAddress("12.1.2.3").isInSubnet(IPAddress(0u)));
}

TEST(IPAddressTest, MaskAppliesOnlyWholeByteMasks) {
    IPAddress a("192.168.5.7");
    a.mask(std::string("255.255.0.0"));
    EXPECT_EQ(a.toIPv4Address(), IPAddress("192.168.0.0").toIPv4Address());
    IPAddress b("192.168.5.7");
    // The last octet, 128, is only a partial mask, so the 7 stays.
    b.mask(IPAddress("255.255.255.128"));
    EXPECT_EQ(b.toIPv4Address(), IPAddress("192.168.5.7").toIPv4Address());
}

} // namespace
