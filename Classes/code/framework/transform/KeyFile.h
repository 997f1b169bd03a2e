#pragma once
// Deployment key files: raw bytes of an exact length, never from the repository.
#include <cstddef>
#include <cstdint>
#include <string>

namespace CodeTrans {

// Reads exactly `length` bytes from a regular file into out. False with a reason in
// error (naming `what` and the path, never the bytes) when the file cannot be opened,
// is not a regular file or holds another number of bytes; out is then untouched.
bool readKeyFile(const std::string& path, const char* what, uint8_t* out, size_t length, std::string& error);

// The path a setting names; a relative one lies under the setting "writableRoot".
std::string keyFilePathFromSettings(const char* setting, const char* fallback);
// The same rule over given values: a relative path lies under root (when root is set).
std::string keyFilePathUnder(const std::string& path, std::string root);

} // namespace CodeTrans
