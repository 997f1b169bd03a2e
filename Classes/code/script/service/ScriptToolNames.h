#pragma once
// Checks for what the remote script tool sends: names below the script root, the
// listen address, the login comparison, and file access that never follows links.
#include <cstdint>
#include <string>

namespace ScriptTool {

// Backslashes become slashes; then the name must be segments of letters, digits, "_",
// "-" and "." joined by "/", none empty, "." or "..", with no leading "/".
bool normaliseRelativeName(std::string& name);

// "address:port" or "[v6-address]:port"; false when malformed.
bool parseListenAddress(const std::string& text, std::string& host, uint16_t& port);
// Numeric 127.0.0.0/8 or ::1.
bool isLoopbackAddress(const std::string& host);

// Equal texts, compared in time independent of where they differ.
bool constantTimeEquals(const std::string& a, const std::string& b);

// Writes the file below root (a relative name already checked), making missing folders
// 0755 and following no symbolic link on the way: the bytes go to a fresh file in the
// same folder that is then renamed over the target.
bool writeBelowRoot(const std::string& root, const std::string& relative, const std::string& bytes);
// Reads at most maxBytes of a regular file below root, following no symbolic link;
// false when it cannot be opened or is larger.
bool readBelowRoot(const std::string& root, const std::string& relative, std::string& bytes, size_t maxBytes);

} // namespace ScriptTool
