#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/time/DateTime.h"

namespace Tarvik {

// One typed value that converts to and from text, numbers and dates.
class ParameterValue {
public:
    enum Type : uint8_t {
        TYPE_INT64 = 0,
        TYPE_UINT64 = 1,
        TYPE_DOUBLE = 2,
        TYPE_TEXT = 3,
        TYPE_DATE = 4,
        TYPE_TIME = 5,
        TYPE_DATETIME = 6,
    };

    ParameterValue() = default;
    explicit ParameterValue(Type type) : m_type(type) {}
    ParameterValue(const ParameterValue& o) { *this = o; }
    ParameterValue& operator=(const ParameterValue& o);

    Type getType() const { return m_type; }
    // Changes the kind, keeping the value converted.
    void setType(Type type);

    // Parsed according to the current kind; a text kind keeps the text
    // (copied, or borrowed when copy is false: the caller keeps it alive).
    void setString(const char* text, size_t length, bool copy = true);
    void setString(const std::string& text) { setString(text.c_str(), text.size(), true); }
    // These set the kind as well.
    void setInt64(int64_t v);
    void setUInt64(uint64_t v);
    void setDouble(double v);
    void setDate(const Date& v);
    void setTime(const Time& v);
    void setDateTime(const DateTime& v);

    std::string getString() const;
    int64_t getInt64() const;
    uint64_t getUInt64() const;
    double getDouble() const;
    Date getDate() const;
    Time getTime() const;
    DateTime getDateTime() const;

    bool isBorrowed() const { return m_type == TYPE_TEXT && m_borrowed != nullptr; }

private:
    const char* textData() const { return m_borrowed ? m_borrowed : m_text.c_str(); }
    size_t textLength() const { return m_borrowed ? m_borrowedLength : m_text.size(); }

    Type m_type = TYPE_INT64;
    int64_t m_int = 0;
    uint64_t m_uint = 0;
    double m_double = 0;
    Date m_date;
    Time m_time;
    DateTime m_dateTime;
    std::string m_text;
    const char* m_borrowed = nullptr;
    size_t m_borrowedLength = 0;
};

} // namespace Tarvik
