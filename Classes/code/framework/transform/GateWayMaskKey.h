#pragma once
// The two key buffers shared with the gateway. Their bytes come from a
// deployment file (never from the repository): raw bytes, the client-to-gateway
// buffer followed by the gateway-to-client buffer.
#include <cstdint>
#include <string>

namespace CodeTrans {

class GateWayMaskKey {
public:
    static constexpr int C2G_LENGTH = 574;
    static constexpr int G2C_LENGTH = 695;
    static constexpr int FILE_LENGTH = C2G_LENGTH + G2C_LENGTH;

    static uint8_t m_c2g_mask_str[C2G_LENGTH];
    static const int m_c2g_mask_len = C2G_LENGTH;
    static uint8_t m_g2c_mask_str[G2C_LENGTH];
    static const int m_g2c_mask_len = G2C_LENGTH;

    // Reads the key file into the two buffers. False with a reason in error when
    // the file is missing or not exactly FILE_LENGTH bytes; the buffers then stay
    // as they were.
    static bool load(const std::string& path, std::string& error);
    // Reads the file named by the setting "gatewayKeyFile" (default
    // "config/gateway.keys" under the setting "writableRoot").
    static bool loadFromSettings(std::string& error);
    static std::string keyFilePath();
    // The key file when the setting "gatewayKeyFile" names none (under the writable root).
    static constexpr const char* DEFAULT_FILE = "config/gateway.keys";
    static bool isLoaded() { return s_loaded; }

    // Splits FILE_LENGTH bytes into two caller buffers (used by peers with their
    // own keys, such as the gateway simulator).
    static bool readFile(const std::string& path, uint8_t* c2g, uint8_t* g2c, std::string& error);

private:
    static bool s_loaded;
};

} // namespace CodeTrans
