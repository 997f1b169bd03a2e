// The process-wide count of table changes, against which the readers' lazily
// built cross-table indexes and the scripts' cached answers check themselves.
#include "config/reader/TableEpoch.h"

namespace {
uint64_t g_epoch = 1;
}

uint64_t Config::tableEpoch() { return g_epoch; }
void Config::tableChanged() { ++g_epoch; }
