#pragma once
#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <string>

namespace Tarvik {

// Calendar values in local time.
class Date {
public:
    Date() = default;
    Date(int year, int month, int day);
    explicit Date(time_t unixTime);

    // Unix time of 00:00:00 on that day.
    explicit operator int() const;
    int toInt() const { return static_cast<int>(*this); }
    // Reads "y?m?d" (any one separator character); missing numbers are 0.
    void fromText(const char* text);
    std::string toString() const;

    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
};

class Time {
public:
    Time() = default;
    Time(int hour, int minute, int second);
    explicit Time(time_t unixTime);

    // Unix time of that time of day on 1970-01-02.
    explicit operator int() const;
    int toInt() const { return static_cast<int>(*this); }
    void fromText(const char* text);
    std::string toString() const;

    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
};

class DateTime {
public:
    DateTime() = default;
    DateTime(int year, int month, int day, int hour, int minute, int second);
    // A negative time (or one that cannot be broken down) gives 2050-01-01 00:00:00.
    explicit DateTime(time_t unixTime);

    explicit operator int() const;
    int toInt() const { return static_cast<int>(*this); }
    // Reads six numbers separated by any single characters.
    void fromText(const char* text);
    std::string toString() const;
    Date getDate() const { return Date(year, month, day); }
    Time getTime() const { return Time(hour, minute, second); }

    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
};

// "YYYY-MM-DD", "HH:MM:SS", "YYYY-MM-DD HH:MM:SS"; the stream's fill and flags are kept.
std::ostream& operator<<(std::ostream& os, const Date& d);
std::ostream& operator<<(std::ostream& os, const Time& t);
std::ostream& operator<<(std::ostream& os, const DateTime& dt);
// Date and Time read one word; DateTime reads two (date and time).
std::istream& operator>>(std::istream& is, Date& d);
std::istream& operator>>(std::istream& is, Time& t);
std::istream& operator>>(std::istream& is, DateTime& dt);

} // namespace Tarvik
