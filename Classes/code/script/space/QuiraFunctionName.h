#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include <lua.hpp>

class QuiraSpace;

// The name of a Lua function that native code calls again and again (a
// trigger's condition and action). The space keeps the name's Lua string in
// its state's registry on the first call, so later calls skip measuring,
// hashing and interning the text; what is called is still the global of that
// name at the time of the call.
class QuiraFunctionName {
public:
    QuiraFunctionName() = default;
    explicit QuiraFunctionName(std::string text) : m_text(std::move(text)) {}
    QuiraFunctionName(const QuiraFunctionName&) = delete;
    QuiraFunctionName& operator=(const QuiraFunctionName&) = delete;

    const char* c_str() const { return m_text.c_str(); }
    // A new text; the space must have forgotten the old one's reference.
    void setText(std::string text)
    {
        m_text = std::move(text);
        m_ref = LUA_NOREF;
        m_stateSerial = 0;
    }

private:
    friend class QuiraSpace;
    std::string m_text;
    int m_ref = LUA_NOREF;
    uint64_t m_stateSerial = 0; // the state the reference lives in
};
