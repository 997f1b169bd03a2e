#pragma once

namespace MathHelper {
// Now in milliseconds (seconds x 1000 + microseconds / 1000), from the framework clock.
long long millisecondNow();
} // namespace MathHelper
