#pragma once
// The host's deployment settings file: key=value lines; blank lines and lines
// starting with '#' are skipped. Anything else is refused with its line number.
#include <string>
#include <utility>
#include <vector>

using SettingPairs = std::vector<std::pair<std::string, std::string>>;

// False with `error` naming the file, the line and the cause.
bool readHostSettings(const std::string& path, SettingPairs& out, std::string& error);
