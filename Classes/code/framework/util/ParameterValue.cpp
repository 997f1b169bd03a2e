// Setting a typed value from text, numbers and dates, and reading it back in each form.
#include "framework/util/ParameterValue.h"

#include <cstdio>
#include <cstdlib>

namespace Tarvik {

// Copies the fields of every kind, whichever one is current, so a new field has to be added here;
// the copy constructor relies on this too. For borrowed text only the pointer and length are
// copied: both values then depend on the same caller's buffer.
ParameterValue& ParameterValue::operator=(const ParameterValue& o)
{
    if (this == &o)
        return *this;
    m_type = o.m_type;
    m_int = o.m_int;
    m_uint = o.m_uint;
    m_double = o.m_double;
    m_date = o.m_date;
    m_time = o.m_time;
    m_dateTime = o.m_dateTime;
    m_text = o.m_text;
    m_borrowed = o.m_borrowed;
    m_borrowedLength = o.m_borrowedLength;
    return *this;
}

void ParameterValue::setType(Type type)
{
    if (type == m_type)
        return;
    std::string text = getString();
    // The getters below still read this value in its old kind, so the result is built apart and
    // assigned at the end. That assignment also resets the old kind's fields and drops a borrowed
    // pointer.
    ParameterValue converted(type);
    switch (type) {
    case TYPE_INT64:
        converted.m_int = getInt64();
        break;
    case TYPE_UINT64:
        converted.m_uint = getUInt64();
        break;
    case TYPE_DOUBLE:
        converted.m_double = getDouble();
        break;
    case TYPE_TEXT:
        // Text taken from getString is owned, so converting to text does not leave a borrowed
        // value.
        converted.m_text = text;
        break;
    case TYPE_DATE:
        converted.m_date = getDate();
        break;
    case TYPE_TIME:
        converted.m_time = getTime();
        break;
    case TYPE_DATETIME:
        converted.m_dateTime = getDateTime();
        break;
    }
    *this = converted;
}

void ParameterValue::setString(const char* text, size_t length, bool copy)
{
    // Number and date parsers need a terminated copy.
    std::string s(text ? text : "", text ? length : 0);
    switch (m_type) {
    case TYPE_INT64:
        // Parsing stops at the first character that does not fit: "12abc" gives 12 and "abc" gives
        // 0. Numbers beyond the range stop at its ends.
        m_int = strtoll(s.c_str(), nullptr, 10);
        break;
    case TYPE_UINT64:
        m_uint = strtoull(s.c_str(), nullptr, 10);
        break;
    case TYPE_DOUBLE:
        m_double = strtod(s.c_str(), nullptr);
        break;
    case TYPE_TEXT:
        // Null text takes the owning path even when copy is false, because a null m_borrowed means
        // that m_text holds the value.
        if (copy || !text) {
            m_text = s;
            m_borrowed = nullptr;
            m_borrowedLength = 0;
        } else {
            // textData and textLength prefer the borrowed pointer, so the owned text is emptied
            // here and the copying branch has to null the pointer.
            m_text.clear();
            m_borrowed = text;
            m_borrowedLength = length;
        }
        break;
    case TYPE_DATE: {
        int y = 0, m = 0, d = 0;
        // Each %*c skips one character of any kind, so "2024-3-5" and "2024/3/5" both give 2024,
        // 3, 5. Fields that are missing stay 0: "2024" gives 2024, 0, 0.
        sscanf(s.c_str(), "%d%*c%d%*c%d", &y, &m, &d);
        m_date = Date(y, m, d);
        break;
    }
    case TYPE_TIME: {
        int h = 0, mi = 0, se = 0;
        sscanf(s.c_str(), "%d%*c%d%*c%d", &h, &mi, &se);
        m_time = Time(h, mi, se);
        break;
    }
    case TYPE_DATETIME: {
        int y = 0, m = 0, d = 0, h = 0, mi = 0, se = 0;
        // The separator between day and hour is also exactly one character. Text with just a date
        // leaves the hour, minute and second at 0.
        sscanf(s.c_str(), "%d%*c%d%*c%d%*c%d%*c%d%*c%d", &y, &m, &d, &h, &mi, &se);
        m_dateTime = DateTime(y, m, d, h, mi, se);
        break;
    }
    }
}

// Like the other typed setters, starts from a fresh value of its kind, so nothing of the earlier
// kind remains, including a borrowed pointer.
void ParameterValue::setInt64(int64_t v)
{
    *this = ParameterValue(TYPE_INT64);
    m_int = v;
}

void ParameterValue::setUInt64(uint64_t v)
{
    *this = ParameterValue(TYPE_UINT64);
    m_uint = v;
}

void ParameterValue::setDouble(double v)
{
    *this = ParameterValue(TYPE_DOUBLE);
    m_double = v;
}

void ParameterValue::setDate(const Date& v)
{
    *this = ParameterValue(TYPE_DATE);
    m_date = v;
}

void ParameterValue::setTime(const Time& v)
{
    *this = ParameterValue(TYPE_TIME);
    m_time = v;
}

void ParameterValue::setDateTime(const DateTime& v)
{
    *this = ParameterValue(TYPE_DATETIME);
    m_dateTime = v;
}

std::string ParameterValue::getString() const
{
    char buf[64];
    switch (m_type) {
    case TYPE_INT64:
        snprintf(buf, sizeof(buf), "%lld", static_cast<long long>(m_int));
        return buf;
    case TYPE_UINT64:
        snprintf(buf, sizeof(buf), "%llu", static_cast<unsigned long long>(m_uint));
        return buf;
    case TYPE_DOUBLE:
        // %g keeps six significant digits, so 1234567.0 reads back as "1.23457e+06". setType to
        // text stores this shortened form.
        snprintf(buf, sizeof(buf), "%g", m_double);
        return buf;
    case TYPE_TEXT:
        // Built from pointer and length, so borrowed text needs no terminator and zero bytes
        // inside it are kept.
        return std::string(textData(), textLength());
    case TYPE_DATE:
        return m_date.toString();
    case TYPE_TIME:
        return m_time.toString();
    case TYPE_DATETIME:
        return m_dateTime.toString();
    }
    return std::string();
}

int64_t ParameterValue::getInt64() const
{
    switch (m_type) {
    case TYPE_INT64:
        return m_int;
    case TYPE_UINT64:
        return static_cast<int64_t>(m_uint);
    case TYPE_DOUBLE:
        return static_cast<int64_t>(m_double);
    case TYPE_TEXT:
        // strtoll needs terminated text, which a borrowed buffer may not be; getString supplies a
        // terminated copy.
        return strtoll(getString().c_str(), nullptr, 10);
    case TYPE_DATE:
        return m_date.toInt();
    case TYPE_TIME:
        return m_time.toInt();
    case TYPE_DATETIME:
        return m_dateTime.toInt();
    }
    return 0;
}

uint64_t ParameterValue::getUInt64() const
{
    switch (m_type) {
    case TYPE_UINT64:
        return m_uint;
    case TYPE_TEXT:
        return strtoull(getString().c_str(), nullptr, 10);
    case TYPE_DOUBLE:
        // Negative doubles and NaN fail the comparison and give 0.
        return m_double > 0 ? static_cast<uint64_t>(m_double) : 0;
    default:
        // Signed integers keep their bits, so an int64 of -1 becomes the largest uint64, unlike a
        // double of -1, which gives 0.
        return static_cast<uint64_t>(getInt64());
    }
}

double ParameterValue::getDouble() const
{
    switch (m_type) {
    case TYPE_DOUBLE:
        return m_double;
    case TYPE_UINT64:
        // Converted directly, since going through getInt64 would turn values above the int64 range
        // negative.
        return static_cast<double>(m_uint);
    case TYPE_TEXT:
        return strtod(getString().c_str(), nullptr);
    default:
        return static_cast<double>(getInt64());
    }
}

Date ParameterValue::getDate() const
{
    switch (m_type) {
    case TYPE_DATE:
        return m_date;
    case TYPE_DATETIME:
        return m_dateTime.getDate();
    case TYPE_TEXT: {
        ParameterValue v(TYPE_DATE);
        // Reuses the parser in setString, which reads from the start of the text: a date followed
        // by a time still gives its date.
        v.setString(getString());
        return v.m_date;
    }
    default:
        // Numbers and times reach a date through getInt64, whose result is passed on as a time_t;
        // a double loses its fraction on the way.
        return Date(static_cast<time_t>(getInt64()));
    }
}

Time ParameterValue::getTime() const
{
    switch (m_type) {
    case TYPE_TIME:
        return m_time;
    case TYPE_DATETIME:
        return m_dateTime.getTime();
    case TYPE_TEXT: {
        ParameterValue v(TYPE_TIME);
        // The text has to begin with the hour, because the first three numbers are taken as hour,
        // minute and second. A text that starts with a date would have its year read as the hour.
        v.setString(getString());
        return v.m_time;
    }
    default:
        return Time(static_cast<time_t>(getInt64()));
    }
}

DateTime ParameterValue::getDateTime() const
{
    switch (m_type) {
    case TYPE_DATETIME:
        return m_dateTime;
    case TYPE_TEXT: {
        ParameterValue v(TYPE_DATETIME);
        v.setString(getString());
        return v.m_dateTime;
    }
    default:
        return DateTime(static_cast<time_t>(getInt64()));
    }
}

} // namespace Tarvik
