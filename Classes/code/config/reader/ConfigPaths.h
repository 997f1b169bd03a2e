#pragma once
#include <cstdint>
#include <string>

namespace Config {

// Table loads since the process started (every loadFromFile call, and
// readers that read their file by their own means).
extern uint32_t GlobalDatCount;
// Set by the first failed load and never reset; the collected text starts
// as "Failed to read \n".
extern bool g_DatReadFailed;
extern std::string g_DatReadFailedText;

std::string GetConfigRelativePath(const std::string& name);
// The search-path resolution of "config/" + name, backslashes made slashes.
std::string GetConfigFullPath(const std::string& name);
// Gathers failed names during the first pass and shows them in one box when
// the load count reaches the number of registered tables; later failures
// show a box each.
void ConfigDataReadFailedCheck(const std::string& name, bool ok);
bool FileExists(const std::string& path);

} // namespace Config
