#pragma once
// nginx on loopback serving a test folder over HTTPS, with a certificate
// authority made for this test run. Three ports: a good certificate, one for
// another host name, and one from an authority nobody trusts; what lies
// under www/slow/ is sent at 1 MB/s, for transfers caught part way. Started on
// first use, stopped at process exit; shared() throws, naming the cause,
// when nginx did not start or has stopped.
#include <string>

#include "support/TempDir.h"

namespace testhttp {

class NginxTls {
public:
    static NginxTls& shared();
    ~NginxTls();

    // The served folder (ends in "/").
    std::string root() const { return m_dir.path() + "www/"; }
    std::string caFile() const { return m_dir.path() + "certs/ca.pem"; }
    std::string url(const std::string& path) const { return base(m_ports[0]) + path; }
    std::string wrongHostUrl(const std::string& path) const { return base(m_ports[1]) + path; }
    std::string rogueUrl(const std::string& path) const { return base(m_ports[2]) + path; }

private:
    NginxTls();
    static std::string base(int port) { return "https://127.0.0.1:" + std::to_string(port); }
    static std::string exitText(int status);
    // Throws, naming the cause, once nginx has stopped.
    void checkAlive();
    void waitUntilServing();
    std::string errorLog() const;

    testfs::TempDir m_dir;
    int m_fds[3] = {-1, -1, -1};
    int m_ports[3] = {0, 0, 0};
    int m_pid = -1;
};

}  // namespace testhttp
