// Table file paths relative to the configuration folder, and the record of failed loads.
#include "config/reader/ConfigPaths.h"

#include <sys/stat.h>

#include <vector>

#include "config/ConfigHost.h"
#include "config/reader/ReaderManager.h"
#include "framework/util/StringSplit.h"

namespace Config {

// Maps table names to paths and collects the names of failed loads. The check compares the load
// count with the registered tables, so a caller must raise GlobalDatCount before reporting its
// load.
static const char* const FailedHead = "Failed to read \n";

uint32_t GlobalDatCount = 0;
bool g_DatReadFailed = false;
std::string g_DatReadFailedText = FailedHead;

std::string GetConfigRelativePath(const std::string& name)
{
    return "config/" + name;
}

std::string GetConfigFullPath(const std::string& name)
{
    std::string full = configHost().fullPathForFilename(GetConfigRelativePath(name));
    std::vector<std::string> pieces;
    Tarvik::splitString(full, pieces, "\\");
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i) joined += '/';
        joined += pieces[i];
    }
    return joined;
}

void ConfigDataReadFailedCheck(const std::string& name, bool ok)
{
    uint32_t size = uint32_t(ReaderManager::instance().getSize());
    if (!ok) {
        g_DatReadFailed = true;
        // With 3 registered tables, a failure at load 2 is only collected and shown at load 3,
        // while one at load 4 gets its own box.
        if (GlobalDatCount > size) configHost().messageBox(FailedHead + name, "ERROR");
        else g_DatReadFailedText += name + "\n";
    }
    // Runs after the append, so a failure of the last table is in the text too.
    if (GlobalDatCount == size && g_DatReadFailed) configHost().messageBox(g_DatReadFailedText, "ERROR");
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace Config
