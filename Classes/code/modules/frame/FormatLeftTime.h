#pragma once
#include <string>

// Countdown text: at most `units` of days, hours, minutes and seconds (each a client
// text "format_day" ... "format_second" with the value as its argument), largest first,
// each followed by `separator` (may be null). Units of value 0 are skipped; 0 or less
// gives "".
std::string formatLeftTime(int seconds, int units, const char* separator);
