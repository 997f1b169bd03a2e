#include "framework/transform/GateWayMaskKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/service/Settings.h"

namespace CodeTrans {

uint8_t GateWayMaskKey::m_c2g_mask_str[GateWayMaskKey::C2G_LENGTH] = {0};
uint8_t GateWayMaskKey::m_g2c_mask_str[GateWayMaskKey::G2C_LENGTH] = {0};
bool GateWayMaskKey::s_loaded = false;

bool GateWayMaskKey::readFile(const std::string& path, uint8_t* c2g, uint8_t* g2c, std::string& error) {
    // Opened without blocking and checked before reading: a FIFO or a device
    // would hold start-up for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "gateway key file " + path + " cannot be opened";
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "gateway key file " + path + " is not a regular file";
        return false;
    }
    uint8_t bytes[FILE_LENGTH + 1];
    size_t n = 0;
    while (n < sizeof bytes) {
        ssize_t got = ::read(fd, bytes + n, sizeof bytes - n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        n += size_t(got);
    }
    ::close(fd);
    if (n != size_t(FILE_LENGTH)) {
        error = "gateway key file " + path + " holds " + (n > size_t(FILE_LENGTH) ? "more than " : "") +
                std::to_string(n) + " bytes, expected " + std::to_string(FILE_LENGTH);
        std::memset(bytes, 0, sizeof bytes);
        return false;
    }
    std::memcpy(c2g, bytes, C2G_LENGTH);
    std::memcpy(g2c, bytes + C2G_LENGTH, G2C_LENGTH);
    std::memset(bytes, 0, sizeof bytes);
    return true;
}

bool GateWayMaskKey::load(const std::string& path, std::string& error) {
    uint8_t c2g[C2G_LENGTH];
    uint8_t g2c[G2C_LENGTH];
    if (!readFile(path, c2g, g2c, error)) return false;
    std::memcpy(m_c2g_mask_str, c2g, C2G_LENGTH);
    std::memcpy(m_g2c_mask_str, g2c, G2C_LENGTH);
    std::memset(c2g, 0, sizeof c2g);
    std::memset(g2c, 0, sizeof g2c);
    s_loaded = true;
    return true;
}

std::string GateWayMaskKey::keyFilePath() {
    Tarvik::Settings& settings = Tarvik::Settings::instance();
    std::string path = settings.get("gatewayKeyFile", "config/gateway.keys");
    if (!path.empty() && path[0] == '/') return path;
    std::string root = settings.get("writableRoot", "");
    if (root.empty()) return path;
    if (root.back() != '/') root += '/';
    return root + path;
}

bool GateWayMaskKey::loadFromSettings(std::string& error) { return load(keyFilePath(), error); }

} // namespace CodeTrans
