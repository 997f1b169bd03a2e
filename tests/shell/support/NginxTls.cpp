// The tests' HTTPS server: nginx on loopback sockets bound before it starts, its readiness and liveness checks.
#include "support/NginxTls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testhttp {

namespace {

int listenLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 128) != 0)
        throw std::runtime_error("nginx fixture: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

std::string serverBlock(int port, const std::string& certs, const std::string& name,
                        const std::string& root) {
    std::ostringstream s;
    s << "  server {\n"
      << "    listen 127.0.0.1:" << port << " ssl;\n"
      << "    ssl_certificate " << certs << name << ".pem;\n"
      << "    ssl_certificate_key " << certs << name << ".key;\n"
      << "    root " << root << ";\n"
      << "    location /slow/ { limit_rate 1m; }\n"
      << "  }\n";
    return s.str();
}

}  // namespace

NginxTls& NginxTls::shared() {
    // A server that could not start is not tried again by every test: each
    // one fails at once with the first cause.
    static std::string failure;
    static std::unique_ptr<NginxTls> server;
    if (!failure.empty()) throw std::runtime_error(failure);
    try {
        if (!server) server.reset(new NginxTls());
        server->checkAlive();
    } catch (const std::exception& e) {
        failure = e.what();
        server.reset();
        throw;
    }
    return *server;
}

void NginxTls::checkAlive() {
    int status = 0;
    if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        throw std::runtime_error("nginx fixture: nginx has stopped" + exitText(status) + errorLog());
    }
}

std::string NginxTls::exitText(int status) {
    if (WIFEXITED(status)) return " (status " + std::to_string(WEXITSTATUS(status)) + ")";
    if (WIFSIGNALED(status)) return " (signal " + std::to_string(WTERMSIG(status)) + ")";
    return std::string();
}

std::string NginxTls::errorLog() const {
    const std::string path = m_dir.path() + "logs/error.log";
    return testfs::exists(path) ? "; its error log:\n" + testfs::readFile(path) : std::string();
}

// nginx writes its pid file once its configuration is read and its sockets
// are taken over; until then connections wait in the backlog. A bounded wait,
// so that a server that never gets there fails the tests instead of hanging them.
void NginxTls::waitUntilServing() {
    const std::string pidFile = m_dir.path() + "logs/nginx.pid";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(testfs::exists(pidFile) && !testfs::readFile(pidFile).empty())) {
        checkAlive();
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("nginx fixture: nginx did not start within 20 s" + errorLog());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

NginxTls::NginxTls() {
    const std::string dir = m_dir.path();
    const std::string certs = dir + "certs/";
    const std::string cmd = std::string("bash '") + KELM_SOURCE_DIR + "/scripts/make-test-ca' '" +
                            certs + "'";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("nginx fixture: make-test-ca failed");
    for (const char* sub : {"www", "logs", "tmp"})
        ::mkdir((dir + sub).c_str(), 0755);
    for (int i = 0; i < 3; ++i) m_fds[i] = listenLoopback(m_ports[i]);

    std::ostringstream conf;
    conf << "daemon off;\nworker_processes 1;\nuser root;\n"
         << "error_log " << dir << "logs/error.log warn;\npid " << dir << "logs/nginx.pid;\n"
         << "events { worker_connections 64; }\n"
         << "http {\n  access_log off;\n"
         << "  client_body_temp_path " << dir << "tmp/body;\n"
         << "  proxy_temp_path " << dir << "tmp/proxy;\n"
         << "  fastcgi_temp_path " << dir << "tmp/fcgi;\n"
         << "  uwsgi_temp_path " << dir << "tmp/uwsgi;\n"
         << "  scgi_temp_path " << dir << "tmp/scgi;\n"
         << serverBlock(m_ports[0], certs, "server", root())
         << serverBlock(m_ports[1], certs, "wronghost", root())
         << serverBlock(m_ports[2], certs, "rogue", root()) << "}\n";
    const std::string confPath = dir + "nginx.conf";
    testfs::writeFile(confPath, conf.str());

    // A pipe closed on exec tells a failed exec (no nginx) from a started one.
    int execCheck[2];
    if (::pipe2(execCheck, O_CLOEXEC) != 0) throw std::runtime_error("nginx fixture: pipe failed");
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid < 0) throw std::runtime_error("nginx fixture: fork failed");
    if (m_pid == 0) {
        // The sockets were bound here, so they accept from the start; nginx
        // takes them over through its inherited-sockets variable.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        // Copies above the target numbers first, so that no move overwrites
        // a socket or the pipe not yet moved.
        int tmp[4];
        for (int i = 0; i < 3; ++i) tmp[i] = ::fcntl(m_fds[i], F_DUPFD, 10);
        tmp[3] = ::fcntl(execCheck[1], F_DUPFD, 10);
        for (int i = 0; i < 4; ++i) ::dup2(tmp[i], 3 + i);
        ::fcntl(6, F_SETFD, FD_CLOEXEC);
        ::close_range(7, ~0U, 0);
        ::setenv("NGINX", "3;4;5;", 1);
        const std::string prefix = dir;
        ::execlp("nginx", "nginx", "-q", "-p", prefix.c_str(), "-c", confPath.c_str(), nullptr);
        ::execl("/usr/sbin/nginx", "nginx", "-q", "-p", prefix.c_str(), "-c", confPath.c_str(),
                nullptr);
        const char failed = 1;
        (void)!::write(6, &failed, 1);
        ::_exit(127);
    }
    // Only nginx holds the sockets from here on: should it stop (a bad
    // configuration, a crash), a transfer is refused at once instead of
    // waiting in a backlog nobody accepts from.
    for (int& fd : m_fds) {
        ::close(fd);
        fd = -1;
    }
    ::close(execCheck[1]);
    char failed = 0;
    const ssize_t got = ::read(execCheck[0], &failed, 1);
    ::close(execCheck[0]);
    if (got == 1) {
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        throw std::runtime_error("nginx fixture: cannot run nginx");
    }
    try {
        waitUntilServing();
    } catch (...) {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        throw;
    }
}

NginxTls::~NginxTls() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    for (int fd : m_fds)
        if (fd >= 0) ::close(fd);
}

}  // namespace testhttp
