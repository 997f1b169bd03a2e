// The default disk lookup of script files over the controller's search paths.
#include "script/controller/QuiraScriptFiles.h"

#include <sys/stat.h>

bool QuiraDiskScriptFiles::isFileExist(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string QuiraDiskScriptFiles::fullPathForFilename(const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return name;
    for (const std::string& dir : m_paths) {
        std::string full = dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
        if (isFileExist(full))
            return full;
    }
    return name;
}
