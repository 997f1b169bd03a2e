#include "config/reader/ConfigPaths.h"

#include <sys/stat.h>

#include <vector>

#include "config/ConfigHost.h"
#include "config/reader/ReaderManager.h"

namespace Config {

static const char* const FailedHead = "Failed to read \n";

uint32_t GlobalDatCount = 0;
bool g_DatReadFailed = false;
std::string g_DatReadFailedText = FailedHead;

std::string GetConfigRelativePath(const std::string& name)
{
    return "config/" + name;
}

// Pieces between backslashes, empty ones dropped, over at most the first
// 5000 characters (the framework splitter's rules).
static void splitAtBackslashes(const std::string& text, std::vector<std::string>& pieces)
{
    std::string head = text.substr(0, 5000);
    size_t start = 0;
    while (start <= head.size()) {
        size_t end = head.find('\\', start);
        if (end == std::string::npos) end = head.size();
        if (end > start) pieces.push_back(head.substr(start, end - start));
        start = end + 1;
    }
}

std::string GetConfigFullPath(const std::string& name)
{
    std::string full = configHost().fullPathForFilename(GetConfigRelativePath(name));
    std::vector<std::string> pieces;
    splitAtBackslashes(full, pieces);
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
        if (GlobalDatCount > size) configHost().messageBox(FailedHead + name, "ERROR");
        else g_DatReadFailedText += name + "\n";
    }
    if (GlobalDatCount == size && g_DatReadFailed) configHost().messageBox(g_DatReadFailedText, "ERROR");
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace Config
