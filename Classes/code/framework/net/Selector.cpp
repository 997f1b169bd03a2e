// The selector module: the joined sockets and the zero-time-out poll that marks the
// ready ones each pass.
#include "framework/net/Selector.h"

#include <poll.h>

namespace Tarvik {

Selectable::~Selectable() {
    if (m_socket >= 0) quitSelector();
}

bool Selectable::joinSelector(int socket) {
    m_socket = socket;
    Selector* selector = Selector::instance();
    if (selector && selector->insert(this)) {
        m_inSelector = true;
        return true;
    }
    m_socket = -1;
    return false;
}

void Selectable::quitSelector() {
    Selector* selector = Selector::instance();
    if (selector && m_inSelector) selector->remove(this);
    m_inSelector = false;
    m_socket = -1;
}

Selector::Selector() = default;
Selector::~Selector() = default;

Selector* Selector::instance() { return Module<Selector>::m_instance; }

bool Selector::insert(Selectable* s) {
    int fd = s ? s->getSocket() : -1;
    if (fd < 0 || m_joined.count(fd)) return false;
    m_joined[fd] = s;
    m_all.setSocket(fd);
    if (m_bySocket.size() < size_t(fd) + 1) m_bySocket.resize(size_t(fd) + 1, nullptr);
    m_bySocket[size_t(fd)] = s;
    m_poll.reserve(m_joined.size());
    return true;
}

void Selector::remove(Selectable* s) {
    int fd = s ? s->getSocket() : -1;
    auto it = m_joined.find(fd);
    if (it == m_joined.end() || it->second != s) return;
    m_joined.erase(it);
    m_all.clearSocket(fd);
    m_bySocket[size_t(fd)] = nullptr;
}

bool Selector::contains(const Selectable* s) const {
    for (const auto& entry : m_joined)
        if (entry.second == s) return true;
    return false;
}

int Selector::run() {
    if (m_joined.empty()) return 0;
    // poll() has the select semantics we need without the FD_SETSIZE limit: a
    // hang-up or error counts as readable (and writable), so the owner's next
    // recv or send reports it.
    m_poll.clear();
    for (const auto& entry : m_joined) m_poll.push_back({entry.first, POLLIN | POLLOUT, 0});
    int n = ::poll(m_poll.data(), nfds_t(m_poll.size()), 0);
    if (n <= 0) return 0;
    for (const pollfd& p : m_poll) {
        Selectable* s = m_bySocket[size_t(p.fd)];
        if (!s) continue;
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) s->setReadable(true);
        if (p.revents & (POLLOUT | POLLERR)) s->setWritable(true);
    }
    return 0;
}

int Selector::stop() { return 0; }

} // namespace Tarvik
