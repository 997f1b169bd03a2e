#pragma once
#include <cstdint>

namespace Tarvik {

// The second the log stamps records with: the clock module's current time when the
// module exists (so tests that drive the clock get matching stamps), else the time source.
int64_t logClockSecond();
// "[%H:%M:%S]: " and "%Y-%m-%d" of that second in local time.
void makeLogTimeTexts(int64_t second, char timeText[20], char dateText[20]);

} // namespace Tarvik
