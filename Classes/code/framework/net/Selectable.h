#pragma once
// Base of everything the selector polls: a socket and its two readiness marks.
// The selector only sets the marks; the owner clears a mark when it acts on it.
#include <cstdint>

namespace Tarvik {

class Selectable {
public:
    Selectable() = default;
    virtual ~Selectable();
    Selectable(const Selectable&) = delete;
    Selectable& operator=(const Selectable&) = delete;

    // Stores the socket and joins the selector; on refusal the socket returns to -1.
    bool joinSelector(int socket);
    // Leaves the selector; the socket field becomes -1 (the socket is not closed).
    void quitSelector();

    int getSocket() const { return m_socket; }
    bool isReadable() const { return m_readable != 0; }
    bool isWritable() const { return m_writable != 0; }
    void setReadable(bool on) { m_readable = on ? 1 : 0; }
    void setWritable(bool on) { m_writable = on ? 1 : 0; }
    // False when no selector module exists: the owner then tries its socket every pass.
    bool isInSelector() const { return m_inSelector; }

protected:
    int m_socket = -1;
    uint8_t m_readable = 1;
    uint8_t m_writable = 1;
    bool m_inSelector = false;
};

} // namespace Tarvik
