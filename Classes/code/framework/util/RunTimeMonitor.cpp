#include "framework/util/RunTimeMonitor.h"

namespace Tarvik {

MessageRunTimeMonitorHelper::MessageRunTimeMonitorHelper(uint16_t) {}

MessageRunTimeMonitorHelper::~MessageRunTimeMonitorHelper() {}

} // namespace Tarvik
