#pragma once
#include <string>

// Holder of one text field of a config record. Records are immutable once
// loaded, so the pointer from c_str() stays valid while the record lives.
class ClientString {
public:
    ClientString() = default;
    ClientString(const ClientString&) = default;
    ClientString(ClientString&&) noexcept = default;
    ClientString& operator=(const ClientString&) = default;
    ClientString& operator=(ClientString&&) noexcept = default;
    explicit ClientString(const char* text) { setString(text); }

    void setString(const char* text) { m_text = text ? text : ""; }
    const char* c_str() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    std::string& str() { return m_text; }
    bool empty() const { return m_text.empty(); }
    operator const char*() const { return m_text.c_str(); }

    bool operator==(const ClientString& o) const { return m_text == o.m_text; }
    bool operator!=(const ClientString& o) const { return m_text != o.m_text; }

private:
    std::string m_text;
};
