#pragma once
// The library's last error text: bounded, so that a huge outside text (a
// server list, a script's message) never becomes a huge error.
#include <cstddef>
#include <string>

namespace desktop {

constexpr size_t kErrorTextLimit = 512;
// The text itself when it fits in kErrorTextLimit bytes; otherwise its head,
// cut on a UTF-8 character boundary, followed by "...[cut]", kErrorTextLimit
// bytes at most in all.
std::string boundedErrorText(const std::string& text);

}  // namespace desktop
