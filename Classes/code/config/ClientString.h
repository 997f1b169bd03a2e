#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Holder of one text field of a config record. Records are immutable once
// loaded, so the pointer from c_str() stays valid while the record lives.
//
// A table load lets its records' texts point into the load's own text buffer
// (borrow()), which lives exactly as long as those records: one allocation per
// table instead of one per text. A copy always holds its own text, so it may
// outlive the table it was copied from.
class ClientString {
public:
    ClientString() = default;
    ClientString(const ClientString& o) : m_text(o.view()) {}
    // A moved borrowed text still points into its load's buffer.
    ClientString(ClientString&&) noexcept = default;
    ClientString& operator=(const ClientString& o)
    {
        if (this != &o) {
            m_text.assign(o.view());
            m_borrowed = nullptr;
        }
        return *this;
    }
    ClientString& operator=(ClientString&&) noexcept = default;
    explicit ClientString(const char* text) { setString(text); }

    void setString(const char* text)
    {
        m_text = text ? text : "";
        m_borrowed = nullptr;
    }
    // Points at size bytes followed by a NUL that outlive this holder's record.
    void borrow(const char* text, size_t size)
    {
        m_text.clear();
        m_borrowed = text;
        m_size = size;
    }

    const char* c_str() const { return m_borrowed ? m_borrowed : m_text.c_str(); }
    std::string_view view() const { return m_borrowed ? std::string_view(m_borrowed, m_size) : std::string_view(m_text); }
    // A borrowed text is copied into the holder on the first call.
    const std::string& str() const
    {
        own();
        return m_text;
    }
    std::string& str()
    {
        own();
        return m_text;
    }
    bool empty() const { return view().empty(); }
    operator const char*() const { return c_str(); }

    bool operator==(const ClientString& o) const { return view() == o.view(); }
    bool operator!=(const ClientString& o) const { return view() != o.view(); }

private:
    void own() const
    {
        if (!m_borrowed) return;
        m_text.assign(m_borrowed, m_size);
        m_borrowed = nullptr;
    }

    mutable std::string m_text;
    mutable const char* m_borrowed = nullptr;
    size_t m_size = 0;
};
