// Loading the two gateway key buffers from their deployment file.
#include "framework/transform/GateWayMaskKey.h"

#include <cstring>

#include "framework/transform/KeyFile.h"

namespace CodeTrans {

uint8_t GateWayMaskKey::m_c2g_mask_str[GateWayMaskKey::C2G_LENGTH] = {0};
uint8_t GateWayMaskKey::m_g2c_mask_str[GateWayMaskKey::G2C_LENGTH] = {0};
// Set by the first successful load; a later load that fails leaves it true, with the earlier keys
// still in place.
bool GateWayMaskKey::s_loaded = false;

bool GateWayMaskKey::readFile(const std::string& path, uint8_t* c2g, uint8_t* g2c, std::string& error) {
    uint8_t bytes[FILE_LENGTH];
    if (!readKeyFile(path, "gateway key file", bytes, FILE_LENGTH, error)) return false;
    // The split follows the file's order: bytes 0 to 573 go to c2g and bytes 574 to 1268 to g2c.
    // The caller's buffers must hold C2G_LENGTH and G2C_LENGTH bytes.
    std::memcpy(c2g, bytes, C2G_LENGTH);
    std::memcpy(g2c, bytes + C2G_LENGTH, G2C_LENGTH);
    std::memset(bytes, 0, sizeof bytes);
    return true;
}

bool GateWayMaskKey::load(const std::string& path, std::string& error) {
    uint8_t c2g[C2G_LENGTH];
    uint8_t g2c[G2C_LENGTH];
    if (!readFile(path, c2g, g2c, error)) return false;
    // The shared buffers are touched only once the whole file has been read. No lock is taken, so
    // loading must not overlap with another thread's use of the keys.
    std::memcpy(m_c2g_mask_str, c2g, C2G_LENGTH);
    std::memcpy(m_g2c_mask_str, g2c, G2C_LENGTH);
    std::memset(c2g, 0, sizeof c2g);
    std::memset(g2c, 0, sizeof g2c);
    s_loaded = true;
    return true;
}

std::string GateWayMaskKey::keyFilePath() { return keyFilePathFromSettings("gatewayKeyFile", DEFAULT_FILE); }

bool GateWayMaskKey::loadFromSettings(std::string& error) { return load(keyFilePath(), error); }

} // namespace CodeTrans
