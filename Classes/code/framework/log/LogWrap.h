#pragma once

namespace Wrap {

// Log hooks of the script framework.
void doPrintNothingForQuira(const char* text);
// An INFO line on the script channel in "QuiraLog_<process>_<date>.log".
void doPrintQuiraCommonLog(const char* text);
// The common line, then a warning "QuiraError:<clock ms>:<text>" in the general log.
void doPrintQuiraErrorLog(const char* text);

} // namespace Wrap
