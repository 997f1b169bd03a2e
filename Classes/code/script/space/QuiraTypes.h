#pragma once
#include <cstdint>
#include <cstring>
#include <string>

// Small value types shared by every part of the script framework.

// The fixed name of spaces, triggers, events and timers: 56 significant characters and a
// terminating NUL, zero-filled. Compared word by word so lookups stay cheap.
class QuiraFixedName {
public:
    static const int MAX_LENGTH = 56;

    QuiraFixedName() { std::memset(m_text, 0, sizeof(m_text)); }
    QuiraFixedName(const char* text) { assign(text); } // NOLINT: names are built from texts everywhere
    QuiraFixedName(const std::string& text) { assign(text.c_str()); }

    QuiraFixedName& operator=(const char* text)
    {
        assign(text);
        return *this;
    }

    void assign(const char* text)
    {
        std::memset(m_text, 0, sizeof(m_text));
        if (text != nullptr)
            std::strncpy(m_text, text, MAX_LENGTH);
    }

    const char* c_str() const { return m_text; }
    bool empty() const { return m_text[0] == '\0'; }

    bool operator==(const QuiraFixedName& o) const { return std::memcmp(m_text, o.m_text, MAX_LENGTH) == 0; }
    bool operator!=(const QuiraFixedName& o) const { return !(*this == o); }
    // Unsigned word-by-word order; only used as a map key.
    bool operator<(const QuiraFixedName& o) const
    {
        for (int i = 0; i < MAX_LENGTH / 4; ++i) {
            uint32_t a = word(i), b = o.word(i);
            if (a != b)
                return a < b;
        }
        return false;
    }

private:
    uint32_t word(int i) const
    {
        uint32_t w;
        std::memcpy(&w, m_text + i * 4, 4);
        return w;
    }
    char m_text[MAX_LENGTH + 1];
};

// One simple value handed between native code and Lua.
struct QuiraVariant {
    enum Type { TNIL = 0, TBOOLEAN = 1, TNUMBER = 2, TSTRING = 3, TUSERDATA = 4 };
    int type = TNIL;
    union {
        bool b;
        double d;
        const char* s;
        void* p;
    } value;

    QuiraVariant() { value.d = 0; }
    static QuiraVariant nil() { return QuiraVariant(); }
    static QuiraVariant boolean(bool v)
    {
        QuiraVariant r;
        r.type = TBOOLEAN;
        r.value.b = v;
        return r;
    }
    static QuiraVariant number(double v)
    {
        QuiraVariant r;
        r.type = TNUMBER;
        r.value.d = v;
        return r;
    }
    static QuiraVariant string(const char* v)
    {
        QuiraVariant r;
        r.type = TSTRING;
        r.value.s = v;
        return r;
    }
    static QuiraVariant userData(void* v)
    {
        QuiraVariant r;
        r.type = TUSERDATA;
        r.value.p = v;
        return r;
    }
};

// A space's slot in the space bank and its creation serial; a stale serial finds nothing.
struct QuiraSpaceHandle {
    uint16_t slot = 0xFFFF;
    uint32_t serial = 0xFFFFFFFF;
    bool operator==(const QuiraSpaceHandle& o) const { return slot == o.slot && serial == o.serial; }
    bool operator!=(const QuiraSpaceHandle& o) const { return !(*this == o); }
};

// Space types: they decide which native functions a space gets.
typedef uint8_t QUIRA_SPACETYPE;
