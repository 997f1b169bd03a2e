#pragma once
#include <string>
#include <vector>

// The login notice cut at every '|', empty pieces dropped.
std::vector<std::string> splitNotice(const std::string& text);
