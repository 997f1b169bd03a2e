#pragma once
// The forced log: one line per call appended to "Kelm.log" in the app's working folder.
#include <string>

void forceLog(const char* message, const char* tag);
void forceLogExF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The line forceLog writes (without opening any file).
std::string forceLogLine(const char* message, const char* tag);

// Empty script log calls: their texts go nowhere.
void CommonLog(const char* message);
void BugTestLog(const char* message);
