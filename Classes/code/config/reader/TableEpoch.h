#pragma once
#include <cstdint>

namespace Config {

// Counts every change of any table's records or derived indexes (a load, a
// clear, an index build). A value derived from several tables is current while
// the count is the one it was derived at, whichever table changed and in
// whatever order the tables were reloaded.
uint64_t tableEpoch();
void tableChanged();

} // namespace Config
