/*
 * Checks printing, parsing and Unix time conversion of dates and times. The expected values assume
 * that local time is UTC. Parsing is lenient: separators may vary and missing numbers become 0.
 */
#include <iomanip>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/time/DateTime.h"

// The test main fixes TZ=UTC.
namespace {

using Tarvik::Date;
using Tarvik::DateTime;
using Tarvik::Time;

TEST(DateTimeTest, PrintsZeroFilledFields)
{
    EXPECT_EQ(Date(2015, 3, 7).toString(), "2015-03-07");
    EXPECT_EQ(Time(9, 5, 0).toString(), "09:05:00");
    EXPECT_EQ(DateTime(2015, 3, 7, 9, 5, 0).toString(), "2015-03-07 09:05:00");
    EXPECT_EQ(Date(33, 1, 2).toString(), "0033-01-02");

    std::ostringstream os;
    // Sets an unusual base and fill beforehand. The date must print in decimal with zeros
    // regardless, and 255 must still print as ff afterwards.
    os << std::hex << std::setfill('*');
    os << Date(2015, 12, 31);
    os << ' ' << 255;
    EXPECT_EQ(os.str(), "2015-12-31 ff"); // flags and fill survive
    EXPECT_EQ(os.fill(), '*');
}

TEST(DateTimeTest, NegativeTimeIsTheFarFuture)
{
    EXPECT_EQ(DateTime(-5).toString(), "2050-01-01 00:00:00");
    EXPECT_EQ(DateTime(0).toString(), "1970-01-01 00:00:00");
}

TEST(DateTimeTest, ConvertsBetweenUnixTimeAndFields)
{
    // The first number is noon on that day. Taking away 12 hours gives midnight, and the rest adds
    // 09:05:03.
    const time_t t = 1425729600 + 9 * 3600 + 5 * 60 + 3 - 12 * 3600; // 2015-03-07 09:05:03
    DateTime dt(t);
    EXPECT_EQ(dt.toString(), "2015-03-07 09:05:03");
    EXPECT_EQ(dt.toInt(), static_cast<int>(t));
    EXPECT_EQ(Date(t).toInt(), 1425686400); // midnight of that day
    // A time of day alone converts as if it were on the second day of the epoch: 86400 + 32703 =
    // 119103 seconds.
    EXPECT_EQ(Time(t).toInt(), 86400 + 9 * 3600 + 5 * 60 + 3); // that time on 1970-01-02
    EXPECT_EQ(dt.getDate().toString(), "2015-03-07");
    EXPECT_EQ(dt.getTime().toString(), "09:05:03");
}

TEST(DateTimeTest, ReadsNumbersSeparatedByAnyCharacter)
{
    struct Case {
        const char* text;
        const char* date;
    };
    // Fields are not checked for range, so a day of 0 and an entirely zero date are kept and
    // printed.
    const Case dates[] = {
        {"2015/3/7", "2015-03-07"},
        {"2015-03-07", "2015-03-07"},
        {"2015.3", "2015-03-00"}, // missing numbers are 0
        {"", "0000-00-00"},
    };
    for (const Case& c : dates) {
        Date d;
        d.fromText(c.text);
        EXPECT_EQ(d.toString(), c.date) << c.text;
    }

    // All three values come from one stream, so each read has to stop where its own fields end.
    // The DateTime takes two groups, across the space between them.
    std::istringstream in("2015/3/7 9:5:1 2016-01-02 03:04:05");
    Date d;
    Time t;
    DateTime dt;
    in >> d >> t >> dt;
    EXPECT_EQ(d.toString(), "2015-03-07");
    EXPECT_EQ(t.toString(), "09:05:01");
    EXPECT_EQ(dt.toString(), "2016-01-02 03:04:05");
}

} // namespace
