// Date, time and date-time values from and to their texts, in local time.
#include "framework/time/DateTime.h"

#include <cstdio>
#include <iomanip>
#include <istream>
#include <ostream>
#include <sstream>

namespace Tarvik {

namespace {

// Converts Date, Time and DateTime to and from Unix time and text, in the local time zone. Unix
// time is split into fields by this helper and joined again by makeTime. toString goes through the
// output operators and the input operators go through fromText, so each text format has one writer
// and one reader. Fields are narrowed to their small types without a range check.
bool breakDown(time_t t, struct tm& out)
{
    return localtime_r(&t, &out) != nullptr;
}

int makeTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime decide whether daylight saving applies on that date. mktime also normalises
    // fields beyond their range, so 30 February becomes a day in March, and returns -1 if it
    // cannot represent the time.
    tm.tm_isdst = -1;
    return static_cast<int>(mktime(&tm));
}

// Restores the stream's fill and flags when the output is done.
class StreamStateGuard {
public:
    // The field width is not saved because the stream resets it after each number. The stream must
    // outlive the guard.
    explicit StreamStateGuard(std::ostream& os) : m_os(os), m_fill(os.fill()), m_flags(os.flags()) {}
    ~StreamStateGuard()
    {
        m_os.fill(m_fill);
        m_os.flags(m_flags);
    }

private:
    std::ostream& m_os;
    char m_fill;
    std::ios_base::fmtflags m_flags;
};

// The int parameters matter: the 8-bit month and day fields would otherwise print as characters.
// std::dec covers a stream left in hexadecimal mode, and year 5 comes out as "0005".
void putDate(std::ostream& os, int y, int m, int d)
{
    os << std::dec << std::setfill('0') << std::setw(4) << y << '-' << std::setw(2) << m << '-' << std::setw(2) << d;
}

void putTime(std::ostream& os, int h, int m, int s)
{
    os << std::dec << std::setfill('0') << std::setw(2) << h << ':' << std::setw(2) << m << ':' << std::setw(2) << s;
}

template <class T>
std::string textOf(const T& value)
{
    std::ostringstream os;
    os << value;
    return os.str();
}

} // namespace

Date::Date(int y, int m, int d) : year(static_cast<uint16_t>(y)), month(static_cast<uint8_t>(m)), day(static_cast<uint8_t>(d)) {}

Date::Date(time_t unixTime)
{
    struct tm tm {};
    if (breakDown(unixTime, tm))
        *this = Date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// Local midnight at the start of that day.
Date::operator int() const
{
    return makeTime(year, month, day, 0, 0, 0);
}

void Date::fromText(const char* text)
{
    int y = 0, m = 0, d = 0;
    // %*c skips one separator of any kind, so "2024-05-06" and "2024/05/06" read alike. Scanning
    // stops at the first mismatch and leaves the remaining fields 0: "2024" gives month and day 0.
    std::sscanf(text, "%d%*c%d%*c%d", &y, &m, &d);
    *this = Date(y, m, d);
}

std::string Date::toString() const
{
    return textOf(*this);
}

Time::Time(int h, int m, int s) : hour(static_cast<uint8_t>(h)), minute(static_cast<uint8_t>(m)), second(static_cast<uint8_t>(s)) {}

Time::Time(time_t unixTime)
{
    struct tm tm {};
    if (breakDown(unixTime, tm))
        *this = Time(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

Time::operator int() const
{
    // Counts from the epoch, not from midnight. The second day keeps zones ahead of UTC from going
    // negative: 00:00 at UTC+8 gives 86400 - 28800 = 57600, where the first day would give -28800.
    return makeTime(1970, 1, 2, hour, minute, second);
}

void Time::fromText(const char* text)
{
    int h = 0, m = 0, s = 0;
    std::sscanf(text, "%d%*c%d%*c%d", &h, &m, &s);
    *this = Time(h, m, s);
}

std::string Time::toString() const
{
    return textOf(*this);
}

DateTime::DateTime(int y, int mo, int d, int h, int mi, int s)
    : year(static_cast<uint16_t>(y)), month(static_cast<uint8_t>(mo)), day(static_cast<uint8_t>(d)),
      hour(static_cast<uint8_t>(h)), minute(static_cast<uint8_t>(mi)), second(static_cast<uint8_t>(s))
{
}

DateTime::DateTime(time_t unixTime)
{
    struct tm tm {};
    // Negative or unconvertible times become the start of 2050. This includes the -1 makeTime
    // returns on failure.
    if (unixTime < 0 || !breakDown(unixTime, tm)) {
        *this = DateTime(2050, 1, 1, 0, 0, 0);
        return;
    }
    *this = DateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

DateTime::operator int() const
{
    return makeTime(year, month, day, hour, minute, second);
}

void DateTime::fromText(const char* text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::sscanf(text, "%d%*c%d%*c%d%*c%d%*c%d%*c%d", &y, &mo, &d, &h, &mi, &s);
    *this = DateTime(y, mo, d, h, mi, s);
}

std::string DateTime::toString() const
{
    return textOf(*this);
}

std::ostream& operator<<(std::ostream& os, const Date& d)
{
    StreamStateGuard guard(os);
    putDate(os, d.year, d.month, d.day);
    return os;
}

std::ostream& operator<<(std::ostream& os, const Time& t)
{
    StreamStateGuard guard(os);
    putTime(os, t.hour, t.minute, t.second);
    return os;
}

std::ostream& operator<<(std::ostream& os, const DateTime& dt)
{
    StreamStateGuard guard(os);
    putDate(os, dt.year, dt.month, dt.day);
    os << ' ';
    putTime(os, dt.hour, dt.minute, dt.second);
    return os;
}

std::istream& operator>>(std::istream& is, Date& d)
{
    std::string word;
    is >> word;
    // If no word could be read, the text is empty and d becomes all zeros, so callers must check
    // the stream before using it.
    d.fromText(word.c_str());
    return is;
}

std::istream& operator>>(std::istream& is, Time& t)
{
    std::string word;
    is >> word;
    t.fromText(word.c_str());
    return is;
}

std::istream& operator>>(std::istream& is, DateTime& dt)
{
    // Extraction stops at white space, so date and time arrive as two words.
    std::string date, time;
    is >> date;
    if (is)
        is >> time;
    if (!date.empty() && !time.empty())
        is.clear(is.rdstate() & ~std::ios_base::failbit);
    // With the time missing, the date is still taken and the time fields become 0, while the
    // failed second read leaves failbit set on the stream.
    dt.fromText((date + " " + time).c_str());
    return is;
}

} // namespace Tarvik
